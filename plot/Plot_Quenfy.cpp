// Plot_Quenfy: the entry and the callbacks of the one panel.
#include "AddedFiles.h"
#include "Export.h"
#include "Paths.h"
#include "Plot_Quenfy_common.h"
#include "Session.h"

#include "ostrel/Ostrel.h"
#include "TextCodes.h"
#include "platform/AnsiFiles.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>


static char data_path[PLOTQUENFY_PATH_LEN];

static void takePath(const char *path);
static bool isListPath(const char *path);
PLATFORM_CALLBACK int cmdPlotGraph(int, int, int event, void *, intptr_t, intptr_t);
static void plotFromCommandLine(void *);
static void addDropped(void *paths);
static void plotPath();
static int answerCommandLine(int argc, char *argv[]);
static bool refuseUnknownOption(int argc, char *argv[]);
static std::string fileArgument(int argc, char *argv[], std::string &why);

int main(int argc, char *argv[])
{
    if (const int answered = answerCommandLine(argc, argv); answered >= 0)
        return answered;
    if (quenfy::wantsExport(argc, argv))
        return quenfy::exportWithoutWindow(argc, argv);
    if (refuseUnknownOption(argc, argv))
        return 2;
    // Qt takes its own options out of the vector: find the file first.
    std::string whyNotOpened;
    const std::string file = fileArgument(argc, argv, whyNotOpened);
    if (InitCVIRTEEx(nullptr, argv, nullptr) == 0)
        return -1;
    // The icon of the desktop entry, on every window (none is no matter).
    SetApplicationIcon("plot-quenfy");
    panelHandle = LoadPanel(0, "Plot_Quenfy.uir", 1);
    if (panelHandle < 0)
        return -1;
    Initialize_Plot_Quenfy_Before_DisplayPanel();
    quenfy::forgetAddedFiles();
    const quenfy::Settings &remembered = quenfy::restoreSession();
    // Read once the main file is: they are drawn with its numbers.
    quenfy::listFiles(remembered.added);
    if (quenfy::followSetting()) {
        // Remembered on: the file loaded next is followed.
        SetCtrlVal(panelHandle, PANEL_FOLLOW, 1);
        Follow_Quenfy_Data(&qfydata, 1);
        quenfy::followAddedFiles(true);
    }
    DisplayPanel(panelHandle);
    if (!whyNotOpened.empty()) {
        SetCtrlVal(panelHandle, PANEL_STATUS, whyNotOpened.c_str());
    } else if (!file.empty()) {
        takePath(file.c_str());
        PostDeferredCall(plotFromCommandLine, nullptr);
    } else if (!remembered.file.empty()) {
        // The last file is shown; loaded only when the settings ask for it.
        takePath(remembered.file.c_str());
        if (remembered.loadAtStart)
            PostDeferredCall(plotFromCommandLine, nullptr);
    }
    RunUserInterface();
    quenfy::endSession();
    Follow_Quenfy_Data(&qfydata, 0);
    quenfy::forgetAddedFiles();
    DiscardPanel(panelHandle);
    return 0;
}

// ---- Command line -----------------------------------------------------------

static const char kUsage[] = "사용법: Plot_Quenfy [--help] [--version] [파일.list]\n"
                            "       Plot_Quenfy --export 출력 [--number N[,N...]] [--size 너비x높이] [--by-line] 파일 [파일...]\n";

