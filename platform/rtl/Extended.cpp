#include "rtl/Extended.h"

#include <bit>
#include <cstring>

namespace {
constexpr quint64 TopBit = quint64(1) << 63;

TExtended80 Pack(bool negative, int biasedExponent, quint64 mantissa)
{
    TExtended80 r;
    for (int i = 0; i < 8; ++i)
        r.Bytes[i] = quint8(mantissa >> (8 * i));
    const quint16 se = quint16((negative ? 0x8000 : 0) | (biasedExponent & 0x7FFF));
    r.Bytes[8] = quint8(se);
    r.Bytes[9] = quint8(se >> 8);
    return r;
}

double FromBits(quint64 bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
} // namespace

TExtended80 DoubleToExtended(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    const int exponent = int((bits >> 52) & 0x7FF);
    const quint64 fraction = bits & ((quint64(1) << 52) - 1);
    if (exponent == 0x7FF) // infinity keeps a bare integer bit; NaN keeps its payload, quiet
        return Pack(negative, 0x7FFF, fraction ? (TopBit | (quint64(1) << 62) | (fraction << 11)) : TopBit);
    if (exponent == 0) {
        if (fraction == 0)
            return Pack(negative, 0, 0);
        const int lz = std::countl_zero(fraction);
        // value = fraction * 2^-1074 = (fraction << lz) * 2^(E - 63)
        return Pack(negative, -1011 - lz + 16383, fraction << lz);
    }
    return Pack(negative, exponent - 1023 + 16383, TopBit | (fraction << 11));
}

double ExtendedToDouble(const TExtended80 &value)
{
    quint64 mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= quint64(value.Bytes[i]) << (8 * i);
    const int se = value.Bytes[8] | (value.Bytes[9] << 8);
    const quint64 sign = quint64(se >> 15) << 63;
    const int exponent = se & 0x7FFF;
    if (exponent == 0x7FFF) {
        if ((mantissa << 1) == 0)
            return FromBits(sign | (quint64(0x7FF) << 52));
        return FromBits(sign | (quint64(0x7FF) << 52) | (quint64(1) << 51) | ((mantissa << 1) >> 12));
    }
    if (mantissa == 0)
        return FromBits(sign);
    // Normalise so the integer bit is set: value = mantissa * 2^(e - 63).
    const int lz = std::countl_zero(mantissa);
    mantissa <<= lz;
    const int e = (exponent == 0 ? 1 : exponent) - 16383 - lz;
    int biased = e + 1023;
    if (biased >= 0x7FF)
        return FromBits(sign | (quint64(0x7FF) << 52));
    // Bits of the mantissa that drop out: 11 for a normal result, more for a
    // denormal one.
    const int drop = biased >= 1 ? 11 : 11 + (1 - biased);
    if (drop > 64)
        return FromBits(sign);
    quint64 kept = drop == 64 ? 0 : mantissa >> drop;
    const quint64 rest = drop == 64 ? mantissa : mantissa & ((quint64(1) << drop) - 1);
    const quint64 half = quint64(1) << (drop - 1);
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;
    if (biased >= 1) {
        if (kept >> 53) { // rounding carried into a new binary digit
            kept >>= 1;
            if (++biased >= 0x7FF)
                return FromBits(sign | (quint64(0x7FF) << 52));
        }
        return FromBits(sign | (quint64(biased) << 52) | (kept & ((quint64(1) << 52) - 1)));
    }
    // A denormal; a carry into bit 52 gives the smallest normal, which the
    // same bit pattern already encodes.
    return FromBits(sign | kept);
}
