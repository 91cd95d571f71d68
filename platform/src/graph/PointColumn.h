// Arrays that grow in place: a plot's x and y values, and the blocks of its
// level of detail. The memory comes from malloc and grows with realloc,
// which moves a large block (mapped pages) by remapping its pages: appending
// to a plot of 100 M points copies none of them, where a std::vector would
// copy 800 MB each time it grows (and fault in as much again).
//
// An array may instead borrow another's memory (borrowing()): it reads the
// values where they are and never writes, grows or frees them. Whatever
// would write to a borrowed array (append, resizeForWriting) first gives it
// memory of its own with a copy of its values, so no write ever reaches the
// borrowed memory; truncating it only reads less of it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::graph {

template <typename T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    GrowingArray() = default;
    explicit GrowingArray(const std::vector<T> &values) { append(values.data(), values.size()); }
    GrowingArray(const GrowingArray &) = delete;
    GrowingArray &operator=(const GrowingArray &) = delete;
    GrowingArray(GrowingArray &&other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)), borrowed_(std::exchange(other.borrowed_, false))
    {
    }
    GrowingArray &operator=(GrowingArray &&other) noexcept
    {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
            borrowed_ = std::exchange(other.borrowed_, false);
        }
        return *this;
    }
    ~GrowingArray() { release(); }

    // Reads values[0, n) where they are. The owner keeps them alive and
    // unchanged for as long as the array (or what it was moved to) borrows
    // them.
    static GrowingArray borrowing(const T *values, std::size_t n)
    {
        GrowingArray a;
        // Only read through this pointer: whatever writes owns first.
        a.data_ = n > 0 ? const_cast<T *>(values) : nullptr;
        a.size_ = n;
        a.borrowed_ = true;
        return a;
    }
    bool borrowed() const { return borrowed_; }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The values held in memory of its own: none while borrowed.
    std::size_t capacity() const { return capacity_; }
    const T *data() const { return data_; }
    const T *begin() const { return data_; }
    const T *end() const { return data_ + size_; }
    const T &operator[](std::size_t i) const { return data_[i]; }

    // Keeps the first n values (n no more than size()).
    void truncate(std::size_t n)
    {
        if (n < size_)
            size_ = n;
    }
    // Appends n values. Throws std::bad_alloc when memory runs out,
    // changing nothing.
    void append(const T *values, std::size_t n)
    {
        if (n == 0)
            return;
        if (n > kMost || size_ > kMost - n)
            throw std::bad_alloc();
        makeRoom(size_ + n);
        std::memcpy(static_cast<void *>(data_ + size_), values, n * sizeof(T));
        size_ += n;
    }
    // n values; those past the old size are left for the caller to write,
    // through what it returns (a borrowed array has its own copy by then).
    // Throws std::bad_alloc as append does.
    T *resizeForWriting(std::size_t n)
    {
        makeRoom(n);
        size_ = n;
        return data_;
    }

    std::vector<T> toVector() const { return {begin(), end()}; }

private:
    // More than any memory holds, with room for the eighth added to it.
    static constexpr std::size_t kMost = std::numeric_limits<std::ptrdiff_t>::max() / sizeof(T) / 2;

    // Room grows by an eighth beyond what is asked, not twofold: a plot of
    // millions of points stays near its size.
    void makeRoom(std::size_t n)
    {
        own();
        if (n <= capacity_)
            return;
        if (n > kMost)
            throw std::bad_alloc();
        const std::size_t room = n + n / 8 + 8;
        void *grown = std::realloc(static_cast<void *>(data_), room * sizeof(T));
        if (!grown)
            throw std::bad_alloc();
        data_ = static_cast<T *>(grown);
        capacity_ = room;
    }

    // A borrowed array's values copied into memory of its own.
    void own()
    {
        if (!borrowed_)
            return;
        T *copy = nullptr;
        if (size_ > 0) {
            copy = static_cast<T *>(std::malloc(size_ * sizeof(T)));
            if (!copy)
                throw std::bad_alloc();
            std::memcpy(static_cast<void *>(copy), data_, size_ * sizeof(T));
        }
        data_ = copy;
        capacity_ = size_;
        borrowed_ = false;
    }
    void release()
    {
        if (!borrowed_)
            std::free(data_);
    }

    T *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool borrowed_ = false; // data_ is another's, read only
};

using PointColumn = GrowingArray<double>;

} // namespace platform::graph
