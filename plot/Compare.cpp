// The compare list and the plots it adds.
#include "Compare.h"

#include "StatusText.h"
#include "platform/AnsiFiles.h"
#include "platform/Following.h"
#include "platform/Platform.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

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
// the main file), number, handle, points given, and every how many points
// a marker is drawn.
struct Beside {
    int key, number, plot, points, step;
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

// Any place is folded into the 21 entries, negative ones too: 22 gives entry 1, and -1 gives (-1 +
// 21) % 21 = 20.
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
    // Places are given on demand, so callers need no call before this one; a number without a
    // place falls back to green.
    givePlaces(data);
    const auto it = g_places.find(number);
    return compareColour(it == g_places.end() ? 0 : it->second);
}

int shownColour(const QFYDATA *data, int number)
{
    return comparedNumbers().empty() ? compareColour(0) : numberColour(data, number);
}

int fileColour(int place, int mainColour)
{
    int at = 0;
    for (int found = 0; found < place;)
        if (compareColour(++at) != mainColour)
            ++found;
    return place < 1 ? mainColour : compareColour(at);
}

namespace {

// Three widths of a marker: the dashes or dots between two markers show.
constexpr long long kMarkerGap = 15;

// How wide the list's font draws text, reckoned a little wide: the layer
// measures no text, and a label a little short is better than one the
// list cuts at its end.
constexpr int kThinGlyph = 4;  // spaces, stops, i, l, brackets and their like
constexpr int kGlyph = 7;
constexpr int kBroadGlyph = 11; // m, w, M, W, @, %
constexpr int kFullGlyph = 12;  // a character of two bytes (hangul, hanja, "…") or an escaped one
// An item's check box and margins.
constexpr int kItemFrame = 32;

// The bytes of the character at `at` of a code page 949 text (a
// double-byte one, or the escape of a character code page 949 lacks).
std::size_t charBytes(const std::string &text, std::size_t at)
{
    return static_cast<std::size_t>(std::max(1, AnsiCharLength(text.c_str() + at)));
}

int glyphWidth(const std::string &text, std::size_t at)
{
    if (charBytes(text, at) > 1)
        return kFullGlyph;
    const char c = text[at];
    if (std::string_view(" .,:;'`!|()[]{}-ijlftrI").find(c) != std::string_view::npos)
        return kThinGlyph;
    if (std::string_view("mwMW@%").find(c) != std::string_view::npos)
        return kBroadGlyph;
    return kGlyph;
}

int textWidth(const std::string &text)
{
    int width = 0;
    for (std::size_t at = 0; at < text.size(); at += charBytes(text, at))
        width += glyphWidth(text, at);
    return width;
}

// The name's start and end around "…", within `room` pixels; the name
// whole when it fits, or when not even the mark does.
std::string shortened(const std::string &name, int room)
{
    const std::string mark = "…";
    const int budget = room - textWidth(mark);
    if (textWidth(name) <= room || budget <= 0)
        return name;
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < name.size(); at += charBytes(name, at))
        starts.push_back(at);
    // The end first, with two thirds; the start takes what is left. The
    // whole name is wider than both, so they never meet.
    std::size_t tail = name.size();
    int used = 0;
    for (std::size_t k = starts.size(); k-- > 0;) {
        const int w = glyphWidth(name, starts[k]);
        if (used + w > budget * 2 / 3)
            break;
        used += w;
        tail = starts[k];
    }
    std::size_t head = 0;
    for (std::size_t k = 0; k < starts.size() && starts[k] < tail; ++k) {
        const int w = glyphWidth(name, starts[k]);
        if (used + w > budget)
            break;
        used += w;
        head = starts[k] + charBytes(name, starts[k]);
    }
    // A space beside the mark only widens the label.
    while (head > 0 && name[head - 1] == ' ')
        --head;
    while (tail < name.size() && name[tail] == ' ')
        ++tail;
    return name.substr(0, head) + mark + name.substr(tail);
}

} // namespace

int markerStep(int points, int pixels)
{
    if (points <= 0 || pixels <= 0)
        return 1;
    const long long needed = (points * kMarkerGap + pixels - 1) / pixels;
    int step = 1;
    while (step < needed && step < (1 << 30))
        step *= 2;
    return step;
}

std::string besideFileLabel(const std::string &name, const std::string &note, int listWidth)
{
    return shortened(name, listWidth - kItemFrame - textWidth(note)) + note;
}

void refillCompareList(const QFYDATA *data)
{
    // The ticks are kept only in the list control, so they are read before it is emptied. A number
    // no longer in the store loses its tick.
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
int g_firstStep = 1; // as the caller draws it
int g_mainColour = 0;
DrawnPlots g_drawn;

int graphWidth()
{
    int width = 0;
    GetCtrlAttribute(panelHandle, PANEL_GRAPH, ATTR_WIDTH, &width);
    return width;
}

// The plot's markers spaced for the `points` it has; `step` is what it is
// drawn with, and becomes what it is drawn with now. Drawn or grown, a plot
// is shown whole (the axes follow the data), so all its points are in the
// x range shown; a person's zoom is the graph's own and not known here.
void spaceMarkers(int plot, int points, int &step)
{
    const int wanted = markerStep(points, graphWidth());
    if (wanted != step && SetPlotPointFrequency(panelHandle, PANEL_GRAPH, plot, wanted) == 0)
        step = wanted;
}

// Draws one plot of `key` and names it; false when the graph took none.
bool drawPlot(int key, const DATAXY &xy, int colour, FileLook look, const std::string &file, int number)
{
    const int step = markerStep(xy.num_points, graphWidth());
    const int plot = PlotXYInPlace(panelHandle, PANEL_GRAPH, xy.x, xy.y, xy.num_points, VAL_CONNECTED_POINTS,
                                   look.pointStyle, look.lineStyle, step, colour);
    if (plot <= 0)
        return false;
    namePlot(plot, file, number);
    g_beside.push_back({key, number, plot, xy.num_points, step});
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
        const int colour = drawn.numbers.size() > 1 ? numberColour(g_main, number) : fileColour(place, g_mainColour);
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
    g_firstStep = 1;
    g_mainColour = shownColour(data, shown);
    DrawnPlots drawn;
    drawn.numbers.push_back(shown);
    drawn.files.push_back(name);
    g_beside.clear();
    // Once several files are drawn, every plot says whose it is.
    const std::string mainName = g_files.empty() ? std::string() : name;
    int plots = firstPlot > 0 ? 1 : 0;
    if (firstPlot > 0) {
        namePlot(firstPlot, mainName, shown);
        const int i = Find_Number_Index(data, shown);
        if (i >= 0)
            spaceMarkers(firstPlot, data->xy[i].num_points, g_firstStep);
    }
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
        spaceMarkers(b.plot, b.points, b.step);
    }
    const bool first = key == 0 && g_firstPlot > 0 && !g_drawn.numbers.empty();
    const int shown = first ? Find_Number_Index(data, g_drawn.numbers.front()) : -1;
    if (shown >= 0)
        spaceMarkers(g_firstPlot, data->xy[shown].num_points, g_firstStep);
    return true;
}

} // namespace quenfy
