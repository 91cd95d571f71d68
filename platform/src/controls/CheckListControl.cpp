// A check list: items that carry int values, as a ring's do, each with a
// box a person ticks. A person's tick delivers a commit with the item's
// index; the program's changes deliver nothing.
#include "ItemList.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace platform {
namespace {

class CheckListControl : public ItemListControl {
public:
    CheckListControl(Panel &panel, const ControlDesc &desc) : ItemListControl(panel, desc)
    {
        list_ = new QListWidget;
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        place(list_);
        QObject::connect(list_, &QListWidget::itemChanged, list_, [this](QListWidgetItem *item) {
            if (!lookChanging_)
                fire(EVENT_COMMIT, list_->row(item));
        });
    }

    QWidget *widget() const override { return list_; }

    // The value of the current item.
    int getValue(void *out) const override
    {
        if (!out)
            return PLATFORM_ERR_ARGUMENT;
        // The current item is the one selected in the list, which need not be ticked. With none,
        // `out` is left unwritten.
        const QListWidgetItem *item = list_->currentItem();
        if (!item)
            return PLATFORM_ERR_INDEX;
        *static_cast<int *>(out) = item->data(Qt::UserRole).toInt();
        return PLATFORM_OK;
    }

    // The item's value comes as the one variable argument and must be passed as an int. It is kept
    // in the item's user data, where getValue finds it.
    int insertItem(int index, const char *label, va_list args) override
    {
        if (!label)
            return PLATFORM_ERR_ARGUMENT;
        const int value = va_arg(args, int);
        index = insertionPoint(index);
        if (index < 0)
            return PLATFORM_ERR_INDEX;
        // Blocks only what the list widget itself emits; its model still tells the view about the
        // new row, so the display stays up to date.
        const QSignalBlocker quiet(list_);
        auto *item = new QListWidgetItem(fromAnsi(label));
        item->setData(Qt::UserRole, value);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        list_->insertItem(index, item);
        return PLATFORM_OK;
    }

    int deleteItems(int index, int count) override
    {
        const int end = rangeEnd(index, count);
        if (end < 0)
            return PLATFORM_ERR_INDEX;
        const QSignalBlocker quiet(list_);
        // Goes from the back so that the rows still to be removed keep their numbers: for index 2
        // and end 5 it takes 4, 3, 2. takeItem gives up ownership, hence the delete.
        for (int i = end - 1; i >= index; --i)
            delete list_->takeItem(i);
        return PLATFORM_OK;
    }

    int setIndex(int index) override
    {
        if (!inRange(index))
            return PLATFORM_ERR_INDEX;
        // Needs no signal blocker, as moving the current row changes no item's data and so fires
        // no commit.
        list_->setCurrentRow(index);
        return PLATFORM_OK;
    }

    // Gives -1 with PLATFORM_OK when no item is current, where getValue reports
    // PLATFORM_ERR_INDEX.
    int getIndex(int *index) const override
    {
        *index = list_->currentRow();
        return PLATFORM_OK;
    }

    int setItemChecked(int index, bool checked) override
    {
        if (!inRange(index))
            return PLATFORM_ERR_INDEX;
        const QSignalBlocker quiet(list_);
        list_->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        return PLATFORM_OK;
    }

    int itemChecked(int index, int *checked) const override
    {
        if (!inRange(index))
            return PLATFORM_ERR_INDEX;
        *checked = list_->item(index)->checkState() == Qt::Checked ? 1 : 0;
        return PLATFORM_OK;
    }

private:
    QAbstractItemModel *model() const override { return list_->model(); }

    QListWidget *list_;
};

} // namespace
} // namespace platform

// The name is what a resource file writes as the control's `kind`.
PLATFORM_CONTROL_KIND("checklist", platform::CheckListControl)
