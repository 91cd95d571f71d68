// What the status line of Plot_Quenfy says: about the last load, about the
// number shown, and about a file that gave nothing to plot. Texts are code
// page 949, as the panel takes them.
#pragma once

#include "ListLoader.h"

#include <string>

namespace quenfy {

// 12345678 as "12,345,678".
std::string grouped(long long n);

// A file that mixes one record per line with records whose fields run
// across line ends: likely a damaged line, whose neighbours were read
// shifted. A file laid out across lines throughout is not mixed.
bool mixedLineLayout(const LoadReport &report);

// After a load: the numbers and points found, the records dropped, and the
// records across lines when the layout is mixed.
std::string loadStatusText(int numbers, const LoadReport &report);

// The number shown: its own points and the range of its x and y.
std::string shownStatusText(int number, const double *x, const double *y, int points);

// The smallest and largest of the finite values, and how many were not
// finite (not numbers, infinities); kept and joined so that a growing
// series is not read again whole.
struct ValueRange {
    bool any = false;
    double lo = 0, hi = 0;
    long long notFinite = 0;
};
ValueRange rangeOf(const double *v, long long n);
ValueRange joined(const ValueRange &a, const ValueRange &b);
std::string shownStatusText(int number, int points, const ValueRange &x, const ValueRange &y);

// The subject particle after a number as Korean reads it: "가" after
// one read ending in a vowel (2, 22, 4, 5, 9), else "이" (1, 3, 10, 100).
const char *subjectParticle(long long number);

// While a file is followed: that it is, and the records read so far.
std::string followingText(long long records);
// Why following stopped: a number came that the table has no room for.
std::string followStoppedText(int number, int capacity);
// The followed file cannot be opened at the moment.
std::string followWaitingText(const char *path);
// Why following stopped: memory took no more points.
std::string followNoMemoryText();

// Files drawn beside the main one: that one was not added, or is not
// followed and keeps what was read of it (`why` says why, with its path);
// that it is listed already; that the list is full.
std::string notAddedText(const std::string &why);
std::string notFollowedText(const std::string &why);
std::string addedTwiceText(const char *path);
std::string addedFullText(int most);
// A file beside the main one whose following stopped or waits (`why` one
// of the texts above for the main file).
std::string besideFileText(const std::string &name, const std::string &why);

// The words for a load of `path` that gave no points, as each place says
// it: for the main file (where too many numbers and no memory end the
// program, with these as the notice), for a file beside it, and for a
// followed file read again (`refused`: the number that came one too many).
// Empty for Loaded.
enum class LoadPlace { Main, Beside, Followed };
std::string loadOutcomeText(LoadOutcome outcome, const char *path, LoadPlace place, int refused = 0);

// What was not done while a load went on.
std::string loadBusyText(const char *path);
std::string followBusyText();

// Why a path gives nothing to load. Such a path changes nothing: the
// selector, the graph and the store keep the earlier file's.
enum class FileProblem {
    None,
    CannotOpen, // `error` says why
    Folder,
    Empty,      // nothing but blanks and line ends
    NotRegular  // a named pipe, a socket, a device: never read
};
struct FileCheck {
    FileProblem problem = FileProblem::None;
    int error = 0; // errno, for CannotOpen
};
// Whether `path` opens as a regular file, and why not. It reads nothing:
// whether the file is empty is told by its load (onlyBlanks).
FileCheck checkListFile(const char *path);
// Whether a load found the file empty: nothing but blanks and line ends.
bool onlyBlanks(const LoadReport &report);
std::string fileProblemText(const FileCheck &check, const char *path);
// Why a load could not open `path` that a check a moment before found
// loadable: the check again, or, if it still finds no problem, the file gone.
FileCheck checkAfterFailedOpen(const char *path);
// The same without what it means for the graph: why, and the path.
std::string fileProblemReason(const FileCheck &check, const char *path);

} // namespace quenfy
