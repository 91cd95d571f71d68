// Modal popups: a message, a file dialog and a picture's size. A test's answerer takes
// them instead of a person; offscreen without one, they return at once.
#include "Engine.h"
#include "Language.h"
#include "Popups.h"
#include "Text.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"
#include "platform/AnsiFiles.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QFormLayout>
#include <QLocale>
#include <QMessageBox>
#include <QHash>
#include <QMimeDatabase>
#include <QPointer>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace platform {
namespace {

testing::PopupAnswerer *g_answerer = nullptr;
bool g_modalOffscreen = false;

std::string text(const char *s) { return s ? std::string(s) : std::string(); }

// True when no modal window may be shown: the caller returns at once.
bool mustNotBlock(const char *what, const char *title, const char *message)
{
    if (!runsOffscreen() || g_modalOffscreen)
        return false;
    std::fprintf(stderr, "[%s] %s: %s\n", what, qPrintable(fromAnsi(title)),
                 qPrintable(fromAnsi(message)));
    return true;
}

// "*.list;*.dat" becomes a filter line for the dialog; with an unrestricted
// extension every file may be chosen as well.
QStringList nameFilters(const QString &typeList, bool restrictExtension)
{
    QStringList filters;
    QString patterns = typeList;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (!patterns.trimmed().isEmpty())
        filters << patterns.trimmed() + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    if (!restrictExtension || filters.isEmpty())
        filters << QStringLiteral("* (*)");
    return filters;
}

// The file list's sizes and dates as the layer's language writes them
// (the dialog's own follow the system locale).
class FileDetailsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *model = qobject_cast<const QFileSystemModel *>(index.model());
        if (!model || englishTexts() || (index.column() != 1 && index.column() != 3))
            return;
        const QFileInfo info = model->fileInfo(index);
        const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
        if (index.column() == 3)
            option->text = korean.toString(info.lastModified(), QLocale::ShortFormat);
        else if (info.isFile())
            option->text = info.size() < 1000 ? say("%1 바이트", "%1 bytes").arg(info.size())
                                              : korean.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
    }
};

// Our own dialog (the same on every desktop), in details: names, sizes and
// dates in columns wide enough to read, and the name field holding the focus
// so that typing gives a name at once.
// Files' types and icons told from their names alone: reading a file to
// tell its type never returns on files that never end (/proc/kmsg, a pipe),
// and the dialog would hang on the folder that holds one.
class NameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        // Looking an icon up in the theme reads folders: once for each type.
        const QMimeType mime = byName(info);
        const auto known = icons_.constFind(mime.name());
        if (known != icons_.constEnd())
            return *known;
        return *icons_.insert(mime.name(), QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(),
                                                                                               QFileIconProvider::icon(File))));
    }
    QString type(const QFileInfo &info) const override
    {
        // Qt's catalogue has no word for these; the rest of the dialog is translated.
        if (info.isRoot())
            return say("드라이브", "Drive");
        if (info.isDir())
            return say("폴더", "Folder");
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = byName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    // The dialog asks again for every file of a folder each time the
    // folder changes, and matching a name against the catalogue's patterns
    // is costly: each name is matched once.
    QMimeType byName(const QFileInfo &info) const
    {
        const QString name = info.fileName();
        const auto known = known_.constFind(name);
        if (known != known_.constEnd())
            return *known;
        if (known_.size() >= kMostKnown)
            known_.clear();
        return *known_.insert(name, mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension));
    }
    static constexpr qsizetype kMostKnown = 4096;
    QMimeDatabase mimes_;
    mutable QHash<QString, QMimeType> known_;
    mutable QHash<QString, QIcon> icons_; // by type
};

// The one extension a type list such as "*.png" allows; empty for a list
// of several types or of patterns.
QString onlyExtension(const QString &typeList)
{
    const QString t = typeList.trimmed();
    if (!t.startsWith(QLatin1String("*.")) || t.size() < 3)
        return {};
    const QString ext = t.mid(2);
    for (const QChar c : ext)
        if (!c.isLetterOrNumber())
            return {};
    return ext;
}

// A name saved as one type ends in that type's extension: a name without
// one gets it, and another type's extension ("graph.png" saved as SVG)
// gives way to it. A dot that begins no extension ("run 1.5") is part of
// the name; a name that ends in a dot has the extension put after it. A
// folder stays as it is.
QString withExtension(const QString &path, const QString &ext)
{
    if (ext.isEmpty() || path.isEmpty() || path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir())
        return path;
    if (path.endsWith(QLatin1Char('.')))
        return path + ext;
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > nameStart) {
        const QString suffix = path.mid(dot + 1);
        if (suffix.compare(ext, Qt::CaseInsensitive) == 0)
            return path;
        bool letter = false, typeLike = suffix.size() >= 1 && suffix.size() <= 4;
        for (const QChar c : suffix) {
            typeLike = typeLike && c.unicode() < 128 && c.isLetterOrNumber();
            letter = letter || c.isLetter();
        }
        if (typeLike && letter)
            return path.left(dot + 1) + ext;
    }
    return path + QLatin1Char('.') + ext;
}

