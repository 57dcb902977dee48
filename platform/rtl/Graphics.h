#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/Types.h"

#include <QString>
#include <QStringList>

#include <functional>

class QColor;
class QFont;

// Colour constants of the platform (0x00BBGGRR).
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: high byte 0xFF, low byte the system colour index.
constexpr TColor SystemColor(int index) { return TColor(0xFF000000u | unsigned(index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int; // a set of TFontStyle flags

// A font as the callers describe it: the family name they asked for (resolved
// to an installed substitute only when drawn), size in points, colour, style.
class KVPLATFORM_EXPORT TFont
{
public:
    QString Name = QStringLiteral("Segoe UI");
    int Size = 9; // points
    TColor Color = clWindowText;
    TFontStyles Style = 0;
    int PixelsPerInch = 96; // the resolution Height refers to
    // Direction of the text in tenths of a degree, counter-clockwise from
    // the horizontal; each line turns about its top-left corner.
    int Orientation = 0;

    // Height in pixels at PixelsPerInch; negative as the platform keeps it.
    int Height() const;
    void SetHeight(int height);
    bool operator==(const TFont &) const = default;
    void Assign(const TFont &other) { *this = other; }
};

// Pen modes and styles in the platform's ordinal order; they are stored by ordinal.
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };

class KVPLATFORM_EXPORT TPen
{
public:
    TColor Color = clBlack;
    TPenMode Mode = pmCopy;
    TPenStyle Style = psSolid;
    int Width = 1;
    bool operator==(const TPen &) const = default;
    void Assign(const TPen &other) { *this = other; }
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class KVPLATFORM_EXPORT TBrush
{
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool operator==(const TBrush &) const = default;
    void Assign(const TBrush &other) { *this = other; }
};

// Colour parts and composition in the platform's byte order.
constexpr TColor RGB(int r, int g, int b)
{
    return TColor((unsigned(r) & 0xFF) | ((unsigned(g) & 0xFF) << 8) | ((unsigned(b) & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) { return int(unsigned(c) & 0xFF); }
constexpr int GetGValue(TColor c) { return int((unsigned(c) >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return int((unsigned(c) >> 16) & 0xFF); }
constexpr bool IsSystemColor(TColor c) { return (unsigned(c) & 0xFF000000u) == 0xFF000000u; }

// A system colour becomes the application palette's colour for its role;
// any other value keeps its low three bytes. clNone and clDefault give black.
KVPLATFORM_EXPORT TColor ColorToRGB(TColor color);
// The colour as Qt draws it; clNone is fully transparent.
KVPLATFORM_EXPORT QColor ToQColor(TColor color);
KVPLATFORM_EXPORT TColor FromQColor(const QColor &color);

// The families the system asks for ("Segoe UI", "Arial", ...) are not
// installed here; each maps to the metric-compatible or closest free family.
// A family that is installed, or unknown, is kept as it is and left to Qt's
// font substitutions and fontconfig.
KVPLATFORM_EXPORT QString ResolveFontFamily(const QString &name);
// The families ResolveFontFamily maps to another.
KVPLATFORM_EXPORT QStringList SubstitutedFontFamilies();
// The font at the pixel height it has at its own PixelsPerInch, so that the
// drawn size never depends on the resolution Qt guesses for a device.
KVPLATFORM_EXPORT QFont ToQFont(const TFont &font);

// Text alignments of the class library.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };

// The border of a control: none, or a single (sunken) frame.
enum TBorderStyle { bsNone, bsSingle };
