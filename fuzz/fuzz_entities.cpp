// A text made safe for an HTML page, with and without tags let through,
// and line ends made visible: each compared with a plain model of its
// table, in an output buffer of exactly the size the contract asks for.
//
// Input: a byte giving the let-tags-through value (0 or not), then the
// text (up to a zero byte).
#include "FuzzCheck.h"

#include "ostrel/Ostrel.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string entitiesModel(bool allowTags, const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        switch (s[i]) {
        case '\n':
            out += "<BR>";
            break;
        case ' ':
            out += i > 0 && s[i - 1] == ' ' ? "&nbsp;" : " ";
            break;
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&#039;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '<': {
            // A tag: the sign, not followed by a space or a line feed, up
            // to the next '>', copied as it stands.
            const size_t close = s.find('>', i + 1);
            if (allowTags && i + 1 < s.size() && s[i + 1] != ' ' && s[i + 1] != '\n' && close != std::string::npos) {
                out.append(s, i, close - i + 1);
                i = close;
            } else {
                out += "&lt;";
            }
            break;
        }
        default:
            out += s[i];
            break;
        }
    }
    return out;
}

std::string symbolModel(const std::string &s)
{
    std::string out;
    for (const char c : s)
        out += c == '\r' ? "<CR>" : c == '\n' ? "<LF>" : std::string(1, c);
    return out;
}

// Without tags let through, nothing that means something in a page stays
// raw: the only angle brackets are those of the line breaks, and every
// ampersand begins one of the entities written.
void checkEscaped(const std::string &out)
{
    std::string rest;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out.compare(i, 4, "<BR>") == 0) {
            i += 3;
            continue;
        }
        rest += out[i];
    }
    FUZZ_CHECK(rest.find_first_of("<>\"'\n") == std::string::npos);
    for (size_t at = rest.find('&'); at != std::string::npos; at = rest.find('&', at + 1)) {
        bool known = false;
        for (const char *entity : {"&amp;", "&quot;", "&#039;", "&lt;", "&gt;", "&nbsp;"})
            known = known || rest.compare(at, std::strlen(entity), entity) == 0;
        FUZZ_CHECK(known);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    // Any value but 0 lets tags through, a negative one too.
    const int allowTags = static_cast<int8_t>(in.byte());
    const std::string rest = in.rest();
    const std::vector<char> source = fuzz::cText(rest);
    const std::string text(source.data());
    const size_t n = text.size();

    std::vector<char> html(6 * n + 1, '\x7f');
    FUZZ_CHECK(ZRPHP_htmlentities(allowTags, source.data(), html.data()) == 1);
    const size_t htmlLength = strnlen(html.data(), html.size());
    FUZZ_CHECK(htmlLength < html.size());
    const std::string page(html.data(), htmlLength);
    FUZZ_CHECK(page == entitiesModel(allowTags != 0, text));
    if (allowTags == 0)
        checkEscaped(page);

    std::vector<char> symbols(4 * n + 1, '\x7f');
    FUZZ_CHECK(ZR_Conv_String_to_ASCII_Symbol(source.data(), symbols.data()) == symbols.data());
    const size_t symbolsLength = strnlen(symbols.data(), symbols.size());
    FUZZ_CHECK(symbolsLength < symbols.size());
    const std::string shown(symbols.data(), symbolsLength);
    FUZZ_CHECK(shown == symbolModel(text));
    FUZZ_CHECK(shown.find_first_of("\r\n") == std::string::npos);
    return 0;
}
