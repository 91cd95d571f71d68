// The compare list and the plots it adds.
#include "Compare.h"

#include "platform/Platform.h"

#include <algorithm>
#include <iterator>

namespace quenfy {
namespace {

// Bright enough on the black plot area and far apart from each other; the
// first is the single view's green.
constexpr int kColours[PLOTQUENFY_CAPACITY] = {
    0x00FF00, 0xFF4040, 0x4090FF, 0xFFFF00, 0xFF40FF, 0x00FFFF, 0xFF9900,
    0xFFFFFF, 0xA070FF, 0xFF9FC8, 0x20B2AA, 0xC08040, 0xA0A0A0, 0x9ACD32,
    0x3050C0, 0xFFD0A0, 0xC00000, 0x80FFD0, 0xD0D080, 0x8000A0,
};

std::string plotName(int number)
{
    return "번호 " + std::to_string(number);
}

void namePlot(int plot, int number)
{
    const std::string name = plotName(number);
    SetPlotAttribute(panelHandle, PANEL_GRAPH, plot, ATTR_PLOT_NAME, reinterpret_cast<intptr_t>(name.c_str()));
}

} // namespace

int compareColour(int position)
{
    const int n = static_cast<int>(std::size(kColours));
    return kColours[((position % n) + n) % n];
}

void refillCompareList(const QFYDATA *data)
{
    const std::vector<int> ticked = comparedNumbers();
    DeleteListItem(panelHandle, PANEL_COMPARE, 0, -1);
    for (int i = 0; i < data->num_kinds; ++i) {
        const int number = data->numbers[i];
        InsertListItem(panelHandle, PANEL_COMPARE, i, std::to_string(number).c_str(), number);
        if (std::find(ticked.begin(), ticked.end(), number) != ticked.end())
            CheckListItem(panelHandle, PANEL_COMPARE, i, 1);
    }
}

std::vector<int> comparedNumbers()
{
    std::vector<int> numbers;
    int count = 0;
    GetNumListItems(panelHandle, PANEL_COMPARE, &count);
    for (int i = 0; i < count; ++i) {
        int checked = 0, number = 0;
        if (IsListItemChecked(panelHandle, PANEL_COMPARE, i, &checked) == 0 && checked &&
            GetValueFromIndex(panelHandle, PANEL_COMPARE, i, &number) == 0)
            numbers.push_back(number);
    }
    return numbers;
}

std::vector<int> plotCompared(const QFYDATA *data, int shown, int firstPlot)
{
    std::vector<int> drawn{shown};
    if (firstPlot > 0)
        namePlot(firstPlot, shown);
    for (int number : comparedNumbers()) {
        const int i = Find_Number_Index(data, number);
        if (number == shown || i < 0)
            continue;
        const DATAXY &xy = data->xy[i];
        const int plot = PlotXY(panelHandle, PANEL_GRAPH, xy.x, xy.y, xy.num_points, VAL_DOUBLE, VAL_DOUBLE,
                                VAL_CONNECTED_POINTS, 13, VAL_SOLID, 1,
                                compareColour(static_cast<int>(drawn.size())));
        if (plot > 0)
            namePlot(plot, number);
        drawn.push_back(number);
    }
    SetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_LEGEND_VISIBLE, drawn.size() > 1);
    return drawn;
}

} // namespace quenfy
