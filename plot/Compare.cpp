// The compare list and the plots it adds.
#include "Compare.h"

#include "platform/Following.h"
#include "platform/Platform.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace quenfy {
namespace {

// Bright enough on the black plot area and far apart from each other; the
// first is the single view's green, then one for each number a file can
// hold.
constexpr int kColours[PLOTQUENFY_CAPACITY + 1] = {
    0x00FF00, 0xFF4040, 0x4090FF, 0xFFFF00, 0xFF40FF, 0x00FFFF, 0xFF9900,
    0xFFFFFF, 0xA070FF, 0xFF9FC8, 0x20B2AA, 0xC08040, 0xA0A0A0, 0x9ACD32,
    0x3050C0, 0xFFD0A0, 0xC00000, 0x80FFD0, 0xD0D080, 0x8000A0, 0x60C0FF,
};

// The palette place of each number of the file loaded.
std::map<int, int> g_places;

void givePlaces(const QFYDATA *data)
{
    for (int i = 0; i < data->num_kinds; ++i) {
        if (g_places.count(data->numbers[i]))
            continue;
        int place = 1;
        while (std::any_of(g_places.begin(), g_places.end(), [place](const auto &e) { return e.second == place; }))
            ++place;
        g_places[data->numbers[i]] = place;
    }
}

// The plots drawn beside the shown one: number, handle, points given.
struct Beside {
    int number, plot, points;
};
std::vector<Beside> g_beside;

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

int compareColour(int place)
{
    const int n = static_cast<int>(std::size(kColours));
    return kColours[((place % n) + n) % n];
}

void forgetColours()
{
    g_places.clear();
}

int numberColour(const QFYDATA *data, int number)
{
    givePlaces(data);
    const auto it = g_places.find(number);
    return compareColour(it == g_places.end() ? 0 : it->second);
}

int shownColour(const QFYDATA *data, int number)
{
    const std::vector<int> ticked = comparedNumbers();
    if (std::find(ticked.begin(), ticked.end(), number) == ticked.end())
        return compareColour(0);
    return numberColour(data, number);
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
    g_beside.clear();
    if (firstPlot > 0)
        namePlot(firstPlot, shown);
    for (int number : comparedNumbers()) {
        const int i = Find_Number_Index(data, number);
        if (number == shown || i < 0)
            continue;
        const DATAXY &xy = data->xy[i];
        const int plot = PlotXY(panelHandle, PANEL_GRAPH, xy.x, xy.y, xy.num_points, VAL_DOUBLE, VAL_DOUBLE,
                                VAL_CONNECTED_POINTS, 13, VAL_SOLID, 1, numberColour(data, number));
        if (plot > 0) {
            namePlot(plot, number);
            g_beside.push_back({number, plot, xy.num_points});
        }
        drawn.push_back(number);
    }
    SetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_LEGEND_VISIBLE, drawn.size() > 1);
    return drawn;
}

bool extendCompared(const QFYDATA *data, const std::function<int(int number)> &kept)
{
    for (const Beside &b : g_beside)
        if (Find_Number_Index(data, b.number) < 0)
            return false;
    for (Beside &b : g_beside) {
        const DATAXY &xy = data->xy[Find_Number_Index(data, b.number)];
        const int keep = std::min(kept(b.number), b.points);
        if (keep < b.points || xy.num_points > keep)
            ExtendGraphPlot(panelHandle, PANEL_GRAPH, b.plot, keep, xy.x + keep, xy.y + keep, xy.num_points - keep);
        b.points = xy.num_points;
    }
    return true;
}

} // namespace quenfy
