// The program's settings file: one section per subject, every value
// written each time, every value checked when read.
#include "Settings.h"

#include "TextCodes.h"

#include "Paths.h"
#include "Panel.h"
#include "Store.h"
#include "platform/AnsiFiles.h"
#include "platform/Ini.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenfy {
namespace {

constexpr const char *kSession = "Session";
constexpr const char *kWindow = "Window";
constexpr const char *kPicture = "Picture";
constexpr const char *kRecent = "Recent";
constexpr const char *kAdded = "Added";
constexpr const char *kByLine = "ByLine";
// Limits what is accepted on reading; writeSettings does not check against it.
constexpr int kMaxPictureSide = 10000;

// At most 40 bytes of a value, cut between characters.
std::string shortened(const std::string &value)
{
    constexpr std::size_t kMost = 40;
    if (value.size() <= kMost)
        return value;
    return value.substr(0, wholeCharsWithin(value, kMost)) + "...";
}

using Ini = std::unique_ptr<PlatformIniObject, decltype(&Ini_Dispose)>;

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool validUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size() || (n == 2 && c < 0xC2))
            return false;
        std::uint32_t code = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (t & 0x3F);
        }
        if ((n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (n == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += n;
    }
    return true;
}

// A path of the settings file as the program holds it (code page 949,
// what it lacks escaped). The file is UTF-8, so that a person can read and
// edit it; files written before were code page 949, and a text that is no
// UTF-8 is read so. Hangul in code page 949 is next to never well-formed
// UTF-8. A file:// address is the path it names (see toFile), in either
// form, so that a path read always reads back the same once written.
// Nothing when the text is in neither form.
std::optional<std::string> fromFile(const std::string &text)
{
    const std::optional<std::string> ansi = validUtf8(text) ? ansiOf(text)
                                            : utf8Of(text)  ? std::optional<std::string>(text)
                                                            : std::nullopt;
    if (!ansi)
        return std::nullopt;
    return addressedPath(*ansi).value_or(*ansi);
}

// A path as the settings file holds it: UTF-8, the name as the file
// system spells it. A name whose bytes are no UTF-8 is kept as its file://
// address, where those bytes are percent-encoded: the file stays UTF-8,
// and a byte that is no UTF-8 is never read as code page 949 of an
// earlier file. An absolute path never starts as an address does; a
// relative one (kept so when its absolute path is too long) has no
// address and is written as its bytes.
std::string toFile(const std::string &ansi)
{
    const auto utf8 = utf8Of(ansi);
    if (!utf8 || validUtf8(*utf8) || ansi.rfind('/', 0) != 0)
        return utf8.value_or(std::string());
    return utf8Of(fileAddress(ansi)).value_or(std::string());
}

// Reads values and notes the name of each that was missing or wrong.
class Reader {
public:
    // The handle is borrowed: the INI object must outlive the Reader. The getters write to their
    // output only on success, so a default placed there beforehand survives a missing or wrong
    // value.
    explicit Reader(IniObject ini) : ini_(ini) {}

    // A value every file this program writes holds.
    bool getInt(const char *section, const char *key, int &value, int lo, int hi)
    {
        int v = 0;
        if (Ini_GetInt(ini_, section, key, &v) == 1 && v >= lo && v <= hi) {
            value = v;
            return true;
        }
        note(section, key);
        return false;
    }
    bool getBool(const char *section, const char *key, bool &value)
    {
        int v = 0;
        if (Ini_GetBoolean(ini_, section, key, &v) == 1) {
            value = v != 0;
            return true;
        }
        note(section, key);
        return false;
    }
    // A value that files written before it was kept lack.
    void optionalBool(const char *section, const char *key, bool &value)
    {
        char *text = nullptr;
        if (Ini_GetStringCopy(ini_, section, key, &text) != 1)
            return;
        std::free(text);
        getBool(section, key, value);
    }
    // A value that may be absent; present, it must convert.
    bool optionalInt(const char *section, const char *key, int &value)
    {
        char *text = nullptr;
        if (Ini_GetStringCopy(ini_, section, key, &text) != 1)
            return false;
        std::free(text);
        return getInt(section, key, value, INT_MIN, INT_MAX);
    }
    // Numbers joined by commas ("1,3"), each once, at most as many as a
    // file holds; present, every one must be an int.
    void optionalNumbers(const char *section, const char *key, std::vector<int> &numbers)
    {
        char *text = nullptr;
        if (Ini_GetStringCopy(ini_, section, key, &text) != 1)
            return;
        const std::string list = text;
        std::free(text);
        std::vector<int> read;
        for (std::size_t from = 0; from <= list.size();) {
            const std::size_t comma = std::min(list.find(',', from), list.size());
            int n = 0;
            const char *first = list.data() + from, *last = list.data() + comma;
            const auto [end, ec] = std::from_chars(first, last, n);
            if (ec != std::errc() || end != last || read.size() >= PLOTQUENFY_CAPACITY) {
                note(section, key);
                return;
            }
            if (std::find(read.begin(), read.end(), n) == read.end())
                read.push_back(n);
            from = comma + 1;
        }
        numbers = std::move(read);
    }
    // A path that may be absent; present, it must fit the path control.
    bool optionalPath(const char *section, const char *key, std::string &value)
    {
        char *text = nullptr;
        if (Ini_GetStringCopy(ini_, section, key, &text) != 1)
            return false;
        const std::optional<std::string> held = fromFile(text);
        std::free(text);
        const std::string path = held.value_or(std::string());
        if (!held || path.size() >= PLOTQUENFY_PATH_LEN || path.find('\n') != std::string::npos) {
            note(section, key);
            return false;
        }
        value = path;
        return true;
    }
    // Names a value replaced by its default, with what the file held for
    // it, so a person can find it: "Window/left = -99999", "Session/follow 없음".
    void note(const char *section, const char *key)
    {
        std::string item = std::string(section) + "/" + key;
        if (!noted_.insert(item).second)
            return;
        char *text = nullptr;
        if (Ini_GetStringCopy(ini_, section, key, &text) == 1) {
            // Shown as the program shows texts; what cannot be shown, as "?".
            item += " = " + shortened(fromFile(text).value_or("?"));
            std::free(text);
        } else {
            item += " 없음";
        }
        bad_ += (bad_.empty() ? "" : ", ") + item;
    }
    const std::string &bad() const { return bad_; }

private:
    IniObject ini_;
    std::string bad_;
    std::set<std::string> noted_;
};

// Intersects the top `band` rows of the window with the screen and asks for at least 100 columns
// and 10 rows in common, or all of a smaller side. On a screen 1920 wide, a window at left 1850
// shows 70 columns and fails; at top -15 with a band of 30, 15 rows remain and pass. Without any
// overlap the differences are zero or negative and fail as well. The sums are made in long long so
// that they cannot overflow an int.
bool overlaps(const WindowPlace &w, const ScreenRect &s, int band)
{
    const long long l = std::max<long long>(w.left, s.left);
    const long long r = std::min<long long>(static_cast<long long>(w.left) + w.width,
                                            static_cast<long long>(s.left) + s.width);
    const long long t = std::max<long long>(w.top, s.top);
    const long long b = std::min<long long>(static_cast<long long>(w.top) + band,
                                            static_cast<long long>(s.top) + s.height);
    return r - l >= std::min(w.width, 100) && b - t >= std::min(band, 10);
}

bool makeFolders(const std::string &utf8Folder)
{
    // Makes each leading part in turn, since mkdir creates one level only: for "/home/u/.config"
    // it tries "/home", "/home/u", then the whole. Starting at 1 skips the empty part before the
    // first '/', and running up to size() includes the last part. Levels that exist are passed
    // over; new ones are open to the user alone.
    for (std::size_t at = 1; at <= utf8Folder.size(); ++at) {
        if (at < utf8Folder.size() && utf8Folder[at] != '/')
            continue;
        const std::string part = utf8Folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::string folderOf(const std::string &path)
{
    // A file directly under the root gives an empty string, just like a bare name; makeFolders
    // then has nothing to make and succeeds.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder of the code page 949 `path`, made when missing.
bool folderMadeFor(const std::string &path)
{
    const auto folder = utf8Of(folderOf(path));
    return folder && makeFolders(*folder);
}

// An advisory lock on "<settings>.lock" while it lives, taken by every
// window before it reads the settings to merge them and let go once they
// are written. Not had within a short wait (a window stopped in the middle
// of its write, a lock file that is a link or not to be opened), there is
// none: writing without it risks at most the other window's newest files,
// not writing would lose this window's.
class SettingsLock {
public:
    explicit SettingsLock(const std::string &path)
    {
        const auto utf8 = utf8Of(path + ".lock");
        if (!utf8)
            return;
        fd_ = ::open(utf8->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return;
        // Half a second in steps of 5 ms; a write takes far less.
        for (int waits = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; ++waits) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || waits == 100) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            ::usleep(5000);
        }
    }
    ~SettingsLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // lets go of the lock
    }
    SettingsLock(const SettingsLock &) = delete;
    SettingsLock &operator=(const SettingsLock &) = delete;

private:
    int fd_ = -1;
};

} // namespace

std::string settingsPath()
{
    std::string base;
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char *home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return {};
        base = std::string(home) + "/.config";
    }
    const std::string utf8 = base + "/Plot_Quenfy/Plot_Quenfy.ini";
    // The environment's path is treated as UTF-8 while the rest of the program passes code page
    // 949. A failed conversion ends as the empty path, on which readSettings returns defaults and
    // writeSettings returns false.
    return ansiOf(utf8).value_or(std::string());
}

