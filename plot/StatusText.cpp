#include "StatusText.h"

#include "platform/AnsiFiles.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace quenfy {

std::string grouped(long long n)
{
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t left = digits.size() - i;
        // A comma goes before each digit that has a multiple of three digits from itself to the
        // end: 1234567 gives 1,234,567. The test for '-' keeps -123456 from becoming -,123,456.
        if (i > 0 && digits[i - 1] != '-' && left % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// When no record spans lines, or all of them do, the layout is consistent and not worth a remark.
// 3 of 10 is mixed; 10 of 10 is not.
bool mixedLineLayout(const LoadReport &report)
{
    return report.spanningRecords > 0 && report.spanningRecords < report.records;
}

std::string loadStatusText(int numbers, const LoadReport &report)
{
    std::string text = "번호 " + std::to_string(numbers) + "개, 점 " + grouped(report.records) + "개";
    if (report.byLine)
        text += ", 줄 단위로 읽음" +
                (report.dropped > 0 ? ": 레코드 하나가 아닌 줄 " + grouped(report.dropped) + "개를 건너뜀" : std::string());
    else if (report.dropped > 0)
        text += ", 읽지 못해 건너뛴 레코드 " + grouped(report.dropped) + "개";
    // The line of the first is known once it was counted.
    if (mixedLineLayout(report))
        text += ", 줄이 어긋난 레코드 " + grouped(report.spanningRecords) + "개" +
                (report.firstSpanningLine > 0 ? " (첫 줄 " + std::to_string(report.firstSpanningLine) + ")"
                                              : std::string());
    return text;
}

namespace {

std::string shortNumber(double v)
{
    char buf[32];
    // %g keeps six significant digits, so 1234567 shows as 1.23457e+06; the longest result fits
    // the buffer easily.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string rangeText(const ValueRange &r)
{
    return r.any ? shortNumber(r.lo) + " ~ " + shortNumber(r.hi) : std::string("-");
}

// The folder part of a path ("/" for the root's files); empty when the
// path names no folder.
std::string folderOf(const char *path)
{
    const std::string p = path;
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : p.substr(0, slash);
}

} // namespace

ValueRange rangeOf(const double *v, long long n)
{
    double lo = INFINITY, hi = -INFINITY;
    long long notFinite = 0;
    for (long long i = 0; i < n; ++i) {
        const double d = v[i];
        if (!std::isfinite(d)) {
            ++notFinite;
            continue;
        }
        lo = d < lo ? d : lo;
        hi = d > hi ? d : hi;
    }
    const bool any = lo <= hi;
    return {any, any ? lo : 0, any ? hi : 0, notFinite};
}

ValueRange joined(const ValueRange &a, const ValueRange &b)
{
    const long long notFinite = a.notFinite + b.notFinite;
    if (!a.any || !b.any) {
        ValueRange one = a.any ? a : b;
        one.notFinite = notFinite;
        return one;
    }
    return {true, std::min(a.lo, b.lo), std::max(a.hi, b.hi), notFinite};
}

std::string shownStatusText(int number, int points, const ValueRange &x, const ValueRange &y)
{
    std::string text = "번호 " + std::to_string(number) + ": 점 " + grouped(points) + "개";
    if (points > 0)
        text += ", x " + rangeText(x) + ", y " + rangeText(y);
    // The ranges are of the finite values: how many others there were.
    if (const long long others = x.notFinite + y.notFinite; others > 0)
        text += " (유한하지 않은 값 " + grouped(others) + "개 제외)";
    return text;
}

std::string shownStatusText(int number, const double *x, const double *y, int points)
{
    return shownStatusText(number, points, rangeOf(x, points), rangeOf(y, points));
}

std::string followingText(long long records)
{
    return "따라가는 중: 레코드 " + grouped(records) + "개";
}

// The remainder is taken before the sign is turned, so even the lowest long long does not
// overflow. 14 ends in 사 and takes 가; 13 ends in 삼 and 20 in 십, and both take 이.
const char *subjectParticle(long long number)
{
    // Read in Sino-Korean numerals, a number ends in the syllable of its
    // last digit, or, ending in zeros, in 십, 백, 천, 만 or 억 (영 for 0):
    // only 이 (2), 사 (4), 오 (5) and 구 (9) end in a vowel.
    switch (number < 0 ? -(number % 10) : number % 10) {
    case 2:
    case 4:
    case 5:
    case 9: return "가";
    default: return "이";
    }
}

std::string followStoppedText(int number, int capacity)
{
    return "번호 " + std::to_string(number) + subjectParticle(number) + " 와서 번호 종류가 " + std::to_string(capacity) +
           "개를 넘었습니다. 따라가기를 멈췄고, 보이는 것은 그대로입니다.";
}

std::string followWaitingText(const char *path)
{
    return "따라가는 파일을 지금 열 수 없습니다 (\"" + std::string(path) + "\"). 다시 생기면 읽습니다.";
}

std::string followNoMemoryText()
{
    return "메모리가 모자라 점을 더 둘 수 없어 따라가기를 멈췄습니다. 보이는 것은 그대로입니다.";
}

std::string notAddedText(const std::string &why)
{
    return why + ". 겹쳐 볼 파일에 넣지 않았습니다.";
}

std::string notFollowedText(const std::string &why)
{
    return why + ". 읽은 것은 그대로 두고 따라가지 않습니다.";
}

std::string addedTwiceText(const char *path)
{
    return "이미 겹쳐 보는 파일입니다 (\"" + std::string(path) + "\")";
}

std::string addedFullText(int most)
{
    return "겹쳐 볼 파일은 " + std::to_string(most) + "개까지입니다. 하나를 빼고 넣으세요.";
}

std::string besideFileText(const std::string &name, const std::string &why)
{
    return "겹쳐 보는 " + name + ": " + why;
}

std::string loadOutcomeText(LoadOutcome outcome, const char *path, LoadPlace place, int refused)
{
    const std::string quoted = " (\"" + std::string(path) + "\")";
    switch (outcome) {
    case LoadOutcome::Loaded: return {};
    case LoadOutcome::CannotOpen:
        return place == LoadPlace::Followed ? followWaitingText(path) : "파일을 열 수 없습니다" + quoted;
    case LoadOutcome::Cancelled:
        // The main file's and a followed one's graph stays as it was, and says so.
        return "읽기를 취소했습니다" + quoted + (place == LoadPlace::Beside ? "" : ". 그래프는 바뀌지 않았습니다.");
    case LoadOutcome::TooManyNumbers:
        switch (place) {
        case LoadPlace::Main: return "최초에 설정한 번호 종류 수를 초과합니다. 프로그램을 종료합니다.";
        case LoadPlace::Beside: return "번호 종류가 " + std::to_string(PLOTQUENFY_CAPACITY) + "개를 넘습니다" + quoted;
        case LoadPlace::Followed: return followStoppedText(refused, PLOTQUENFY_CAPACITY);
        }
        break;
    case LoadOutcome::NoMemory:
        switch (place) {
        case LoadPlace::Main: return "데이터 메모리 할당 에러입니다. 프로그램을 종료합니다.";
        case LoadPlace::Beside: return "메모리가 모자랍니다" + quoted;
        case LoadPlace::Followed: return followNoMemoryText();
        }
        break;
    }
    return {};
}

std::string loadBusyText(const char *path)
{
    return "다른 파일을 읽는 중이라 \"" + std::string(path) + "\"은(는) 읽지 않았습니다";
}

std::string followBusyText()
{
    return "파일을 읽는 중이라 따라가기를 바꾸지 않았습니다";
}

FileCheck checkListFile(const char *path)
{
    FileCheck check;
    const OpenedFile opened = openRegularFile(path);
    if (opened.file) {
        // Whether it holds anything is for the load to find: a read may
        // take long, and the load reads beside the window.
        std::fclose(opened.file);
        return check;
    }
    check.problem = opened.failure == OpenFailure::Folder       ? FileProblem::Folder
                    : opened.failure == OpenFailure::NotRegular ? FileProblem::NotRegular
                                                                : FileProblem::CannotOpen;
    check.error = opened.error;
    // Nothing of that name, because its folder is missing: the folder
    // is what a person has to look for.
    if (check.problem == FileProblem::CannotOpen && check.error == ENOENT) {
        const std::string folder = folderOf(path);
        if (!folder.empty() && !AnsiExists(folder.c_str()))
            check.error = ENOTDIR;
    }
    return check;
}

bool onlyBlanks(const LoadReport &report)
{
    // Any byte that is no blank starts a field: a record, or one dropped.
    return report.outcome == LoadOutcome::Loaded && report.records == 0 && report.dropped == 0;
}

namespace {

std::string reasonText(int error)
{
    switch (error) {
    case ENOENT: return "그런 파일이 없습니다";
    case ENOTDIR: return "경로의 폴더가 없습니다";
    case EACCES:
    case EPERM: return "읽을 권한이 없습니다";
    case ENAMETOOLONG: return "경로가 너무 깁니다";
    case ELOOP: return "링크가 너무 많이 이어집니다";
    case EILSEQ: return "이름을 파일 시스템의 이름으로 바꿀 수 없습니다";
    case EIO: return "읽는 중 입출력 오류가 났습니다";
    default: return "시스템 오류 " + std::to_string(error);
    }
}

} // namespace

FileCheck checkAfterFailedOpen(const char *path)
{
    FileCheck now = checkListFile(path);
    if (now.problem == FileProblem::None || now.problem == FileProblem::Empty)
        now = {FileProblem::CannotOpen, ENOENT};
    return now;
}

std::string fileProblemText(const FileCheck &check, const char *path)
{
    const std::string why = fileProblemReason(check, path);
    // An empty reason stays empty, so a file without a problem never yields the closing sentence
    // alone.
    return why.empty() ? why : why + ". 그래프는 바뀌지 않았습니다.";
}

std::string fileProblemReason(const FileCheck &check, const char *path)
{
    std::string why;
    switch (check.problem) {
    case FileProblem::None: return {};
    case FileProblem::CannotOpen: why = "파일을 열 수 없습니다: " + reasonText(check.error); break;
    case FileProblem::Folder: why = "파일이 아니라 폴더입니다"; break;
    case FileProblem::Empty: why = "빈 파일입니다"; break;
    case FileProblem::NotRegular: why = "일반 파일이 아닙니다"; break;
    }
    // The path in quotes shows a blank at either end.
    return why + " (\"" + std::string(path) + "\")";
}

} // namespace quenfy
