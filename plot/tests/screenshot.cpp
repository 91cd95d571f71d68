// Runs Plot_Quenfy, loads a data file as a person would (types the path,
// presses the plot button) and saves a picture of the window. With a third
// name it then zooms into the graph with the wheel and a dragged
// rectangle, points at a plotted point, and saves that picture too. With
// two more it saves the graph's right-click menu open over the window, and
// the window after loading a damaged file (the status line's warnings),
// with one more the data file's numbers compared on one graph, and with
// one more those measured between two cursors, with their statistics.
//   plot_screenshot DATA.list OUTPUT.png [ZOOMED.png [MENU.png DAMAGED.list STATUS.png [COMPARE.png [CURSORS.png]]]]
#include "Plot_Quenfy_common.h"
#include "graph/GraphWidget.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>

int Plot_Quenfy_main(int argc, char *argv[]);

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4 && argc != 7 && argc != 8 && argc != 9) {
        std::fprintf(stderr, "usage: %s DATA.list OUTPUT.png [ZOOMED.png [MENU.png DAMAGED.list STATUS.png [COMPARE.png [CURSORS.png]]]]\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A first run's settings, the same every time, and none of the home's.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    const QString data = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString output = QString::fromLocal8Bit(argv[2]);
    char *programArgs[] = {argv[0], nullptr};
    if (!InitCVIRTEEx(nullptr, programArgs, nullptr))
        return 1;
    bool saved = false;
    QTimer::singleShot(0, [&] {
        QWidget *window = platform::testing::panelWidget(panelHandle);
        window->resize(960, 640);
        auto *path = qobject_cast<QLineEdit *>(platform::testing::controlWidget(panelHandle, PANEL_PATH));
        path->setFocus();
        QTest::keyClicks(path, data);
        QTest::mouseClick(qobject_cast<QPushButton *>(platform::testing::controlWidget(panelHandle, 4)), Qt::LeftButton);
        QApplication::processEvents();
        saved = window->grab().save(output);
        if (saved && argc >= 4) {
            auto *graph = qobject_cast<platform::GraphWidget *>(platform::testing::controlWidget(panelHandle, PANEL_GRAPH));
            const QRect area = graph->currentGeometry().area;
            const QPointF at = area.topLeft() + QPointF(area.width() * 0.3, area.height() * 0.3);
            QWheelEvent wheel(at, graph->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(graph, &wheel);
            const QPoint from = area.topLeft() + QPoint(area.width() / 8, area.height() / 8);
            const QPoint to = area.topLeft() + QPoint(area.width() * 5 / 8, area.height() * 6 / 8);
            QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, from);
            QMouseEvent drag(QEvent::MouseMove, QPointF(to), graph->mapToGlobal(QPointF(to)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(graph, &drag);
            QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, to);
            // Point just beside a plotted point near the middle of the view.
            const auto plot = graph->plots().front();
            const QPointF middle = graph->pixelToData(graph->currentGeometry().area.center());
            std::size_t near = 0;
            for (std::size_t i = 0; i < plot.x->size(); ++i)
                if (std::abs((*plot.x)[i] - middle.x()) < std::abs((*plot.x)[near] - middle.x()))
                    near = i;
            const QPointF pointer = graph->dataToPixel({(*plot.x)[near], (*plot.y)[near]}) + QPointF(3, 2);
            QMouseEvent hover(QEvent::MouseMove, pointer, graph->mapToGlobal(pointer), Qt::NoButton, Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(graph, &hover);
            QApplication::processEvents();
            saved = graph->readout().shown && window->grab().save(QString::fromLocal8Bit(argv[3]));
        }
        if (saved && argc >= 7) {
            auto *graph = qobject_cast<platform::GraphWidget *>(platform::testing::controlWidget(panelHandle, PANEL_GRAPH));
            graph->resetView();
            const QPoint at = graph->currentGeometry().area.center() - QPoint(120, 60);
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, graph->mapToGlobal(at));
            QApplication::sendEvent(graph, &menuEvent);
            QApplication::processEvents();
            QWidget *menu = QApplication::activePopupWidget();
            saved = menu != nullptr;
            if (saved) {
                // The menu is a window of its own: drawn over the panel where it opened.
                QPixmap picture = window->grab();
                QPainter painter(&picture);
                painter.drawPixmap(menu->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), menu->grab());
                painter.end();
                menu->close();
                saved = picture.save(QString::fromLocal8Bit(argv[4]));
            }
            auto *path = qobject_cast<QLineEdit *>(platform::testing::controlWidget(panelHandle, PANEL_PATH));
            path->setFocus();
            path->selectAll();
            QTest::keyClick(path, Qt::Key_Delete);
            QTest::keyClicks(path, QFileInfo(QString::fromLocal8Bit(argv[5])).absoluteFilePath());
            QTest::keyClick(path, Qt::Key_Return);
            QApplication::processEvents();
            saved = saved && window->grab().save(QString::fromLocal8Bit(argv[6]));
        }
        if (saved && argc >= 8) {
            // Every number of the data file ticked for comparing, the
            // pointer beside a point of the second.
            auto *path = qobject_cast<QLineEdit *>(platform::testing::controlWidget(panelHandle, PANEL_PATH));
            path->setFocus();
            path->selectAll();
            QTest::keyClick(path, Qt::Key_Delete);
            QTest::keyClicks(path, data);
            QTest::keyClick(path, Qt::Key_Return);
            int count = 0;
            GetNumListItems(panelHandle, PANEL_COMPARE, &count);
            for (int i = 1; i < count; ++i) {
                const platform::testing::WidgetPoint box = platform::testing::listItemCheckBox(panelHandle, PANEL_COMPARE, i);
                QTest::mouseClick(box.widget, Qt::LeftButton, Qt::NoModifier, QPoint(box.x, box.y));
            }
            auto *graph = qobject_cast<platform::GraphWidget *>(platform::testing::controlWidget(panelHandle, PANEL_GRAPH));
            const auto plots = graph->plots();
            if (plots.size() > 1 && plots[1].x->size() > 2) {
                const std::size_t i = plots[1].x->size() / 3;
                const QPointF pointer = graph->dataToPixel({(*plots[1].x)[i], (*plots[1].y)[i]}) + QPointF(3, 2);
                QMouseEvent hover(QEvent::MouseMove, pointer, graph->mapToGlobal(pointer), Qt::NoButton, Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(graph, &hover);
            }
            QApplication::processEvents();
            saved = plots.size() > 1 && window->grab().save(QString::fromLocal8Bit(argv[7]));
        }
        if (saved && argc == 9) {
            // The same numbers measured: both cursors placed with the mouse
            // (C), the statistics between them (S).
            auto *graph = qobject_cast<platform::GraphWidget *>(platform::testing::controlWidget(panelHandle, PANEL_GRAPH));
            QMouseEvent away(QEvent::MouseMove, QPointF(2, 2), graph->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(graph, &away);
            graph->setFocus();
            QTest::keyClick(graph, Qt::Key_C);
            const QRect area = graph->currentGeometry().area;
            for (const double at : {0.28, 0.71})
                QTest::mouseClick(graph, Qt::LeftButton, Qt::NoModifier,
                                  area.topLeft() + QPoint(static_cast<int>(area.width() * at), area.height() / 2));
            QTest::keyClick(graph, Qt::Key_S);
            QApplication::processEvents();
            saved = graph->measureCursor(1).placed && window->grab().save(QString::fromLocal8Bit(argv[8]));
        }
        window->close();
    });
    Plot_Quenfy_main(1, programArgs);
    if (!saved)
        std::fprintf(stderr, "could not save the pictures\n");
    return saved ? 0 : 1;
}
