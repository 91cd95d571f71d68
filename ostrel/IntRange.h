// Numbers brought into the int range: doubles truncated and wide sums
// clamped, never converted where the conversion would be undefined.
// Internal to the library.
#ifndef OSTREL_INTRANGE_H
#define OSTREL_INTRANGE_H

#include <algorithm>
#include <climits>
#include <cmath>

namespace ostrel {

// True when `value` truncated toward zero is an int; converting any other
// double (NaN included) to int is undefined.
inline bool truncatesToInt(double value)
{
    return value > -2147483649.0 && value < 2147483648.0;
}

// Whole part toward zero, saturating at the ends of the int range; NaN
// gives 0.
inline int wholeTowardZero(double value)
{
    if (std::isnan(value))
        return 0;
    if (!truncatesToInt(value))
        return value > 0 ? INT_MAX : INT_MIN;
    return static_cast<int>(value);
}

// `value`, or the end of the int range it lies beyond.
inline int clampedToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace ostrel

#endif
