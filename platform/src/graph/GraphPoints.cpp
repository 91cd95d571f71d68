// The points measured (those the statistics count) as text: tab-separated
// for the clipboard, CSV for a file, every value the shortest text that
// reads back as the same double.
#include "GraphPrivate.h"

#include "platform/ReplacedFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace platform {

namespace {

// The points of a plot measured: x within [xlo, xhi], whatever their y,
// both values finite (as the statistics count them), in the order of the
// plot.
template <typename Each>
void measuredPoints(const Plot &plot, std::pair<double, double> range, Each each)
{
    const auto [xlo, xhi] = range;
    std::size_t begin = 0, end = plot.count;
    if (plot.sortedX) {
        const auto first = plot.x.begin(), last = first + static_cast<std::ptrdiff_t>(plot.count);
        begin = static_cast<std::size_t>(std::lower_bound(first, last, xlo) - first);
        end = static_cast<std::size_t>(std::upper_bound(first, last, xhi) - first);
    }
    for (std::size_t i = begin; i < end; ++i) {
        const double x = plot.x[i], y = plot.y[i];
        if (x >= xlo && x <= xhi && std::isfinite(y))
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
// returns false to stop; false when it did. One plot gives the columns x
// and y; several, file and number (plotNameParts of each name) before them.
template <typename Out>
bool writePoints(const std::vector<std::unique_ptr<Plot>> &plots, const std::vector<QString> &names,
                 std::pair<double, double> range, bool csv, Out out)
{
    const char sep = csv ? ',' : '\t';
    const bool several = plots.size() > 1;
    std::string buf = several ? std::string("file") + sep + "number" + sep + "x" + sep + "y\n"
                              : std::string("x") + sep + "y\n";
    constexpr std::size_t kFlush = 1 << 20;
    bool ok = true;
    for (std::size_t p = 0; p < plots.size() && ok; ++p) {
        std::string prefix;
        if (several) {
            const PlotNameParts parts = plotNameParts(names[p]);
            prefix = nameField(parts.file, csv) + sep + parts.number.toStdString() + sep;
        }
        measuredPoints(*plots[p], range, [&](double x, double y) {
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
    if (currentGeometry().area.isEmpty())
        return 0;
    const std::pair<double, double> range = measuredRange();
    std::size_t n = 0;
    for (const auto &plot : d->plots)
        measuredPoints(*plot, range, [&n](double, double) { ++n; });
    return n;
}

std::vector<QString> GraphWidget::measureNames() const
{
    std::vector<QString> names;
    for (std::size_t i = 0; i < d->plots.size(); ++i)
        names.push_back(measureName(static_cast<int>(i)));
    return names;
}

QByteArray GraphWidget::pointsText(bool csv) const
{
    if (currentGeometry().area.isEmpty() || d->plots.empty())
        return {};
    QByteArray text;
    writePoints(d->plots, measureNames(), measuredRange(), csv, [&text](const char *s, std::size_t n) {
        text.append(s, static_cast<qsizetype>(n));
        return true;
    });
    return text;
}

bool GraphWidget::savePoints(const char *cp949Path) const
{
    // A save that fails before its file is opened was refused nothing.
    ReplacedFile::forgetRefusal();
    if (!cp949Path || !*cp949Path || currentGeometry().area.isEmpty() || d->plots.empty())
        return false;
    ReplacedFile file;
    if (!file.open(cp949Path, {".graph-points-", ".tmp"}))
        return false;
    FILE *stream = file.stream();
    const bool written = writePoints(d->plots, measureNames(), measuredRange(), true,
                                     [stream](const char *s, std::size_t n) {
                                         return std::fwrite(s, 1, n, stream) == n;
                                     });
    return written && file.commit();
}

} // namespace platform
