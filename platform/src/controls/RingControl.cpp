// A ring: a drop-down list whose items carry int values. A person's pick
// delivers a value change (when the item changed) and a commit.
#include "Control.h"
#include "Text.h"

#include <QComboBox>

namespace platform {
namespace {

class RingControl : public Control {
public:
    RingControl(Panel &panel, const ControlDesc &desc) : Control(panel, desc)
    {
        combo_ = new QComboBox;
        place(combo_);
        QObject::connect(combo_, &QComboBox::activated, combo_, [this](int index) {
            if (index != lastIndex_) {
                lastIndex_ = index;
                fire(EVENT_VAL_CHANGED);
            }
            fire(EVENT_COMMIT);
        });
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
        if (index == -1)
            index = combo_->count();
        if (index < 0 || index > combo_->count())
            return PLATFORM_ERR_INDEX;
        combo_->insertItem(index, fromAnsi(label), value);
        lastIndex_ = combo_->currentIndex();
        return PLATFORM_OK;
    }

    int deleteItems(int index, int count) override
    {
        if (index < 0 || index > combo_->count() || count < -1)
            return PLATFORM_ERR_INDEX;
        const int end = count == -1 ? combo_->count() : std::min(combo_->count(), index + count);
        for (int i = end - 1; i >= index; --i)
            combo_->removeItem(i);
        lastIndex_ = combo_->currentIndex();
        return PLATFORM_OK;
    }

    int setIndex(int index) override
    {
        if (index < 0 || index >= combo_->count())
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

    int itemCount(int *count) const override
    {
        *count = combo_->count();
        return PLATFORM_OK;
    }

    int itemLabel(int index, char *label) const override
    {
        if (index < 0 || index >= combo_->count())
            return PLATFORM_ERR_INDEX;
        auto ansi = toAnsi(combo_->itemText(index));
        copyOut(ansi ? *ansi : std::string(), label, 256);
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
    QComboBox *combo_;
    int lastIndex_ = -1;
};

} // namespace
} // namespace platform

PLATFORM_CONTROL_KIND("ring", platform::RingControl)
