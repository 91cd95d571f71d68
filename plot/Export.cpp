// --export: the file loaded as the window loads it, its numbers drawn as
// the window draws them, and the picture saved as the graph's menu saves
// it, or the points written as text; all on Qt's offscreen platform.
#include "Export.h"

#include "AddedFiles.h"
#include "ListLoader.h"
#include "Plot_Quenfy_common.h"
#include "Paths.h"
#include "Session.h"
#include "Settings.h"
#include "StatusText.h"
#include "TextCodes.h"
#include "platform/Platform.h"
#include "platform/ReplacedFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenfy {
namespace {

constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;
constexpr int kMaxSide = 10000;

// A text of the command line in code page 949, for a message.
std::string shownArgument(const std::string &utf8)
{
    return ansiOf(utf8).value_or("?");
}

bool parseInt(const std::string &text, int &value)
{
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

std::string parseNumbers(const std::string &text, std::vector<int> &numbers)
{
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        int number = 0;
        if (!parseInt(item, number))
            return "번호는 정수를 쉼표로 이어 적어야 합니다 (--number 1,3): \"" + shownArgument(text) + "\"";
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
        if (comma == std::string::npos)
            return {};
        from = comma + 1;
    }
}

bool kindOf(const std::string &path, ExportKind &kind)
{
    if (path.size() <= 4)
        return false;
    const char *ending = path.c_str() + path.size() - 4;
    const std::pair<const char *, ExportKind> kinds[] = {
        {".png", ExportKind::Png}, {".svg", ExportKind::Svg}, {".csv", ExportKind::Csv}};
    for (const auto &[name, k] : kinds)
        if (strcasecmp(ending, name) == 0) {
            kind = k;
            return true;
        }
    return false;
}

// Why a file could not be written, in the system's words.
std::string writeReason(int error)
{
    switch (error) {
    case 0: return "그릴 수 없습니다";
    case EACCES:
    case EPERM: return "권한이 없습니다";
    case ENOENT:
    case ENOTDIR: return "폴더가 없습니다";
    case ENOSPC:
    case EDQUOT: return "디스크에 공간이 없습니다";
    case EROFS: return "읽기 전용 파일 시스템입니다";
    case EISDIR: return "같은 이름의 폴더가 있습니다";
    case EILSEQ: return "이름을 파일 시스템의 이름으로 바꿀 수 없습니다";
    default: return "시스템 오류 " + std::to_string(error);
    }
}

std::string notWritten(const std::string &out, int error)
{
    // Refused rather than failed: the reason is the refusal's.
    const int refusal = ReplacementRefusal();
    const std::string why = refusal == REPLACEMENT_REFUSED_INPUT  ? "읽을 데이터 파일과 같은 파일입니다"
                            : refusal == REPLACEMENT_REFUSED_LINK ? "다른 사용자가 공유 폴더에 둔 링크라 따라가지 않습니다"
                                                                  : writeReason(error);
    return "\"" + out + "\"에 저장하지 못했습니다: " + why + ". 그 이름의 파일은 바뀌지 않았습니다.";
}

int fail(const std::string &ansi)
{
    printAnsi(stderr, "Plot_Quenfy: " + ansi + "\n");
    return 1;
}

// The points into `out` through a new file renamed over it; an empty
// text when written, else why not.
std::string saveCsv(const ExportRequest &request, const std::vector<int> &numbers)
{
    errno = 0;
    Replacement replacement = ReplacementOpen(request.out.c_str(), ".plot-export-", ".tmp", 1000);
    if (!replacement)
        return notWritten(request.out, errno);
    std::FILE *stream = ReplacementStream(replacement);
    errno = 0;
    bool written;
    // One plot: its x and y; several plots or files: which, on each line.
    if (request.added.empty() && numbers.size() == 1) {
        written = writePointsCsv(stream, &qfydata, numbers.front(), request.file.c_str());
    } else {
        std::vector<CsvRun> runs{{request.given.front(), &qfydata, request.file}};
        for (std::size_t k = 0; k < request.added.size(); ++k)
            runs.push_back({request.given[k + 1], addedStore(static_cast<int>(k)), request.added[k]});
        written = writeRunsCsv(stream, runs, numbers);
    }
    if (!written) {
        const int error = errno;
        const bool changed = !std::ferror(stream);
        ReplacementDiscard(replacement);
        if (changed)
            return request.added.empty() ? "파일이 읽는 동안 바뀌었습니다 (\"" + request.file + "\"). 다시 해 보세요."
                                         : "파일 가운데 하나가 읽는 동안 바뀌었습니다. 다시 해 보세요.";
        return notWritten(request.out, error);
    }
    errno = 0;
    if (!ReplacementCommit(replacement))
        return notWritten(request.out, errno);
    return {};
}

// The numbers drawn as the window's compare view draws them: the first
// selected, every one ticked; then the picture saved as the graph's menu
// saves it. An empty text when saved, else why not.
std::string savePicture(const ExportRequest &request, const std::vector<int> &numbers, const Settings &settings)
{
    int width = request.width, height = request.height;
    if (width == 0) {
        const bool remembered = settings.pictureWidth > 0 && settings.pictureHeight > 0;
        width = remembered ? settings.pictureWidth : kDefaultWidth;
        height = remembered ? settings.pictureHeight : kDefaultHeight;
    }
    SetCtrlIndex(panelHandle, PANEL_NUMBER, Find_Number_Index(&qfydata, numbers.front()));
    if (numbers.size() > 1)
        for (int number : numbers)
            CheckListItem(panelHandle, PANEL_COMPARE, Find_Number_Index(&qfydata, number), 1);
    Plot_Quenfy_Data(&qfydata, numbers.front());
    errno = 0;
    if (SaveGraphPicture(panelHandle, PANEL_GRAPH, request.out.c_str(), width, height) != PLATFORM_OK)
        return notWritten(request.out, errno);
    return {};
}

// Loads the file as the window does and gives the numbers to export, or
// why there are none (`why`).
std::vector<int> loadNumbers(const ExportRequest &request, std::string &why)
{
    const char *path = request.file.c_str();
    const int loads = Quenfy_Load_Count();
    Process_Quenfy_Data(&qfydata, path, -1);
    if (Quenfy_Load_Count() == loads) {
        why = lastLoadProblem().empty() ? "파일을 읽지 못했습니다 (\"" + request.file + "\")" : lastLoadProblem();
        return {};
    }
    if (qfydata.num_kinds == 0) {
        why = "파일에 읽을 수 있는 레코드가 없습니다 (\"" + request.file + "\")";
        return {};
    }
    if (request.numbers.empty()) {
        // As the window shows it first: the number remembered for this
        // file, else the smallest.
        const int index = rememberedIndex(&qfydata, path);
        return {qfydata.numbers[index >= 0 ? index : 0]};
    }
    for (int number : request.numbers)
        if (Find_Number_Index(&qfydata, number) < 0) {
            why = "파일에 번호 " + std::to_string(number) + subjectParticle(number) + " 없습니다 (\"" + request.file +
                  "\")";
            return {};
        }
    return request.numbers;
}

// Reads the files to draw beside the main one as the window adds them;
// false, with why (`why`), when one cannot be read. A file lacking one of
// `numbers` is read all the same, and standard error says so.
bool loadAdded(const ExportRequest &request, const std::vector<int> &numbers, std::string &why)
{
    for (std::size_t k = 0; k < request.added.size(); ++k) {
        const char *path = request.added[k].c_str();
        why = addFile(path);
        if (!why.empty())
            return false;
        if (!addedStore(static_cast<int>(k))) {
            why = "파일을 읽지 못했습니다 (\"" + request.added[k] + "\")";
            return false;
        }
        const QFYDATA *store = addedStore(static_cast<int>(k));
        std::vector<int> lacks;
        for (int number : numbers)
            if (Find_Number_Index(store, number) < 0)
                lacks.push_back(number);
        if (lacks.empty())
            continue;
        std::string text = "파일에 번호 ";
        for (std::size_t i = 0; i < lacks.size(); ++i)
            text += (i ? ", " : "") + std::to_string(lacks[i]);
        printAnsi(stderr, "Plot_Quenfy: " + text + subjectParticle(lacks.back()) + " 없어 그 번호는 빼고 내보냅니다 (\"" +
                              request.added[k] + "\")\n");
    }
    return true;
}

// Whether `a` and `b` (code page 949 names) are one file, however each is
// spelled: "./", "..", links and hard links all lead to one device and inode.
bool sameFile(const std::string &a, const std::string &b)
{
    const auto nameA = utf8Of(a), nameB = utf8Of(b);
    struct stat infoA, infoB;
    return nameA && nameB && ::stat(nameA->c_str(), &infoA) == 0 && ::stat(nameB->c_str(), &infoB) == 0 &&
           infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

// Why OUT must not be written: it is one of the files to read. Checked
// before anything is read or written, as the output would replace the
// very data it comes from.
std::string outputIsAnInput(const ExportRequest &request)
{
    std::vector<std::string> inputs{request.file};
    inputs.insert(inputs.end(), request.added.begin(), request.added.end());
    for (const std::string &input : inputs)
        if (sameFile(request.out, input))
            return "저장할 파일 \"" + request.out + "\"이(가) 읽을 데이터 파일 \"" + input +
                   "\"과(와) 같은 파일이라 저장하지 않습니다";
    return {};
}

// Qt asks for the user's runtime folder as it starts, and says on standard
// error that it takes its own when the environment names none: the same
// folder is named here, which Qt makes when it is missing.
void useRuntimeFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return;
    const char *temp = std::getenv("TMPDIR");
    const passwd *user = getpwuid(geteuid());
    const std::string name = user && user->pw_name ? user->pw_name : std::to_string(geteuid());
    std::string folder = temp && *temp ? temp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    setenv("XDG_RUNTIME_DIR", (folder + "/runtime-" + name).c_str(), 1);
}

} // namespace

