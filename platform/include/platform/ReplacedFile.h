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
 * lock on: those a killed save left. Only a file beyond doubt a save's of
 * this user is removed: a regular file of the effective user with no other
 * link, that no live writer holds. A file another live process is writing,
 * or anyone else's file under such a name, is never removed.
 *
 * Symbolic links on the way to the target are followed as the kernel does
 * with its protected-links rule on, whatever the system's setting: a link
 * in a sticky folder that everyone may write is followed only when it
 * belongs to the effective user or to the folder's owner (root included).
 * Any other such link refuses the save, and the file it points to is never
 * touched. The folder that holds the target is held open from the moment
 * it is found, so the new file is made and renamed in that very folder.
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
 * system names). NULL when the target cannot be written, when the save is
 * refused (ReplacementRefusal says why), or out of memory. */
PLATFORM_API Replacement ReplacementOpen(const char *target, const char *tempPrefix,
                                         const char *tempSuffix, int tempCount);
/* The stream the new content is written to. */
PLATFORM_API FILE *ReplacementStream(Replacement replacement);
/* Puts the new file in place and frees the replacement: 1 done, 0 failed
 * (the target then stays as it was). */
PLATFORM_API int ReplacementCommit(Replacement replacement);
/* Removes the new file and frees the replacement; NULL is allowed. */
PLATFORM_API void ReplacementDiscard(Replacement replacement);

/* The files a save must never replace (code page 949 names), replacing the
 * set given before; NULL or a count of 0 empties it. A save whose target is
 * one of them (the same file, whatever the name: "./x", a link, a hard
 * link) is refused. The names are kept, and looked up (following links) at
 * each save; a name that names nothing then protects nothing. Any thread. */
PLATFORM_API void ProtectFromSaves(const char *const *cp949Paths, int count);

/* Why the last ReplacementOpen or ReplacedFile::open on this thread failed
 * by refusal rather than by a system error: REPLACEMENT_NOT_REFUSED after
 * an open that succeeded or failed otherwise; REPLACEMENT_REFUSED_INPUT for
 * a target given to ProtectFromSaves (errno EPERM); REPLACEMENT_REFUSED_LINK
 * for a link of another user in a shared folder (errno EACCES). Saves made
 * through the layer's calls (SaveGraphPicture) leave it set as well. */
enum { REPLACEMENT_NOT_REFUSED = 0, REPLACEMENT_REFUSED_INPUT = 1, REPLACEMENT_REFUSED_LINK = 2 };
PLATFORM_API int ReplacementRefusal(void);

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
    // permission, a folder where no new file can be made) or the save is
    // refused (refusal() says why). Links are followed under the rule
    // above, so the real file is replaced and the link stays. A device or
    // pipe cannot be replaced by a rename and is written directly.
    bool open(const char *target, const TempNames &names);

    // Why the last open on this thread was refused: REPLACEMENT_...
    // (ReplacementRefusal). forgetRefusal() is for saves that fail before
    // they open, so that no earlier save's reason is taken for theirs.
    static int refusal();
    static void forgetRefusal();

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
    int folder_ = -1;  // the folder of the target, held open (O_PATH)
    std::string name_; // the target's name in it; file-system names from here on
    std::string temp_; // the new file's temporary name, while it has one
    FILE *stream_ = nullptr;
    bool direct_ = false;
};

} // namespace platform

#endif

#endif
