// A control on a panel. Each kind of control lives in one file under
// controls/ and registers itself by the kind name the panel resources use;
// the panel and the C interface only ever talk to this base class.
#pragma once

#include "platform/Platform.h"

#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QWidget;

namespace platform {

class GraphWidget;
class Panel;

// Positions and sizes a program asks for, kept within what a widget takes:
// sizes from 0 to Qt's largest widget size, positions no further from 0,
// so that a position plus a size (the far edge) never overflows an int.
constexpr intptr_t kMaxExtent = (1 << 24) - 1;
inline int boundedPosition(intptr_t value) { return static_cast<int>(std::clamp(value, -kMaxExtent, kMaxExtent)); }
inline int boundedSize(intptr_t value) { return static_cast<int>(std::clamp<intptr_t>(value, 0, kMaxExtent)); }

// A control as its panel resource describes it.
struct ControlDesc {
    int id = 0;
    std::string kind;
    QString label;
    QRect geometry;
    std::string callbackName;
    CtrlCallbackPtr callback = nullptr;
    std::map<std::string, std::string> properties; // kind-specific settings
    std::string property(const std::string &key, const std::string &fallback = {}) const;
    int intProperty(const std::string &key, int fallback) const;
    // Read as the C locale writes numbers, whatever the user's locale.
    double doubleProperty(const std::string &key, double fallback) const;
};

class Control {
public:
    Control(Panel &panel, const ControlDesc &desc);
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    int id() const { return desc_.id; }
    const ControlDesc &desc() const { return desc_; }
    // The whole control as placed on the panel (label included).
    QWidget *frame() const { return frame_; }
    // The widget a person works with (the text field, the button ...).
    virtual QWidget *widget() const = 0;

    // Values; `args` holds the one value argument, typed by the kind.
    virtual int setValue(va_list args);
    virtual int getValue(void *out) const;

    // Attributes common to all kinds are handled here; kinds add theirs.
    virtual int setAttribute(int attribute, intptr_t value);
    virtual int getAttribute(int attribute, void *out) const;

    // Lists (rings and the like).
    virtual int insertItem(int index, const char *label, va_list args);
    virtual int deleteItems(int index, int count);
    virtual int setIndex(int index);
    virtual int getIndex(int *index) const;
    virtual int itemCount(int *count) const;
    virtual int itemLabel(int index, char *label) const;
    virtual int itemValue(int index, int *value) const;
    // Check lists: an item's tick.
    virtual int setItemChecked(int index, bool checked);
    virtual int itemChecked(int index, int *checked) const;
    // Rings and check lists: an item drawn greyed (and chosen as any
    // other), and the text shown while the pointer rests on it.
    virtual int setItemDimmed(int index, bool dimmed);
    virtual int setItemTooltip(int index, const QString &text);

    // Text boxes: lines from 0, lengths in code page 949 bytes.
    virtual int deleteLines(int first, int count);
    virtual int lineCount(int *count) const;
    virtual int lineLength(int line, int *length) const;
    virtual int lineText(int line, char *text) const;

    // Tables: cells (column, row) from 1.
    virtual int cellValue(PlatformPoint cell, double *value) const;
    virtual int setCellValue(PlatformPoint cell, double value);
    virtual int hideMenuItem(int item);
    // The built-in context-menu items still shown, in menu order.
    virtual std::vector<int> visibleMenuItems() const { return {}; }

    // Graphs; null for other kinds.
    virtual GraphWidget *graph() const { return nullptr; }

protected:
    // Builds the frame: the label above `body` (when the label is not
    // empty), placed at the resource's geometry. Kinds call it once.
    void place(QWidget *body, bool showLabel = true);
    // Sends an event to the control's callback, if it has one.
    void fire(int event, intptr_t data1 = 0, intptr_t data2 = 0);
    Panel &panel_;

private:
    ControlDesc desc_;
    QWidget *frame_ = nullptr;
    QLabel *labelWidget_ = nullptr;
    bool showLabel_ = true;
};

using ControlFactory = std::unique_ptr<Control> (*)(Panel &, const ControlDesc &);
bool registerControlKind(const char *kind, ControlFactory factory);
// Null when the kind is unknown.
std::unique_ptr<Control> createControl(Panel &panel, const ControlDesc &desc);

} // namespace platform

// In a control kind's file: PLATFORM_CONTROL_KIND("ring", RingControl)
#define PLATFORM_CONTROL_KIND(kindName, Class)                                          \
    namespace {                                                                         \
    const bool registeredControlKind = ::platform::registerControlKind(                    \
        kindName, [](::platform::Panel &p, const ::platform::ControlDesc &s)            \
            -> std::unique_ptr<::platform::Control> { return std::make_unique<Class>(p, s); }); \
    }