SettingsRead readSettings(const std::string &path, const std::vector<ScreenRect> &screens)
{
    SettingsRead out;
    if (path.empty()) {
        out.problem = "설정 파일을 둘 곳이 없어 기본값으로 시작합니다";
        return out;
    }
    const Ini ini(Ini_New(1), Ini_Dispose);
    if (!ini) {
        out.problem = "설정 파일을 읽을 메모리가 없어 기본값으로 시작합니다";
        return out;
    }
    const int status = Ini_ReadFromFile(ini.get(), path.c_str());
    if (status != 0) {
        out.problem = status == INI_ERR_OPEN && !AnsiExists(path.c_str())
                          ? "설정 파일이 없어 기본값으로 시작합니다 (" + path + ")"
                          : "설정 파일을 읽을 수 없어 기본값으로 시작합니다 (" + path + ")";
        return out;
    }
    Settings &s = out.settings;
    Reader r(ini.get());
    // Files an earlier version kept as typed ("/data//a.list") are read as
    // the one path they name, so each is once among the recent files.
    if (r.optionalPath(kSession, "file", s.file) && !s.file.empty() && s.file[0] == '/')
        s.file = rememberedPath(s.file);
    s.hasNumber = r.optionalInt(kSession, "number", s.number);
    r.getBool(kSession, "loadAtStart", s.loadAtStart);
    r.getBool(kSession, "follow", s.follow);

    // The place the window has when not maximised, and whether it was.
    // A place that cannot be restored is replaced whole: all four named.
    WindowPlace w;
    // Each read on its own, so that every wrong value is named.
    const bool leftRead = r.getInt(kWindow, "left", w.left, -1000000, 1000000);
    const bool topRead = r.getInt(kWindow, "top", w.top, -1000000, 1000000);
    const bool widthRead = r.getInt(kWindow, "width", w.width, 0, 1000000);
    const bool heightRead = r.getInt(kWindow, "height", w.height, 0, 1000000);
    const bool placed = leftRead && topRead && widthRead && heightRead;
    if (placed && w.width > 0 && windowFits(w, screens)) {
        s.window = w;
    } else if (!placed || w.width > 0) {
        for (const char *key : {"left", "top", "width", "height"})
            r.note(kWindow, key);
    }
    r.optionalBool(kWindow, "maximized", s.maximized);

    // Both sides of the picture, or neither.
    int pw = 0, ph = 0;
    const bool pictureWidthRead = r.getInt(kPicture, "width", pw, 0, kMaxPictureSide);
    const bool pictureHeightRead = r.getInt(kPicture, "height", ph, 0, kMaxPictureSide);
    const bool pictureRead = pictureWidthRead && pictureHeightRead;
    if (pictureRead && (pw == 0) == (ph == 0)) {
        s.pictureWidth = pw;
        s.pictureHeight = ph;
    } else if (pictureRead || (pw == 0) != (ph == 0)) {
        if (pw != 0)
            r.note(kPicture, "width");
        if (ph != 0)
            r.note(kPicture, "height");
    }

    for (int i = kRecentFiles; i >= 1; --i) {
        std::string file;
        const std::string key = "file" + std::to_string(i);
        if (r.optionalPath(kRecent, key.c_str(), file) && !file.empty())
            rememberRecent(s.recent, file[0] == '/' ? rememberedPath(file) : file);
    }

    r.optionalNumbers(kSession, "compared", s.compared);
    // Lists of files: file1, file2, ... each once, in order.
    const auto readList = [&r](const char *section, int most, std::vector<std::string> &files) {
        for (int i = 1; i <= most; ++i) {
            std::string file;
            const std::string key = "file" + std::to_string(i);
            if (r.optionalPath(section, key.c_str(), file) && !file.empty() &&
                std::find(files.begin(), files.end(), file) == files.end())
                files.push_back(file);
        }
    };
    readList(kAdded, kAddedFiles, s.added);
    readList(kByLine, kByLineFiles, s.byLine);

    if (!r.bad().empty())
        out.problem = "설정 파일의 값이 없거나 잘못되어 그 값은 기본값을 씁니다 (" + path + "): " + r.bad();
    return out;
}

