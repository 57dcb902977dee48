#include "rtl/Graphics.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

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

TColor ColorToRGB(TColor color)
{
    if (color == clNone || color == clDefault)
        return clBlack;
    if (!IsSystemColor(color))
        return TColor(unsigned(color) & 0x00FFFFFFu);

    // The roles of the platform's system colours in Qt's palette.
    const QPalette pal = QGuiApplication::palette();
    QColor c;
    switch (unsigned(color) & 0xFFu) {
    case 0: c = pal.color(QPalette::Button); break; // scroll bar
    case 1: c = pal.color(QPalette::Dark); break; // desktop
    case 2:
    case 27: c = pal.color(QPalette::Highlight); break; // active caption
    case 3:
    case 28: c = pal.color(QPalette::Mid); break; // inactive caption
    case 4:
    case 30: c = pal.color(QPalette::Window); break; // menu, menu bar
    case 5: c = pal.color(QPalette::Base); break; // window
    case 6: c = pal.color(QPalette::Shadow); break; // window frame
    case 7: c = pal.color(QPalette::WindowText); break; // menu text
    case 8: c = pal.color(QPalette::Text); break; // window text
    case 9: c = pal.color(QPalette::HighlightedText); break; // caption text
    case 10:
    case 11: c = pal.color(QPalette::Button); break; // borders
    case 12: c = pal.color(QPalette::Mid); break; // app work space
    case 13:
    case 29: c = pal.color(QPalette::Highlight); break;
    case 14: c = pal.color(QPalette::HighlightedText); break;
    case 15: c = pal.color(QPalette::Button); break; // button face
    case 16: c = pal.color(QPalette::Dark); break; // button shadow
    case 17: c = pal.color(QPalette::Disabled, QPalette::Text); break; // grey text
    case 18: c = pal.color(QPalette::ButtonText); break;
    case 19: c = pal.color(QPalette::Disabled, QPalette::WindowText); break; // inactive caption text
    case 20: c = pal.color(QPalette::Light); break; // button highlight
    case 21: c = pal.color(QPalette::Shadow); break; // 3D dark shadow
    case 22: c = pal.color(QPalette::Midlight); break; // 3D light
    case 23: c = pal.color(QPalette::ToolTipText); break;
    case 24: c = pal.color(QPalette::ToolTipBase); break;
    case 26: c = pal.color(QPalette::Link); break; // hot light
    default: c = pal.color(QPalette::Window); break;
    }
    return RGB(c.red(), c.green(), c.blue());
}

QColor ToQColor(TColor color)
{
    if (color == clNone)
        return QColor(0, 0, 0, 0);
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor &color)
{
    if (color.alpha() == 0)
        return clNone;
    return RGB(color.red(), color.green(), color.blue());
}

namespace {

struct TFontSubstitute
{
    const char *Asked;
    const char *Installed;
};

// Metric-compatible families where Debian has one (Liberation for Arial,
// Times New Roman and Courier New, Carlito for Calibri). Segoe UI has none:
// Liberation Sans is within a few per cent of its widths, where DejaVu Sans,
// fontconfig's choice, is about 14 % wider and breaks the columns the
// designs sized for it. Tahoma is not here: its metric-compatible font from
// fonts-wine is registered with the program under its own name.
// clang-format off
const TFontSubstitute kFontSubstitutes[] = {
    {"Segoe UI", "Liberation Sans"},
    {"Verdana", "DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Consolas", "DejaVu Sans Mono"},
    {"Calibri", "Carlito"},
};
// clang-format on

} // namespace

QString ResolveFontFamily(const QString &name)
{
    for (const TFontSubstitute &s : kFontSubstitutes)
        if (name.compare(QLatin1String(s.Asked), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.Installed);
    return name;
}

QStringList SubstitutedFontFamilies()
{
    QStringList names;
    for (const TFontSubstitute &s : kFontSubstitutes)
        names << QString::fromLatin1(s.Asked);
    return names;
}

QFont ToQFont(const TFont &font)
{
    QFont f(ResolveFontFamily(font.Name));
    f.setPixelSize(qMax(1, std::abs(font.Height())));
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    return f;
}
