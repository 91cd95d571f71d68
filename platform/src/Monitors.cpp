// Monitors, the virtual screen and the window frame's metrics, read from
// Qt's screens and style. A test may stand in for all of them.
#include "Engine.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <optional>
#include <vector>

namespace platform {
namespace {

std::optional<std::vector<QRect>> g_layout;
std::optional<QSize> g_virtualScreen;
std::optional<std::pair<int, int>> g_frameMetrics; // frame, caption

// The monitors in the system's order, the primary first.
std::vector<QRect> monitors()
{
    if (g_layout)
        return *g_layout;
    std::vector<QRect> out;
    if (!application())
        return out;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        out.push_back(primary->geometry());
    for (QScreen *s : QGuiApplication::screens())
        if (s != primary)
            out.push_back(s->geometry());
    return out;
}

// The monitor with number `id` (from 1), or nullopt.
std::optional<QRect> monitor(int id)
{
    const std::vector<QRect> all = monitors();
    if (id < 1 || static_cast<size_t>(id) > all.size())
        return std::nullopt;
    return all[static_cast<size_t>(id - 1)];
}

} // namespace

namespace testing {

void setMonitorLayout(const std::vector<MonitorRect> &layout)
{
    std::vector<QRect> rects;
    for (const MonitorRect &m : layout)
        rects.emplace_back(m.left, m.top, m.width, m.height);
    g_layout = std::move(rects);
}

void setVirtualScreenSize(int width, int height) { g_virtualScreen = QSize(width, height); }

void setWindowFrameMetrics(int frame, int caption) { g_frameMetrics = std::pair{frame, caption}; }

void restoreSystemMetrics()
{
    g_layout.reset();
    g_virtualScreen.reset();
    g_frameMetrics.reset();
}

} // namespace testing
} // namespace platform

using namespace platform;

extern "C" {

int GetSystemAttribute(int attribute, int *value)
{
    if (!value)
        return PLATFORM_ERR_ARGUMENT;
    const int count = static_cast<int>(monitors().size());
    switch (attribute) {
    case ATTR_NUM_MONITORS: *value = count; return PLATFORM_OK;
    case ATTR_FIRST_MONITOR: *value = count > 0 ? 1 : 0; return PLATFORM_OK;
    default: return PLATFORM_ERR_ATTRIBUTE;
    }
}

int GetMonitorAttribute(int monitorId, int attribute, int *value)
{
    if (!value)
        return PLATFORM_ERR_ARGUMENT;
    const std::optional<QRect> m = monitor(monitorId);
    if (!m)
        return PLATFORM_ERR_ARGUMENT;
    switch (attribute) {
    case ATTR_NEXT_MONITOR:
        *value = monitor(monitorId + 1) ? monitorId + 1 : 0;
        return PLATFORM_OK;
    // Nothing here hands out the window system's own monitor objects; the
    // monitor's number is what identifies it.
    case ATTR_SYSTEM_MONITOR_HANDLE: *value = monitorId; return PLATFORM_OK;
    case ATTR_LEFT: *value = m->left(); return PLATFORM_OK;
    case ATTR_TOP: *value = m->top(); return PLATFORM_OK;
    case ATTR_WIDTH: *value = m->width(); return PLATFORM_OK;
    case ATTR_HEIGHT: *value = m->height(); return PLATFORM_OK;
    default: return PLATFORM_ERR_ATTRIBUTE;
    }
}

int GetVirtualScreenSize(int *width, int *height)
{
    if (!width || !height)
        return PLATFORM_ERR_ARGUMENT;
    QSize size;
    if (g_virtualScreen) {
        size = *g_virtualScreen;
    } else {
        QRect spanned;
        for (const QRect &m : monitors())
            spanned = spanned.united(m);
        if (spanned.isEmpty())
            return PLATFORM_ERR_ARGUMENT;
        size = spanned.size();
    }
    *width = size.width();
    *height = size.height();
    return PLATFORM_OK;
}

int GetWindowFrameMetrics(int *frame, int *caption)
{
    if (!frame || !caption)
        return PLATFORM_ERR_ARGUMENT;
    if (g_frameMetrics) {
        *frame = g_frameMetrics->first;
        *caption = g_frameMetrics->second;
        return PLATFORM_OK;
    }
    if (!application())
        return PLATFORM_ERR_ARGUMENT;
    // The style draws the frame and caption of a window inside a window;
    // its metrics are what the desktop's decorations are modelled on.
    QStyle *style = QApplication::style();
    *frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    *caption = style->pixelMetric(QStyle::PM_TitleBarHeight);
    return PLATFORM_OK;
}

} // extern "C"
