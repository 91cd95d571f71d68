/*
 * Gives marked declarations default visibility while PLATFORM_BUILDING is defined; otherwise the
 * mark expands to nothing.
 */
#ifndef PLATFORM_PLATFORMEXPORT_H
#define PLATFORM_PLATFORMEXPORT_H

#if defined(PLATFORM_BUILDING)
#define PLATFORM_API __attribute__((visibility("default")))
#else
#define PLATFORM_API
#endif

#endif
