/*
 * The run-time layer: engine start and stop, panels, controls, graphs,
 * popups and the event loop. A C interface; every text that crosses it is
 * a NUL-terminated byte string in code page 949.
 *
 * Results: handles are 0 or more, failures negative; calls that report a
 * status give 0 on success and a negative code on failure.
 */
#ifndef PLATFORM_PLATFORM_H
#define PLATFORM_PLATFORM_H

#include <stdint.h>

#include "PlatformExport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Callbacks -------------------------------------------------------- */

typedef int (*PanelCallbackPtr)(int panel, int event, void *callbackData,
                                intptr_t eventData1, intptr_t eventData2);
typedef int (*CtrlCallbackPtr)(int panel, int control, int event, void *callbackData,
                               intptr_t eventData1, intptr_t eventData2);

/* A program's callbacks are found by name when a panel loads; this marks
 * them so (C linkage, exported from the executable). */
#ifdef __cplusplus
#define PLATFORM_CALLBACK extern "C" __attribute__((visibility("default")))
#else
#define PLATFORM_CALLBACK __attribute__((visibility("default")))
#endif

/* Event codes. */
enum {
    EVENT_COMMIT = 1,       /* button pressed, Enter in a text, ring picked */
    EVENT_VAL_CHANGED = 2,  /* the user changed a control's value */
    EVENT_CLOSE = 11,       /* the window's close button; the panel stays */
    EVENT_TIMER_TICK = 20,  /* a timer control's interval has passed */
    EVENT_FILESDROPPED = 1005 /* eventData1: char ** ending with NULL, the
                                 paths in code page 949, what it lacks
                                 escaped (AnsiFiles.h): every name whole;
                                 eventData2: const PlatformPoint * (drop point) */
};

typedef struct PlatformPoint {
    int x;
    int y;
} PlatformPoint;

static inline PlatformPoint MakePoint(int x, int y)
{
    PlatformPoint p = {x, y};
    return p;
}

/* Status codes. */
enum {
    PLATFORM_OK = 0,
    PLATFORM_ERR_NO_PANEL = -1,     /* no panel with that handle */
    PLATFORM_ERR_NO_CONTROL = -2,   /* no control with that id on the panel */
    PLATFORM_ERR_ATTRIBUTE = -3,    /* the attribute does not apply */
    PLATFORM_ERR_INDEX = -4,        /* an index out of range */
    PLATFORM_ERR_ARGUMENT = -5,     /* a bad argument (null buffer, bad type) */
    PLATFORM_ERR_NO_FILE = -6,      /* resource file missing or unreadable */
    PLATFORM_ERR_RESOURCE = -7,     /* resource malformed, panel id missing */
    PLATFORM_ERR_CALLBACK = -8,     /* a callback name does not resolve */
    PLATFORM_ERR_TEXT = -9,         /* text cannot be held in code page 949 */
    PLATFORM_ERR_MEMORY = -10,
    PLATFORM_ERR_WRITE = -11        /* a file could not be written; errno says why */
};

/* ---- Engine ----------------------------------------------------------- */

/* Starts the engine. With an argument vector (ending with NULL) the
 * application object is created at once from it; without one (a library's
 * start) only a reference is counted and no display is needed until the
 * first panel or popup. Gives 1 when started, 0 on failure. */
PLATFORM_API int InitCVIRTEEx(void *module, char **argv, void *reserved);
/* Drops one reference taken by InitCVIRTEEx. */
PLATFORM_API void CloseCVIRTE(void);

/* ---- Panels ----------------------------------------------------------- */

/* Loads panel `resourceId` from a panel resource file (a relative name is
 * looked up in the running program's folder). Binds the callbacks it
 * names. Gives the panel handle (1 or more) or a negative status. */
PLATFORM_API int LoadPanel(int parent, const char *file, int resourceId);
PLATFORM_API int DisplayPanel(int panel);
PLATFORM_API int HidePanel(int panel);
PLATFORM_API int DiscardPanel(int panel);

