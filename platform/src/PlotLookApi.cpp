// A plot's look changed from the C interface.
#include "Panel.h"
#include "graph/GraphWidget.h"

#include "platform/Platform.h"

// Reports a failed graph lookup before a bad frequency, and the graph's own refusal last, as
// PLATFORM_ERR_INDEX.
int SetPlotPointFrequency(int panel, int control, int plot, int frequency)
{
    int status;
    platform::GraphWidget *g = platform::graphOf(panel, control, status);
    if (!g)
        return status;
    // Zero and negatives stop here and never reach the graph.
    if (frequency < 1)
        return PLATFORM_ERR_ARGUMENT;
    return g->setPlotPointFrequency(plot, frequency) ? PLATFORM_OK : PLATFORM_ERR_INDEX;
}
