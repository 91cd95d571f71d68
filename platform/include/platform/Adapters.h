/*
 * The network adapter whose hardware address identifies this machine: the
 * first interface, in the order the system lists them, that is not a
 * loopback and has a hardware address of at least six bytes, not all zero.
 */
#ifndef PLATFORM_ADAPTERS_H
#define PLATFORM_ADAPTERS_H

#include "PlatformExport.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    unsigned char address[6]; /* the first six bytes of its hardware address */
    char ipv4[16];            /* its first IPv4 address as dotted text; "" when none */
} PlatformAdapter;

/* Fills `adapter` and returns 1; returns 0 and leaves `adapter` untouched
 * when there is no such adapter or the system's list cannot be read. */
PLATFORM_API int GetFirstAdapter(PlatformAdapter *adapter);

#ifdef __cplusplus
}
#endif

#endif
