// Two copies of a panel program: the second one is refused and asks the
// first to raise its panel.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace {

// Reads the process's output until it holds `word` or the time is up.
bool waitForOutput(QProcess &process, QByteArray &seen, const QByteArray &word, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!seen.contains(word)) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        seen += process.readAllStandardOutput();
    }
    return true;
}

// Both copies run with `env`.
void refuseSecondCopy(const QProcessEnvironment &env)
{

    // Destroying a QProcess that still runs kills it, so a failure here
    // leaves nothing behind.
    QProcess first, second;
    for (QProcess *p : {&first, &second}) {
        p->setProcessEnvironment(env);
        p->setProgram(SINGLE_INSTANCE_PROBE);
    }
    first.start();
    QByteArray firstOut;
    ASSERT_TRUE(waitForOutput(first, firstOut, "ready", 10000))
        << firstOut.constData() << first.readAllStandardError().constData();

    second.start();
    ASSERT_TRUE(second.waitForFinished(10000));
    const QByteArray secondErr = second.readAllStandardError();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << secondErr.constData();
    EXPECT_TRUE(secondErr.contains("Prevent duplicate instance")) << secondErr.constData();
    EXPECT_FALSE(second.readAllStandardOutput().contains("ready"));

    EXPECT_TRUE(waitForOutput(first, firstOut, "raised", 10000)) << firstOut.constData();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);

    // Once the first has ended, a new copy is the instance.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(SINGLE_INSTANCE_PROBE, {});
    QByteArray thirdOut;
    EXPECT_TRUE(waitForOutput(third, thirdOut, "ready", 10000)) << thirdOut.constData();
    third.kill();
    third.waitForFinished(5000);
}

TEST(SingleInstance, SecondCopyIsRefusedAndRaisesTheFirst)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-instance-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr); // mode 0700, as a runtime folder must be
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(pattern));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    refuseSecondCopy(env);
    std::filesystem::remove_all(pattern);
}

// Without a session's runtime folder the copies meet in a folder of the
// user's own cache folder.
TEST(SingleInstance, WorksWithoutARuntimeFolder)
{
    std::string cache = (std::filesystem::temp_directory_path() / "ostrel-cache-XXXXXX").string();
    ASSERT_NE(mkdtemp(cache.data()), nullptr);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("XDG_CACHE_HOME", QString::fromStdString(cache));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    refuseSecondCopy(env);
    EXPECT_TRUE(std::filesystem::is_directory(cache + "/ostrel-instance"));
    std::filesystem::remove_all(cache);
}

} // namespace
