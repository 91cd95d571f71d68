// The points of one ".list" file: its distinct record numbers, ascending,
// with the XY points of each. Set up, released and looked up here; the
// loader fills a store, the follower extends one, and the program shows
// them. Nothing here knows of a panel.
#pragma once

#define PLOTQUENFY_CAPACITY 20

// The points of one number.
typedef struct {
    int alloc_points;  // length of x and y (the count of the first pass)
    int num_points;    // points stored so far
    double *x;
    double *y;
} DATAXY;

typedef struct {
    int max_kinds;     // capacity of the tables; 0 while not set up
    int num_kinds;     // distinct numbers held
    int *numbers;      // ascending after every load
    int *counts;       // records counted per number by the first pass
    DATAXY *xy;        // points per number, same index
} QFYDATA;

// Releases the store's point arrays and tables; max_kinds becomes 0. A
// store not set up (max_kinds 0) is left alone.
void Finish_Quenfy_Data(QFYDATA *data);
// Releases the x and y arrays of the first n records and zeroes them.
void Finish_DATAXY(DATAXY *xy, int n);
// The table index of `number`, or -1.
int Find_Number_Index(const QFYDATA *data, int number);

namespace quenfy {

// Empties `data` and allocates its tables for `capacity` numbers (none
// for a capacity of 0 or less). False when memory ran out: `data` then
// has no tables (max_kinds 0).
bool setUpStore(QFYDATA *data, int capacity);

// The numbers and points of `a` and `b` change places; each keeps its
// capacity, which must be the same.
void exchangePoints(QFYDATA &a, QFYDATA &b);

// A store that releases itself: one per file the program holds.
class Store {
public:
    explicit Store(int capacity) { ok_ = setUpStore(&data_, capacity); }
    ~Store() { Finish_Quenfy_Data(&data_); }
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Whether its tables could be allocated.
    bool ok() const { return ok_; }
    QFYDATA *get() { return &data_; }
    const QFYDATA *get() const { return &data_; }

private:
    QFYDATA data_{};
    bool ok_ = false;
};

} // namespace quenfy
