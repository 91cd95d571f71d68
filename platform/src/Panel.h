// A panel: one top-level window, its controls and its callback.
#pragma once

#include "Control.h"
#include "Resource.h"

#include <QWidget>
#include <map>
#include <memory>

namespace platform {

// The modifier keys (VAL_..._HELD) held with the input being handled.
int heldModifierKeys();

class PanelWindow;

class Panel {
public:
    // Builds the panel from its resource; null with `status` set when a
    // control kind is unknown or an id repeats.
    static std::unique_ptr<Panel> create(int handle, const PanelDesc &desc,
                                         PanelCallbackPtr callback, int &status);
    ~Panel();

    int handle() const { return handle_; }
    QWidget *window() const;
    // The area the controls are placed on.
    QWidget *canvas() const;
    Control *control(int id) const;

    void setDropEnabled(bool on);
    // Sends an event to the panel's callback, if it has one.
    void fire(int event, intptr_t data1 = 0, intptr_t data2 = 0);
    // Keeps a control's anchors in step after it was moved or resized.
    void controlMoved(const Control &control);

private:
    Panel(int handle, PanelCallbackPtr callback);
    friend class PanelWindow;
    void relayout();

    struct Anchored {
        Control *control;
        QRect base;  // geometry at the base panel size
        bool left, top, right, bottom;
    };
    int handle_;
    PanelCallbackPtr callback_;
    PanelWindow *window_ = nullptr;
    QSize baseSize_;
    std::map<int, std::unique_ptr<Control>> controls_;
    std::vector<Anchored> anchors_;
};

// The panel table: handles are 1 or more.
Panel *findPanel(int handle);

class GraphWidget;
// The graph of a panel's control; null, with `status` saying why (no such
// panel, no such control, a control that is no graph), when there is none.
GraphWidget *graphOf(int panel, int control, int &status);

} // namespace platform
