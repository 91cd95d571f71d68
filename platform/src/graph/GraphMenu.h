// The graph's context menu, as a program extends it: entries of its own
// below the layer's (GraphMenu.cpp).
#pragma once

#include <QString>
#include <functional>

namespace platform {

class GraphWidget;

enum class MenuEntryState { Hidden, Shown, Dimmed };

// Adds an entry at the end of the graph's menu, below the layer's own
// entries and a separator that shows while any such entry does; `label`
// shows as given (an '&' included). A choice of it calls `chosen` with the
// entry's number from the event loop, once the menu has closed; never
// after the graph is gone. Gives the number: 1 for the first entry of a
// graph, then 2, ...
int addProgramEntry(GraphWidget &graph, const QString &label, std::function<void(int)> chosen);

// Gives an entry another label (when `label` is not null) and a state: a
// dimmed entry shows and cannot be chosen. False when the graph has no
// entry of that number.
bool setProgramEntry(GraphWidget &graph, int entry, const QString *label, MenuEntryState state);

} // namespace platform
