// Code page 949 and UTF-8, with the escapes of what code page 949 lacks:
// any bytes (up to a NUL) go to code page 949 and come back as they were,
// any code page 949 text that converts comes back from UTF-8 as it was,
// each through the C interface into buffers of exactly the room it needs,
// and stepping through a text by its characters never splits one.
#include "FuzzCheck.h"

#include "platform/AnsiFiles.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// `convert` into a buffer of exactly `size` bytes: the text, or nothing.
std::optional<std::string> into(int (*convert)(const char *, char *, size_t), const std::vector<char> &in,
                                size_t size)
{
    std::vector<char> out(size);
    const int n = convert(in.data(), out.data(), out.size());
    FUZZ_CHECK(n < static_cast<int>(size));
    if (n < 0) {
        FUZZ_CHECK(size == 0 || out[0] == '\0');
        return std::nullopt;
    }
    FUZZ_CHECK(out[static_cast<size_t>(n)] == '\0' && std::strlen(out.data()) == static_cast<size_t>(n));
    return std::string(out.data(), static_cast<size_t>(n));
}

// The whole conversion, and the same into exactly its room and one less.
std::optional<std::string> converted(int (*convert)(const char *, char *, size_t), const std::string &text)
{
    const std::vector<char> in = fuzz::cText(text);
    const auto whole = into(convert, in, text.size() * 4 + 1);
    if (whole) {
        FUZZ_CHECK(into(convert, in, whole->size() + 1) == whole);
        FUZZ_CHECK(!into(convert, in, whole->size()));
    }
    return whole;
}

void steps(const std::string &text)
{
    const std::vector<char> in = fuzz::cText(text);
    size_t at = 0;
    for (int n; (n = AnsiCharLength(in.data() + at)) > 0; at += static_cast<size_t>(n))
        FUZZ_CHECK(n == 1 || n == 2 || n == 4 || n == 7);
    FUZZ_CHECK(at == std::strlen(in.data()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text = fuzz::Input(data, size).cstring();
    const auto ansi = converted(Utf8ToAnsi, text);
    FUZZ_CHECK(ansi);
    FUZZ_CHECK(converted(AnsiToUtf8, *ansi) == text);
    if (const auto utf8 = converted(AnsiToUtf8, text))
        FUZZ_CHECK(converted(Utf8ToAnsi, *utf8) == text);
    steps(text);
    steps(*ansi);
    return 0;
}
