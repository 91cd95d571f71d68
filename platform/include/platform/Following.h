/*
 * What a program needs to follow a file that another program is still
 * writing, or to read a large one beside its window: a watch on the file
 * that calls the program back from the event loop, a plot extended in
 * place, and the event loop turned while it waits. A C interface, texts in code page 949,
 * results as in Platform.h.
 */
#ifndef PLATFORM_FOLLOWING_H
#define PLATFORM_FOLLOWING_H

#include <stdint.h>

#include "PlatformExport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Watches the file at `path`: fn(callbackData) is called from the event
 * loop when the system says the file changed (written, cut short, replaced
 * by name, removed), and every `intervalMs` milliseconds in any case, for
 * file systems that give no notice. Notices that come in a burst give one
 * call. Calls come at least 100 ms apart, and further when answering one
 * (the call, and the redraws it asked for) costs more: 25 times that
 * processor time apart, up to 5 s, so that following a file that never
 * stops growing takes about 4 % of a processor. A notice after a
 * quiet spell is answered at once. The file need not exist yet.
 * Gives a watch handle (1 or more) or a negative status. */
typedef void (*FileWatchCallbackPtr)(void *callbackData);
PLATFORM_API int WatchFile(const char *path, int intervalMs, FileWatchCallbackPtr fn, void *callbackData);
/* Ends a watch; no call comes after it, even from inside one. */
PLATFORM_API int UnwatchFile(int watch);

/* Dispatches the events already queued, user input included, calling their
 * callbacks, and returns: a program that waits on work of its own (a file
 * read on other threads) keeps its windows working meanwhile. A
 * QuitUserInterface from such a callback ends RunUserInterface once the
 * program returns to it. */
PLATFORM_API int ProcessSystemEvents(void);

/* Keeps the first `keep` points of a graph's plot and adds n points (doubles)
 * after them. A view that a person zoomed or panned to stays; autoscaled
 * axes take in the new points. A plot that reads the program's arrays in
 * place (PlotXYInPlace) is given them again with RepointGraphPlot instead. */
PLATFORM_API int ExtendGraphPlot(int panel, int control, int plot, int keep, const double *x,
                                 const double *y, int n);

#ifdef __cplusplus
}
#endif

#endif
