// Seconds on the monotonic clock, for timing a step of a program run.
#pragma once

#include <ctime>

inline double monotonicSeconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