// --help and --version print their text and end the program with 0, with
// no display needed; -1 when they are not asked for.
static int answerCommandLine(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            quenfy::printAnsi(stdout, std::string(kUsage) +
                              "데이터 파일(.list)의 점을 번호마다 선으로 그립니다.\n"
                              "파일을 주면 그 파일을 읽어 가장 작은 번호를 그린 채로 시작합니다\n"
                              "('데이터 파일 (.list)'에 적고 그리기를 누른 것과 같습니다).\n"
                              "마지막 파일, 번호, 창의 자리, 최근 파일과 겹쳐 볼 파일은 다음에 시작할 때 돌아옵니다\n"
                              "($XDG_CONFIG_HOME/Plot_Quenfy/Plot_Quenfy.ini, 없으면 ~/.config/...).\n\n"
                              "  --help     이 도움말을 보이고 끝냅니다\n"
                              "  --version  버전 정보를 보이고 끝냅니다\n\n"
                              "창 없이 내보내기 (화면이 없어도 됩니다; 설정은 읽기만 합니다):\n"
                              "  --export 출력   출력이 .png나 .svg로 끝나면 그래프의 그림을, .csv로 끝나면\n"
                              "                  고른 번호의 점을 파일에 적힌 차례대로 저장합니다\n"
                              "                  (UTF-8, 첫 줄은 번호 하나면 x,y, 여럿이면 file,number,x,y,\n"
                              "                  쉼표로 나누고 소수점은 \".\",\n"
                              "                  값은 같은 double로 다시 읽히는 가장 짧은 글자)\n"
                              "  --number N,...  내보낼 번호 (없으면 창이 처음 보일 번호). 여럿이면 창의\n"
                              "                  '함께 볼 번호'처럼 한 그래프에 범례와 함께 그립니다\n"
                              "  파일 여럿       뒤의 파일들(8개까지)은 창의 '겹쳐 볼 파일'처럼 같은 번호를\n"
                              "                  겹쳐 그립니다. .csv면 첫 줄이 file,number,x,y이고 file은\n"
                              "                  주어진 그대로의 경로입니다 (번호가 없는 파일은 그 번호를 뺍니다)\n"
                              "  --size WxH      그림의 크기 (1에서 10000까지; 없으면 마지막으로 저장한\n"
                              "                  그림의 크기, 그것도 없으면 1280x720)\n"
                              "  --by-line       파일을 줄 단위로 읽습니다: 레코드 하나가 아닌 줄은 건너뜁니다\n"
                              "                  (창에서 '줄 단위로 다시 읽기'를 고른 파일은 늘 그렇게 읽습니다)\n"
                              "  성공하면 0으로 끝납니다. 오류가 나면 까닭을 표준 오류에 적고 1로 끝나며,\n"
                              "  출력 파일은 만들지 않습니다 (있던 파일은 그대로 둡니다).\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            // The package's version, and the panel's own.
            std::printf("Plot_Quenfy %s (%s)\n", QUENFY_PACKAGE_VERSION, PLOTQUENFY_VERSION);
            return 0;
        }
    }
    return -1;
}

// An option the window does not know: the usage, and the program ends
// with 2 (true) instead of opening a window that ignores it.
static bool refuseUnknownOption(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0 && argv[i][2] != '\0') {
            quenfy::printAnsi(stderr, "Plot_Quenfy: 알 수 없는 옵션입니다: ");
            std::fprintf(stderr, "%s\n", argv[i]);
            quenfy::printAnsi(stderr, kUsage);
            return true;
        }
    return false;
}

// Qt's own options that take a value: neither they nor their values name
// the file to open.
static bool takesQtValue(const char *arg)
{
    static const char *const kWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                             "-qwindowgeometry", "-geometry", "-qwindowtitle", "-title",
                                             "-qwindowicon", "-icon", "-style", "-stylesheet", "-session",
                                             "-display", "-name", "-visual", "-ncols", "-cmap"};
    for (const char *option : kWithValue)
        if (std::strcmp(arg, option) == 0)
            return true;
    return false;
}

// The file named on the command line: its first argument that is no
// option, whatever its name, as a code page 949 path the path control can
// hold; empty when none is given. One that cannot be had in the path
// control leaves `why` saying so, for the status line.
static std::string fileArgument(int argc, char *argv[], std::string &why)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            i += takesQtValue(argv[i]) ? 1 : 0;
            continue;
        }
        // Given as a file:// address or in quotes by a launcher: its path.
        const auto ansi = quenfy::ansiOf(argv[i]);
        if (!ansi) {
            why = "파일 이름을 변환하지 못해 열지 않았습니다 (문자 코드 변환을 쓸 수 없습니다)";
            return {};
        }
        const std::string plain = quenfy::plainPath(*ansi);
        if (plain.size() >= PLOTQUENFY_PATH_LEN) {
            why = "경로가 " + std::to_string(PLOTQUENFY_PATH_LEN - 1) + "바이트보다 깁니다 (\"" + plain + "\")";
            return {};
        }
        return plain;
    }
    return {};
}

