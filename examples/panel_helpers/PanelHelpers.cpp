// An example panel program that shows the library's panel helpers working
// together: three toggles that behave as one radio group choose a
// waveform; a timer samples it and a graph shows the last 100 samples
// while a text control shows the newest one with its unit prefix; a memo
// text box is loaded from and saved to notes.txt beside the program; and a
// long task reports its progress on a panel of its own.
//
//   PanelHelpers [NOTES-FILE]     (notes.txt beside the program by default)
#include "ostrel/Ostrel.h"

#include "platform/Platform.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Panel resource ids and control ids, as in PanelHelpers.uir.
enum { MAIN_PANEL = 1, PROGRESS_PANEL = 2 };
enum {
    MAIN_SINE = 2, MAIN_TRIANGLE = 3, MAIN_SAWTOOTH = 4, MAIN_VALUE = 5, MAIN_START = 6,
    MAIN_STOP = 7, MAIN_TIMER = 8, MAIN_GRAPH = 9, MAIN_NOTES = 10, MAIN_STATUS = 13
};
enum { PROGRESS_BAR = 2 };

constexpr int kWindow = 100;     // samples the graph shows
constexpr int kGreen = 0x00C000;

int mainPanel = 0;
int progressPanel = 0;
ZRRadioGroup waveforms;
std::vector<double> sampleTimes, samples;
int plotHandle = 0;

char notesPath[MAX_PATHNAME_LEN];

// One sample of the chosen waveform, in volts: 12 mV peak at 1 Hz.
double waveform(int shape, double t)
{
    const double phase = t - std::floor(t);
    switch (shape) {
    case 1: return 0.012 * (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case 2: return 0.012 * (2 * phase - 1);
    default: return 0.012 * std::sin(2 * M_PI * t);
    }
}

void showStatus(const char *text)
{
    SetCtrlVal(mainPanel, MAIN_STATUS, text);
}

void buildWaveformGroup()
{
    ZRRadioGroup_Initialize(&waveforms, 3, mainPanel);
    ZRRadioGroup_Add(&waveforms, MAIN_SINE);
    ZRRadioGroup_Add(&waveforms, MAIN_TRIANGLE);
    ZRRadioGroup_Add(&waveforms, MAIN_SAWTOOTH);
    ZRRadioGroup_SetMarkedOption_index(&waveforms, 0);
}

void placeWindows()
{
    CalibrationMainPanel(mainPanel);
    ZR_MovePanelCenter(0, mainPanel);
    ZR_SetGraphColor_PlotGrid(mainPanel, MAIN_GRAPH, 0x000000, 0x404040);
    ZR_Refresh_Graph_LeftYBound(mainPanel, MAIN_GRAPH, -0.015, 0.015);
}

} // namespace

// ---- Callbacks (bound by name from PanelHelpers.uir) -----------------------

PLATFORM_CALLBACK int MainPanelCB(int, int event, void *, intptr_t, intptr_t)
{
    if (event == EVENT_CLOSE)
        QuitUserInterface(0);
    return 0;
}

PLATFORM_CALLBACK int WaveformCB(int, int control, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    ZRRadioGroup_SetMarkedOption_control(&waveforms, control);
    char label[100];
    ZRRadio_GetSelectedLabel(&waveforms, label);
    char text[160];
    std::snprintf(text, sizeof text, "파형: %s", label);
    showStatus(text);
    return 0;
}

PLATFORM_CALLBACK int StartCB(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event == EVENT_COMMIT) {
        ZR_StartTimer(mainPanel, MAIN_TIMER);
        showStatus("측정 중...");
    }
    return 0;
}

PLATFORM_CALLBACK int StopCB(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event == EVENT_COMMIT) {
        ZR_StopTimer(mainPanel, MAIN_TIMER);
        showStatus("측정을 멈췄습니다.");
    }
    return 0;
}

PLATFORM_CALLBACK int SampleCB(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_TIMER_TICK)
        return 0;
    int shape = 0;
    ZRRadioGroup_GetMarkedOption(&waveforms, &shape);
    const double t = 0.05 * static_cast<double>(samples.size());
    sampleTimes.push_back(t);
    samples.push_back(waveform(shape, t));

    // The window moves: the newest plot replaces the one before it.
    if (plotHandle > 0)
        DeleteGraphPlot(mainPanel, MAIN_GRAPH, plotHandle, VAL_NO_DRAW);
    plotHandle = ZR_PlotXY_Window_double(mainPanel, MAIN_GRAPH, sampleTimes.data(), samples.data(),
                                         static_cast<int>(samples.size()), kWindow,
                                         VAL_CONNECTED_POINTS, 1, VAL_SOLID, 1, kGreen);
    ZR_SetStringVal_AdjValUnit2(mainPanel, MAIN_VALUE, samples.back(), "V", 3, 0);
    return 0;
}

PLATFORM_CALLBACK int LoadNotesCB(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (ZR_Write_TextFile_to_TextBox(mainPanel, MAIN_NOTES, notesPath))
        showStatus("메모를 불러왔습니다.");
    else
        showStatus("메모 파일을 열 수 없습니다.");
    return 0;
}

PLATFORM_CALLBACK int SaveNotesCB(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    int lines = 0;
    GetNumTextBoxLines(mainPanel, MAIN_NOTES, &lines);
    const int written = ZR_Write_TextBox_to_TextFile(mainPanel, MAIN_NOTES, notesPath);
    char text[160];
    if (written == lines)
        std::snprintf(text, sizeof text, "메모 %d줄을 저장했습니다.", written);
    else
        std::snprintf(text, sizeof text, "메모를 저장하지 못했습니다.");
    showStatus(text);
    return 0;
}

PLATFORM_CALLBACK int LongTaskCB(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    ZR_SetProgressBar(mainPanel, progressPanel, PROGRESS_BAR, 0, 0);
    for (int step = 0; step <= 100; ++step) {
        Delay(0.02); // the work of one step
        ZR_SetProgressBar(mainPanel, progressPanel, PROGRESS_BAR, step, 1);
    }
    ZR_SetProgressBar(mainPanel, progressPanel, PROGRESS_BAR, 0, 2);
    showStatus("긴 작업을 마쳤습니다.");
    return 0;
}

// ---- Entry -------------------------------------------------------------------

int main(int argc, char *argv[])
{
    // The engine may edit the argument vector: take the notes file first.
    if (argc > 1) {
        std::snprintf(notesPath, sizeof notesPath, "%s", argv[1]);
    } else {
        char dir[MAX_PATHNAME_LEN];
        GetProjectDir(dir);
        MakePathname(dir, "notes.txt", notesPath);
    }
    if (!InitCVIRTEEx(nullptr, argv, nullptr))
        return -1;
    ZR_Check_DualAppInstance();
    mainPanel = LoadPanel(0, "PanelHelpers.uir", MAIN_PANEL);
    progressPanel = LoadPanel(0, "PanelHelpers.uir", PROGRESS_PANEL);
    if (mainPanel < 0 || progressPanel < 0) {
        MessagePopup("패널 도우미 예제", "PanelHelpers.uir를 읽을 수 없습니다.");
        return -1;
    }

    buildWaveformGroup();
    placeWindows();
    showStatus("측정 시작을 누르면 그래프가 움직입니다.");
    DisplayPanel(mainPanel);
    RunUserInterface();

    ZRRadioGroup_Finish(&waveforms);
    DiscardPanel(progressPanel);
    DiscardPanel(mainPanel);
    CloseCVIRTE();
    return 0;
}
