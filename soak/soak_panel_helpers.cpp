// The example panel program under the soak driver; its memo file is one of
// the run's files:
//   soak_panel_helpers --dir WORK-FOLDER [--seed N] [--seconds S] [--log FILE] ...
#include "Soak.h"

#include <QFile>

#include <string>

int PanelHelpers_main(int argc, char *argv[]);

int main(int argc, char **argv)
{
    soak::Options options;
    if (!soak::parseOptions(argc, argv, options))
        return 2;
    const QStringList files = soak::makeFiles(options.dir, options.hugeRecords);
    // Qt keeps the argument vector for the application's life.
    static char name[] = "PanelHelpers";
    static std::string notes = QFile::encodeName(options.dir + QStringLiteral("/notes.txt")).toStdString();
    static char *args[] = {name, notes.data(), nullptr};
    return soak::run(options, files, [] { return PanelHelpers_main(2, args); });
}
