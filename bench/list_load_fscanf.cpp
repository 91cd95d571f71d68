// The baseline: the two fscanf passes of the original loader (count, sort,
// allocate, fill), with the same output as list_load.
//   list_load_fscanf FILE
#include "list_summary.h"
#include "ostrel/Ostrel.h"

#include <cstdlib>

// Counts the records of each number first, so that the second pass can fill arrays of exactly the
// counted size. All the arrays share one index per number. That is why the sort gets counts along
// with numbers, and runs before xs and ys are allocated.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::FILE *f = std::fopen(argv[1], "rt");
    if (!f)
        return 1;
    enum { kCapacity = 20 };
    int numbers[kCapacity] = {}, counts[kCapacity] = {}, kinds = 0;
    double x, y;
    int n;
    while (std::fscanf(f, "%lf %d %lf", &x, &n, &y) == 3) {
        int i = 0;
        while (i < kinds && numbers[i] != n)
            ++i;
        if (i == kinds) {
            if (kinds == kCapacity)
                return 1;
            numbers[kinds] = n;
            counts[kinds++] = 0;
        }
        ++counts[i];
    }
    // Both passes end at the first record that does not parse, so they cover the same records; the
    // seek also clears the end-of-file flag.
    std::fseek(f, 0, SEEK_SET);
    ZR_Sort_intArray(0, 2, kinds, numbers, counts);
    double *xs[kCapacity], *ys[kCapacity];
    int filled[kCapacity] = {};
    for (int i = 0; i < kinds; ++i) {
        xs[i] = static_cast<double *>(std::calloc(static_cast<size_t>(counts[i]), sizeof(double)));
        ys[i] = static_cast<double *>(std::calloc(static_cast<size_t>(counts[i]), sizeof(double)));
    }
    while (std::fscanf(f, "%lf %d %lf", &x, &n, &y) == 3) {
        int i = 0;
        while (i < kinds && numbers[i] != n)
            ++i;
        // Keeps writes inside the counted arrays should the file grow between the passes.
        if (i < kinds && filled[i] < counts[i]) {
            xs[i][filled[i]] = x;
            ys[i][filled[i]++] = y;
        }
    }
    std::fclose(f);
    for (int i = 0; i < kinds; ++i) {
        printSeriesSummary(numbers[i], filled[i], xs[i], ys[i]);
        std::free(xs[i]);
        std::free(ys[i]);
    }
    return 0;
}
