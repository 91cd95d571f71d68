// What every fuzz target shares: a check that reports and aborts (so the
// fuzzer keeps the input, and a replay fails), and a heap copy of the input
// of exactly its size, so that reading one byte past it is caught.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (0)

namespace fuzz {

// A C text of `bytes` up to their first NUL, in a buffer of exactly its
// size, terminator included.
inline std::vector<char> cText(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<char> out(bytes.size() + 1, '\0');
    bytes.copy(out.data(), bytes.size());
    return out;
}

// Takes bytes off the front of the input: a few to choose what to do, the
// rest as the data.
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return size_ ? (--size_, *data_++) : 0; }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return v;
    }
    // Up to the next NUL (which is taken too), or the rest.
    std::string cstring()
    {
        size_t n = 0;
        while (n < size_ && data_[n] != 0)
            ++n;
        std::string out(reinterpret_cast<const char *>(data_), n);
        take(n < size_ ? n + 1 : n);
        return out;
    }
    std::string rest()
    {
        std::string out(reinterpret_cast<const char *>(data_), size_);
        take(size_);
        return out;
    }
    size_t left() const { return size_; }

private:
    void take(size_t n) { data_ += n; size_ -= n; }
    const uint8_t *data_;
    size_t size_;
};

} // namespace fuzz
