/*
 * Writing a file by name without ever losing the old one: the new content
 * goes to a file created exclusively in the target's folder, which is
 * flushed, synced and renamed over the target only once everything was
 * written. Until then, and on any failure, the target stays as it was.
 */
#ifndef PLATFORM_REPLACEDFILE_H
#define PLATFORM_REPLACEDFILE_H

#include <cstdio>
#include <functional>
#include <string>

#include "platform/PlatformExport.h"

namespace platform {

class PLATFORM_API ReplacedFile {
public:
    // The name (without folder) of the attempt-th candidate for the new
    // file, from attempt 0; an empty name gives up. Candidates are created
    // exclusively, so a name someone else holds, or a link placed under
    // it, is never opened.
    using TempName = std::function<std::string(int attempt)>;

    ReplacedFile() = default;
    ReplacedFile(const ReplacedFile &) = delete;
    ReplacedFile &operator=(const ReplacedFile &) = delete;
    // Removes the new file unless it was committed.
    ~ReplacedFile();

    // Prepares the replacement of `target` (a code page 949 name); false
    // when the target cannot be written (a folder, a file without write
    // permission, a folder where no new file can be made). Links are
    // followed, so the real file is replaced and the link stays. A device
    // or pipe cannot be replaced by a rename and is written directly.
    bool open(const char *target, const TempName &tempName);

    FILE *stream() const { return stream_; }

    // Flushes and puts the new file in place; false on any failure, and
    // the target then stays as it was.
    bool commit();

private:
    bool createBeside(const TempName &tempName);
    void discard();

    std::string target_;
    std::string temp_;
    FILE *stream_ = nullptr;
};

} // namespace platform

#endif