// The file dialog of a save restricted to one type: the name typed gets
// the type's extension before the dialog accepts it, so that its question
// about replacing a file asks about the file that will be written.
class SaveAsTypeDialog : public QFileDialog {
public:
    SaveAsTypeDialog(QWidget *parent, const QString &title, const QString &dir, QString extension)
        : QFileDialog(parent, title, dir), extension_(std::move(extension))
    {
    }

    void accept() override
    {
        auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name && !extension_.isEmpty() && acceptMode() == AcceptSave) {
            const QString typed = name->text().trimmed();
            const QString full = QDir(directory()).absoluteFilePath(typed);
            if (!typed.isEmpty() && !QFileInfo(full).isDir()) {
                const QString fixed = withExtension(typed, extension_);
                if (fixed != typed)
                    name->setText(fixed);
            }
        }
        QFileDialog::accept();
    }

private:
    QString extension_;
};

void readyForAName(QFileDialog &dialog)
{
    // One for the program's life: the dialog's reading thread may still ask
    // it while the dialog goes.
    static NameOnlyIcons *const icons = new NameOnlyIcons;
    dialog.setIconProvider(icons);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Files are chosen here, never deleted or renamed: the list's Delete
    // key and menu entry would remove a file, or a folder with all it
    // holds, after one question that Enter answers, and F2 renames one.
    for (const char *name : {"qt_delete_action", "qt_rename_action"}) {
        if (auto *action = dialog.findChild<QAction *>(QLatin1String(name))) {
            action->disconnect();
            action->setVisible(false);
        }
    }
    for (QShortcut *shortcut : dialog.findChildren<QShortcut *>())
        if (shortcut->key() == QKeySequence(QKeySequence::Delete))
            shortcut->setEnabled(false);
    for (const char *name : {"treeView", "listView"})
        if (auto *view = dialog.findChild<QAbstractItemView *>(QLatin1String(name)))
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(760, 460);
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (details && model) {
        details->header()->resizeSection(0, 360);
        details->setItemDelegate(new FileDetailsDelegate(details));
        QObject::connect(model, &QFileSystemModel::directoryLoaded, details, [details] {
            for (int column = 0; column < details->header()->count(); ++column) {
                const int before = details->header()->sectionSize(column);
                details->resizeColumnToContents(column);
                details->header()->resizeSection(column, std::max(before, details->header()->sectionSize(column)));
            }
        });
    }
    if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        QTimer::singleShot(0, name, [name] {
            name->setFocus(Qt::OtherFocusReason);
            name->selectAll();
        });
    }
}

} // namespace

std::optional<QSize> pictureSizePopup(QWidget *parent, QSize proposed)
{
    const auto side = [](int v) { return std::clamp(v, kMinPictureSide, kMaxPictureSide); };
    proposed = QSize(side(proposed.width()), side(proposed.height()));
    const std::string title = toAnsi(say("그림 크기", "Picture size")).value_or(std::string());
    const std::string text = std::to_string(proposed.width()) + " x " + std::to_string(proposed.height());
    if (g_answerer) {
        const testing::PopupRecord rec{testing::PopupRecord::PictureSize, title, text, {}, {}, {}};
        g_answerer->popups.push_back(rec);
        if (!g_answerer->chooseSize)
            return proposed;
        const auto chosen = g_answerer->chooseSize(rec);
        if (!chosen)
            return std::nullopt;
        return QSize(side(chosen->first), side(chosen->second));
    }
    if (!application() || mustNotBlock("picture size", title.c_str(), text.c_str()))
        return std::nullopt;

    // On the heap: the parent may be destroyed while the dialog runs, and
    // takes its children along.
    auto *box = new QDialog(parent);
    const QPointer<QDialog> dialog = box;
    box->setWindowTitle(fromAnsi(title.c_str()));
    auto *form = new QFormLayout(box);
    const auto spinBox = [&](const char *name, int value) {
        auto *spin = new QSpinBox(box);
        spin->setObjectName(QLatin1String(name));
        spin->setRange(kMinPictureSide, kMaxPictureSide);
        spin->setSuffix(QStringLiteral(" px"));
        spin->setValue(value);
        return spin;
    };
    QSpinBox *width = spinBox("pictureWidth", proposed.width());
    QSpinBox *height = spinBox("pictureHeight", proposed.height());
    form->addRow(say("너비(&W):", "&Width:"), width);
    form->addRow(say("높이(&H):", "&Height:"), height);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
    form->addRow(buttons);
    const int result = box->exec();
    if (!dialog)
        return std::nullopt;
    const std::unique_ptr<QDialog> owned(box);
    if (result != QDialog::Accepted)
        return std::nullopt;
    return QSize(width->value(), height->value());
}

