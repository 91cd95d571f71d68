// The monitor table: the machine's monitors and the rectangle they span.
#include "ostrel/Ostrel.h"
#include "ostrel/IntRange.h"

#include "platform/Platform.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

extern "C" {

void ZRMonitor_Initialize(ZRMonitor *table, int capacity)
{
    if (!table)
        return;
    // The fields are cleared before the allocation, so capacity is nonzero only once the array
    // exists.
    table->capacity = 0;
    table->count = 0;
    table->index = 0;
    table->top = table->left = table->bottom = table->right = 0;
    // A negative capacity would turn into a huge size_t in the allocation below.
    capacity = std::max(capacity, 0);
    // The extra entry takes the next monitor's id, which the walk writes one place ahead even when
    // the table is full.
    table->monitors = static_cast<ZRMonitorInfo *>(
        std::calloc(static_cast<size_t>(capacity) + 1, sizeof(ZRMonitorInfo)));
    if (!table->monitors) {
        MessagePopup("Eorror", "Memory not allocated!\nProgram will exit");
        std::exit(0);
    }
    table->capacity = capacity;
}

void ZRMonitor_Finish(ZRMonitor *table)
{
    if (!table || !table->monitors)
        return;
    std::free(table->monitors);
    table->monitors = nullptr;
    table->capacity = 0;
    table->count = 0;
}

void ZRMonitor_GetAllMonitorInfo(ZRMonitor *table)
{
    if (!table || !table->monitors)
        return;
    int count = 0;
    GetSystemAttribute(ATTR_NUM_MONITORS, &count);
    table->index = 0;
    table->monitors[0].id = 0;
    // Entry 0 exists even with a capacity of 0, so this write stays in bounds.
    GetSystemAttribute(ATTR_FIRST_MONITOR, &table->monitors[0].id);
    table->count = std::clamp(count, 0, table->capacity);
    table->top = table->left = table->bottom = table->right = 0;

    for (table->index = 0; table->index < table->count; ++table->index) {
        ZRMonitorInfo &e = table->monitors[table->index];
        ZRMonitorInfo &next = table->monitors[table->index + 1];
        // The id is zeroed first, so it reads 0 if the query stores nothing.
        next.id = 0;
        GetMonitorAttribute(e.id, ATTR_NEXT_MONITOR, &next.id);
        GetMonitorAttribute(e.id, ATTR_SYSTEM_MONITOR_HANDLE, &e.handle);
        GetMonitorAttribute(e.id, ATTR_HEIGHT, &e.height);
        GetMonitorAttribute(e.id, ATTR_WIDTH, &e.width);
        GetMonitorAttribute(e.id, ATTR_LEFT, &e.left);
        GetMonitorAttribute(e.id, ATTR_TOP, &e.top);
        // The bounds start at 0 and only grow. Monitors of 1920 x 1080 at (0, 0) and 1280 x 1024
        // at left -1280, top 0 give left -1280, right 1920, bottom 1080.
        table->top = std::min(table->top, e.top);
        table->left = std::min(table->left, e.left);
        table->bottom = std::max(table->bottom, ostrel::clampedToInt(0LL + e.top + e.height));
        table->right = std::max(table->right, ostrel::clampedToInt(0LL + e.left + e.width));
    }
}

} // extern "C"
