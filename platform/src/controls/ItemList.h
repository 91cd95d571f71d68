// What the kinds of controls that hold a list of items share: each item
// has a label and an int value, addressed by its index from 0, and may be
// drawn dimmed and carry a tooltip.
#pragma once

#include "Control.h"
#include "Text.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QPalette>
#include <QWidget>

namespace platform {

class ItemListControl : public Control {
public:
    using Control::Control;

    int itemCount(int *count) const override
    {
        *count = items();
        return PLATFORM_OK;
    }

    int itemValue(int index, int *value) const override
    {
        if (!inRange(index))
            return PLATFORM_ERR_INDEX;
        *value = model()->index(index, 0).data(Qt::UserRole).toInt();
        return PLATFORM_OK;
    }

    int itemLabel(int index, char *label) const override
    {
        if (!inRange(index))
            return PLATFORM_ERR_INDEX;
        auto ansi = toAnsi(model()->index(index, 0).data(Qt::DisplayRole).toString());
        copyOut(ansi ? *ansi : std::string(), label, 256);
        return PLATFORM_OK;
    }

    // Dimmed, the label takes the colour of a disabled control's text; the
    // item stays enabled, so it is chosen and ticked as any other.
    int setItemDimmed(int index, bool dimmed) override
    {
        const QBrush grey = widget()->palette().brush(QPalette::Disabled, QPalette::Text);
        return setItemData(index, dimmed ? QVariant(grey) : QVariant(), Qt::ForegroundRole);
    }

    int setItemTooltip(int index, const QString &text) override
    {
        return setItemData(index, text.isEmpty() ? QVariant() : QVariant(text), Qt::ToolTipRole);
    }

protected:
    // The items; values are kept in Qt::UserRole.
    virtual QAbstractItemModel *model() const = 0;
    int items() const { return model()->rowCount(); }
    bool inRange(int index) const { return index >= 0 && index < items(); }
    // An invalid `value` takes the role's data away.
    int setItemData(int index, const QVariant &value, Qt::ItemDataRole role)
    {
        if (!inRange(index))
            return PLATFORM_ERR_INDEX;
        lookChanging_ = true;
        model()->setData(model()->index(index, 0), value, role);
        lookChanging_ = false;
        return PLATFORM_OK;
    }
    // While an item's look (its colour, its tooltip) changes: no value or
    // tick of it does, and nothing is to be told to the program.
    bool lookChanging_ = false;
    // Where an insertion at `index` goes (-1 appends), or -1 when outside.
    int insertionPoint(int index) const
    {
        if (index == -1)
            return items();
        return index >= 0 && index <= items() ? index : -1;
    }
    // The end of `count` items from `index` (-1: to the last), or -1 when
    // the range is unusable.
    int rangeEnd(int index, int count) const
    {
        if (index < 0 || index > items() || count < -1)
            return -1;
        return count == -1 ? items() : std::min(items(), index + count);
    }
};

} // namespace platform
