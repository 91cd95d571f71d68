// A ring: a drop-down list whose items carry int values. A person's pick
// in the open list (a click, Enter) delivers a value change (when the item
// changed) and a commit. Stepping through the closed ring (arrow keys,
// Home, End, Page keys, a typed letter, the wheel) delivers only the value
// change: a person passing over items has chosen none of them. Enter on
// the closed ring commits the item it shows. The closed ring's tooltip is
// its current item's.
#include "ItemList.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QWheelEvent>
#include <functional>

namespace platform {
namespace {

class RingBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set while the closed ring steps to another item.
    bool stepping = false;
    std::function<void()> enterPressed;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enterPressed) {
            enterPressed();
            return;
        }
        stepping = true;
        QComboBox::keyPressEvent(event);
        stepping = false;
    }
    void wheelEvent(QWheelEvent *event) override
    {
        stepping = true;
        QComboBox::wheelEvent(event);
        stepping = false;
    }
};

class RingControl : public ItemListControl {
public:
    RingControl(Panel &panel, const ControlDesc &desc) : ItemListControl(panel, desc)
    {
        combo_ = new RingBox;
        place(combo_);
        QObject::connect(combo_, &QComboBox::activated, combo_, [this](int index) {
            if (index != lastIndex_) {
                lastIndex_ = index;
                fire(EVENT_VAL_CHANGED);
            }
            if (!combo_->stepping)
                fire(EVENT_COMMIT);
        });
        combo_->enterPressed = [this] {
            if (combo_->currentIndex() >= 0)
                fire(EVENT_COMMIT);
        };
        const auto showItemTooltip = [this] {
            combo_->setToolTip(combo_->currentData(Qt::ToolTipRole).toString());
        };
        QObject::connect(combo_, &QComboBox::currentIndexChanged, combo_, showItemTooltip);
        QObject::connect(combo_->model(), &QAbstractItemModel::dataChanged, combo_, showItemTooltip);
    }

    QWidget *widget() const override { return combo_; }

    // Selects the item carrying that value.
    int setValue(va_list args) override
    {
        const int index = combo_->findData(va_arg(args, int));
        return index < 0 ? PLATFORM_ERR_INDEX : setIndex(index);
    }

    int getValue(void *out) const override
    {
        const int index = combo_->currentIndex();
        if (index < 0)
            return PLATFORM_ERR_INDEX;
        *static_cast<int *>(out) = combo_->itemData(index).toInt();
        return PLATFORM_OK;
    }

    int insertItem(int index, const char *label, va_list args) override
    {
        if (!label)
            return PLATFORM_ERR_ARGUMENT;
        const int value = va_arg(args, int);
        index = insertionPoint(index);
        if (index < 0)
            return PLATFORM_ERR_INDEX;
        combo_->insertItem(index, fromAnsi(label), value);
        lastIndex_ = combo_->currentIndex();
        return PLATFORM_OK;
    }

    int deleteItems(int index, int count) override
    {
        const int end = rangeEnd(index, count);
        if (end < 0)
            return PLATFORM_ERR_INDEX;
        for (int i = end - 1; i >= index; --i)
            combo_->removeItem(i);
        lastIndex_ = combo_->currentIndex();
        return PLATFORM_OK;
    }

    int setIndex(int index) override
    {
        if (!inRange(index))
            return PLATFORM_ERR_INDEX;
        combo_->setCurrentIndex(index);
        lastIndex_ = index;
        return PLATFORM_OK;
    }

    int getIndex(int *index) const override
    {
        *index = combo_->currentIndex();
        return PLATFORM_OK;
    }

    int setAttribute(int attribute, intptr_t value) override
    {
        if (attribute == ATTR_CTRL_VAL) {
            const int index = combo_->findData(static_cast<int>(value));
            return index < 0 ? PLATFORM_ERR_INDEX : setIndex(index);
        }
        return Control::setAttribute(attribute, value);
    }

    int getAttribute(int attribute, void *out) const override
    {
        return attribute == ATTR_CTRL_VAL ? getValue(out) : Control::getAttribute(attribute, out);
    }

private:
    QAbstractItemModel *model() const override { return combo_->model(); }

    RingBox *combo_;
    int lastIndex_ = -1;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("ring", platform::RingControl)
