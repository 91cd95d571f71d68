/*
 * A panel's window maximised, minimised or neither, for programs that put
 * a window back as a person left it.
 */
#ifndef PLATFORM_PANELZOOM_H
#define PLATFORM_PANELZOOM_H

#include "platform/Platform.h"

/* Panel attribute: VAL_NO_ZOOM, VAL_MINIMIZE or VAL_MAXIMIZE. While a panel
 * is maximised or minimised, reading ATTR_LEFT, ATTR_TOP, ATTR_WIDTH and
 * ATTR_HEIGHT gives the place it returns to; set on a hidden panel before
 * VAL_MAXIMIZE, they are that place. */
enum { ATTR_WINDOW_ZOOM = 574 };
enum { VAL_NO_ZOOM = 0, VAL_MINIMIZE = 1, VAL_MAXIMIZE = 2 };

#endif
