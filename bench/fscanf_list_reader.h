// The baseline reader of ".list" files: glibc's fscanf with "%lf %d %lf",
// record by record, until it stops converting. Each number's points in
// file order. Used as the reference the loader must agree with.
#pragma once

#include <cstdio>
#include <map>
#include <vector>

struct FscanfSeries {
    std::vector<double> x, y;
};

inline std::map<int, FscanfSeries> readListWithFscanf(const char *path)
{
    std::map<int, FscanfSeries> out;
    std::FILE *f = std::fopen(path, "r");
    if (!f)
        return out;
    double x, y;
    int n;
    while (std::fscanf(f, "%lf %d %lf", &x, &n, &y) == 3) {
        FscanfSeries &s = out[n];
        s.x.push_back(x);
        s.y.push_back(y);
    }
    std::fclose(f);
    return out;
}
