#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/Graphics.h"
#include "rtl/Types.h"

#include <QString>
#include <QWidget>

class TCanvas;

namespace CustomPanel {
// The widget's font as a canvas takes it, in the palette's text colour.
KVPLATFORM_EXPORT TFont WidgetFont(const QWidget *Widget);
} // namespace CustomPanel

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// The class library's panel: a bevelled frame with a border of its own
// colour, a background colour and a caption. Painting goes through PaintTo,
// so that a recording canvas sees what the panel draws.
class KVPLATFORM_EXPORT TCustomPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomPanel(QWidget *parent = nullptr);
    ~TCustomPanel() override;

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool value);
    // Insets of the caption text, at 96 dpi.
    const TRect &Padding() const { return FPadding; }
    void SetPadding(const TRect &value);

    TFont PanelFont() const { return CustomPanel::WidgetFont(this); }
    // Paints the panel as it looks now over (0, 0, width, height).
    virtual void PaintTo(TCanvas *Canvas);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Outer bevel, border and inner bevel, each shrinking the rectangle;
    // returns what remains inside them.
    TRect DrawFrame(TCanvas *Canvas) const;

private:
    QString FCaption;
    TColor FColor = clBtnFace;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBorderWidth = 0;
    TAlignment FAlignment = taCenter;
    TVerticalAlignment FVerticalAlignment = taVerticalCenter;
    bool FShowCaption = true;
    TRect FPadding;
};

namespace CustomPanel {

// One bevel along the rectangle's edges, shrinking it by one pixel; a
// raised bevel is light at the top left, a lowered one at the bottom right.
KVPLATFORM_EXPORT void DrawBevel(TCanvas *Canvas, TRect &Rect, TBevelCut Cut);
// The rectangle filled in a solid brush of the colour.
KVPLATFORM_EXPORT void FillSolid(TCanvas *Canvas, const TRect &R, TColor Color);
// A solid line in the colour, copied onto what is there.
KVPLATFORM_EXPORT void SolidLine(TCanvas *Canvas, TColor Color, int X1, int Y1, int X2, int Y2);

} // namespace CustomPanel