// The file named on the command line, plotted as the plot button plots.
static void plotFromCommandLine(void *)
{
    cmdPlotGraph(panelHandle, 0, EVENT_COMMIT, nullptr, 0, 0);
}

// A path the path control can hold whole, of a file whose extension is
// ".list" in any letter case. Folders are separated by '/' here: the
// extension is taken from the file's own name, so a folder or a file named
// ".list" is not one.
static bool isListPath(const char *path)
{
    const size_t len = std::strlen(path);
    if (len == 0 || len >= PLOTQUENFY_PATH_LEN)
        return false;
    const char *name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    char extension[PLOTQUENFY_PATH_LEN];
    ZR_Get_FileExtension(name, extension);
    return strcasecmp(extension, ".list") == 0;
}

// Shows `path` in the path control and keeps it as the path to load.
static void takePath(const char *path)
{
    std::strcpy(data_path, path);
    SetCtrlVal(panelHandle, PANEL_PATH, data_path);
}

PLATFORM_CALLBACK int PanelCB(int, int event, void *, intptr_t eventData1, intptr_t)
{
    switch (event) {
    case EVENT_CLOSE:
        Cancel_Quenfy_Load();
        QuitUserInterface(0);
        break;
    case EVENT_FILESDROPPED: {
        // With Ctrl held the files are added to those compared with the
        // main one; else the last is taken as the main file. A path the
        // path control cannot hold whole is not taken at all.
        const bool add = (GetHeldModifierKeys() & VAL_CTRL_HELD) != 0;
        std::vector<std::string> paths;
        for (char **p = reinterpret_cast<char **>(eventData1); p && *p; ++p) {
            const std::string path = quenfy::plainPath(*p);
            if (isListPath(path.c_str()))
                paths.push_back(path);
        }
        if (!add && !paths.empty())
            takePath(paths.back().c_str());
        // Added after the callback returns: a load runs the event loop.
        if (add && !paths.empty())
            PostDeferredCall(addDropped, new std::vector<std::string>(std::move(paths)));
        break;
    }
    }
    return 0;
}

// The folder the file dialogs open in: that of the path shown, else of
// the file loaded last.
static std::string dialogFolder()
{
    const std::string shown = quenfy::plainPath(data_path);
    return quenfy::dialogFolderOf(shown.empty() ? quenfy::recentFile(0) : shown);
}

PLATFORM_CALLBACK int cmdBrowse(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    // In the folder of the file named last, with no name proposed.
    if (FileSelectPopup(dialogFolder().c_str(), "", "*.list", "데이터 파일을 선택하세요.", VAL_LOAD_BUTTON, 0, 0, 1,
                        0, Buffer)
        != VAL_NO_FILE_SELECTED)
        takePath(Buffer);
    return 0;
}

PLATFORM_CALLBACK int cmdPlotGraph(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    GetCtrlVal(panelHandle, PANEL_PATH, data_path);
    // A path pasted in quotes or as a file:// address: the path it names,
    // shown as such. It is never longer than what was pasted.
    const std::string plain = quenfy::plainPath(data_path);
    if (plain != data_path && plain.size() < sizeof data_path)
        takePath(plain.c_str());
    plotPath();
    return 0;
}

// Loads the path taken and plots its smallest number, or the number last
// shown of it when the program starts again; a file loaded is remembered.
static void plotPath()
{
    // The path box may take another path while the file loads.
    const std::string path = data_path;
    const int loads = Quenfy_Load_Count();
    Process_Quenfy_Data(&qfydata, path.c_str(), 0);
    // Failed, the focus stays where the path was given, to mend it.
    if (Quenfy_Load_Count() == loads)
        return;
    // Loaded, the graph's keys (S, 1, 2, Space and the rest) work at once.
    SetActiveCtrl(panelHandle, PANEL_GRAPH);
    const int index = quenfy::rememberedIndex(&qfydata, path.c_str());
    if (index > 0) {
        SetCtrlIndex(panelHandle, PANEL_NUMBER, index);
        Plot_Quenfy_Data(&qfydata, qfydata.numbers[index]);
    }
    // The numbers ticked with it last time, ticked again.
    const std::vector<int> ticks = quenfy::rememberedTicks(&qfydata, path.c_str());
    for (const int number : ticks)
        CheckListItem(panelHandle, PANEL_COMPARE, Find_Number_Index(&qfydata, number), 1);
    if (!ticks.empty())
        quenfy::plotSelectedNumber();
    quenfy::sessionLoaded(path.c_str());
    // Files listed from the last session are read once there is a main file.
    quenfy::readListedFiles();
}