bool writeSettings(const std::string &path, const Settings &s)
{
    if (path.empty() || !folderMadeFor(path))
        return false;
    const Ini ini(Ini_New(1), Ini_Dispose);
    if (!ini)
        return false;
    IniObject o = ini.get();
    int failed = 0;
    failed |= Ini_PutString(o, kSession, "file", toFile(s.file).c_str());
    if (s.hasNumber)
        failed |= Ini_PutInt(o, kSession, "number", s.number);
    if (!s.compared.empty()) {
        std::string numbers;
        for (const int n : s.compared)
            numbers += (numbers.empty() ? "" : ",") + std::to_string(n);
        failed |= Ini_PutString(o, kSession, "compared", numbers.c_str());
    }
    failed |= Ini_PutBoolean(o, kSession, "loadAtStart", s.loadAtStart);
    failed |= Ini_PutBoolean(o, kSession, "follow", s.follow);
    failed |= Ini_PutInt(o, kWindow, "left", s.window.left);
    failed |= Ini_PutInt(o, kWindow, "top", s.window.top);
    failed |= Ini_PutInt(o, kWindow, "width", s.window.width);
    failed |= Ini_PutInt(o, kWindow, "height", s.window.height);
    failed |= Ini_PutBoolean(o, kWindow, "maximized", s.maximized);
    failed |= Ini_PutInt(o, kPicture, "width", s.pictureWidth);
    failed |= Ini_PutInt(o, kPicture, "height", s.pictureHeight);
    const auto putList = [&](const char *section, const std::vector<std::string> &files, std::size_t most) {
        for (std::size_t i = 0; i < files.size() && i < most; ++i)
            failed |= Ini_PutString(o, section, ("file" + std::to_string(i + 1)).c_str(), toFile(files[i]).c_str());
    };
    putList(kRecent, s.recent, kRecentFiles);
    putList(kAdded, s.added, kAddedFiles);
    // The newest choices, when there are more than the file keeps.
    const std::size_t from = s.byLine.size() > kByLineFiles ? s.byLine.size() - kByLineFiles : 0;
    putList(kByLine, std::vector<std::string>(s.byLine.begin() + static_cast<std::ptrdiff_t>(from), s.byLine.end()),
            kByLineFiles);
    return failed == 0 && Ini_WriteToFile(o, path.c_str()) == 0;
}

