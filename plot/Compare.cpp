// The compare list and the plots it adds.
#include "Compare.h"

#include "StatusText.h"
#include "platform/Following.h"
#include "platform/Platform.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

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

// Line style and marker per file: the main file's first, then a pair for
// each file beside it, no two alike.
constexpr FileLook kLooks[] = {
    {VAL_SOLID, 13}, {VAL_DASH, 3}, {VAL_DOT, 5}, {VAL_DASH, 4}, {VAL_DOT, 2},
    {VAL_DASH, 1},   {VAL_DOT, 6},  {VAL_DASH, 5}, {VAL_DOT, 3},
};

std::vector<BesideFile> g_files;

// The plots drawn beside the main file's shown one: the file's key (0
// the main file), number, handle, points given.
struct Beside {
    int key, number, plot, points;
};
std::vector<Beside> g_beside;

void namePlot(int plot, const std::string &file, int number)
{
    const std::string name = (file.empty() ? "" : file + " · ") + "번호 " + std::to_string(number);
    SetPlotAttribute(panelHandle, PANEL_GRAPH, plot, ATTR_PLOT_NAME, reinterpret_cast<intptr_t>(name.c_str()));
}

// "b.list에는 번호 3, 5가 없습니다"
std::string lacking(const std::string &file, const std::vector<int> &numbers)
{
    std::string text = file + "에는 번호 ";
    for (std::size_t k = 0; k < numbers.size(); ++k)
        text += (k ? ", " : "") + std::to_string(numbers[k]);
    return text + subjectParticle(numbers.back()) + " 없습니다";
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

void forgetPlotsOf(int key)
{
    for (const Beside &b : g_beside)
        if (b.key == key)
            DeleteGraphPlot(panelHandle, PANEL_GRAPH, b.plot, VAL_NO_DRAW);
    g_beside.erase(std::remove_if(g_beside.begin(), g_beside.end(), [key](const Beside &b) { return b.key == key; }),
                   g_beside.end());
}

void setBesideFiles(std::vector<BesideFile> files)
{
    g_files = std::move(files);
}

FileLook fileLook(int place)
{
    const int n = static_cast<int>(std::size(kLooks));
    return kLooks[((place % n) + n) % n];
}

namespace {

// What the graph shows now: the main file's store and name, its first
// plot, and what plotCompared or plotAddedFile last gave.
const QFYDATA *g_main = nullptr;
std::string g_mainName;
int g_firstPlot = 0;
DrawnPlots g_drawn;

// Draws one plot of `key` and names it; false when the graph took none.
bool drawPlot(int key, const DATAXY &xy, int colour, FileLook look, const std::string &file, int number)
{
    const int plot = PlotXYInPlace(panelHandle, PANEL_GRAPH, xy.x, xy.y, xy.num_points, VAL_CONNECTED_POINTS,
                                   look.pointStyle, look.lineStyle, 1, colour);
    if (plot <= 0)
        return false;
    namePlot(plot, file, number);
    g_beside.push_back({key, number, plot, xy.num_points});
    return true;
}

// The numbers drawn of the file beside the main one at `place` (from 1):
// in the colour each has in the main file when several are drawn, else
// in the file's own colour. Gives the plots drawn; `drawn` takes the
// file's name and what it lacks.
int drawBesideFile(const BesideFile &file, int place, DrawnPlots &drawn)
{
    int plots = 0;
    std::vector<int> lacks;
    for (int number : drawn.numbers) {
        const int i = Find_Number_Index(file.data, number);
        if (i < 0) {
            lacks.push_back(number);
            continue;
        }
        const int colour = drawn.numbers.size() > 1 ? numberColour(g_main, number) : compareColour(place);
        plots += drawPlot(file.key, file.data->xy[i], colour, fileLook(place), file.name, number) ? 1 : 0;
    }
    drawn.files.push_back(file.name);
    if (!lacks.empty())
        drawn.missing += (drawn.missing.empty() ? "" : "; ") + lacking(file.name, lacks);
    return plots;
}

} // namespace

DrawnPlots plotCompared(const QFYDATA *data, const std::string &name, int shown, int firstPlot)
{
    g_main = data;
    g_mainName = name;
    g_firstPlot = firstPlot;
    DrawnPlots drawn;
    drawn.numbers.push_back(shown);
    drawn.files.push_back(name);
    g_beside.clear();
    // Once several files are drawn, every plot says whose it is.
    const std::string mainName = g_files.empty() ? std::string() : name;
    int plots = firstPlot > 0 ? 1 : 0;
    if (firstPlot > 0)
        namePlot(firstPlot, mainName, shown);
    for (int number : comparedNumbers()) {
        const int i = Find_Number_Index(data, number);
        if (number == shown || i < 0)
            continue;
        plots += drawPlot(0, data->xy[i], numberColour(data, number), fileLook(0), mainName, number) ? 1 : 0;
        drawn.numbers.push_back(number);
    }
    for (std::size_t f = 0; f < g_files.size(); ++f)
        plots += drawBesideFile(g_files[f], static_cast<int>(f) + 1, drawn);
    SetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_LEGEND_VISIBLE, plots > 1);
    g_drawn = drawn;
    return drawn;
}

std::optional<DrawnPlots> plotAddedFile()
{
    if (g_firstPlot <= 0 || g_drawn.numbers.empty() || g_files.empty())
        return std::nullopt;
    if (g_files.size() == 1) {
        // The first beside the main one: the main file's plots take its name.
        namePlot(g_firstPlot, g_mainName, g_drawn.numbers.front());
        for (const Beside &b : g_beside)
            if (b.key == 0)
                namePlot(b.plot, g_mainName, b.number);
    }
    if (drawBesideFile(g_files.back(), static_cast<int>(g_files.size()), g_drawn) > 0)
        SetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_LEGEND_VISIBLE, 1);
    return g_drawn;
}

bool extendCompared(int key, const QFYDATA *data, const std::function<int(int number)> &kept)
{
    for (const Beside &b : g_beside)
        if (b.key == key && Find_Number_Index(data, b.number) < 0)
            return false;
    for (Beside &b : g_beside) {
        if (b.key != key)
            continue;
        const DATAXY &xy = data->xy[Find_Number_Index(data, b.number)];
        const int keep = std::min(kept(b.number), b.points);
        if (keep < b.points || xy.num_points > keep)
            RepointGraphPlot(panelHandle, PANEL_GRAPH, b.plot, keep, xy.x, xy.y, xy.num_points);
        b.points = xy.num_points;
    }
    return true;
}

} // namespace quenfy