bool wantsExport(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export") == 0 || std::strncmp(argv[i], "--export=", 9) == 0)
            return true;
    return false;
}

bool parsePictureSize(const std::string &text, int &width, int &height)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    // Digits only: no sign, blank or "0x" form slips through.
    const auto digits = [](const std::string &s) {
        return !s.empty() && s.size() <= 5 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(w) || !digits(h) || !parseInt(w, width) || !parseInt(h, height))
        return false;
    return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
}

ExportArguments parseExportArguments(int argc, char *argv[])
{
    ExportArguments result;
    ExportRequest &r = result.request;
    std::map<std::string, std::string> values;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > 1 && arg[0] == '-' && !(arg.size() > 2 && arg[1] == '-')) {
            result.error = "알 수 없는 옵션입니다: \"" + shownArgument(arg) + "\" (--help 참고)";
            return result;
        }
        if (arg.size() <= 2 || arg.compare(0, 2, "--") != 0) {
            files.push_back(arg);
            continue;
        }
        if (arg == "--by-line") {
            r.byLine = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (name != "--export" && name != "--number" && name != "--size") {
            result.error = "알 수 없는 옵션입니다: \"" + shownArgument(arg) + "\" (--help 참고)";
            return result;
        }
        if (values.count(name)) {
            result.error = "옵션을 두 번 주었습니다: " + name;
            return result;
        }
        if (equals != std::string::npos) {
            values[name] = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            values[name] = argv[++i];
        } else {
            result.error = name + " 뒤에 값이 없습니다 (--help 참고)";
            return result;
        }
    }
    const std::string &out = values["--export"];
    if (out.empty()) {
        result.error = "--export 뒤에 저장할 파일 이름이 없습니다";
        return result;
    }
    const auto outAnsi = ansiOf(out);
    if (!outAnsi) {
        result.error = "저장할 파일의 이름을 변환하지 못했습니다 (문자 코드 변환을 쓸 수 없습니다)";
        return result;
    }
    r.out = *outAnsi;
    if (!kindOf(r.out, r.kind)) {
        result.error = "저장할 파일의 확장자는 .png, .svg, .csv 가운데 하나여야 합니다 (\"" + r.out + "\")";
        return result;
    }
    if (values.count("--size") && !parsePictureSize(values["--size"], r.width, r.height)) {
        result.error = "그림 크기는 너비x높이로, 각각 1에서 10000까지 적어야 합니다 (--size 1280x720): \"" +
                       shownArgument(values["--size"]) + "\"";
        return result;
    }
    if (values.count("--number")) {
        result.error = parseNumbers(values["--number"], r.numbers);
        if (!result.error.empty())
            return result;
    }
    if (files.empty() || files.size() > static_cast<std::size_t>(kAddedFiles) + 1) {
        result.error = files.empty() ? "읽을 데이터 파일을 주지 않았습니다 (--help 참고)"
                                     : "데이터 파일은 " + std::to_string(kAddedFiles + 1) +
                                           "개까지 줄 수 있습니다 (--help 참고)";
        return result;
    }
    std::vector<std::string> paths;
    for (const std::string &given : files) {
        // Given as a file:// address or in quotes by a launcher: its path.
        const auto file = ansiOf(given);
        if (!file) {
            result.error = "데이터 파일의 이름을 변환하지 못했습니다 (문자 코드 변환을 쓸 수 없습니다)";
            return result;
        }
        const std::string path = plainPath(*file);
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) {
            result.error = "같은 데이터 파일을 두 번 주었습니다 (\"" + path + "\")";
            return result;
        }
        paths.push_back(path);
    }
    r.file = paths.front();
    r.added.assign(paths.begin() + 1, paths.end());
    r.given = files;
    return result;
}

