/*
 * Draws a bevelled, captioned panel onto a canvas and offers its drawing steps as free functions.
 * A setter that really changes a value schedules a repaint through Change; paintEvent then wraps
 * the widget in a TCanvas and hands it to the virtual PaintTo. Painting runs from the outside in:
 * DrawFrame lays down the bevels and the border and returns the rectangle left over, which is
 * filled and then takes the caption. The helpers leave their pen and brush settings on the canvas,
 * so later drawing must set its own.
 */
#include "CustomPanel.h"

#include "rtl/Canvas.h"

#include <QPaintEvent>

TCustomPanel::TCustomPanel(QWidget *parent) : QWidget(parent)
{
    // The panel paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

TCustomPanel::~TCustomPanel() = default;

namespace {

// Assigning the value a field already has costs no repaint; the result tells whether anything
// changed.
template<typename T>
bool Change(QWidget *widget, T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    widget->update();
    return true;
}

} // namespace

void TCustomPanel::SetCaption(const QString &value) { Change(this, FCaption, value); }
void TCustomPanel::SetColor(TColor value) { Change(this, FColor, value); }
void TCustomPanel::SetBevelOuter(TBevelCut value) { Change(this, FBevelOuter, value); }
void TCustomPanel::SetBevelInner(TBevelCut value) { Change(this, FBevelInner, value); }
void TCustomPanel::SetBorderWidth(int value) { Change(this, FBorderWidth, value); }
void TCustomPanel::SetAlignment(TAlignment value) { Change(this, FAlignment, value); }
void TCustomPanel::SetVerticalAlignment(TVerticalAlignment value) { Change(this, FVerticalAlignment, value); }
void TCustomPanel::SetShowCaption(bool value) { Change(this, FShowCaption, value); }
void TCustomPanel::SetPadding(const TRect &value) { Change(this, FPadding, value); }

TFont CustomPanel::WidgetFont(const QWidget *Widget)
{
    const QFont &f = Widget->font();
    TFont result;
    result.Name = f.family();
    // A font set in pixels reports a point size of -1; the result then keeps the default size of
    // TFont.
    if (f.pointSize() > 0)
        result.Size = f.pointSize();
    const QColor c = Widget->palette().color(QPalette::WindowText);
    result.Color = RGB(c.red(), c.green(), c.blue());
    result.Style = (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
        (f.strikeOut() ? fsStrikeOut : 0);
    return result;
}

void CustomPanel::FillSolid(TCanvas *Canvas, const TRect &R, TColor Color)
{
    Canvas->Brush.Style = bsSolid;
    Canvas->Brush.Color = Color;
    Canvas->FillRect(R);
}

void CustomPanel::SolidLine(TCanvas *Canvas, TColor Color, int X1, int Y1, int X2, int Y2)
{
    Canvas->Pen.Style = psSolid;
    Canvas->Pen.Mode = pmCopy;
    Canvas->Pen.Color = Color;
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
}

void CustomPanel::DrawBevel(TCanvas *Canvas, TRect &Rect, TBevelCut Cut)
{
    if (Cut == bvNone)
        return;
    // bvSpace draws nothing but still takes its pixel from each side, whereas bvNone leaves the
    // rectangle untouched.
    if (Cut != bvSpace) {
        const TColor topLeft = Cut == bvRaised ? clBtnHighlight : clBtnShadow;
        const TColor bottomRight = Cut == bvRaised ? clBtnShadow : clBtnHighlight;
        Canvas->Pen.Style = psSolid;
        Canvas->Pen.Color = topLeft;
        Canvas->MoveTo(Rect.Left, Rect.Bottom - 1);
        Canvas->LineTo(Rect.Left, Rect.Top);
        Canvas->LineTo(Rect.Right - 1, Rect.Top);
        // Drawn second, so the top right and bottom left corners, which both strokes touch, end up
        // in this colour.
        Canvas->Pen.Color = bottomRight;
        Canvas->MoveTo(Rect.Right - 1, Rect.Top);
        Canvas->LineTo(Rect.Right - 1, Rect.Bottom - 1);
        Canvas->LineTo(Rect.Left - 1, Rect.Bottom - 1);
    }
    Rect.Inflate(-1, -1);
}

// For a panel of 100 by 40 with a raised outer bevel, a border of 3 and a lowered inner bevel, the
// rectangle goes from (0, 0, 100, 40) to (1, 1, 99, 39), then (4, 4, 96, 36), and (5, 5, 95, 35)
// is returned.
TRect TCustomPanel::DrawFrame(TCanvas *Canvas) const
{
    TRect r(0, 0, width(), height());
    CustomPanel::DrawBevel(Canvas, r, FBevelOuter);
    if (FBorderWidth > 0) {
        Canvas->Brush.Style = bsSolid;
        Canvas->Brush.Color = FColor;
        const int w = FBorderWidth;
        // The top and bottom strips take the full width and the side strips only the height
        // between them, so no corner is filled twice.
        Canvas->FillRect(TRect(r.Left, r.Top, r.Right, r.Top + w));
        Canvas->FillRect(TRect(r.Left, r.Bottom - w, r.Right, r.Bottom));
        Canvas->FillRect(TRect(r.Left, r.Top + w, r.Left + w, r.Bottom - w));
        Canvas->FillRect(TRect(r.Right - w, r.Top + w, r.Right, r.Bottom - w));
        r.Inflate(-w, -w);
    }
    CustomPanel::DrawBevel(Canvas, r, FBevelInner);
    return r;
}

void TCustomPanel::PaintTo(TCanvas *Canvas)
{
    TRect r = DrawFrame(Canvas);
    Canvas->Brush.Style = bsSolid;
    Canvas->Brush.Color = FColor;
    Canvas->FillRect(r);
    if (!FShowCaption || FCaption.isEmpty())
        return;
    Canvas->Font = PanelFont();
    // With a clear brush the text goes over the fill without a background box of its own.
    Canvas->Brush.Style = bsClear;
    // Vertical centring and bottom alignment only work together with DT_SINGLELINE; DT_NOPREFIX
    // shows an ampersand as it is instead of underlining the next letter.
    unsigned flags = DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS;
    flags |= FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    flags |= FVerticalAlignment == taVerticalCenter ? DT_VCENTER
        : FVerticalAlignment == taAlignBottom       ? DT_BOTTOM
                                                    : DT_TOP;
    Canvas->DrawText(FCaption, r, flags);
}

void TCustomPanel::paintEvent(QPaintEvent *)
{
    TCanvas canvas(this);
    PaintTo(&canvas);
}
