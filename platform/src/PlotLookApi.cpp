// A plot's look changed from the C interface.
#include "Control.h"
#include "Panel.h"
#include "graph/GraphWidget.h"

#include "platform/Platform.h"

int SetPlotPointFrequency(int panel, int control, int plot, int frequency)
{
    platform::Panel *p = platform::findPanel(panel);
    if (!p)
        return PLATFORM_ERR_NO_PANEL;
    platform::Control *c = p->control(control);
    if (!c)
        return PLATFORM_ERR_NO_CONTROL;
    platform::GraphWidget *g = c->graph();
    if (!g)
        return PLATFORM_ERR_ATTRIBUTE;
    if (frequency < 1)
        return PLATFORM_ERR_ARGUMENT;
    return g->setPlotPointFrequency(plot, frequency) ? PLATFORM_OK : PLATFORM_ERR_INDEX;
}
