#pragma once

#include "KVPlatformGlobal.h"

#include <QtGlobal>

// The 10-byte x87 extended-precision real as stored: a 64-bit mantissa with an
// explicit integer bit, then 15 bits of exponent (bias 16383) and the sign bit,
// all little-endian. The build computes in double, so values are converted on
// the way in and out.
struct TExtended80
{
    quint8 Bytes[10] = {};
};

// Exact: every double has an extended form.
KVPLATFORM_EXPORT TExtended80 DoubleToExtended(double value);
// Rounds to the nearest double, ties to even; too large gives infinity, too
// small a denormal or zero. Unnormal encodings are read by their value.
KVPLATFORM_EXPORT double ExtendedToDouble(const TExtended80 &value);
