// The graph's context menu: reset the view, copy or save the picture, and
// the mouse and key bindings, then the program's own entries. Saving
// writes a new file beside the target and renames it over, so an existing
// picture is never lost half-way.
#include "GraphExport.h"
#include "GraphMenu.h"
#include "GraphWidget.h"
#include "Language.h"
#include "Popups.h"
#include "Text.h"

#include "platform/AnsiFiles.h"
#include "platform/Platform.h"
#include "platform/ReplacedFile.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QSvgGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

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

// The font families an SVG names for its text: first the one the screen
// draws Hangul with, then those that hold Hangul on common systems, so
// that any viewer or converter finds one that shows the Korean title and
// names (a family that lacks Hangul draws nothing of them).
QStringList hangulFontFamilies(const QFont &font)
{
    QStringList families;
    const QRawFont drawn = QRawFont::fromFont(font, QFontDatabase::Korean);
    if (drawn.isValid() && QFontDatabase::writingSystems(drawn.familyName()).contains(QFontDatabase::Korean))
        families << drawn.familyName();
    for (const char *common : {"NanumGothic", "Noto Sans CJK KR", "Noto Sans KR", "Malgun Gothic",
                               "Apple SD Gothic Neo"})
        if (!families.contains(QLatin1String(common)))
            families << QLatin1String(common);
    for (QString &family : families)
        family.remove(QLatin1Char('"')).remove(QLatin1Char('\'')).remove(QLatin1Char('&')).remove(QLatin1Char('<'));
    return families;
}

