// Panel resource files: our own text format, one INI-style section per
// panel and per control.
//
//   # comment
//   [Panel 1]
//   title = Example
//   width = 640
//   height = 480
//   minwidth = 400                ; optional: the window is never made
//   minheight = 300               ;   smaller than this
//   callback = PanelCB            ; optional
//
//   [Panel 1 / Control 2]
//   kind = string                 ; string, command, ring, graph, ...
//   label = Data file
//   left = 10
//   top = 10
//   width = 400
//   height = 44
//   anchor = left top right       ; edges that follow the window's edges
//   callback = cmdBrowse          ; optional
//   maxlength = 259               ; any other key is the kind's to read
//
// The file is UTF-8. Geometry is in pixels of the panel's client area; a
// control's width and height are not negative. Ids are ints.
//
// Kinds, and the keys each reads beside the common ones:
//   string    a one-line text field       maxlength (bytes, default 255)
//   message   a line of text the program shows
//   command   a button                    shortcut (a key that presses it
//                                         while it is shown, such as Esc)
//   ring      a list to pick one item from
//   checklist a list of items to tick, any number of them
//   toggle    an on/off box with its label
//   textbox   a text of many lines
//   table     a grid of numbers           rows, columns (default 1 each)
//   numeric   a number entry              min, max, precision (decimals, 2)
//   slide     a progress bar              min (default 0), max (default 100)
//   timer     no widget; ticks its callback  interval (seconds, default 1),
//                                         enabled (default 1)
//   graph     XY plots
#pragma once

#include "Control.h"

#include <QString>
#include <string>
#include <vector>

namespace platform {

struct PanelDesc {
    int resourceId = 0;
    QString title;
    int width = 640;
    int height = 480;
    int minWidth = 0;
    int minHeight = 0;
    std::string callbackName;
    std::vector<ControlDesc> controls;
};

// Reads panel `resourceId` of the resource file at `utf8Path`. On failure
// gives false with `status` set (no file, malformed, no such panel).
bool readPanelDesc(const std::string &utf8Path, int resourceId, PanelDesc &desc, int &status);

} // namespace platform