/* Attribute numbers (panels and controls). */
enum {
    ATTR_VISIBLE = 530,
    ATTR_LEFT = 531,
    ATTR_TOP = 532,
    ATTR_WIDTH = 533,
    ATTR_HEIGHT = 540,
    ATTR_TITLE = 573,           /* text, at most 255 characters */
    ATTR_WINDOW_ZOOM = 574,     /* panel: VAL_NO_ZOOM, VAL_MINIMIZE or
                                   VAL_MAXIMIZE (see below) */
    ATTR_CTRL_VAL = 630,        /* on a text box, setting it appends */
    ATTR_LABEL_TEXT = 641,
    ATTR_MAX_ENTRY_LENGTH = 650, /* string control: most bytes it accepts */
    ATTR_GRID_COLOR = 1080,
    ATTR_PLOT_BGCOLOR = 1081,   /* the plot area's colour */
    ATTR_LEGEND_VISIBLE = 1090, /* graph: 1 shows a legend of the named plots */
    ATTR_PICTURE_WIDTH = 1091,  /* graph: the size its menu proposes for a */
    ATTR_PICTURE_HEIGHT = 1092, /*   saved picture, the last one chosen; 0
                                   while none was (the graph's own size) */
    ATTR_TIMER_ENABLED = 1271,  /* timer control: 1 ticks, 0 is still */
    ATTR_TIMER_INTERVAL_MS = 1272 /* timer control: milliseconds between ticks */
};

/* A panel's window maximised, minimised or neither. While a panel is
 * maximised or minimised, reading ATTR_LEFT, ATTR_TOP, ATTR_WIDTH and
 * ATTR_HEIGHT gives the place it returns to; set on a hidden panel before
 * VAL_MAXIMIZE, they are that place. */
enum { VAL_NO_ZOOM = 0, VAL_MINIMIZE = 1, VAL_MAXIMIZE = 2 };

/* Texts pass as their address in `value`; numbers as themselves. */
PLATFORM_API int SetPanelAttribute(int panel, int attribute, intptr_t value);
/* Writes an int, or a text (the caller's buffer of 256 bytes for the
 * title), to `value`. */
PLATFORM_API int GetPanelAttribute(int panel, int attribute, void *value);
/* top and left of VAL_AUTO_CENTER centre the panel on the screen. */
#define VAL_AUTO_CENTER (-2147483647 - 1)
PLATFORM_API int SetPanelPos(int panel, int top, int left);

/* ---- Event loop ------------------------------------------------------- */

/* Dispatches events to callbacks until QuitUserInterface; gives its code. */
PLATFORM_API int RunUserInterface(void);
PLATFORM_API int QuitUserInterface(int code);
/* Calls fn(callbackData) once from the event loop, after the events already
 * queued (a panel just shown gets drawn first). 0, or a negative status
 * when there is no application to run it. */
typedef void (*DeferredCallbackPtr)(void *callbackData);
PLATFORM_API int PostDeferredCall(DeferredCallbackPtr fn, void *callbackData);
/* Lets pending redraws happen (user input is left queued). */
PLATFORM_API int ProcessDrawEvents(void);
/* 1 shows the busy cursor over every window, 0 takes it away. */
PLATFORM_API void SetWaitCursor(int on);
/* Waits `seconds`, letting windows redraw meanwhile (a panel shown just
 * before appears); user input stays queued until the wait is over. */
PLATFORM_API void Delay(double seconds);

/* ---- Controls --------------------------------------------------------- */

/* Sets a control's value; the one further argument is typed by the
 * control's kind:
 *   string, message   const char *
 *   text box          const char *, appended to the text
 *   ring              int (the value of the item to select)
 *   toggle            int (0 off, anything else on)
 *   numeric, slide    double (a slide shows progress from its min to max)
 */
PLATFORM_API int SetCtrlVal(int panel, int control, ...);
/* Writes the value where `value` points, typed as for SetCtrlVal: a string
 * control copies its text (at most its maximum length plus the
 * terminator), a message at most 256 bytes; a ring gives its current
 * item's int, a toggle 0 or 1, numeric and slide a double. A text box is
 * read by lines (GetTextBoxLine). */
PLATFORM_API int GetCtrlVal(int panel, int control, void *value);
PLATFORM_API int SetCtrlAttribute(int panel, int control, int attribute, intptr_t value);
PLATFORM_API int GetCtrlAttribute(int panel, int control, int attribute, void *value);
/* Gives the keyboard focus to a control of a panel, as a click into it
 * would: its keys go to it from now on. */
PLATFORM_API int SetActiveCtrl(int panel, int control);