// A recent file picked: into the path box and plotted, as 그리기 does;
// with Ctrl held, added to the files compared with the main one.
PLATFORM_CALLBACK int rsRecent(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    int place = -1;
    if (GetCtrlVal(panelHandle, PANEL_RECENT, &place) != 0)
        return 0;
    const std::string path = quenfy::recentFile(place);
    if (path.empty())
        return 0;
    if (Quenfy_Loading()) {
        Quenfy_Refuse_While_Loading(path.c_str());
        return 0;
    }
    if (GetHeldModifierKeys() & VAL_CTRL_HELD) {
        if (quenfy::addFile(path.c_str()).empty())
            quenfy::saveSession();
        return 0;
    }
    takePath(path.c_str());
    plotPath();
    // Gone, it says why on the status line and leaves the list.
    quenfy::forgetRecentIfGone(path);
    return 0;
}

// ---- Files compared with the main one -----------------------------------------

static void addDropped(void *data)
{
    const std::unique_ptr<std::vector<std::string>> paths(static_cast<std::vector<std::string> *>(data));
    bool added = false;
    for (const std::string &path : *paths)
        added |= quenfy::addFile(path.c_str()).empty();
    if (added)
        quenfy::saveSession();
}

PLATFORM_CALLBACK int cmdAddFile(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    char chosen[PLOTQUENFY_PATH_LEN];
    if (FileSelectPopup(dialogFolder().c_str(), "", "*.list", "겹쳐 볼 데이터 파일을 선택하세요.", VAL_LOAD_BUTTON, 0,
                        0, 1, 0, chosen)
        != VAL_NO_FILE_SELECTED && quenfy::addFile(chosen).empty())
        quenfy::saveSession();
    return 0;
}

PLATFORM_CALLBACK int cmdRemoveFile(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    int index = -1;
    if (GetCtrlIndex(panelHandle, PANEL_ADDED, &index) == 0 && quenfy::removeFile(index))
        quenfy::saveSession();
    return 0;
}

// A file ticked or unticked: drawn beside the main one, or not.
PLATFORM_CALLBACK int ckAdded(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event == EVENT_COMMIT)
        quenfy::takeAddedTicks();
    return 0;
}

// 취소 or Esc while a file loads: the earlier file stays.
PLATFORM_CALLBACK int cmdCancelLoad(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event == EVENT_COMMIT)
        Cancel_Quenfy_Load();
    return 0;
}

// 줄 단위로 다시 읽기 (or back): the loaded file read again the other way,
// the choice remembered for it.
PLATFORM_CALLBACK int cmdReadByLine(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event == EVENT_COMMIT)
        Reread_Quenfy_Other_Way(&qfydata);
    return 0;
}

// A number ticked or unticked for comparing: the graph shows the
// selector's number with every ticked one.
PLATFORM_CALLBACK int ckCompare(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event == EVENT_COMMIT)
        quenfy::plotSelectedNumber();
    return 0;
}

PLATFORM_CALLBACK int tgFollow(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    int on = 0;
    GetCtrlVal(panelHandle, PANEL_FOLLOW, &on);
    Follow_Quenfy_Data(&qfydata, on);
    // As the box is now: a load under way or cancelled may have kept it.
    GetCtrlVal(panelHandle, PANEL_FOLLOW, &on);
    quenfy::followAddedFiles(on != 0);
    quenfy::setFollowSetting(on != 0);
    return 0;
}

PLATFORM_CALLBACK int rsNumber(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT && event != EVENT_VAL_CHANGED)
        return 0;
    // A pick of another item delivers a value change, then a commit: the
    // change plots, the commit right after it does not plot the same again.
    static bool changed = false;
    const bool commitOfChange = event == EVENT_COMMIT && changed;
    changed = event == EVENT_VAL_CHANGED;
    if (commitOfChange)
        return 0;
    int number = 0;
    if (GetCtrlVal(panelHandle, PANEL_NUMBER, &number) == 0)
        Plot_Quenfy_Data(&qfydata, number);
    return 0;
}