namespace testing {
void setPopupAnswerer(PopupAnswerer *answerer) { g_answerer = answerer; }
void showModalPopupsOffscreen(bool on) { g_modalOffscreen = on; }
} // namespace testing

} // namespace platform

using namespace platform;

extern "C" {

int MessagePopup(const char *title, const char *message)
{
    if (g_answerer) {
        g_answerer->popups.push_back({testing::PopupRecord::Message, text(title), text(message), {}, {}, {}});
        return 0;
    }
    QApplication *app = application();
    if (!app) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(fromAnsi(title)), qPrintable(fromAnsi(message)));
        return PLATFORM_ERR_ARGUMENT;
    }
    if (mustNotBlock("message", title, message))
        return 0;
    QMessageBox box(QMessageBox::NoIcon, fromAnsi(title), fromAnsi(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
    return 0;
}

int FileSelectPopup(const char *defaultDirectory, const char *defaultFileName,
                    const char *fileTypeList, const char *title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char *path)
{
    (void)allowCancel; // every dialog here can be cancelled: closing it is a cancel
    if (!path)
        return PLATFORM_ERR_ARGUMENT;
    const bool saving = buttonLabel == VAL_SAVE_BUTTON;
    // A save restricted to one type writes a name with its extension.
    std::optional<std::string> saveExtension;
    if (saving && restrictExtension) {
        const QString ext = onlyExtension(fromAnsi(fileTypeList));
        if (!ext.isEmpty())
            saveExtension = toAnsi(ext);
    }
    if (g_answerer) {
        testing::PopupRecord rec{testing::PopupRecord::FileSelect, text(title), {},
                                 text(defaultDirectory), text(defaultFileName), text(fileTypeList)};
        g_answerer->popups.push_back(rec);
        auto chosen = g_answerer->choose ? g_answerer->choose(rec) : std::nullopt;
        // The name as the dialog would have made it.
        if (chosen && saveExtension) {
            const auto fixed = toAnsi(withExtension(fromAnsi(chosen->c_str()), fromAnsi(saveExtension->c_str())));
            if (fixed)
                chosen = fixed;
        }
        if (!chosen || !copyOut(*chosen, path, MAX_PATHNAME_LEN))
            return VAL_NO_FILE_SELECTED;
        return AnsiExists(path) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
    }
    QApplication *app = application();
    if (!app || mustNotBlock("file dialog", title, defaultDirectory))
        return VAL_NO_FILE_SELECTED;

    QString dir = fromAnsi(defaultDirectory);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QFileInfo(dir).isFile() ? QFileInfo(dir).absolutePath() : QDir::currentPath();

    SaveAsTypeDialog dialog(QApplication::activeWindow(), fromAnsi(title), dir,
                            saveExtension ? fromAnsi(saveExtension->c_str()) : QString());
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters(fromAnsi(fileTypeList), restrictExtension != 0));
    if (!allowMakeDirectory)
        dialog.setOption(QFileDialog::ReadOnly, !saving);
    if (restrictDirectory) {
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                         [&dialog, dir](const QString &entered) {
                             if (QDir(entered) != QDir(dir))
                                 dialog.setDirectory(dir);
                         });
    }
    if (defaultFileName && *defaultFileName)
        dialog.selectFile(fromAnsi(defaultFileName));
    readyForAName(dialog);

    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return VAL_NO_FILE_SELECTED;
        const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().first());
        auto ansi = toAnsi(chosen);
        if (ansi && copyOut(*ansi, path, MAX_PATHNAME_LEN))
            return QFileInfo::exists(chosen) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
        // The program can only hold paths of 259 code page 949 bytes (an
        // escape counts its bytes): say so and let the user choose again
        // rather than hand back a cut path. A name the dialog gives always
        // converts; one that would not is refused as no name.
        QMessageBox::warning(&dialog, fromAnsi(title),
                             ansi ? say("경로가 너무 깁니다 (259바이트까지):\n%1", "The path is too long (259 bytes at most):\n%1").arg(chosen)
                                  : say("이 이름은 넘겨줄 수 없습니다:\n%1", "This name cannot be handed on:\n%1").arg(chosen));
    }
}

} // extern "C"
