/*
 * Intersects and unites two rectangles with exclusive right and bottom edges, and turns a result
 * without area into the all-zero rectangle.
 */
#include "rtl/Types.h"

#include <algorithm>

bool IntersectRect(TRect &dest, const TRect &a, const TRect &b)
{
    dest = TRect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom));
    if (dest.IsEmpty()) {
        dest = TRect();
        return false;
    }
    return true;
}

bool UnionRect(TRect &dest, const TRect &a, const TRect &b)
{
    // An empty operand is skipped, so its coordinates cannot stretch the union.
    if (a.IsEmpty())
        dest = b;
    else if (b.IsEmpty())
        dest = a;
    else
        dest = TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                     std::max(a.Bottom, b.Bottom));
    if (dest.IsEmpty()) {
        dest = TRect();
        return false;
    }
    return true;
}
