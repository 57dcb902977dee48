#pragma once

#include "KVPlatformGlobal.h"

#include <QPoint>
#include <QRect>
#include <QtGlobal>

// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;
using TDate = double;
using TTime = double;

// 0x00BBGGRR; system colours carry 0xFF in the high byte, clNone is 0x1FFFFFFF.
using TColor = qint32;

struct TPoint
{
    int X = 0;
    int Y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(int x, int y) : X(x), Y(y) {}
    constexpr bool operator==(const TPoint &) const = default;
    QPoint toQPoint() const { return QPoint(X, Y); }
};

struct TSize
{
    int cx = 0;
    int cy = 0;
    constexpr bool operator==(const TSize &) const = default;
};

// A rectangle with exclusive Right and Bottom edges, as the platform keeps it.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr bool operator==(const TRect &) const = default;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr TPoint TopLeft() const { return TPoint(Left, Top); }
    constexpr TPoint BottomRight() const { return TPoint(Right, Bottom); }
    constexpr bool Contains(const TPoint &p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    void Offset(int dx, int dy)
    {
        Left += dx;
        Right += dx;
        Top += dy;
        Bottom += dy;
    }
    void Inflate(int dx, int dy)
    {
        Left -= dx;
        Right += dx;
        Top -= dy;
        Bottom += dy;
    }

    // QRect keeps an inclusive right edge; these convert between the two.
    QRect toQRect() const { return QRect(Left, Top, Width(), Height()); }
    static TRect fromQRect(const QRect &r)
    {
        return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
};

constexpr TPoint Point(int x, int y) { return TPoint(x, y); }
constexpr TRect Rect(int l, int t, int r, int b) { return TRect(l, t, r, b); }
constexpr TRect Bounds(int l, int t, int w, int h) { return TRect(l, t, l + w, t + h); }

// Both return false and an empty result when the rectangles do not overlap.
KVPLATFORM_EXPORT bool IntersectRect(TRect &dest, const TRect &a, const TRect &b);
KVPLATFORM_EXPORT bool UnionRect(TRect &dest, const TRect &a, const TRect &b);
