// Plot_Quenfy under the soak driver:
//   soak_plot --dir WORK-FOLDER [--seed N] [--seconds S] [--log FILE] ...
#include "Soak.h"

#include <cstdlib>

int Plot_Quenfy_main(int argc, char *argv[]);

int main(int argc, char **argv)
{
    soak::Options options;
    if (!soak::parseOptions(argc, argv, options))
        return 2;
    const QStringList files = soak::makeFiles(options.dir, options.hugeRecords);
    // The program's settings stay with the run's files, away from the home.
    setenv("XDG_CONFIG_HOME", (options.dir + "/config").toLocal8Bit().constData(), 1);
    // Qt keeps the argument vector for the application's life.
    static char name[] = "Plot_Quenfy";
    static char *args[] = {name, nullptr};
    // A logger writes on beside the program, which may follow its file.
    soak::Writer writer(options.dir + QStringLiteral("/growing.list"), options.seed);
    return soak::run(options, files, [] { return Plot_Quenfy_main(1, args); });
}
