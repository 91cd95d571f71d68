// Panels on the screen: logo and message panels shown for a while, and a
// panel centred on the screen. These read the windows through Qt, whose
// headers need this file compiled without the code page 949 literals
// (it has no Korean text).
#include "ostrel/Ostrel.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QElapsedTimer>
#include <QObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char *kPanels = TEST_DATA_DIR "/system.uir";
constexpr int kMessage = 2;

TEST(Centring, WithoutParentThePanelIsCentredOnTheScreen)
{
    const int panel = LoadPanel(0, kPanels, 1);
    ASSERT_GT(panel, 0);
    SetPanelAttribute(panel, ATTR_HEIGHT, 101);
    SetPanelAttribute(panel, ATTR_WIDTH, 51);
    SetPanelPos(panel, 0, 0);
    // A virtual screen far too small: the screen's centre is not pulled in.
    platform::testing::setVirtualScreenSize(50, 50);
    platform::testing::setWindowFrameMetrics(4, 20);
    EXPECT_EQ(ZR_MovePanelCenter(0, panel), 0);
    platform::testing::restoreSystemMetrics();

    const QWidget *w = platform::testing::panelWidget(panel);
    const QRect screen = w->screen()->availableGeometry();
    int top = 0, left = 0;
    GetPanelAttribute(panel, ATTR_TOP, &top);
    GetPanelAttribute(panel, ATTR_LEFT, &left);
    EXPECT_LE(std::abs(top + 50 - screen.center().y()), 1) << top;
    EXPECT_LE(std::abs(left + 25 - screen.center().x()), 1) << left;
    DiscardPanel(panel);
}

class LogoPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        logo = LoadPanel(0, kPanels, 2);
        ASSERT_GT(logo, 0);
    }
    void TearDown() override { DiscardPanel(logo); }

    bool visible() const
    {
        int v = -1;
        GetPanelAttribute(logo, ATTR_VISIBLE, &v);
        return v == 1;
    }
    std::string message() const
    {
        char text[256] = "";
        GetCtrlVal(logo, kMessage, text);
        return text;
    }
    // Whether the panel was visible part-way through a wait that `wait` makes.
    template <class Wait>
    bool visibleDuring(Wait wait)
    {
        bool seen = false;
        QObject scope; // a timer that never fired goes with it
        QTimer::singleShot(20, &scope, [&] { seen = visible(); });
        QElapsedTimer clock;
        clock.start();
        wait();
        EXPECT_GE(clock.elapsed(), 500);
        return seen;
    }
    int logo = 0;
};

TEST_F(LogoPanels, LogoShowsAndHides)
{
    ZR_ViewLogo(logo, 1);
    EXPECT_TRUE(visible());
    ZR_ViewLogo(logo, 0);
    EXPECT_FALSE(visible());
    EXPECT_TRUE(visibleDuring([&] { ZR_ViewLogo_delay(logo, 0.5); }));
    EXPECT_FALSE(visible());
}

TEST_F(LogoPanels, MessageSetsTheTextBeforeShowing)
{
    const char *text = "Please wait";
    ZR_ViewMessage(logo, kMessage, 1, reinterpret_cast<intptr_t>(text));
    EXPECT_TRUE(visible());
    EXPECT_EQ(message(), text);
    // Hiding leaves the value alone.
    ZR_ViewMessage(logo, kMessage, 0, reinterpret_cast<intptr_t>("other"));
    EXPECT_FALSE(visible());
    EXPECT_EQ(message(), text);

    EXPECT_TRUE(visibleDuring([&] { ZR_ViewMessage_delay(logo, kMessage, reinterpret_cast<intptr_t>("Done"), 0.5); }));
    EXPECT_FALSE(visible());
    EXPECT_EQ(message(), "Done");
}

} // namespace
