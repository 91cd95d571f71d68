// HTML entities and visible line-end symbols.
// Hangul literals in this file are code page 949 bytes (the test is built
// with -fexec-charset=CP949), as the library receives them.
#include "ostrel/Ostrel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "guarded_buffer.h"

namespace {

using namespace ostrel_test;

// ---- HTML entities ----------------------------------------------------------

struct HtmlCase {
    // Goes into the test name through the lambda at the end of the suite, so it must be unique and
    // made of letters, digits and underscores, as GoogleTest requires.
    std::string name;
    std::string source;
    std::string escaped;      // tags not let through
    std::string tagsThrough;  // tags let through
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// HtmlCase. A failing case is then reported by its name.
void PrintTo(const HtmlCase &c, std::ostream *os) { *os << c.name; }

class HtmlEntities : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlEntities, EscapesByteByByte)
{
    const auto &c = GetParam();
    const auto source = exactCopy(c.source);
    for (const int allowTags : {0, 1}) {
        SCOPED_TRACE(allowTags);
        const std::string &expected = allowTags ? c.tagsThrough : c.escaped;
        // No slack beyond the expected text and its terminator: "x &amp; y" has 9 characters and
        // gets 10. A longer result therefore cannot pass unnoticed.
        Dest out(expected.size() + 1);
        EXPECT_EQ(ZRPHP_htmlentities(allowTags, source.data(), out.data()), 1);
        EXPECT_EQ(out.terminatedText(), expected);
        EXPECT_TRUE(out.guardIntact());
    }
}

// With tags let through, a '<' opens a tag if the next character is not a space or line feed and a
// '>' comes later. In "a<b <c>" the first sign finds the '>' at the very end, so the second '<' is
// inside that tag and is copied as it stands. Outside tags the first space of a run stays and the
// following ones become &nbsp;, while a line feed becomes <BR> and a carriage return is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlEntities,
    ::testing::Values(
        HtmlCase{"empty", "", "", ""},
        HtmlCase{"ampersand", "x & y", "x &amp; y", "x &amp; y"},
        HtmlCase{"apostrophe", "'", "&#039;", "&#039;"},
        HtmlCase{"double_quote", "\"", "&quot;", "&quot;"},
        HtmlCase{"greater_than_alone", "a > b", "a &gt; b", "a &gt; b"},
        HtmlCase{"two_spaces", "a  b", "a &nbsp;b", "a &nbsp;b"},
        HtmlCase{"spaces_at_the_start", "   x", " &nbsp;&nbsp;x", " &nbsp;&nbsp;x"},
        HtmlCase{"crlf", "\r\n", "\r<BR>", "\r<BR>"},
        HtmlCase{"tab_kept", "a\tb", "a\tb", "a\tb"},
        HtmlCase{"bold_tag", "a <b>x</b> & c", "a &lt;b&gt;x&lt;/b&gt; &amp; c", "a <b>x</b> &amp; c"},
        HtmlCase{"space_after_the_sign", "x < y", "x &lt; y", "x &lt; y"},
        HtmlCase{"line_feed_after_the_sign", "x <\ny>", "x &lt;<BR>y&gt;", "x &lt;<BR>y&gt;"},
        HtmlCase{"no_closing_sign", "x <y", "x &lt;y", "x &lt;y"},
        HtmlCase{"sign_at_the_end", "x <", "x &lt;", "x &lt;"},
        HtmlCase{"attributes_pass_whole", "<a href=\"p?a=1&b='2'\">go</a>",
                 "&lt;a href=&quot;p?a=1&amp;b=&#039;2&#039;&quot;&gt;go&lt;/a&gt;",
                 "<a href=\"p?a=1&b='2'\">go</a>"},
        HtmlCase{"inside_a_tag_nothing_changes", "<p  \nq>", "&lt;p &nbsp;<BR>q&gt;", "<p  \nq>"},
        HtmlCase{"spaces_after_a_tag", "<b>  x", "&lt;b&gt; &nbsp;x", "<b> &nbsp;x"},
        HtmlCase{"open_signs_before_a_tag", "< < <b>", "&lt; &lt; &lt;b&gt;", "&lt; &lt; <b>"},
        HtmlCase{"unclosed_then_closed", "a<b <c>", "a&lt;b &lt;c&gt;", "a<b <c>"},
        HtmlCase{"hangul_passes", "측정  값 <b>", "측정 &nbsp;값 &lt;b&gt;", "측정 &nbsp;값 <b>"}),
    [](const auto &info) { return info.param.name; });

// An apostrophe grows to the six characters of &#039;, as long as &quot; and &nbsp; and longer
// than the other replacements in the cases above. Here 500 of them need 3000 bytes plus the
// terminator.
TEST(HtmlEntities, WorstCaseFitsSixBytesAPlace)
{
    const std::string source(500, '\'');
    const auto input = exactCopy(source);
    Dest out(6 * source.size() + 1);
    EXPECT_EQ(ZRPHP_htmlentities(1, input.data(), out.data()), 1);
    EXPECT_EQ(out.terminatedText().size(), 6 * source.size());
    EXPECT_TRUE(out.guardIntact());
}

// There is no '>' in the input, so none of the 2000 signs opens a tag even with tags let through.
// The 4000 characters become 10000. A search to the end of the text from each sign would cover
// about four million characters.
TEST(HtmlEntities, ManyUnclosedSignsEachEscaped)
{
    std::string source;
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        source += "<a";
        expected += "&lt;a";
    }
    const auto input = exactCopy(source);
    Dest out(expected.size() + 1);
    ZRPHP_htmlentities(1, input.data(), out.data());
    EXPECT_EQ(out.terminatedText(), expected);
}

// ---- Line-end symbols -------------------------------------------------------

TEST(AsciiSymbol, ShowsLineEnds)
{
    struct Row {
        const char *name;
        const char *source;
        const char *expected;
    };
    // The last row holds 0x0A and 0x0D with the top bit set. They must come through unchanged, so
    // bytes have to be compared in full and not by their low seven bits.
    const Row rows[] = {
        {"crlf_inside", "a\r\nb", "a<CR><LF>b"},
        {"empty", "", ""},
        {"only_line_ends", "\n\r\n", "<LF><CR><LF>"},
        {"other_controls_kept", "\t\v\f", "\t\v\f"},
        {"hangul_passes", "측정\r\n", "측정<CR><LF>"},
        {"high_bytes_of_line_ends", "\x8A\x8D", "\x8A\x8D"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto source = exactCopy(row.source);
        Dest out(std::strlen(row.expected) + 1);
        // The function hands back the destination pointer itself, so this compares addresses; the
        // text is checked on the next line.
        EXPECT_EQ(ZR_Conv_String_to_ASCII_Symbol(source.data(), out.data()), out.data());
        EXPECT_EQ(out.terminatedText(), row.expected);
        EXPECT_TRUE(out.guardIntact());
    }
}

} // namespace
