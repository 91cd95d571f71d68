// Driving Plot_Quenfy from its entry in a test program: the program runs
// its own event loop while a script types, clicks and picks as a person
// would, then closes its window.
#pragma once

#include "Plot_Quenfy_common.h"
#include "RemoveTree.h"
#include "graph/GraphWidget.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWheelEvent>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

int Plot_Quenfy_main(int argc, char *argv[]);

namespace {

enum { BROWSE_BUTTON = 3, PLOT_BUTTON = 4 };

inline char g_programName[] = "Plot_Quenfy";

// Runs the program; `script` runs inside its event loop, then the window
// is closed as a person closes it. Gives main's result.
inline int runProgram(const std::function<void()> &script, std::vector<std::string> args = {g_programName})
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QTimer::singleShot(0, [&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        EXPECT_TRUE(window && window->isVisible());
        script();
        if (window)
            window->close();
    });
    return Plot_Quenfy_main(static_cast<int>(args.size()), argv.data());
}

template <class W> inline W *control(int id) { return qobject_cast<W *>(platform::testing::controlWidget(panelHandle, id)); }

// The path box emptied, then `utf8` typed into it.
inline void typePath(const std::string &utf8)
{
    QLineEdit *edit = control<QLineEdit>(PANEL_PATH);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar c : QString::fromStdString(utf8))
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void pressPlot() { QTest::mouseClick(control<QPushButton>(PLOT_BUTTON), Qt::LeftButton); }

// Clicks 따라가기 on its box, as a person does; gives the check box.
inline QCheckBox *clickFollow()
{
    auto *follow = control<QCheckBox>(PANEL_FOLLOW);
    QTest::mouseClick(follow, Qt::LeftButton, Qt::NoModifier, QPoint(6, follow->height() / 2));
    return follow;
}

// A click on the box of row `row` of the compare list.
inline void tickCompare(int row)
{
    const platform::testing::WidgetPoint box = platform::testing::listItemCheckBox(panelHandle, PANEL_COMPARE, row);
    ASSERT_TRUE(box.widget);
    QTest::mouseClick(box.widget, Qt::LeftButton, Qt::NoModifier, QPoint(box.x, box.y));
}

// One step of the wheel up over the middle of the graph's plot area: a
// zoom in about it.
inline void wheelIn(platform::GraphWidget *graph)
{
    const QPoint centre = graph->currentGeometry().area.center();
    QWheelEvent wheel(centre, graph->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(graph, &wheel);
}

// The graph's menu, opened as a right click opens it; null when none shows.
inline QMenu *openGraphMenu()
{
    auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
    const QPoint at = graph->rect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, graph->mapToGlobal(at));
    QApplication::sendEvent(graph, &menuEvent);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// The graph's picture saved as PNG from its menu, its dialogs answered.
inline void savePicture(const std::string &path, int width, int height)
{
    auto *graph = control<platform::GraphWidget>(PANEL_GRAPH);
    if (QMenu *menu = openGraphMenu())
        menu->close();
    platform::testing::PopupAnswerer answerer;
    answerer.chooseSize = [&](const platform::testing::PopupRecord &) { return std::pair(width, height); };
    answerer.choose = [&](const platform::testing::PopupRecord &) { return std::optional(path); };
    platform::testing::setPopupAnswerer(&answerer);
    if (auto *action = graph->findChild<QAction *>(QStringLiteral("graphSavePng")))
        action->trigger();
    platform::testing::setPopupAnswerer(nullptr);
}

// A test in a folder of its own, removed after it.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/quenfyXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        // Each test starts as on a first run, and no run touches the home.
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    }
    void TearDown() override { removeTree(dir); }

    std::string write(const std::string &name, const std::string &content)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::string dir;
};

} // namespace