std::vector<std::string> mergedRecent(const std::vector<std::string> &ownLoads,
                                      const std::vector<std::string> &onDisk,
                                      const std::vector<std::string> &forgotten)
{
    std::vector<std::string> out;
    for (const auto *list : {&ownLoads, &onDisk})
        for (const std::string &path : *list)
            if (out.size() < static_cast<std::size_t>(kRecentFiles) &&
                std::find(out.begin(), out.end(), path) == out.end() &&
                std::find(forgotten.begin(), forgotten.end(), path) == forgotten.end())
                out.push_back(path);
    return out;
}

bool mergeSettings(const std::string &path, Settings &settings, const std::vector<std::string> &ownLoads,
                   const std::vector<std::string> &forgotten)
{
    if (path.empty() || !folderMadeFor(path))
        return false;
    const SettingsLock lock(path);
    // Only the recent files are taken from the file, and nothing wrong in
    // it is complained of: that was said at the start, and it is written
    // whole now.
    settings.recent = mergedRecent(ownLoads, readSettings(path, {}).settings.recent, forgotten);
    return writeSettings(path, settings);
}

// Paths are compared as plain text in rememberRecent and rememberedIndex, so both the stored and
// the asked path have to pass through here to match.
std::string rememberedPath(const std::string &path)
{
    const std::string absolute = absolutePath(path);
    return absolute.size() < PLOTQUENFY_PATH_LEN ? absolute : path;
}

void rememberRecent(std::vector<std::string> &recent, const std::string &path)
{
    // `path` must not refer to an element of `recent`, because erasing shifts the elements under
    // the reference. A ninth file makes the list 9 long for a moment, then the last and oldest is
    // cut off.
    recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
    recent.insert(recent.begin(), path);
    if (recent.size() > static_cast<std::size_t>(kRecentFiles))
        recent.resize(kRecentFiles);
}

bool windowFits(const WindowPlace &place, const std::vector<ScreenRect> &screens)
{
    if (place.width <= 0 || place.height <= 0)
        return false;
    if (screens.empty())
        return true; // nothing to hold it against: the window system places it
    // The desktop is the smallest rectangle around all screens. Two of 1920 by 1080 side by side
    // give 3840 by 1080, so a window 2500 wide still fits.
    long long left = screens[0].left, top = screens[0].top, right = left, bottom = top;
    for (const ScreenRect &s : screens) {
        left = std::min<long long>(left, s.left);
        top = std::min<long long>(top, s.top);
        right = std::max<long long>(right, static_cast<long long>(s.left) + s.width);
        bottom = std::max<long long>(bottom, static_cast<long long>(s.top) + s.height);
    }
    if (place.width > right - left || place.height > bottom - top)
        return false;
    constexpr int kBand = 30; // the title bar's height, roughly
    // That rectangle can hold areas no screen shows, so the band must also be reachable on a
    // single screen; 60 columns on each of two do not add up to the 100 needed.
    return std::any_of(screens.begin(), screens.end(),
                       [&](const ScreenRect &s) { return overlaps(place, s, kBand); });
}

} // namespace quenfy
