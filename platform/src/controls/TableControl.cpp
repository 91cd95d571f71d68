// A table of double cells, addressed (column, row) from 1. Its context
// menu has the built-in items copy, paste and clear, which a program may
// hide one by one. Copied cells travel as text: columns separated by tabs,
// rows by line feeds, numbers as the C locale writes them, so other
// programs read them back.
//
// Resource keys: rows, columns (1 each when absent).
#include "Control.h"
#include "Language.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QStringList>
#include <QTableWidget>
#include <array>
#include <charconv>
#include <cmath>

namespace platform {
namespace {

// Keeps the numbers in the table widget's own items, so program calls, hand edits and the menu
// actions work on the same data. Programs address cells from 1, and the public methods subtract 1
// before touching the widget, which counts from 0. The item change signal reports hand edits;
// program writes, paste and clear raise changingByProgram_ around their writes to silence it.
// Paste and clear then fire a single value change themselves, while setCellValue fires none.
class TableControl : public Control {
public:
    TableControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        // A negative size from the resource becomes 0, which leaves a table where no cell address
        // is valid.
        table_ = new QTableWidget(std::max(0, desc.intProperty("rows", 1)),
                                  std::max(0, desc.intProperty("columns", 1)));
        // Each cell gets its item here because setCellValue, paste and clear use item() without
        // checking for null. The change signal is connected further down, so this filling fires no
        // event.
        for (int r = 0; r < table_->rowCount(); ++r)
            for (int c = 0; c < table_->columnCount(); ++c)
                table_->setItem(r, c, newCell(0.0));
        table_->setContextMenuPolicy(Qt::ActionsContextMenu);
        addMenuItem(VAL_MENU_ITEM_COPY, say("복사", "Copy"), [this] { copy(); });
        addMenuItem(VAL_MENU_ITEM_PASTE, say("붙여넣기", "Paste"), [this] { paste(); });
        addMenuItem(VAL_MENU_ITEM_CLEAR, say("지우기", "Clear"), [this] { clear(); });
        place(table_);
        QObject::connect(table_, &QTableWidget::itemChanged, table_, [this] {
            if (!changingByProgram_)
                fire(EVENT_VAL_CHANGED);
        });
    }

    QWidget *widget() const override { return table_; }

    int cellValue(PlatformPoint cell, double *value) const override
    {
        if (!inside(cell))
            return PLATFORM_ERR_INDEX;
        *value = valueAt(cell.y - 1, cell.x - 1);
        return PLATFORM_OK;
    }

    // The signal arrives during setData, so the flag has to be up before the write and down right
    // after it, or later hand edits would go unreported.
    int setCellValue(PlatformPoint cell, double value) override
    {
        if (!inside(cell))
            return PLATFORM_ERR_INDEX;
        changingByProgram_ = true;
        table_->item(cell.y - 1, cell.x - 1)->setData(Qt::EditRole, value);
        changingByProgram_ = false;
        return PLATFORM_OK;
    }

    // The entry stays in menu_ with its action, so hiding it twice succeeds both times; an id
    // found in no slot is an argument error.
    int hideMenuItem(int item) override
    {
        for (auto &[id, action] : menu_) {
            if (id == item) {
                action->setVisible(false);
                return PLATFORM_OK;
            }
        }
        return PLATFORM_ERR_ARGUMENT;
    }

    std::vector<int> visibleMenuItems() const override
    {
        std::vector<int> out;
        for (const auto &[id, action] : menu_)
            if (action->isVisible())
                out.push_back(id);
        return out;
    }

private:
    static QTableWidgetItem *newCell(double value)
    {
        auto *item = new QTableWidgetItem;
        item->setData(Qt::EditRole, value);
        return item;
    }

    // x is the column and y the row, both from 1, so x = 3, y = 1 passes in a table of three
    // columns and ends up as row 0, column 2.
    bool inside(PlatformPoint cell) const
    {
        return cell.x >= 1 && cell.y >= 1 && cell.x <= table_->columnCount() && cell.y <= table_->rowCount();
    }