/* Lists (rings). The item value is typed by the ring: int. An index of -1
 * appends. */
PLATFORM_API int InsertListItem(int panel, int control, int index, const char *label, ...);
/* Deletes `count` items from `index`; count -1 deletes to the end. */
PLATFORM_API int DeleteListItem(int panel, int control, int index, int count);
PLATFORM_API int SetCtrlIndex(int panel, int control, int index);
PLATFORM_API int GetCtrlIndex(int panel, int control, int *index);
PLATFORM_API int GetNumListItems(int panel, int control, int *count);
/* Copies the label into `label`, which holds 256 bytes. */
PLATFORM_API int GetLabelFromIndex(int panel, int control, int index, char *label);
/* Writes the item's value (an int) to `value`. */
PLATFORM_API int GetValueFromIndex(int panel, int control, int index, void *value);
/* Rings and check lists: with `dimmed` non-zero the item's label is drawn
 * greyed, as a disabled item's, and the item is still chosen (ticked) as
 * any other; 0 draws it as usual again. The state stays with the item as
 * others are inserted or deleted. 0; PLATFORM_ERR_INDEX for no such item,
 * PLATFORM_ERR_ATTRIBUTE for a control with no items. */
PLATFORM_API int SetListItemDimmed(int panel, int control, int index, int dimmed);
/* Rings and check lists: the text (code page 949) shown when the pointer
 * rests on the item in the list; a closed ring shows its current item's.
 * NULL or "" for none. Results as SetListItemDimmed's. */
PLATFORM_API int SetListItemTooltip(int panel, int control, int index, const char *text);

/* Check lists (kind "checklist"): a ring's items, each with a check box a
 * person ticks; a tick delivers EVENT_COMMIT with the item's index in
 * eventData1. The program's changes deliver nothing. */
PLATFORM_API int CheckListItem(int panel, int control, int index, int checked);
/* 1 when the item is ticked, else 0, into `checked`. */
PLATFORM_API int IsListItemChecked(int panel, int control, int index, int *checked);

/* Text boxes: a text of lines separated by line feeds. A line feed at the
 * very end starts no further line, so "a\nb\n" and "a\nb" both have two
 * lines and an empty text box none. SetCtrlVal (a const char *) and
 * ATTR_CTRL_VAL append the text as given. */
/* Deletes `count` lines from `firstLine`; count -1 deletes to the end. */
PLATFORM_API int DeleteTextBoxLines(int panel, int control, int firstLine, int count);
PLATFORM_API int GetNumTextBoxLines(int panel, int control, int *count);
/* The line's length in bytes, without a line end. A line that code page
 * 949 cannot hold (a person typed it) gives PLATFORM_ERR_TEXT, length 0. */
PLATFORM_API int GetTextBoxLineLength(int panel, int control, int line, int *length);
/* Copies the line (without its line end) into `text`, which must hold
 * GetTextBoxLineLength + 1 bytes; such a line gives PLATFORM_ERR_TEXT and
 * an empty text. */
PLATFORM_API int GetTextBoxLine(int panel, int control, int line, char *text);

/* Tables of double cells. A cell is (column, row), both from 1; a cell
 * outside the table gives PLATFORM_ERR_INDEX. */
PLATFORM_API int GetTableCellVal(int panel, int control, PlatformPoint cell, void *value);
/* The one further argument is a double. */
PLATFORM_API int SetTableCellVal(int panel, int control, PlatformPoint cell, ...);
/* ATTR_CTRL_VAL with a double sets the cell's value. */
PLATFORM_API int SetTableCellAttribute(int panel, int control, PlatformPoint cell,
                                       int attribute, ...);
/* Built-in items of a table's context menu. */
enum {
    VAL_MENU_ITEM_COPY = -2,
    VAL_MENU_ITEM_PASTE = -3,
    VAL_MENU_ITEM_CLEAR = -4
};
/* An item that is none of these gives PLATFORM_ERR_ARGUMENT. */
PLATFORM_API int HideBuiltInCtrlMenuItem(int panel, int control, int menuItem);

/* ---- Graphs ----------------------------------------------------------- */

