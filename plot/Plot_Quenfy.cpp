// Plot_Quenfy: the entry and the callbacks of the one panel.
#include "Plot_Quenfy_common.h"

#include "ostrel/Ostrel.h"
#include "platform/Platform.h"

#include <cstring>
#include <strings.h>


static char data_path[PLOTQUENFY_PATH_LEN];

// Loads and plots the file at `path` (code page 949) as the plot button
// does, with the path shown in the path control; the status line says what
// became of it.
void loadAndShow(const char *path);

int main(int argc, char *argv[])
{
    (void)argc;
    if (InitCVIRTEEx(nullptr, argv, nullptr) == 0)
        return -1;
    panelHandle = LoadPanel(0, "Plot_Quenfy.uir", 1);
    if (panelHandle < 0)
        return -1;
    Initialize_Plot_Quenfy_Before_DisplayPanel();
    DisplayPanel(panelHandle);
    RunUserInterface();
    DiscardPanel(panelHandle);
    return 0;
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
        QuitUserInterface(0);
        break;
    case EVENT_FILESDROPPED:
        for (char **p = reinterpret_cast<char **>(eventData1); p && *p; ++p) {
            const char *path = *p;
            const size_t len = std::strlen(path);
            // A path the path control cannot hold whole is not taken at all.
            if (len == 0 || len >= PLOTQUENFY_PATH_LEN)
                continue;
            // Folders are separated by '/' here: the extension is taken from
            // the file's own name, so a folder or a file named ".list" is not one.
            const char *name = std::strrchr(path, '/');
            name = name ? name + 1 : path;
            char extension[PLOTQUENFY_PATH_LEN];
            ZR_Get_FileExtension(name, extension);
            if (strcasecmp(extension, ".list") == 0)
                takePath(path);
        }
        break;
    }
    return 0;
}

PLATFORM_CALLBACK int cmdBrowse(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (FileSelectPopup(data_path, "Untitled.list", "*.list", "데이터 파일을 선택하세요.", VAL_LOAD_BUTTON,
                        0, 0, 1, 0, Buffer)
        != VAL_NO_FILE_SELECTED)
        takePath(Buffer);
    return 0;
}

PLATFORM_CALLBACK int cmdPlotGraph(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT)
        return 0;
    GetCtrlVal(panelHandle, PANEL_PATH, data_path);
    loadAndShow(data_path);
    return 0;
}

void loadAndShow(const char *path)
{
    if (path != data_path) {
        if (std::strlen(path) >= PLOTQUENFY_PATH_LEN) {
            SetCtrlVal(panelHandle, PANEL_STATUS, "경로가 너무 깁니다 (259바이트까지). 그래프는 바뀌지 않았습니다.");
            return;
        }
        takePath(path);
    }
    Process_Quenfy_Data(&qfydata, data_path, 0);
}

PLATFORM_CALLBACK int rsNumber(int, int, int event, void *, intptr_t, intptr_t)
{
    if (event != EVENT_COMMIT && event != EVENT_VAL_CHANGED)
        return 0;
    int number = 0;
    if (GetCtrlVal(panelHandle, PANEL_NUMBER, &number) == 0)
        Plot_Quenfy_Data(&qfydata, number);
    return 0;
}
