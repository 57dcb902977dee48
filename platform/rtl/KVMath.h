#pragma once

#include <QtGlobal>

#include <cmath>
#include <cstdlib>

// The platform's Round: halves go to the even neighbour (banker's rounding).
inline qint64 Round(double value)
{
    return qint64(std::nearbyint(value)); // default FE_TONEAREST rounds halves to even
}

// value * numerator / denominator with a 64-bit product; the quotient is
// rounded to the nearest, halves away from zero. A zero denominator gives -1,
// as the platform's routine does.
inline int MulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const qint64 product = qint64(value) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const qint64 p = std::llabs(product);
    const qint64 d = std::llabs(qint64(denominator));
    const qint64 q = (2 * p + d) / (2 * d);
    return int(negative ? -q : q);
}