enum { VAL_FLOAT = 3, VAL_DOUBLE = 4 };
enum { VAL_THIN_LINE = 0, VAL_CONNECTED_POINTS = 1, VAL_SCATTER = 2 };
enum { VAL_SOLID = 0, VAL_DASH = 1, VAL_DOT = 2 };
enum { VAL_XAXIS = 0, VAL_LEFT_YAXIS = 1 };
enum { VAL_MANUAL = 0, VAL_AUTOSCALE = 1 };
enum { VAL_NO_DRAW = 0, VAL_IMMEDIATE_DRAW = 1 };

/* Plots n points; the graph keeps its own copy of the data. Gives the plot
 * handle (1 or more) or a negative status. Colours are 0xRRGGBB. */
PLATFORM_API int PlotXY(int panel, int control, const void *x, const void *y, int n,
                        int xType, int yType, int plotStyle, int pointStyle,
                        int lineStyle, int pointFrequency, int color);
/* As PlotXY for doubles, but the graph copies nothing: it reads x[0, n) and
 * y[0, n) where they are, whenever it draws, scales, measures, copies or
 * saves the plot. The caller keeps both arrays alive and unchanged until
 * the plot is deleted (DeleteGraphPlot), given other arrays
 * (RepointGraphPlot) or its panel discarded; once any of those returns,
 * the graph never reads the old arrays again and they may be freed.
 * ExtendGraphPlot refuses such a plot (PLATFORM_ERR_ARGUMENT). */
PLATFORM_API int PlotXYInPlace(int panel, int control, const double *x, const double *y, int n,
                               int plotStyle, int pointStyle, int lineStyle, int pointFrequency,
                               int color);
/* Gives a plot made by PlotXYInPlace its arrays again, after they moved
 * (grew with realloc) or changed: the plot now has n points, read from x
 * and y as PlotXYInPlace reads them; its first `keep` points are the same
 * as before (they are not read again). Scaling, the view, the statistics
 * and the cursors follow as after ExtendGraphPlot. PLATFORM_ERR_ARGUMENT
 * for a plot that keeps a copy of its points. */
PLATFORM_API int RepointGraphPlot(int panel, int control, int plot, int keep, const double *x,
                                  const double *y, int n);
/* plot -1 deletes every plot. A program draws its plots again this way
 * when what it shows changes: a view a person zoomed or panned to stays,
 * and a measurement cursor whose plot is deleted moves, at its x, to the
 * nearest point of the plot of the same name (ATTR_PLOT_NAME) plotted in
 * the same turn of the event loop, else of the first plot; a name
 * "file · 번호 N" and a name "번호 N" are taken for the same plot. */
PLATFORM_API int DeleteGraphPlot(int panel, int control, int plot, int refresh);
/* For other data (another file loaded): the graph returns to the program's
 * scaling and takes its measurement cursors away (they stay switched on or
 * off); its plots stay. Call it along with plotting the new data, before
 * or after. 0 when done; PLATFORM_ERR_NO_PANEL or PLATFORM_ERR_NO_CONTROL
 * for a wrong handle, PLATFORM_ERR_ATTRIBUTE when the control is no graph. */
PLATFORM_API int ResetGraphView(int panel, int control);
PLATFORM_API int SetAxisScalingMode(int panel, int control, int axis, int mode,
                                    double min, double max);
/* The axis's mode; for a manual axis also its range (any output may be
 * null). */
PLATFORM_API int GetAxisScalingMode(int panel, int control, int axis, int *mode,
                                    double *min, double *max);

/* Plot attributes. */
enum {
    ATTR_PLOT_NAME = 1100 /* text: the plot's line in the legend and the
                             name its readout gives; empty for none */
};
/* Sets an attribute of one plot (a handle PlotXY gave); a text passes as
 * its address in `value`. */
PLATFORM_API int SetPlotAttribute(int panel, int control, int plot, int attribute, intptr_t value);
/* Writes an attribute of one plot to `value`: a text into the caller's
 * buffer of 256 bytes. */
PLATFORM_API int GetPlotAttribute(int panel, int control, int plot, int attribute, void *value);
/* From now on draws a marker at every `frequency`-th point of a plot,
 * counted from its first (1: at every point), as PlotXY's pointFrequency
 * does; its points, the view, the cursors and the readout stay as they
 * are. 0; PLATFORM_ERR_INDEX for no such plot, PLATFORM_ERR_ARGUMENT for a
 * frequency below 1, PLATFORM_ERR_ATTRIBUTE when the control is no graph. */
