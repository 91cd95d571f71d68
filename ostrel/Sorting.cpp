#include "ostrel/Ostrel.h"

#include "platform/Platform.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Partitions with r - l below this are finished by straight insertion.
constexpr int kInsertionBelow = 7;
// Entries of the work stack; each pending partition takes two.
constexpr int kStackEntries = 50;
constexpr int kMostArrays = 20;

// An int array addressed by the indices nl..nh. One int more than the
// range holds is allocated, and index nl addresses the second one. Ranges
// start at 1 or below, so the pointer handed back stays inside the block.
int *ivector(int nl, int nh)
{
    auto *block = static_cast<int *>(std::calloc(static_cast<size_t>(nh - nl + 2), sizeof(int)));
    if (!block) {
        MessagePopup("Error", "Memory allocation error in ivector()");
        std::exit(1);
    }
    return block + 1 - nl;
}

void free_ivector(int *v, int nl, int /*nh*/)
{
    std::free(v - 1 + nl);
}

// Quicksort over the index table, without recursion: median-of-three
// pivot, insertion for small partitions, the larger side pushed while the
// smaller one goes on. Positions are 1-based here as in the table's
// description; t(p) is the table's entry p and a(q) the key at position q.
template <typename Key>
int buildIndex(int order, int n, const Key *keys, int *table)
{
    if (n < 1)
        return 0;

    auto t = [table](int p) -> int & { return table[p - 1]; };
    auto a = [keys](int q) -> Key { return keys[q - 1]; };

    int *stack = ivector(1, kStackEntries);
    for (int p = 1; p <= n; ++p)
        t(p) = p;
    int l = 1;
    int r = n;
    int h = 0;
    int result = 1;

    for (;;) {
        if (r - l < kInsertionBelow) {
            for (int j = l + 1; j <= r; ++j) {
                const int v = t(j);
                const Key k = a(v);
                int i = j - 1;
                for (; i >= 1; --i) {
                    if (!(a(t(i)) > k))
                        break;
                    t(i + 1) = t(i);
                }
                t(i + 1) = v;
            }
            if (h == 0)
                break;
            r = stack[h];
            l = stack[h - 1];
            h -= 2;
            continue;
        }

        const int m = l + (r - l) / 2;
        std::swap(t(m), t(l + 1));
        if (a(t(l + 1)) > a(t(r)))
            std::swap(t(l + 1), t(r));
        if (a(t(l)) > a(t(r)))
            std::swap(t(l), t(r));
        if (a(t(l + 1)) > a(t(l)))
            std::swap(t(l + 1), t(l));
        // Now a(t(l+1)) <= pivot <= a(t(r)): both ends stop the scans, NaN
        // keys included, so i and j never leave l+1..r.
        const int pivotEntry = t(l);
        const Key pivot = a(pivotEntry);
        int i = l + 1;
        int j = r;
        for (;;) {
            do
                ++i;
            while (a(t(i)) < pivot);
            do
                --j;
            while (a(t(j)) > pivot);
            if (j < i)
                break;
            std::swap(t(i), t(j));
        }
        t(l) = t(j);
        t(j) = pivotEntry;

        h += 2;
        if (h > kStackEntries) {
            result = 0;
            break;
        }
        if (r - i + 1 >= j - l) {
            stack[h] = r;
            stack[h - 1] = i;
            r = j - 1;
        } else {
            stack[h] = j - 1;
            stack[h - 1] = l;
            l = i;
        }
    }
    free_ivector(stack, 1, kStackEntries);

    for (int p = 1; p <= n; ++p)
        t(p) -= 1;
    if (order == 1) {
        for (int p = 1; p <= n / 2; ++p)
            std::swap(t(p), t(n + 1 - p));
    }
    return result;
}

// Reorders every array as the first one sorts: one index table, then per
// array a copy into scratch memory and a gather back.
template <typename Element>
void sortCompanions(int order, int count, Element *const *arrays, int narrays,
                    int (*indexing)(int, int, const Element *, int *))
{
    auto *index = static_cast<int *>(std::calloc(static_cast<size_t>(count), sizeof(int)));
    auto *scratch = static_cast<Element *>(std::calloc(static_cast<size_t>(count), sizeof(Element)));
    if (index && scratch) {
        indexing(order, count, arrays[0], index);
        for (int k = 0; k < narrays; ++k) {
            Element *array = arrays[k];
            std::memcpy(scratch, array, static_cast<size_t>(count) * sizeof(Element));
            for (int j = 0; j < count; ++j)
                array[j] = scratch[index[j]];
        }
    }
    std::free(index);
    std::free(scratch);
}

// Takes the array pointers from the argument list; false (and nothing
// taken) when the number announced is not one the sort accepts.
template <typename Element>
bool takeArrays(int narrays, va_list args, Element **arrays)
{
    if (narrays < 1 || narrays > kMostArrays)
        return false;
    for (int k = 0; k < narrays; ++k)
        arrays[k] = va_arg(args, Element *);
    return true;
}

} // namespace

int ZR_Indexing_double(int order, int n, const double *keys, int *table)
{
    return buildIndex(order, n, keys, table);
}

int ZR_Indexing_long(int order, int n, const int32_t *keys, int *table)
{
    return buildIndex(order, n, keys, table);
}

int ZR_Indexing_int(int order, int n, const int *keys, int *table)
{
    return buildIndex(order, n, keys, table);
}

int ZR_Sort_intArray(int order, int narrays, int count, ...)
{
    int *arrays[kMostArrays];
    va_list args;
    va_start(args, count);
    const bool taken = takeArrays(narrays, args, arrays);
    va_end(args);
    if (taken && count > 0)
        sortCompanions<int>(order, count, arrays, narrays, ZR_Indexing_int);
    return 0;
}

int ZR_Sort_doubleArray(int order, int narrays, int count, ...)
{
    double *arrays[kMostArrays];
    va_list args;
    va_start(args, count);
    const bool taken = takeArrays(narrays, args, arrays);
    va_end(args);
    if (taken && count > 0)
        sortCompanions<double>(order, count, arrays, narrays, ZR_Indexing_double);
    return 0;
}