    double valueAt(int row, int column) const
    {
        const QTableWidgetItem *item = table_->item(row, column);
        return item ? item->data(Qt::EditRole).toDouble() : 0.0;
    }

    // The slot in menu_ comes from the id: -2 goes to 0, -3 to 1 and -4 to 2. An id outside these
    // three would write past the array. The table owns the action.
    template <class Action>
    void addMenuItem(int id, const QString &text, Action act)
    {
        auto *action = new QAction(text, table_);
        QObject::connect(action, &QAction::triggered, table_, act);
        table_->addAction(action);
        menu_[static_cast<size_t>(-id - 2)] = {id, action};
    }

    // The selection's bounding rectangle, or the current cell alone.
    QTableWidgetSelectionRange selection() const
    {
        const auto ranges = table_->selectedRanges();
        if (!ranges.isEmpty())
            return ranges.first();
        // Without a current cell both are -1, which copy and clear take as nothing to work on.
        const int r = table_->currentRow(), c = table_->currentColumn();
        return QTableWidgetSelectionRange(r, c, r, c);
    }

    // to_chars writes the shortest text that reads back as the same double, with a point whatever
    // the locale: 0.1 gives "0.1". It adds no terminating zero, hence the explicit length.
    static QString numberText(double v)
    {
        char buffer[32];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
        return QString::fromLatin1(buffer, error == std::errc() ? end - buffer : 0);
    }

    void copy()
    {
        const QTableWidgetSelectionRange range = selection();
        if (range.topRow() < 0 || range.leftColumn() < 0)
            return;
        QStringList rows;
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
            QStringList cells;
            for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
                cells << numberText(valueAt(r, c));
            rows << cells.join(QLatin1Char('\t'));
        }
        QApplication::clipboard()->setText(rows.join(QLatin1Char('\n')));
    }

    // Pastes from the current cell; what lies beyond the table is dropped,
    // and a field that is no number leaves its cell alone.
    void paste()
    {
        // With no current cell the -1 becomes 0, so pasting starts at the top left.
        const int top = std::max(0, table_->currentRow()), left = std::max(0, table_->currentColumn());
        const QStringList rows = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        // Without the flag, a pasted block of 2 by 3 numbers could fire once per changed cell in
        // addition to the event at the end.
        changingByProgram_ = true;
        for (int i = 0; i < rows.size() && top + i < table_->rowCount(); ++i) {
            // Text from programs that end rows with CR LF keeps the CR after the split at line
            // feeds.
            QString line = rows[i];
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty() && i == rows.size() - 1)
                break;
            const QStringList cells = line.split(QLatin1Char('\t'));
            for (int j = 0; j < cells.size() && left + j < table_->columnCount(); ++j) {
                const QByteArray field = cells[j].trimmed().toLatin1();
                double v = 0;
                const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), v);
                // The whole field must be consumed: "12" and "1e3" are stored, but "12abc" stops
                // at the "a" and "1,5" at the comma, so both are skipped. Columns still advance
                // past a skipped field.
                if (error == std::errc() && end == field.data() + field.size() && !field.isEmpty())
                    table_->item(top + i, left + j)->setData(Qt::EditRole, v);
            }
        }
        changingByProgram_ = false;
        fire(EVENT_VAL_CHANGED);
    }

    // Sets cells to 0.0 instead of removing their items, which later writes depend on.
    void clear()
    {
        const QTableWidgetSelectionRange range = selection();
        if (range.topRow() < 0 || range.leftColumn() < 0)
            return;
        changingByProgram_ = true;
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
                table_->item(r, c)->setData(Qt::EditRole, 0.0);
        changingByProgram_ = false;
        fire(EVENT_VAL_CHANGED);
    }

    struct MenuItem {
        int id = 0;
        QAction *action = nullptr;
    };
    QTableWidget *table_;
    // Indexed by the id as addMenuItem computes it, which also fixes the order visibleMenuItems
    // reports.
    std::array<MenuItem, 3> menu_;
    bool changingByProgram_ = false;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("table", platform::TableControl)