PLATFORM_API int SetPlotPointFrequency(int panel, int control, int plot, int frequency);

/* Saves the graph's picture, as its menu saves it (the same bytes for the
 * same size and view, the legend and the title included, without the
 * pointer's marks), to `path` (code page 949): PNG when the name ends in
 * ".png", SVG when in ".svg" (any letter case), `width` x `height` pixels,
 * each side from 1 to 10000. An existing file is replaced whole or left as
 * it was; a failed save leaves no file behind. 0 when saved;
 * PLATFORM_ERR_NO_PANEL or PLATFORM_ERR_NO_CONTROL for a wrong handle,
 * PLATFORM_ERR_ATTRIBUTE when the control is no graph, PLATFORM_ERR_ARGUMENT
 * for a null path, another ending or a side out of range, and
 * PLATFORM_ERR_WRITE when the file could not be written (errno says why;
 * 0 when the picture could not be drawn; ReplacementRefusal, of
 * ReplacedFile.h, says on this thread whether the save was refused). */
PLATFORM_API int SaveGraphPicture(int panel, int control, const char *path, int width, int height);

/* ---- Graphs: the context menu ------------------------------------------ */

/* A graph's context menu ends with the program's entries, below the
 * layer's own and a separator that shows while any of them does. */
typedef void (*GraphMenuCallbackPtr)(int panel, int control, int menuItem, void *callbackData);
/* Adds an entry labelled `label` (code page 949, shown as given) at the
 * menu's end, shown and choosable. Choosing it calls fn(panel, control,
 * the entry's number, callbackData) from the event loop once the menu has
 * closed, so fn may open popups or discard the panel; never after the
 * panel is discarded. Gives the entry's number: 1 for a graph's first
 * entry, then 2, ...; PLATFORM_ERR_NO_PANEL or PLATFORM_ERR_NO_CONTROL for
 * a wrong handle, PLATFORM_ERR_ATTRIBUTE when the control is no graph,
 * PLATFORM_ERR_ARGUMENT for a null label or fn. */
PLATFORM_API int NewGraphMenuItem(int panel, int control, const char *label, GraphMenuCallbackPtr fn,
                                  void *callbackData);
/* An entry's state: hidden, shown, or shown dimmed (it cannot be chosen). */
enum { VAL_MENU_ITEM_HIDDEN = 0, VAL_MENU_ITEM_SHOWN = 1, VAL_MENU_ITEM_DIMMED = 2 };
/* Gives entry `menuItem` (a number NewGraphMenuItem gave) the label
 * `label`, or keeps its label when `label` is null, and the state `state`
 * (VAL_MENU_ITEM_...); an open menu shows the change at once. 0;
 * PLATFORM_ERR_INDEX for no such entry, PLATFORM_ERR_ARGUMENT for another
 * state, and the look-up's failures as NewGraphMenuItem's. */
PLATFORM_API int SetGraphMenuItem(int panel, int control, int menuItem, const char *label, int state);

/* The file the graph's data come from (code page 949; a relative path is
 * taken from the current folder at this call): the menu's dialogs that
 * save the picture or the points open in its folder and propose its name
 * with the type's extension ("/data/run 7.list": the folder "/data", the
 * name "run 7.png", "run 7.svg" or "run 7.csv"). NULL or "" for none: the
 * dialogs open in the current folder and propose 그래프.png (.svg, .csv).
 * 0; PLATFORM_ERR_TEXT for a path that is not code page 949, and the
 * look-up's failures as NewGraphMenuItem's. */
PLATFORM_API int SetGraphDataFile(int panel, int control, const char *path);

/* ---- Popups ----------------------------------------------------------- */

PLATFORM_API int MessagePopup(const char *title, const char *message);

enum { VAL_OK_BUTTON = 0, VAL_SAVE_BUTTON = 1, VAL_SELECT_BUTTON = 2, VAL_LOAD_BUTTON = 2 };
enum { VAL_NO_FILE_SELECTED = 0, VAL_EXISTING_FILE_SELECTED = 1, VAL_NEW_FILE_SELECTED = 2 };
/* Asks for a file. `path` receives the chosen path and holds 260 bytes,
 * what code page 949 lacks escaped (AnsiFiles.h); a path that does not fit
 * is refused with a notice. Gives VAL_NO_FILE_SELECTED when nothing was
 * chosen (path untouched). */
