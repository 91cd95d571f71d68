// Which files the desktop takes for the program's data files: a file type
// database made of the system's types and ours, asked through Qt's
// QMimeDatabase (what the file dialogs and Qt file managers ask; GLib's
// answer follows the same rules). The name ".list" alone never decides.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Builds a private MIME database once for the suite, points Qt at it through the environment, then
// writes small files and compares the type Qt reports for each. Setup has to finish before the
// first QMimeDatabase lookup, because every test relies on its folder and variables.
constexpr const char *kOurs = "application/x-quenfy-list";

struct Case {
    const char *name;
    QByteArray content;
};

class MimeTypes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so the folder lasts for the whole suite; deleting it in teardown also
        // removes the files from disk.
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        const QString packages = dir_->path() + "/share/mime/packages";
        ASSERT_TRUE(QDir().mkpath(packages));
        ASSERT_TRUE(QFile::copy(SYSTEM_MIME_PACKAGE, packages + "/freedesktop.org.xml"));
        ASSERT_TRUE(QFile::copy(OUR_MIME_PACKAGE, packages + "/plot-quenfy.xml"));
        QProcess update;
        update.start(UPDATE_MIME_DATABASE, {dir_->path() + "/share/mime"});
        // Also false when the tool could not be started, so the exit code is read only after a
        // real run.
        ASSERT_TRUE(update.waitForFinished(60000));
        ASSERT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
        // Qt reads the database once, from these folders only.
        const QByteArray share = (dir_->path() + "/share").toLocal8Bit();
        // Both variables name the same folder, which keeps types installed by the user or the
        // system out of the answers.
        setenv("XDG_DATA_HOME", share.constData(), 1);
        setenv("XDG_DATA_DIRS", share.constData(), 1);
    }
    static void TearDownTestSuite() { delete dir_; }

    static std::string typeOf(const char *name, const QByteArray &content)
    {
        const QString path = dir_->path() + "/files/" + name;
        // A name may carry a folder, as "dpkg/libc6:amd64.list" does, and opening the file would
        // not create it.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes; the lookup below reads the content from disk.
        file.close();
        return QMimeDatabase().mimeTypeForFile(path).name().toStdString();
    }

    static QTemporaryDir *dir_;
};

QTemporaryDir *MimeTypes::dir_ = nullptr;

TEST_F(MimeTypes, DataFilesAreOursWhateverTheirFirstNumberLooksLike)
{
    QFile sample(EXAMPLES_DIR "/sample.list");
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    EXPECT_EQ(typeOf("sample.list", sample.readAll()), kOurs);
    const Case cases[] = {
        {"run 7.list", "0.5 3 12.25\n1.0 7 -4\n"},
        {"negative.list", "-2.5\t1\t0.125\r\n"},
        {"signed.list", "+1e3 2 5\n"},
        {"point.list", ".5 1 2\n"},
        {"UPPER.LIST", "12 1 3\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(typeOf(c.name, c.content), kOurs) << c.name;
}

TEST_F(MimeTypes, OtherListFilesStayText)
{
    // A number alone does not decide: "2026" stays text, and so does a header of words above a row
    // of numbers.
    const Case cases[] = {
        {"sources.list", "deb http://deb.debian.org/debian bookworm main\n"},
        {"commented/sources.list", "# See sources.list(5)\ndeb-src http://deb.debian.org/debian bookworm main\n"},
        {"dpkg/libc6:amd64.list", "/.\n/etc\n/etc/ld.so.conf.d\n"},
        {"header.list", "x number y\n0.5 3 12.25\n"},
        {"version.list", "2026\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(typeOf(c.name, c.content), "text/plain") << c.name;
}

} // namespace
