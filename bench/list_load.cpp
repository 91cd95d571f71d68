// Loads a ".list" file with the program's own loader (no panel) and prints
// one line per number, ascending.
//   list_load FILE
#include "ListLoader.h"
#include "list_summary.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    QFYDATA data{};
    quenfy::setUpStore(&data, PLOTQUENFY_CAPACITY);
    const quenfy::LoadReport report = quenfy::loadListFile(&data, argv[1]);
    if (report.outcome != quenfy::LoadOutcome::Loaded) {
        std::fprintf(stderr, "%s: not loaded\n", argv[1]);
        return 1;
    }
    for (int i = 0; i < data.num_kinds; ++i)
        printSeriesSummary(data.numbers[i], data.xy[i].num_points, data.xy[i].x, data.xy[i].y);
    Finish_Quenfy_Data(&data);
    return 0;
}
