/*
 * Turns the text of a resource file into the description of one panel and its controls. The whole
 * text is first split into sections, each with its ids and a map of lower-case keys to values, so
 * a syntax error anywhere fails the read, even when it sits in another panel. The sections of the
 * wanted panel then give up their common keys one by one, and what a control has left becomes its
 * own properties. No state is kept between calls.
 */
#include "Resource.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <climits>
#include <optional>

namespace platform {
namespace {

struct Section {
    int panel = 0;
    std::optional<int> control; // none: the panel itself
    std::map<std::string, std::string> items;
};

// Reads decimal only, so "0x10" fails, as does a number beyond the int range; `out` keeps its
// value on failure.
bool parseInt(const std::string &text, int &out)
{
    bool ok = false;
    int v = QString::fromStdString(text).trimmed().toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

// Splits the file into sections; false on a line that is neither a
// section head, an item, a comment nor blank.
bool parseSections(const QString &text, std::vector<Section> &sections)
{
    // Has to match the whole trimmed line: "[panel 3/control 4]" captures 3 and 4, "[Panel 3]"
    // leaves the second capture empty, and text after the bracket makes the line malformed.
    static const QRegularExpression head(
        QStringLiteral("^\\[\\s*Panel\\s+(-?\\d+)\\s*(?:/\\s*Control\\s+(-?\\d+)\\s*)?\\]$"),
        QRegularExpression::CaseInsensitiveOption);
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            auto m = head.match(line);
            if (!m.hasMatch())
                return false;
            // An id that is no int (too long, or digits of another
            // script) makes the file malformed rather than some other id.
            Section s;
            bool panelOk = false, controlOk = true;
            s.panel = m.captured(1).toInt(&panelOk);
            if (m.capturedLength(2) > 0)
                s.control = m.captured(2).toInt(&controlOk);
            if (!panelOk || !controlOk)
                return false;
            sections.push_back(s);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Refuses a line without "=", one with no key before it, and an item above the first
        // section head.
        if (eq <= 0 || sections.empty())
            return false;
        QString value = line.mid(eq + 1);
        // A trailing "; comment" after a value.
        const qsizetype semi = value.indexOf(QStringLiteral(" ;"));
        if (semi >= 0)
            value.truncate(semi);
        sections.back().items[line.left(eq).trimmed().toLower().toStdString()] =
            value.trimmed().toStdString();
    }
    return true;
}

// Removing each key as it is read leaves a control's map with just the keys not common to all
// kinds. A missing key and an empty value both give an empty string.
std::string take(std::map<std::string, std::string> &items, const char *key)
{
    auto it = items.find(key);
    if (it == items.end())
        return {};
    std::string v = it->second;
    items.erase(it);
    return v;
}

// `out` must hold the default beforehand: a missing or empty value leaves it there and counts as
// success.
bool takeInt(std::map<std::string, std::string> &items, const char *key, int &out)
{
    std::string v = take(items, key);
    return v.empty() || parseInt(v, out);
}

// A control's place: no negative size, and start + size and the far edge
// (start + size - 1) within the int range, where a rectangle works them out.
bool placeable(int start, int size)
{
    // For left = 2147483647 and width = 1 the sum is 2147483648, too large for an int, so it is
    // worked out in long long and then refused.
    const long long end = static_cast<long long>(start) + size;
    return size >= 0 && end <= INT_MAX && end - 1 >= INT_MIN;
}

} // namespace

bool readPanelDesc(const std::string &utf8Path, int resourceId, PanelDesc &desc, int &status)
{
    QFile file(QString::fromStdString(utf8Path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        status = PLATFORM_ERR_NO_FILE;
        return false;
    }
    std::vector<Section> sections;
    if (!parseSections(QString::fromUtf8(file.readAll()), sections)) {
        status = PLATFORM_ERR_RESOURCE;
        return false;
    }
    bool found = false;
    // Reset only once the file has parsed: an earlier failure leaves the caller's `desc` as it
    // was, a later one may leave it partly filled.
    desc = PanelDesc{};
    desc.resourceId = resourceId;
    for (Section &s : sections) {
        if (s.panel != resourceId)
            continue;
        if (!s.control) {
            found = true;
            desc.title = QString::fromStdString(take(s.items, "title"));
            desc.callbackName = take(s.items, "callback");
            if (!takeInt(s.items, "width", desc.width) || !takeInt(s.items, "height", desc.height)
                || !takeInt(s.items, "minwidth", desc.minWidth) || !takeInt(s.items, "minheight", desc.minHeight)) {
                status = PLATFORM_ERR_RESOURCE;
                return false;
            }
            continue;
        }
        ControlDesc c;
        c.id = *s.control;
        c.kind = take(s.items, "kind");
        c.label = QString::fromStdString(take(s.items, "label"));
        c.callbackName = take(s.items, "callback");
        int left = 0, top = 0, width = 100, height = 24;
        if (c.kind.empty() || !takeInt(s.items, "left", left) || !takeInt(s.items, "top", top)
            || !takeInt(s.items, "width", width) || !takeInt(s.items, "height", height)
            || !placeable(left, width) || !placeable(top, height)) {
            status = PLATFORM_ERR_RESOURCE;
            return false;
        }
        c.geometry = QRect(left, top, width, height);
        c.properties = std::move(s.items);
        desc.controls.push_back(std::move(c));
    }
    // Control sections may stand before their panel's section, but without that section they do
    // not make a panel.
    if (!found) {
        status = PLATFORM_ERR_RESOURCE;
        return false;
    }
    status = PLATFORM_OK;
    return true;
}

} // namespace platform
