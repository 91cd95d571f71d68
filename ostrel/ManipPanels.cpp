// Panel placement, the application frame and freeing helpers.
#include "ostrel/Ostrel.h"
#include "ostrel/IntRange.h"
#include "ostrel/WholeChars.h"

#include "platform/Platform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef VENDOR_LABEL
// The build can define this beforehand; it must be a string constant, as CalibrationMainPanel
// builds a std::string from it.
#define VENDOR_LABEL "ZR"
#endif

namespace {

// The zero defaults give panelGeometry a defined value for any attribute that a failed read does
// not write.
struct Geometry {
    int top = 0, left = 0, height = 0, width = 0;
};

Geometry panelGeometry(int panel)
{
    Geometry g;
    GetPanelAttribute(panel, ATTR_TOP, &g.top);
    GetPanelAttribute(panel, ATTR_LEFT, &g.left);
    GetPanelAttribute(panel, ATTR_HEIGHT, &g.height);
    GetPanelAttribute(panel, ATTR_WIDTH, &g.width);
    return g;
}

constexpr int kTitleLimit = 255;
constexpr size_t kNameLimit = 99;
// This bounds both the program path and the whole login command. At 259, a path of 200 bytes
// leaves 56 for the arguments, since two quotes and a blank take 3.
constexpr size_t kPathLimit = MAX_PATHNAME_LEN - 1;

} // namespace