namespace {

// The records of `numbers` (each that `data` holds), in the order the
// file at `path` holds them, each line after `prefix` (and the number,
// when `withNumber`), appended to `text` and written out in pieces. False
// as writePointsCsv says.
bool writeRecords(std::FILE *out, std::string &text, const QFYDATA *data, const std::vector<int> &numbers,
                  const char *path, const std::string &prefix, bool withNumber)
{
    // Which of the store's numbers are written, and how many of each so far.
    std::vector<int> taken(static_cast<std::size_t>(std::max(data->num_kinds, 0)), -1);
    for (int number : numbers) {
        const int i = Find_Number_Index(data, number);
        if (i >= 0)
            taken[static_cast<std::size_t>(i)] = 0;
    }
    struct Closer {
        void operator()(std::FILE *f) const { std::fclose(f); }
    };
    const std::unique_ptr<std::FILE, Closer> file(openRegularFile(path).file);
    if (!file)
        return false;
    // The store keeps each number's points apart: the file, read again as
    // the loader reads it, gives the order of the records.
    ListScanner scanner(file.get());
    scanner.readByLine(readsByLine(path));
    char field[64];
    const auto put = [&](auto value) {
        const auto [end, ec] = std::to_chars(field, field + sizeof field, value);
        text.append(field, ec == std::errc() ? end : field);
    };
    double x = 0, y = 0;
    int number = 0;
    while (scanner.next(x, number, y, false)) {
        const int i = Find_Number_Index(data, number);
        if (i < 0 || taken[static_cast<std::size_t>(i)] < 0)
            continue;
        int &k = taken[static_cast<std::size_t>(i)];
        const DATAXY &xy = data->xy[i];
        if (k >= xy.num_points)
            return false;
        text += prefix;
        if (withNumber) {
            put(number);
            text += ',';
        }
        put(xy.x[k]);
        text += ',';
        put(xy.y[k]);
        text += '\n';
        ++k;
        if (text.size() >= (1u << 20)) {
            if (std::fwrite(text.data(), 1, text.size(), out) != text.size())
                return false;
            text.clear();
        }
    }
    for (int i = 0; i < data->num_kinds; ++i)
        if (taken[static_cast<std::size_t>(i)] >= 0 && taken[static_cast<std::size_t>(i)] != data->xy[i].num_points)
            return false;
    return true;
}

bool finish(std::FILE *out, const std::string &text)
{
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

// A field of a CSV line: in quotes when it holds a separator, a quote or
// a line end.
std::string csvField(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

bool writePointsCsv(std::FILE *out, const QFYDATA *data, int number, const char *path)
{
    if (Find_Number_Index(data, number) < 0)
        return false;
    std::string text = "x,y\n";
    return writeRecords(out, text, data, {number}, path, {}, false) && finish(out, text);
}

bool writeRunsCsv(std::FILE *out, const std::vector<CsvRun> &runs, const std::vector<int> &numbers)
{
    std::string text = "file,number,x,y\n";
    for (const CsvRun &run : runs)
        if (!writeRecords(out, text, run.data, numbers, run.path.c_str(), csvField(run.label) + ",", true))
            return false;
    return finish(out, text);
}

int exportWithoutWindow(int argc, char *argv[])
{
    const ExportArguments arguments = parseExportArguments(argc, argv);
    if (!arguments.error.empty())
        return fail(arguments.error);
    const ExportRequest &request = arguments.request;
    if (const std::string why = outputIsAnInput(request); !why.empty())
        return fail(why);
    // No display is needed, whatever the environment holds.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    useRuntimeFolder();
    Quenfy_Without_Window(1);
    if (InitCVIRTEEx(nullptr, argv, nullptr) == 0)
        return fail("그림을 그릴 엔진을 시작하지 못했습니다");
    panelHandle = LoadPanel(0, "Plot_Quenfy.uir", 1);
    if (panelHandle < 0)
        return fail("패널 파일 Plot_Quenfy.uir를 읽지 못했습니다");
    Initialize_Plot_Quenfy_Before_DisplayPanel();
    const Settings &settings = readSession();
    forgetAddedFiles();
    if (request.byLine) {
        setReadByLine(request.file, true);
        for (const std::string &path : request.added)
            setReadByLine(path, true);
    }
    std::string why;
    const std::vector<int> numbers = loadNumbers(request, why);
    if (numbers.empty())
        why = why.empty() ? "내보낼 번호가 없습니다" : why;
    else if (loadAdded(request, numbers, why))
        why = request.kind == ExportKind::Csv ? saveCsv(request, numbers) : savePicture(request, numbers, settings);
    forgetAddedFiles();
    DiscardPanel(panelHandle);
    Finish_Plot_Quenfy();
    return why.empty() ? 0 : fail(why);
}

} // namespace quenfy
