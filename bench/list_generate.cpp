// Writes a ".list" file of N records over K numbers, interleaved, in the
// decimal text a measurement program writes: x rising, a number, y noisy.
//   list_generate N K FILE
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RECORDS NUMBERS FILE\n", argv[0]);
        return 2;
    }
    const long long records = std::atoll(argv[1]);
    const int kinds = std::atoi(argv[2]);
    std::FILE *out = std::fopen(argv[3], "w");
    if (!out || records < 0 || kinds < 1 || kinds > 20) {
        std::fprintf(stderr, "cannot write %s, or bad counts\n", argv[3]);
        return 1;
    }
    static char buffer[1 << 20];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    std::mt19937_64 rng(12345);
    std::normal_distribution<double> noise(0.0, 0.02);
    for (long long i = 0; i < records; ++i) {
        const int number = static_cast<int>(i % kinds) + 1;
        const double x = static_cast<double>(i / kinds) * 0.001;
        const double y = std::sin(x * 0.1 + number) * number + noise(rng);
        std::fprintf(out, "%.4f %d %.6f\n", x, number, y);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