extern "C" {

int ZR_MovePanelCenter(int parent, int panel)
{
    if (parent == 0) {
        SetPanelPos(panel, VAL_AUTO_CENTER, VAL_AUTO_CENTER);
        return 0;
    }
    // The panel moves by the distance between the two centres. A parent at top 100, height 400 has
    // its centre at 300; a panel at top 50, height 200 has it at 150, so the new top is 50 + 150 =
    // 200.
    const Geometry p = panelGeometry(parent);
    const Geometry own = panelGeometry(panel);
    // Wide arithmetic: a geometry near the int range must not overflow.
    long long top = own.top + ((static_cast<long long>(p.top) + p.height / 2)
                               - (static_cast<long long>(own.top) + own.height / 2));
    long long left = own.left + ((static_cast<long long>(p.left) + p.width / 2)
                                 - (static_cast<long long>(own.left) + own.width / 2));

    int screenWidth = 0, screenHeight = 0, frame = 0, caption = 0;
    // Without a known screen size only the near limits below apply.
    const bool screenKnown = GetVirtualScreenSize(&screenWidth, &screenHeight) == PLATFORM_OK;
    if (GetWindowFrameMetrics(&frame, &caption) != PLATFORM_OK)
        frame = caption = 0;
    // The far edges first, so that the near ones win on a panel larger
    // than the screen.
    if (screenKnown && top + own.height > static_cast<long long>(screenHeight) - frame)
        top = static_cast<long long>(screenHeight) - own.height - frame;
    // The caption and frame lie above the panel's top: with a caption of 23 and a frame of 4, a
    // top of 10 becomes 27.
    if (top < static_cast<long long>(caption) + frame)
        top = static_cast<long long>(caption) + frame;
    // On a screen 1920 wide with a frame of 4, a panel 2000 wide gets left -84 here, which the
    // next check raises to 4.
    if (screenKnown && left + own.width > static_cast<long long>(screenWidth) - frame)
        left = static_cast<long long>(screenWidth) - own.width - frame;
    if (left < frame)
        left = frame;

    SetPanelAttribute(panel, ATTR_TOP, ostrel::clampedToInt(top));
    SetPanelAttribute(panel, ATTR_LEFT, ostrel::clampedToInt(left));
    return 0;
}

void ZR_SetSubPanelPos(int parent, int panel, int leftOffset, int topOffset)
{
    // Unlike ZR_MovePanelCenter, this keeps no screen limits. An offset of 0 is a real offset;
    // only a negative one centres, and each direction is decided separately.
    const Geometry p = panelGeometry(parent);
    const Geometry own = panelGeometry(panel);
    // Dividing by 2.0 makes the sum a double, so it cannot overflow int.
    const int centreX = ostrel::wholeTowardZero(p.left + p.width / 2.0);
    const int centreY = ostrel::wholeTowardZero(p.top + p.height / 2.0);
    const int top = topOffset < 0 ? ostrel::wholeTowardZero(centreY - own.height / 2.0)
                                  : ostrel::wholeTowardZero(static_cast<double>(p.top) + topOffset);
    const int left = leftOffset < 0 ? ostrel::wholeTowardZero(centreX - own.width / 2.0)
                                    : ostrel::wholeTowardZero(static_cast<double>(p.left) + leftOffset);
    // SetPanelPos takes top before left, the reverse of this function's offsets.
    SetPanelPos(panel, top, left);
}

void CalibrationMainPanel(int panel)
{
    char old[kTitleLimit + 1] = "";
    if (GetPanelAttribute(panel, ATTR_TITLE, old) != PLATFORM_OK)
        return;
    // This guarantees a terminator before the buffer is read as a string.
    old[kTitleLimit] = '\0';
    // An existing label is not looked for, so each further call adds another prefix.
    std::string title = std::string(VENDOR_LABEL) + " - " + old;
    title.resize(ostrel::wholeCharsWithin(title.c_str(), kTitleLimit));
    SetPanelAttribute(panel, ATTR_TITLE, reinterpret_cast<intptr_t>(title.c_str()));
}

void ZR_ViewLogo(int panel, int show)
{
    if (show)
        DisplayPanel(panel);
    else
        HidePanel(panel);
}

void ZR_ViewLogo_delay(int panel, double seconds)
{
    DisplayPanel(panel);
    Delay(seconds);
    HidePanel(panel);
}

void ZR_ViewMessage(int panel, int control, int show, intptr_t value)
{
    if (!show) {
        HidePanel(panel);
        return;
    }
    // The value is set before the panel is shown, so it does not appear with the old one.
    SetCtrlAttribute(panel, control, ATTR_CTRL_VAL, value);
    DisplayPanel(panel);
}

void ZR_ViewMessage_delay(int panel, int control, intptr_t value, double seconds)
{
    SetCtrlAttribute(panel, control, ATTR_CTRL_VAL, value);
    DisplayPanel(panel);
    Delay(seconds);
    HidePanel(panel);
}

void ZR_Check_DualAppInstance(void)
{
    int another = 0;
    if (CheckForDuplicateAppInstance(1, &another) != PLATFORM_OK) {
        MessagePopup("ChkAppInstance", "Out of memory, or not Win 2000/NT/9x");
        std::exit(-1);
    }
    if (another) {
        MessagePopup("ChkAppInstance", "Prevent duplicate instance");
        std::exit(0);
    }
}

void ZR_SetReg_AutoRun(const char *name, const char *program, const char *arguments, int enable)
{
    if (!name || !program)
        return;
    if (!arguments)
        arguments = "";
    char dir[MAX_PATHNAME_LEN] = "";
    char path[MAX_PATHNAME_LEN] = "";
    // The order matters: MakePathname needs the folder that GetProjectDir has just written to dir.
    if (std::strlen(name) > kNameLimit || GetProjectDir(dir) != PLATFORM_OK
        || MakePathname(dir, program, path) != PLATFORM_OK)
        return;
    // The command as it would run: the quoted path, a blank, the arguments.
    if (std::strlen(path) + 3 + std::strlen(arguments) > kPathLimit)
        return;
    // Removing an entry passes the same checks as adding one, so it too needs a valid program.
    SetStartAtLogin(name, path, arguments, enable == 1 ? 1 : 0);
}

void ZR_Free_and_NULL(void *block)
{
    std::free(block);
}

void ZR_IFC_Free_and_NULL(ZR_DATADE *table, int count)
{
    for (int i = 0; table && i < count; ++i) {
        void **variable = static_cast<void **>(table[i].variable);
        if (!variable)
            continue;
        // Clearing the variable after the free makes a repeated entry or a second call free null,
        // which does nothing.
        std::free(*variable);
        *variable = nullptr;
    }
}

} // extern "C"
