// What the kinds of controls that hold a list of items share: each item
// has a label and an int value, addressed by its index from 0.
#pragma once

#include "Control.h"
#include "Text.h"

#include <QAbstractItemModel>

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

protected:
    // The items; values are kept in Qt::UserRole.
    virtual QAbstractItemModel *model() const = 0;
    int items() const { return model()->rowCount(); }
    bool inRange(int index) const { return index >= 0 && index < items(); }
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
