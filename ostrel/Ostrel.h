/*
 * Ostrel: helper functions for panel programs.
 *
 * A C interface. Texts are NUL-terminated byte strings in code page 949;
 * every buffer and array passed belongs to the caller, and the library
 * writes its results into it. Nothing is allocated across the boundary.
 */
#ifndef OSTREL_OSTREL_H
#define OSTREL_OSTREL_H

#include <stdint.h>
#include <stdio.h>

#include "ostrel/OstrelExport.h"

/* ==== File names, extensions and paths ================================ */

/* ==== Companion-array sorting and index tables ======================== */

#endif