PLATFORM_API int FileSelectPopup(const char *defaultDirectory, const char *defaultFileName,
                                 const char *fileTypeList, const char *title,
                                 int buttonLabel, int restrictDirectory,
                                 int restrictExtension, int allowCancel,
                                 int allowMakeDirectory, char *path);

/* ---- System ----------------------------------------------------------- */

enum { MAX_PATHNAME_LEN = 260 };

/* The running program's folder into `dir` (260 bytes). 0 or negative. */
PLATFORM_API int GetProjectDir(char *dir);
/* dir + separator + name into `path` (260 bytes). 0 or negative when the
 * result would not fit. */
PLATFORM_API int MakePathname(const char *dir, const char *name, char *path);

/* System and monitor attributes. Monitors are numbered from 1 in the
 * system's order (the primary first); the last one's next is 0, and an
 * unknown number gives PLATFORM_ERR_ARGUMENT. A monitor's system handle
 * is its number. */
enum {
    ATTR_NUM_MONITORS = 1440,
    ATTR_FIRST_MONITOR = 1445,
    ATTR_SYSTEM_MONITOR_HANDLE = 1800,
    ATTR_NEXT_MONITOR = 1802
    /* and ATTR_LEFT, ATTR_TOP, ATTR_WIDTH, ATTR_HEIGHT of a monitor */
};
PLATFORM_API int GetSystemAttribute(int attribute, int *value);
PLATFORM_API int GetMonitorAttribute(int monitor, int attribute, int *value);

/* The size of the desktop that all monitors span, taken to start at (0, 0). */
PLATFORM_API int GetVirtualScreenSize(int *width, int *height);
/* The width of a window's sizing frame and the height of its caption. */
PLATFORM_API int GetWindowFrameMetrics(int *frame, int *caption);

/* Whether another instance of this program runs for this user; with
 * `activateOther` 1 that instance is asked to raise its windows. The lock
 * lives in $XDG_RUNTIME_DIR when that is a folder of this user's closed to
 * others, else in a folder of ours in the user's cache folder. When no such
 * folder can be had, or the lock there is not this user's file, the check
 * is off: a line on standard error says why and `*anotherInstance` is 0.
 * 0, or negative when `anotherInstance` is null. */
PLATFORM_API int CheckForDuplicateAppInstance(int activateOther, int *anotherInstance);

/* Start at login: with `enable` 1 writes the autostart entry `name` that
 * runs `program` with `arguments` (split at blanks, each one passed as
 * it is); with any other value removes that entry. `name` is a plain file
 * name: no separators and no "..". 0 on success, negative on failure (a
 * refused name or text, an entry that cannot be written). */
PLATFORM_API int SetStartAtLogin(const char *name, const char *program,
                                 const char *arguments, int enable);

/* ---- Toolbox: the program's icon ------------------------------------------ */

/* Gives every window of the program the icon `name` (a code page 949 name
 * such as "plot-quenfy"): from the desktop's icon theme, else the file
 * NAME.svg beside the program, else an installed program's
 * share/icons/hicolor/scalable/apps/NAME.svg. Also names the program's
 * desktop entry (NAME.desktop), so that the desktop groups its windows
 * under it. PLATFORM_ERR_NO_FILE when no such icon is found (the windows
 * keep theirs), PLATFORM_ERR_ARGUMENT for an empty name, one that holds
 * '/', or no running engine. */
PLATFORM_API int SetApplicationIcon(const char *name);

/* ---- Toolbox: file drop ----------------------------------------------- */

/* From now on, files dropped onto the panel reach its callback as
 * EVENT_FILESDROPPED. */
PLATFORM_API int EnableDragAndDrop(int panel);
PLATFORM_API int DisableDragAndDrop(int panel);

/* The modifier keys held with the input being handled: while a drop's
 * EVENT_FILESDROPPED is delivered, those held as the files were dropped;
 * else those held now. A sum of these: */
enum { VAL_SHIFT_HELD = 1, VAL_CTRL_HELD = 2, VAL_ALT_HELD = 4 };
PLATFORM_API int GetHeldModifierKeys(void);

#ifdef __cplusplus
}
#endif

#endif