// Every font-family="..." of the generator's output becomes the list of
// families, with a generic one last, as a style (which viewers honour,
// falling back from one family to the next), and the first family alone
// as the attribute after it, for converters that read no list.
QByteArray withFontFamilies(const QByteArray &svg, const QStringList &families)
{
    QByteArray list;
    for (const QString &family : families)
        list += (family.contains(QLatin1Char(' ')) ? "'" + family.toUtf8() + "'" : family.toUtf8()) + ", ";
    list += "sans-serif";
    const QByteArray replacement =
        "style=\"font-family: " + list + "\" font-family=\"" + families.value(0, QStringLiteral("sans-serif")).toUtf8() + '"';
    static const QByteArray key = "font-family=\"";
    QByteArray out;
    out.reserve(svg.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = svg.indexOf(key, from);
        const qsizetype end = at < 0 ? -1 : svg.indexOf('"', at + key.size());
        if (end < 0)
            break;
        out += svg.mid(from, at - from) + replacement;
        from = end + 1;
    }
    return out + svg.mid(from);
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
    svg.setTitle(say("그래프", "Graph"));
    svg.setDescription(say("그래프의 메뉴에서 저장한 그림", "A graph saved from its context menu"));
    QPainter painter;
    if (!painter.begin(&svg))
        return {};
    graph.paintPicture(painter, size);
    if (!painter.end())
        return {};
    return withFontFamilies(bytes, hangulFontFamilies(graph.font()));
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

// A text of the layer's language in code page 949, for the popups.
std::string ansiSay(const char *korean, const char *english)
{
    return toAnsi(say(korean, english)).value_or(std::string());
}

// Where a save dialog starts (code page 949): the folder of the program's
// data file and its name with the type's extension, "run 7.list" giving
// "run 7.png"; without a data file, the current folder and 그래프.png.
struct SaveProposal {
    std::string folder; // empty: the current folder
    std::string name;
};

SaveProposal saveProposal(const GraphWidget &graph, const char *extension)
{
    const QString data = graph.dataFile();
    const std::string fallback = ansiSay("그래프", "graph") + extension;
    if (data.isEmpty())
        return {{}, fallback};
    const QFileInfo file(data);
    // Only the last extension goes ("a.tar.gz" gives "a.tar"); a name's
    // leading dot begins none.
    QString stem = file.fileName();
    if (const qsizetype dot = stem.lastIndexOf(QLatin1Char('.')); dot > 0)
        stem.truncate(dot);
    const std::optional<std::string> name = toAnsi(stem + QLatin1String(extension));
    return {toAnsi(file.absolutePath()).value_or(std::string()), stem.isEmpty() || !name ? fallback : *name};
}

// Whether the folder of a code page 949 path exists.
bool folderExists(const char *cp949Path)
{
    const std::optional<std::string> name = cp949ToUtf8(cp949Path);
    if (!name)
        return false;
    const auto slash = name->rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name->substr(0, slash);
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Why saving to `cp949Path` failed: the save's refusal when it was
// refused, else the error of the last file operation; empty when unknown.
QString failureReason(int error, const char *cp949Path)
{
    switch (ReplacedFile::refusal()) {
    case REPLACEMENT_REFUSED_INPUT: return say("불러온 데이터 파일에는 저장할 수 없습니다", "a loaded data file cannot be saved over");
    case REPLACEMENT_REFUSED_LINK:
        return say("다른 사용자의 링크를 따라 저장하지 않습니다", "a link of another user in a shared folder is not followed");
    default: break;
    }
    switch (error) {
    case 0: return {};
    case EACCES:
    case EPERM: return say("권한이 없습니다", "permission denied");
    case ENOENT:
    case ENOTDIR:
        // Some folders refuse new files as if they were not there (/proc).
        if (folderExists(cp949Path))
            return say("이 폴더에는 파일을 만들 수 없습니다", "no file can be made in this folder");
        return say("폴더가 없습니다", "no such folder");
    case ENOSPC:
    case EDQUOT: return say("디스크에 공간이 없습니다", "no space left on the disk");
    case EROFS: return say("읽기 전용 파일 시스템입니다", "read-only file system");
    case EISDIR: return say("같은 이름의 폴더가 있습니다", "a folder has that name");
    case EILSEQ: return say("이름이 올바른 한국어 코드 페이지(CP949) 텍스트가 아닙니다", "the name is no valid code page 949 text");
    default: return say("시스템 오류 %1: %2", "system error %1: %2").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

void savePictureAs(GraphWidget &graph, PictureFormat format)
{
    const bool png = format == PictureFormat::Png;
    // The program may discard the graph's panel while a dialog is open.
    const QPointer<GraphWidget> alive(&graph);
    const QSize proposed = usableSize(graph.pictureSize()) ? graph.pictureSize() : graph.size();
    const std::optional<QSize> size = pictureSizePopup(&graph, proposed);
    if (!size || !alive)
        return;
    char path[MAX_PATHNAME_LEN] = {};
    const std::string title = png ? ansiSay("그림을 PNG로 저장", "Save picture as PNG")
                                  : ansiSay("그림을 SVG로 저장", "Save picture as SVG");
    // The dialog gives the name the type's extension.
    const SaveProposal proposal = saveProposal(graph, png ? ".png" : ".svg");
    const int chosen = FileSelectPopup(proposal.folder.c_str(), proposal.name.c_str(), png ? "*.png" : "*.svg",
                                       title.c_str(), VAL_SAVE_BUTTON, 0, 1, 1, 1, path);
    if (chosen <= VAL_NO_FILE_SELECTED || !*path || !alive)
        return;
    const QByteArray bytes = pictureFile(graph, *size, format);
    QString reason = say("그림을 그릴 수 없습니다", "the picture could not be drawn");
    if (!bytes.isEmpty()) {
        errno = 0;
        if (writeReplaced(path, bytes)) {
            graph.setPictureSize(*size);
            return;
        }
        reason = failureReason(errno, path);
    }
    std::string message = ansiSay("그림을 다음 이름으로 저장하지 못했습니다:\n", "The picture could not be saved as\n") + path;
    if (!reason.isEmpty())
        message += "\n(" + toAnsi(reason).value_or(std::string()) + ")";
    message += ansiSay("\n그 이름의 파일은 바뀌지 않았습니다.", "\nAny file of that name is unchanged.");
    MessagePopup(ansiSay("그림 저장", "Save picture").c_str(), message.c_str());
}

// ---- Points ---------------------------------------------------------------------

// A spreadsheet takes at most 1,048,576 rows: more points than fit with
// the header are not copied, and the message says to save them as CSV.
constexpr std::size_t kMaxCopiedPoints = 1048575;

// Copying or saving millions of points takes a moment: the pointer says so.
struct Busy {
    Busy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QGuiApplication::restoreOverrideCursor(); }
};

void copyPoints(GraphWidget &graph)
{
    const std::size_t n = graph.visiblePointCount();
    if (n > kMaxCopiedPoints) {
        const std::string message =
            toAnsi(say("보이는 점이 %1개로, 스프레드시트 한 장에 들어가는 %2개보다 많아 복사하지 않았습니다.\n"
                       "확대해서 점을 줄이거나 \"점을 CSV로 저장...\"을 쓰십시오.",
                       "%1 points are visible, more than the %2 a spreadsheet holds; nothing was copied.\n"
                       "Zoom in to fewer points, or use \"Save points as CSV...\".")
                       .arg(countText(n), countText(kMaxCopiedPoints)))
                .value_or(std::string());
        MessagePopup(ansiSay("점 복사", "Copy points").c_str(), message.c_str());
        return;
    }
    Busy busy;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromUtf8(graph.pointsText(false)));
}

void savePointsAs(GraphWidget &graph)
{
    const QPointer<GraphWidget> alive(&graph);
    char path[MAX_PATHNAME_LEN] = {};
    const std::string title = ansiSay("점을 CSV로 저장", "Save points as CSV");
    const SaveProposal proposal = saveProposal(graph, ".csv");
    const int chosen = FileSelectPopup(proposal.folder.c_str(), proposal.name.c_str(), "*.csv", title.c_str(),
                                       VAL_SAVE_BUTTON, 0, 1, 1, 1, path);
    if (chosen <= VAL_NO_FILE_SELECTED || !*path || !alive)
        return;
    errno = 0;
    bool saved;
    {
        Busy busy;
        saved = graph.savePoints(path);
    }
    if (saved)
        return;
    const QString reason = failureReason(errno, path);
    std::string message = ansiSay("점을 다음 이름으로 저장하지 못했습니다:\n", "The points could not be saved as\n") + path;
    if (!reason.isEmpty())
        message += "\n(" + toAnsi(reason).value_or(std::string()) + ")";
    message += ansiSay("\n그 이름의 파일은 바뀌지 않았습니다.", "\nAny file of that name is unchanged.");
    MessagePopup(title.c_str(), message.c_str());
}

void showHelp()
{
    const std::string help = toAnsi(GraphWidget::helpText()).value_or(std::string());
    MessagePopup(ansiSay("그래프: 마우스와 키", "Graph: mouse and keys").c_str(), help.c_str());
}

const QString kMenuName = QStringLiteral("graphMenu");
const QString kProgramEntry = QStringLiteral("graphProgramEntry");
const QString kProgramSeparator = QStringLiteral("graphProgramSeparator");

QMenu *existingMenu(const GraphWidget &graph)
{
    return graph.findChild<QMenu *>(kMenuName, Qt::FindDirectChildrenOnly);
}

// The program's entries, children of the graph in the order they were
// added; none is ever taken away, so an entry's number is its place.
QList<QAction *> programEntries(const GraphWidget &graph)
{
    return graph.findChildren<QAction *>(kProgramEntry, Qt::FindDirectChildrenOnly);
}

// The separator above the program's entries shows while one of them does.
void showProgramSeparator(const GraphWidget &graph)
{
    QMenu *menu = existingMenu(graph);
    QAction *separator = menu ? menu->findChild<QAction *>(kProgramSeparator, Qt::FindDirectChildrenOnly) : nullptr;
    if (!separator)
        return;
    const QList<QAction *> entries = programEntries(graph);
    separator->setVisible(std::any_of(entries.begin(), entries.end(), [](QAction *a) { return a->isVisible(); }));
}

// A program's label as a menu shows it as given: a doubled '&' shows, a
// single one would mark a key.
QString entryText(const QString &label)
{
    return QString(label).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A program's entry at the menu's end, the first one below a separator.
void appendProgramEntry(QMenu &menu, QAction *entry)
{
    if (!menu.findChild<QAction *>(kProgramSeparator, Qt::FindDirectChildrenOnly))
        menu.addSeparator()->setObjectName(kProgramSeparator);
    menu.addAction(entry);
}

// The menu and its actions, children of the graph, made on first use.
QMenu *menuOf(GraphWidget *graph)
{
    if (QMenu *menu = existingMenu(*graph))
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
    QAction *reset = add("graphResetView", say("보기 되돌리기\tHome, 두 번 클릭", "Reset view\tHome, double-click"),
                         [](GraphWidget &g) { g.resetView(); });
    menu->addSeparator();
    add("graphCopyPicture", say("그림 복사", "Copy picture"), copyPicture);
    add("graphSavePng", say("그림을 PNG로 저장…", "Save picture as PNG…"),
        [](GraphWidget &g) { savePictureAs(g, PictureFormat::Png); });
    add("graphSaveSvg", say("그림을 SVG로 저장…", "Save picture as SVG…"),
        [](GraphWidget &g) { savePictureAs(g, PictureFormat::Svg); });
    menu->addSeparator();
    QAction *cursors = add("graphCursors", say("측정 커서\tC", "Measurement cursors\tC"),
                           [](GraphWidget &g) { g.setCursorsShown(!g.cursorsShown()); });
    QAction *statistics = add("graphStatistics", say("통계\tS", "Statistics\tS"),
                              [](GraphWidget &g) { g.setStatisticsShown(!g.statisticsShown()); });
    cursors->setCheckable(true);
    statistics->setCheckable(true);
    add("graphCopyPoints", say("점 복사", "Copy points"), copyPoints);
    add("graphSavePoints", say("점을 CSV로 저장...", "Save points as CSV..."), savePointsAs);
    menu->addSeparator();
    add("graphHelp", say("마우스와 키…", "Mouse and keys…"), [](GraphWidget &) { showHelp(); });
    QObject::connect(menu, &QMenu::aboutToShow, reset, [graph, reset, cursors, statistics] {
        reset->setEnabled(graph->isViewChanged());
        cursors->setChecked(graph->cursorsShown());
        statistics->setChecked(graph->statisticsShown());
    });
    for (QAction *entry : programEntries(*graph))
        appendProgramEntry(*menu, entry);
    showProgramSeparator(*graph);
    return menu;
}

} // namespace

int addProgramEntry(GraphWidget &graph, const QString &label, std::function<void(int)> chosen)
{
    const int number = static_cast<int>(programEntries(graph).size()) + 1;
    auto *entry = new QAction(entryText(label), &graph);
    entry->setObjectName(kProgramEntry);
    QObject::connect(entry, &QAction::triggered, &graph, [graph = &graph, number, chosen = std::move(chosen)] {
        // Not inside the menu's handling of the click: the program may open
        // a popup or discard the graph's panel, menu and all.
        QMetaObject::invokeMethod(graph, [number, chosen] { chosen(number); }, Qt::QueuedConnection);
    });
    if (QMenu *menu = existingMenu(graph))
        appendProgramEntry(*menu, entry);
    showProgramSeparator(graph);
    return number;
}

bool setProgramEntry(GraphWidget &graph, int entry, const QString *label, MenuEntryState state)
{
    const QList<QAction *> entries = programEntries(graph);
    if (entry < 1 || entry > entries.size())
        return false;
    QAction *action = entries[entry - 1];
    if (label)
        action->setText(entryText(*label));
    action->setVisible(state != MenuEntryState::Hidden);
    action->setEnabled(state == MenuEntryState::Shown);
    showProgramSeparator(graph);
    return true;
}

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
    QMenu *menu = menuOf(this);
    // The menu key may come both as a key and as a menu request.
    if (menu->isVisible())
        return;
    if (event->reason() != QContextMenuEvent::Keyboard) {
        menu->popup(event->globalPos());
        return;
    }
    // Opened from the keys: at the point they chose, or in the middle of
    // the plot area.
    const Readout r = readout();
    const QRect area = currentGeometry().area;
    const QPoint at = r.shown ? r.pixel.toPoint() : area.isEmpty() ? rect().center() : area.center();
    menu->popup(mapToGlobal(at));
}

} // namespace platform
