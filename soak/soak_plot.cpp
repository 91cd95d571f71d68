// Plot_Quenfy under the soak driver:
//   soak_plot --dir WORK-FOLDER [--seed N] [--seconds S] [--log FILE] ...
#include "Soak.h"

int Plot_Quenfy_main(int argc, char *argv[]);

int main(int argc, char **argv)
{
    soak::Options options;
    if (!soak::parseOptions(argc, argv, options))
        return 2;
    const QStringList files = soak::makeFiles(options.dir, options.hugeRecords);
    // Qt keeps the argument vector for the application's life.
    static char name[] = "Plot_Quenfy";
    static char *args[] = {name, nullptr};
    return soak::run(options, files, [] { return Plot_Quenfy_main(1, args); });
}
