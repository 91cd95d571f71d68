// The graph's context menu: reset the view, copy or save the picture, and
// the mouse and key bindings. Saving writes a new file beside the target
// and renames it over, so an existing picture is never lost half-way.
#include "GraphExport.h"
#include "GraphWidget.h"
#include "Popups.h"
#include "Text.h"

#include "platform/Platform.h"
#include "platform/ReplacedFile.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSvgGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

namespace {

// ---- Picture files -----------------------------------------------------------

bool usableSize(QSize size)
{
    return size.width() >= 1 && size.height() >= 1 && size.width() <= kMaxPictureSide &&
           size.height() <= kMaxPictureSide;
}

QByteArray pngFile(GraphWidget &graph, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !graph.picture(size).save(&buffer, "PNG"))
        return {};
    return bytes;
}

QByteArray svgFile(GraphWidget &graph, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // Text is measured at the generator's resolution: the screen's makes
    // the labels as large against the picture as they are on screen.
    svg.setResolution(graph.logicalDpiY());
    svg.setTitle(QStringLiteral("Graph"));
    svg.setDescription(QStringLiteral("A graph saved from its context menu"));
    QPainter painter;
    if (!painter.begin(&svg))
        return {};
    graph.paintPicture(painter, size);
    if (!painter.end())
        return {};
    return bytes;
}

bool writeReplaced(const char *cp949Path, const QByteArray &bytes)
{
    ReplacedFile file;
    if (!file.open(cp949Path, {".graph-picture-", ".tmp"}))
        return false;
    const auto n = static_cast<std::size_t>(bytes.size());
    if (std::fwrite(bytes.constData(), 1, n, file.stream()) != n)
        return false;
    return file.commit();
}

// ---- Menu entries ------------------------------------------------------------

void copyPicture(GraphWidget &graph)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(graph.picture(graph.size()));
}

// Why the last file operation failed, in code page 949; empty when unknown.
std::string failureReason(int error)
{
    if (error == 0)
        return {};
    return toAnsi(QString::fromLocal8Bit(std::strerror(error))).value_or(std::string());
}

void savePictureAs(GraphWidget &graph, PictureFormat format)
{
    const bool png = format == PictureFormat::Png;
    // The program may discard the graph's panel while a dialog is open.
    const QPointer<GraphWidget> alive(&graph);
    const std::optional<QSize> size = pictureSizePopup(&graph, graph.size());
    if (!size || !alive)
        return;
    char path[MAX_PATHNAME_LEN] = {};
    const int chosen = FileSelectPopup("", png ? "graph.png" : "graph.svg", png ? "*.png" : "*.svg",
                                       png ? "Save picture as PNG" : "Save picture as SVG", VAL_SAVE_BUTTON,
                                       0, 1, 1, 1, path);
    if (chosen <= VAL_NO_FILE_SELECTED || !*path || !alive)
        return;
    const QByteArray bytes = pictureFile(graph, *size, format);
    std::string reason = "the picture could not be drawn";
    if (!bytes.isEmpty()) {
        errno = 0;
        if (writeReplaced(path, bytes))
            return;
        reason = failureReason(errno);
    }
    std::string message = "The picture could not be saved as\n" + std::string(path);
    if (!reason.empty())
        message += "\n(" + reason + ")";
    message += "\nAny file of that name is unchanged.";
    MessagePopup("Save picture", message.c_str());
}

void showHelp()
{
    const std::string help = toAnsi(GraphWidget::helpText()).value_or(std::string());
    MessagePopup("Graph: mouse and keys", help.c_str());
}

const QString kMenuName = QStringLiteral("graphMenu");

// The menu and its actions, children of the graph, made on first use.
QMenu *menuOf(GraphWidget *graph)
{
    if (auto *menu = graph->findChild<QMenu *>(kMenuName, Qt::FindDirectChildrenOnly))
        return menu;
    auto *menu = new QMenu(graph);
    menu->setObjectName(kMenuName);
    const auto add = [&](const char *name, const QString &text, auto act) {
        auto *action = new QAction(text, graph);
        action->setObjectName(QLatin1String(name));
        QObject::connect(action, &QAction::triggered, graph, [graph, act] { act(*graph); });
        menu->addAction(action);
        return action;
    };
    QAction *reset = add("graphResetView", QStringLiteral("Reset view\tHome, double-click"),
                         [](GraphWidget &g) { g.resetView(); });
    menu->addSeparator();
    add("graphCopyPicture", QStringLiteral("Copy picture"), copyPicture);
    add("graphSavePng", QStringLiteral("Save picture as PNG…"),
        [](GraphWidget &g) { savePictureAs(g, PictureFormat::Png); });
    add("graphSaveSvg", QStringLiteral("Save picture as SVG…"),
        [](GraphWidget &g) { savePictureAs(g, PictureFormat::Svg); });
    menu->addSeparator();
    add("graphHelp", QStringLiteral("Mouse and keys…"), [](GraphWidget &) { showHelp(); });
    QObject::connect(menu, &QMenu::aboutToShow, reset, [graph, reset] { reset->setEnabled(graph->isViewChanged()); });
    return menu;
}

} // namespace

QByteArray pictureFile(GraphWidget &graph, QSize size, PictureFormat format)
{
    if (!usableSize(size))
        return {};
    return format == PictureFormat::Png ? pngFile(graph, size) : svgFile(graph, size);
}

bool savePicture(GraphWidget &graph, const char *cp949Path, QSize size, PictureFormat format)
{
    if (!cp949Path || !*cp949Path)
        return false;
    // Drawn before the target is touched: a picture that cannot be made
    // leaves no trace.
    const QByteArray bytes = pictureFile(graph, size, format);
    return !bytes.isEmpty() && writeReplaced(cp949Path, bytes);
}

void GraphWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // Not in the middle of a zoom rectangle or a pan: the menu would take
    // the button's release from the drag.
    event->accept();
    if (QGuiApplication::mouseButtons() & ~Qt::RightButton)
        return;
    menuOf(this)->popup(event->globalPos());
}

} // namespace platform
