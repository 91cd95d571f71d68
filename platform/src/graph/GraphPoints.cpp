// The visible points as text: tab-separated for the clipboard, CSV for a
// file, every value the shortest text that reads back as the same double.
#include "GraphPrivate.h"

#include "platform/ReplacedFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace platform {

namespace {

// The points of a plot inside the view: x and y within its ranges, in the
// order of the plot.
template <typename Each>
void visiblePoints(const Plot &plot, const GraphWidget::Geometry &g, Each each)
{
    const double xlo = g.xRange.first, xhi = g.xRange.second, ylo = g.yRange.first, yhi = g.yRange.second;
    std::size_t begin = 0, end = plot.count;
    if (plot.sortedX) {
        const auto first = plot.x.begin(), last = first + static_cast<std::ptrdiff_t>(plot.count);
        begin = static_cast<std::size_t>(std::lower_bound(first, last, xlo) - first);
        end = static_cast<std::size_t>(std::upper_bound(first, last, xhi) - first);
    }
    for (std::size_t i = begin; i < end; ++i) {
        const double x = plot.x[i], y = plot.y[i];
        if (x >= xlo && x <= xhi && y >= ylo && y <= yhi)
            each(x, y);
    }
}

// A plot's name as a field: quoted in a CSV when it holds a separator, a
// quote or a line break (quotes doubled); in tab-separated text, tabs and
// line breaks become spaces.
std::string nameField(const QString &name, bool csv)
{
    std::string s = name.toUtf8().toStdString();
    if (!csv) {
        std::replace_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
        return s;
    }
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string quoted = "\"";
    for (char c : s) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Writes the text in pieces to `out(const char *, std::size_t)`, which
// returns false to stop; false when it did.
template <typename Out>
bool writePoints(const std::vector<std::unique_ptr<Plot>> &plots, const std::vector<QString> &names,
                 const GraphWidget::Geometry &g, bool csv, Out out)
{
    const char sep = csv ? ',' : '\t';
    const bool several = plots.size() > 1;
    std::string buf = several ? std::string("number") + sep + "x" + sep + "y\n" : std::string("x") + sep + "y\n";
    constexpr std::size_t kFlush = 1 << 20;
    bool ok = true;
    for (std::size_t p = 0; p < plots.size() && ok; ++p) {
        const std::string prefix = several ? nameField(names[p], csv) + sep : std::string();
        visiblePoints(*plots[p], g, [&](double x, double y) {
            if (!ok)
                return;
            char line[80];
            char *at = std::to_chars(line, line + 32, x).ptr;
            *at++ = sep;
            at = std::to_chars(at, at + 32, y).ptr;
            *at++ = '\n';
            buf += prefix;
            buf.append(line, static_cast<std::size_t>(at - line));
            if (buf.size() >= kFlush) {
                ok = out(buf.data(), buf.size());
                buf.clear();
            }
        });
    }
    return ok && out(buf.data(), buf.size());
}

} // namespace

std::size_t GraphWidget::visiblePointCount() const
{
    const Geometry g = currentGeometry();
    std::size_t n = 0;
    if (g.area.isEmpty())
        return 0;
    for (const auto &plot : d->plots)
        visiblePoints(*plot, g, [&n](double, double) { ++n; });
    return n;
}

QByteArray GraphWidget::pointsText(bool csv) const
{
    const Geometry g = currentGeometry();
    if (g.area.isEmpty() || d->plots.empty())
        return {};
    std::vector<QString> names;
    for (std::size_t i = 0; i < d->plots.size(); ++i)
        names.push_back(measureName(static_cast<int>(i)));
    QByteArray text;
    writePoints(d->plots, names, g, csv, [&text](const char *s, std::size_t n) {
        text.append(s, static_cast<qsizetype>(n));
        return true;
    });
    return text;
}

bool GraphWidget::savePoints(const char *cp949Path) const
{
    // A save that fails before its file is opened was refused nothing.
    ReplacedFile::forgetRefusal();
    const Geometry g = currentGeometry();
    if (!cp949Path || !*cp949Path || g.area.isEmpty() || d->plots.empty())
        return false;
    std::vector<QString> names;
    for (std::size_t i = 0; i < d->plots.size(); ++i)
        names.push_back(measureName(static_cast<int>(i)));
    ReplacedFile file;
    if (!file.open(cp949Path, {".graph-points-", ".tmp"}))
        return false;
    FILE *stream = file.stream();
    const bool written = writePoints(d->plots, names, g, true, [stream](const char *s, std::size_t n) {
        return std::fwrite(s, 1, n, stream) == n;
    });
    return written && file.commit();
}

} // namespace platform
