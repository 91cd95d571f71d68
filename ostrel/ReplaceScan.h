// The replacement scan shared by the string, byte-file and 16-bit-file
// replace functions, and the way a replaced file reaches its name.
// Internal to the library; not part of the exported interface.
//
// The scan reads units (bytes or 16-bit units) from a source and writes
// to a sink. The three forms differ only in those two:
//
//   Source: using Unit = ...;
//           static Unit unitOf(char c);      // a search text byte as a unit
//           bool next(Unit &u);              // false at the end of the input
//           void reread(size_t units);       // step back over units read
//   Sink:   void unit(Unit u);               // one unit as read
//           void text(std::string_view t);   // replacement or kept text
//
// Search texts are read straight from the caller's texts, so they may be
// of any length; nothing is copied into a fixed buffer.
#ifndef OSTREL_REPLACESCAN_H
#define OSTREL_REPLACESCAN_H

#include "platform/AnsiFiles.h"
#include "platform/ReplacedFile.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::replace {

constexpr unsigned kKeepClosing = 1;
constexpr unsigned kKeepOpening = 2;

struct Request {
    std::string_view opening;
    std::string_view closing;  // empty: single-text mode; else block mode
    std::string_view replacement;
    unsigned flags = 0;
    // The file forms make one replacement and copy the rest unchanged.
    bool stopAfterFirst = false;
};

// A null text counts as an empty one.
inline std::string_view textOf(const char *t)
{
    return t ? std::string_view(t) : std::string_view();
}

template <class Source, class Sink>
void copyRest(Source &in, Sink &out)
{
    typename Source::Unit u;
    while (in.next(u))
        out.unit(u);
}

// Returns the number of replacements made.
template <class Source, class Sink>
int runScan(Source &in, Sink &out, const Request &r)
{
    if (r.opening.empty()) {
        copyRest(in, out);
        return 0;
    }
    const bool blockMode = !r.closing.empty();
    bool inside = false;
    size_t matched = 0;
    int count = 0;
    typename Source::Unit u;
    while (in.next(u)) {
        const std::string_view searched = inside ? r.closing : r.opening;
        if (u == Source::unitOf(searched[matched])) {
            if (++matched < searched.size())
                continue;
            matched = 0;
            if (!inside) {
                if (r.flags & kKeepOpening)
                    out.text(r.opening);
                if (blockMode) {
                    inside = true;
                    continue;
                }
                out.text(r.replacement);
            } else {
                out.text(r.replacement);
                if (r.flags & kKeepClosing)
                    out.text(r.closing);
                inside = false;
            }
            ++count;
            if (r.stopAfterFirst) {
                copyRest(in, out);
                return count;
            }
        } else if (matched > 0) {
            // An occurrence may begin inside the failed partial match: read
            // again from its second unit, the failing unit included.
            if (!inside)
                out.unit(Source::unitOf(searched[0]));
            in.reread(matched);
            matched = 0;
        } else if (!inside) {
            out.unit(u);
        }
    }
    // A partial opening text at the end is ordinary text; an open block
    // is dropped.
    if (!inside) {
        for (size_t i = 0; i < matched; ++i)
            out.unit(Source::unitOf(r.opening[i]));
    }
    return count;
}

// ---- Files ----------------------------------------------------------------

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// A stream of fixed-size units over a file, stepping back by seeking. A
// failed read or step back ends the input and is remembered.
template <class UnitType, size_t kUnitBytes>
class FileUnits {
public:
    using Unit = UnitType;
    explicit FileUnits(FILE *f) : file_(f) {}
    bool failed() const { return failed_ || std::ferror(file_); }
    void reread(size_t units)
    {
        const long back = static_cast<long>(units * kUnitBytes);
        if (!failed_ && std::fseek(file_, -back, SEEK_CUR) != 0)
            failed_ = true;
    }

protected:
    FILE *file_;
    bool failed_ = false;
};

// The output of a replacement by name goes through a new file beside the
// target (the layer's Replacement). Since the input is read through its
// own open stream while the new file is written, input and output may be
// the same file. The new file is removed unless committed.
class ReplacementOutput {
public:
    ReplacementOutput() = default;
    ReplacementOutput(const ReplacementOutput &) = delete;
    ReplacementOutput &operator=(const ReplacementOutput &) = delete;
    ~ReplacementOutput() { ReplacementDiscard(replacement_); }

    bool open(const char *target)
    {
        ReplacementDiscard(replacement_);
        replacement_ = ReplacementOpen(target, ".ostrel-", ".tmp", 1000);
        return replacement_ != nullptr;
    }
    FILE *stream() const { return ReplacementStream(replacement_); }
    bool commit()
    {
        Replacement r = replacement_;
        replacement_ = nullptr;
        return ReplacementCommit(r) == 1;
    }

private:
    Replacement replacement_ = nullptr;
};

// The file forms: -1 when the input cannot be opened or read (no output
// is made), -2 when the output cannot be written (the target stays as it
// was), else 1 when the replacement was made and 0 when not.
template <class Source, class Sink>
int replaceInFile(const char *inputName, const Request &request, const char *outputName)
{
    const FileHandle input(AnsiFopen(inputName, "rb"));
    if (!input)
        return -1;
    struct stat info;
    if (::fstat(::fileno(input.get()), &info) != 0 || S_ISDIR(info.st_mode))
        return -1;
    ReplacementOutput output;
    if (!output.open(outputName))
        return -2;
    Source source(input.get());
    Sink sink(output.stream());
    const int count = runScan(source, sink, request);
    if (source.failed())
        return -1;
    if (!output.commit())
        return -2;
    return count > 0 ? 1 : 0;
}

} // namespace ostrel::replace

#endif
