// Panel resource files: any bytes as a resource file, read for the panel
// ids the input names and for the ids its section heads carry. A read
// succeeds exactly when it says so, gives what the format promises, gives
// the same twice, and for plain ASCII files finds the sections a simple
// line-by-line reading of the format finds.
//
// Input: four bytes of a panel id, then the file.
#include "FuzzCheck.h"
#include "TempFiles.h"

#include "../platform/src/Resource.h"

#include <climits>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---- A plain reading of the section heads, for ASCII files -------------

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

struct Head {
    long long panel;
    std::optional<long long> control;
};

class HeadReader {
public:
    explicit HeadReader(const std::string &line) : s_(line) {}

    // "[ Panel <n> ]" or "[ Panel <n> / Control <m> ]", any case.
    std::optional<Head> head()
    {
        Head h{};
        if (!eat('[') || (spaces(), !word("panel")) || spaces() == 0 || !number(h.panel))
            return std::nullopt;
        spaces();
        if (eat('/')) {
            long long control = 0;
            if ((spaces(), !word("control")) || spaces() == 0 || !number(control))
                return std::nullopt;
            h.control = control;
            spaces();
        }
        if (!eat(']') || i_ != s_.size())
            return std::nullopt;
        return h;
    }

private:
    bool eat(char c) { return i_ < s_.size() && s_[i_] == c ? (++i_, true) : false; }
    size_t spaces()
    {
        size_t n = 0;
        for (; i_ < s_.size() && isSpace(s_[i_]); ++i_)
            ++n;
        return n;
    }
    bool word(const char *w)
    {
        for (; *w; ++w, ++i_)
            if (i_ == s_.size() || lower(s_[i_]) != *w)
                return false;
        return true;
    }
    bool number(long long &out)
    {
        const bool negative = eat('-');
        size_t digits = 0;
        long long v = 0;
        for (; i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; ++i_, ++digits)
            v = v > (1LL << 40) ? v : v * 10 + (s_[i_] - '0');
        out = negative ? -v : v;
        return digits > 0;
    }

    const std::string &s_;
    size_t i_ = 0;
};

std::string trimmed(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

struct Layout {
    bool wellFormed = true;
    std::vector<Head> heads;
};

// Lines are sections heads, "key = value" items after a head, comments or
// blank; a head's ids are ints.
Layout readLayout(const std::string &text)
{
    Layout out;
    size_t from = 0;
    for (;;) {
        const size_t nl = text.find('\n', from);
        const std::string line = trimmed(text.substr(from, nl == std::string::npos ? nl : nl - from));
        if (!line.empty() && line[0] != '#' && line[0] != ';') {
            if (line[0] == '[') {
                const auto h = HeadReader(line).head();
                const auto isInt = [](long long v) { return v >= INT_MIN && v <= INT_MAX; };
                if (!h || !isInt(h->panel) || (h->control && !isInt(*h->control)))
                    out.wellFormed = false;
                else
                    out.heads.push_back(*h);
            } else if (line.find('=') == 0 || line.find('=') == std::string::npos || out.heads.empty()) {
                out.wellFormed = false;
            }
        }
        if (!out.wellFormed || nl == std::string::npos)
            return out;
        from = nl + 1;
    }
}

bool isAscii(const std::string &text)
{
    for (unsigned char c : text)
        if (c == 0 || c >= 0x80)
            return false;
    return true;
}

// ---- The checks ----------------------------------------------------------

bool sameDesc(const platform::PanelDesc &a, const platform::PanelDesc &b)
{
    if (a.resourceId != b.resourceId || a.title != b.title || a.width != b.width || a.height != b.height
        || a.callbackName != b.callbackName || a.controls.size() != b.controls.size())
        return false;
    for (size_t i = 0; i < a.controls.size(); ++i) {
        const platform::ControlDesc &p = a.controls[i], &q = b.controls[i];
        if (p.id != q.id || p.kind != q.kind || p.label != q.label || p.geometry != q.geometry
            || p.callbackName != q.callbackName || p.properties != q.properties)
            return false;
    }
    return true;
}

void checkControl(const platform::ControlDesc &c)
{
    // A kind always, trimmed; a placement with no negative size.
    FUZZ_CHECK(!c.kind.empty() && trimmed(c.kind) == c.kind);
    FUZZ_CHECK(trimmed(c.callbackName) == c.callbackName);
    const QRect &g = c.geometry;
    FUZZ_CHECK(static_cast<long long>(g.right()) - g.left() + 1 >= 0);
    FUZZ_CHECK(static_cast<long long>(g.bottom()) - g.top() + 1 >= 0);
    // The common keys are taken out; the kind's own are lower case.
    for (const auto &[key, value] : c.properties) {
        FUZZ_CHECK(!key.empty());
        for (const char *common : {"kind", "label", "callback", "left", "top", "width", "height"})
            FUZZ_CHECK(key != common);
        for (char ch : key)
            FUZZ_CHECK(!(ch >= 'A' && ch <= 'Z'));
    }
}

void readPanel(const std::string &path, const std::string &text, int id)
{
    platform::PanelDesc desc;
    int status = 12345;
    const bool ok = platform::readPanelDesc(path, id, desc, status);
    FUZZ_CHECK(ok ? status == PLATFORM_OK : status == PLATFORM_ERR_RESOURCE);

    platform::PanelDesc again;
    int statusAgain = 12345;
    FUZZ_CHECK(platform::readPanelDesc(path, id, again, statusAgain) == ok);
    FUZZ_CHECK(statusAgain == status);
    if (ok) {
        FUZZ_CHECK(desc.resourceId == id);
        FUZZ_CHECK(sameDesc(desc, again));
        for (const platform::ControlDesc &c : desc.controls)
            checkControl(c);
    }

    if (!isAscii(text))
        return;
    const Layout layout = readLayout(text);
    if (!layout.wellFormed) {
        FUZZ_CHECK(!ok);
        return;
    }
    bool found = false;
    std::vector<long long> controls;
    for (const Head &h : layout.heads)
        if (h.panel == id) {
            if (h.control)
                controls.push_back(*h.control);
            else
                found = true;
        }
    if (!found)
        FUZZ_CHECK(!ok);
    if (ok) {
        FUZZ_CHECK(desc.controls.size() == controls.size());
        for (size_t i = 0; i < controls.size(); ++i)
            FUZZ_CHECK(desc.controls[i].id == controls[i]);
    }
}

// The ids the text's heads carry, as far as they read as ints.
std::vector<int> headIds(const std::string &text)
{
    std::vector<int> ids;
    for (size_t at = 0; ids.size() < 4 && (at = text.find("anel", at)) != std::string::npos;) {
        at += 4;
        while (at < text.size() && isSpace(text[at]))
            ++at;
        const size_t start = at;
        if (at < text.size() && text[at] == '-')
            ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 10)
            ++at;
        if (at > start)
            ids.push_back(std::atoi(text.substr(start, at - start).c_str()));
    }
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const int id = static_cast<int>(in.u32());
    const std::string text = in.rest();
    static const std::string path = fuzz::tempPath("input.uir");
    fuzz::writeFile(path, text);
    readPanel(path, text, id);
    for (int headId : headIds(text))
        if (headId != id)
            readPanel(path, text, headId);
    return 0;
}
