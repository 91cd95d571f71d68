/*
 * Gives marked declarations C linkage from both C and C++.
 */
#ifndef OSTREL_OSTRELEXPORT_H
#define OSTREL_OSTRELEXPORT_H

#ifdef __cplusplus
#define OSTREL_EXTERN_C extern "C"
#else
#define OSTREL_EXTERN_C
#endif

#if defined(OSTREL_BUILDING)
/* Keeps the symbol exported even under -fvisibility=hidden. */
#define OSTREL_API OSTREL_EXTERN_C __attribute__((visibility("default")))
#else
#define OSTREL_API OSTREL_EXTERN_C
#endif

#endif
