#include "Graphics.h"

#include <cstdlib>

int TFont::Height() const
{
    // MulDiv rounding: halves away from zero.
    const qint64 num = qint64(Size) * PixelsPerInch;
    const qint64 h = (std::llabs(num) * 2 + 72) / 144;
    return int(num < 0 ? h : -h);
}

void TFont::SetHeight(int height)
{
    const qint64 num = qint64(-height) * 72;
    const qint64 s = (std::llabs(num) * 2 + PixelsPerInch) / (2 * PixelsPerInch);
    Size = int(num < 0 ? -s : s);
}
