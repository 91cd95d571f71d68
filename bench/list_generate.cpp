// Writes a ".list" file of N records over K numbers in the decimal text a
// measurement program writes: x rising, a number, y noisy.
//   list_generate N K FILE [OPTION...]
// Options shape the file as engineers' files differ:
//   random        numbers in random order (default: round-robin)
//   big           6-digit numbers (default: 1 to K)
//   decimals=D    digits after the point of x and y (default 4 for x, 6 for y)
//   xdigits=D     x rises to 10^D (default: by 0.001 per round of K records)
//   tab           fields separated by tabs (default: spaces)
//   crlf          CR LF line ends (default: LF)
//   format=F      how x and y are printed: f (%.Df, the default), e (%.De,
//                 D 6 unless given), g (%g, y over nine decades so that
//                 about half of it has an exponent), g17 (%.17g, the
//                 round-trip form), or mixed (one of the four, at random,
//                 line by line)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RECORDS NUMBERS FILE [random] [big] [decimals=D] [xdigits=D] [tab] [crlf] [format=f|e|g|g17|mixed]\n",
                     argv[0]);
        return 2;
    }
    const long long records = std::atoll(argv[1]);
    const int kinds = std::atoi(argv[2]);
    bool random = false, big = false, tab = false, crlf = false;
    int decimals = -1, xdigits = -1;
    enum Format { Fixed, Exponent, General, RoundTrip, Mixed } format = Fixed;
    for (int i = 4; i < argc; ++i) {
        if (!std::strcmp(argv[i], "random"))
            random = true;
        else if (!std::strcmp(argv[i], "big"))
            big = true;
        else if (!std::strcmp(argv[i], "tab"))
            tab = true;
        else if (!std::strcmp(argv[i], "crlf"))
            crlf = true;
        else if (!std::strncmp(argv[i], "decimals=", 9))
            decimals = std::atoi(argv[i] + 9);
        else if (!std::strncmp(argv[i], "xdigits=", 8))
            xdigits = std::atoi(argv[i] + 8);
        else if (!std::strcmp(argv[i], "format=f"))
            format = Fixed;
        else if (!std::strcmp(argv[i], "format=e"))
            format = Exponent;
        else if (!std::strcmp(argv[i], "format=g"))
            format = General;
        else if (!std::strcmp(argv[i], "format=g17"))
            format = RoundTrip;
        else if (!std::strcmp(argv[i], "format=mixed"))
            format = Mixed;
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::FILE *out = std::fopen(argv[3], "w");
    if (!out || records < 0 || kinds < 1 || kinds > 20) {
        std::fprintf(stderr, "cannot write %s, or bad counts\n", argv[3]);
        return 1;
    }
    static char buffer[1 << 20];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    std::mt19937_64 rng(12345);
    std::normal_distribution<double> noise(0.0, 0.02);
    std::uniform_int_distribution<int> pick(0, kinds - 1);
    const char sep = tab ? '\t' : ' ';
    const char *eol = crlf ? "\r\n" : "\n";
    const int xDecimals = decimals >= 0 ? decimals : 4;
    const int yDecimals = decimals >= 0 ? decimals : 6;
    const double xStep = xdigits >= 0 ? std::pow(10.0, xdigits) / static_cast<double>(records > 0 ? records : 1)
                                      : 0.001 / kinds;
    std::uniform_int_distribution<int> pickFormat(Fixed, RoundTrip), decade(0, 8);
    const int ePrecision = decimals >= 0 ? decimals : 6;
    for (long long i = 0; i < records; ++i) {
        const int k = random ? pick(rng) : static_cast<int>(i % kinds);
        const int number = big ? 100000 + (k * 467239) % 900000 : k + 1;
        const double x = xdigits >= 0 ? static_cast<double>(i) * xStep
                                      : static_cast<double>(i / kinds) * 0.001;
        double y = std::sin(x * 0.1 + k) * (k + 1) + noise(rng);
        const Format f = format == Mixed ? static_cast<Format>(pickFormat(rng)) : format;
        switch (f) {
        case Exponent:
            std::fprintf(out, "%.*e%c%d%c%.*e%s", ePrecision, x, sep, number, sep, ePrecision, y, eol);
            break;
        case General:
            y *= std::pow(10.0, -decade(rng));
            std::fprintf(out, "%g%c%d%c%g%s", x, sep, number, sep, y, eol);
            break;
        case RoundTrip:
            std::fprintf(out, "%.17g%c%d%c%.17g%s", x, sep, number, sep, y, eol);
            break;
        default:
            std::fprintf(out, "%.*f%c%d%c%.*f%s", xDecimals, x, sep, number, sep, yDecimals, y, eol);
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
