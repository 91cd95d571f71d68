// A series store set up for one test and released at its end, and its
// points by number, for comparing what a load stored.
#pragma once

#include "Store.h"

#include <map>
#include <utility>
#include <vector>

using Points = std::vector<std::pair<double, double>>;
using Series = std::map<int, Points>;

struct StoreGuard {
    QFYDATA data{};
    explicit StoreGuard(int capacity = PLOTQUENFY_CAPACITY) { quenfy::setUpStore(&data, capacity); }
    ~StoreGuard() { Finish_Quenfy_Data(&data); }
    StoreGuard(const StoreGuard &) = delete;
    StoreGuard &operator=(const StoreGuard &) = delete;
    Series series() const
    {
        Series out;
        for (int i = 0; i < data.num_kinds; ++i)
            for (int p = 0; p < data.xy[i].num_points; ++p)
                out[data.numbers[i]].emplace_back(data.xy[i].x[p], data.xy[i].y[p]);
        return out;
    }
};
