/*
 * Allocates, searches, swaps and frees the parallel tables of a store, where one index picks a
 * number, its count and its points. A positive max_kinds marks tables that are owned: set-up
 * writes it last and release clears it, so a second release, or one after a failed set-up, frees
 * nothing. Point arrays are released with free, so they must come from the malloc family.
 */
#include "Store.h"

#include <cstdlib>
#include <utility>

void Finish_Quenfy_Data(QFYDATA *data)
{
    if (data->max_kinds <= 0)
        return;
    std::free(data->numbers);
    std::free(data->counts);
    // The point arrays are reachable only through xy, so they go before the table itself.
    Finish_DATAXY(data->xy, data->num_kinds);
    std::free(data->xy);
    data->numbers = nullptr;
    data->counts = nullptr;
    data->xy = nullptr;
    data->max_kinds = 0;
}

void Finish_DATAXY(DATAXY *xy, int n)
{
    for (int i = 0; i < n; ++i) {
        std::free(xy[i].x);
        std::free(xy[i].y);
        xy[i] = DATAXY{};
    }
}

int Find_Number_Index(const QFYDATA *data, int number)
{
    // A linear scan, so the numbers need not be sorted yet.
    for (int i = 0; i < data->num_kinds; ++i)
        if (data->numbers[i] == number)
            return i;
    return -1;
}

namespace quenfy {

bool setUpStore(QFYDATA *data, int capacity)
{
    // Old pointers are overwritten, not freed: a store in use must be released first.
    data->max_kinds = 0;
    data->num_kinds = 0;
    data->numbers = nullptr;
    data->counts = nullptr;
    data->xy = nullptr;
    if (capacity <= 0)
        return true;
    const size_t n = static_cast<size_t>(capacity);
    data->numbers = static_cast<int *>(std::calloc(n, sizeof(int)));
    data->counts = static_cast<int *>(std::calloc(n, sizeof(int)));
    data->xy = static_cast<DATAXY *>(std::calloc(n, sizeof(DATAXY)));
    // free accepts null, so one branch covers whichever of the three allocations failed.
    if (!data->numbers || !data->counts || !data->xy) {
        std::free(data->numbers);
        std::free(data->counts);
        std::free(data->xy);
        data->numbers = nullptr;
        data->counts = nullptr;
        data->xy = nullptr;
        return false;
    }
    data->max_kinds = capacity;
    return true;
}

void exchangePoints(QFYDATA &a, QFYDATA &b)
{
    // Only pointers and num_kinds move, no points are copied; max_kinds stays, hence the equal
    // capacities.
    std::swap(a.numbers, b.numbers);
    std::swap(a.counts, b.counts);
    std::swap(a.xy, b.xy);
    std::swap(a.num_kinds, b.num_kinds);
}

} // namespace quenfy
