/*
 * Writing a file by name without ever losing the old one: the new content
 * goes to a new file in the target's folder, which is flushed, synced and
 * renamed over the target only once everything was written. Until then,
 * and on any failure, the target stays as it was.
 *
 * Nothing piles up when a saving process is killed. Where the file system
 * allows it the new file has no name until it is complete (O_TMPFILE), and
 * gets one only for the instant before the rename. Elsewhere it is created
 * under a temporary name. Either way the writer holds a lock on the file
 * for as long as it carries a temporary name, and every save first removes
 * the files under its temporary names in that folder that nobody holds a
 * lock on: those a killed save left. A file another live process is
 * writing is never removed.
 */
#ifndef PLATFORM_REPLACEDFILE_H
#define PLATFORM_REPLACEDFILE_H

#include <stdio.h>

#include "PlatformExport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A replacement in progress; the C form of platform::ReplacedFile below. */
typedef struct PlatformReplacement *Replacement;

/* Prepares the replacement of `target` (a code page 949 name), its new file
 * first named tempPrefix, a number from 0 to tempCount - 1, tempSuffix (file
 * system names). NULL when the target cannot be written, or out of memory. */
PLATFORM_API Replacement ReplacementOpen(const char *target, const char *tempPrefix,
                                         const char *tempSuffix, int tempCount);
/* The stream the new content is written to. */
PLATFORM_API FILE *ReplacementStream(Replacement replacement);
/* Puts the new file in place and frees the replacement: 1 done, 0 failed
 * (the target then stays as it was). */
PLATFORM_API int ReplacementCommit(Replacement replacement);
/* Removes the new file and frees the replacement; NULL is allowed. */
PLATFORM_API void ReplacementDiscard(Replacement replacement);

#ifdef __cplusplus
}
#endif

/* The layer's own C++ side, for the layer and the programs built with it. */
#if defined(__cplusplus) && defined(PLATFORM_CXX_INTERNALS)
#include <cstdio>
#include <string>

namespace platform {

class PLATFORM_API ReplacedFile {
public:
    // The temporary names of one kind of file (file-system names): prefix,
    // a decimal number from 0 to count - 1, suffix ("ini$$" 0 ".TMP"). The
    // first number that names no file is taken; candidates are created
    // exclusively, so a name someone else holds, or a link placed under it,
    // is never opened.
    struct TempNames {
        std::string prefix;
        std::string suffix;
        int count = 1000;
    };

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
    bool open(const char *target, const TempNames &names);

    FILE *stream() const { return stream_; }

    // Flushes and puts the new file in place; false on any failure, and
    // the target then stays as it was.
    bool commit();

private:
    bool createBeside();
    bool createNamed();
    bool nameUnnamed();
    void discard();

    TempNames names_;
    std::string folder_; // file-system names from here on
    std::string target_;
    std::string temp_;   // the new file's temporary name, while it has one
    FILE *stream_ = nullptr;
    bool direct_ = false;
};

} // namespace platform

#endif

#endif
