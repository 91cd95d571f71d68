// Paths as pasted and as kept: what a pasted text names, and the absolute
// form the program remembers.
#include "Paths.h"

#include "platform/AnsiFiles.h"
#include "RemoveTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ansi(const std::string &utf8) { return platform::utf8ToCp949(utf8).value_or("?"); }

TEST(PlainPath, QuotesAndFileAddressesGiveThePathTheyName)
{
    struct Case {
        const char *name;
        std::string text, path; // UTF-8
    } cases[] = {
        {"plain", "/d/a b.list", "/d/a b.list"},
        {"blanks kept on a plain path", "/d/a.list ", "/d/a.list "},
        {"double quotes", "\"/d/a b.list\"", "/d/a b.list"},
        {"single quotes, blanks around", "  '/d/측정 a.list'\n", "/d/측정 a.list"},
        {"one quote only", "\"/d/a.list", "\"/d/a.list"},
        {"mismatched quotes", "\"/d/a.list'", "\"/d/a.list'"},
        {"address", "file:///d/a%20b.list", "/d/a b.list"},
        {"address of a Hangul name", "file:///d/%EC%B8%A1%EC%A0%95%20a.list", "/d/측정 a.list"},
        {"Hangul left unencoded", "file:///d/측정%20a.list", "/d/측정 a.list"},
        {"localhost, capitals, line end", "FILE://LocalHost/d/a.list\r\n", "/d/a.list"},
        {"address in quotes", "\"file:///d/a%25.list\"", "/d/a%.list"},
        {"another host", "file://server/d/a.list", "file://server/d/a.list"},
        {"broken escape", "file:///d/a%2.list", "file:///d/a%2.list"},
        {"a NUL escaped", "file:///d/a%00.list", "file:///d/a%00.list"},
        {"not code page 949", "file:///d/%F0%9F%98%80 M%C3%BCller.list", "/d/\xF0\x9F\x98\x80 Müller.list"},
        {"a byte that is no UTF-8", "file:///d/caf%E9.list", "/d/caf\xE9.list"},
        {"empty", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quenfy::plainPath(ansi(c.text)), ansi(c.path)) << c.name;
}

// A path kept as its address, for a file that has to stay UTF-8, reads
// back as the path, byte for byte.
TEST(FileAddress, ReadsBackAsThePath)
{
    struct Case {
        const char *name;
        std::string path, address; // UTF-8, or bytes that are no UTF-8
    } cases[] = {
        {"plain", "/d/a.list", "file:///d/a.list"},
        {"Hangul and characters code page 949 lacks stay", "/d/측정 – Müller.list",
         "file:///d/측정%20–%20Müller.list"},
        {"bytes that are no UTF-8", "/d/caf\xE9\xFF.list", "file:///d/caf%E9%FF.list"},
        {"percent signs, blanks and control characters", "/d/ 5%\t.list ", "file:///d/%205%25%09.list%20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The percent sign must itself be escaped, or a name holding "%20" would read back with a
        // blank: " 5%" becomes "%205%25".
        const std::string address = quenfy::fileAddress(ansi(c.path));
        EXPECT_EQ(address, ansi(c.address));
        EXPECT_EQ(quenfy::plainPath(address), ansi(c.path));
    }
}

TEST(AbsolutePath, DotsAndDoubledSeparatorsGoLinksKeepTheirNames)
{
    char tmpl[] = "/tmp/quenfy-pathsXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string dir = tmpl;
    mkdir((dir + "/data").c_str(), 0700);
    mkdir((dir + "/real").c_str(), 0700);
    mkdir((dir + "/real/deep").c_str(), 0700);
    // The link leads two levels down so that the results differ: following it before ".." gives
    // dir/real, while merely striking out its name would give dir.
    ASSERT_EQ(symlink((dir + "/real/deep").c_str(), (dir + "/link").c_str()), 0);
    char old[PATH_MAX];
    ASSERT_TRUE(getcwd(old, sizeof old));
    // The relative cases resolve from here: "x.list" becomes dir/data/x.list.
    ASSERT_EQ(chdir((dir + "/data").c_str()), 0);
    struct Case {
        const char *name;
        std::string path, absolute;
    } cases[] = {
        {"as it is", dir + "/data/x.list", dir + "/data/x.list"},
        {"doubled separators", dir + "//data///x.list", dir + "/data/x.list"},
        {"dot parts", dir + "/./data/./x.list", dir + "/data/x.list"},
        {"relative", "x.list", dir + "/data/x.list"},
        {"relative with dots", "./../data/x.list", dir + "/data/x.list"},
        {"Hangul", ansi("측정/x.list"), dir + ansi("/data/측정/x.list")},
        {"above the root", "/../../x.list", "/x.list"},
        {"a link keeps its name", dir + "/link/x.list", dir + "/link/x.list"},
        {"a link before .. is followed", dir + "/link/../x.list", dir + "/real/x.list"},
        {"a missing folder before ..", dir + "/none/../x.list", dir + "/x.list"},
    };
    // A mismatch does not end the test, so the steps below still run.
    for (const Case &c : cases)
        EXPECT_EQ(quenfy::absolutePath(c.path), c.absolute) << c.name;
    // The working directory belongs to the whole process, so it is restored before the folder it
    // points into is removed.
    ASSERT_EQ(chdir(old), 0);
    removeTree(dir);
}

} // namespace
