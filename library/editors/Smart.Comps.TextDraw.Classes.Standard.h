#pragma once

#include "PendralGlobal.h"

#include "SmartScrollBar.h"
#include "rtl/Graphics.h"
#include "rtl/Types.h"

#include <QAbstractScrollArea>

#include <memory>

class TCanvas;
class TParagraphList;
class TTextRenderer;

// A scrollable control that lays out and draws a text of paragraphs. The
// layout runs whenever the text is invalidated and before it is painted;
// painting only draws what the last layout placed.
class PENDRAL_EXPORT TCustomTextDraw : public QAbstractScrollArea, public TScrollAreaBarHost
{
    Q_OBJECT
public:
    explicit TCustomTextDraw(QWidget *owner = nullptr);
    ~TCustomTextDraw() override;

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TCustomScrollBar &HorzScrollBar() { return *FHorzScrollBar; }
    TCustomScrollBar &VertScrollBar() { return *FVertScrollBar; }
    void SetHorzScrollBar(const TCustomScrollBar &value) { FHorzScrollBar->Assign(value); }
    void SetVertScrollBar(const TCustomScrollBar &value) { FVertScrollBar->Assign(value); }
    // The ground the text is drawn on.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    int Zoom() const { return FZoom; }
    // Stored and redrawn; the layout does not scale with it.
    void SetZoom(int value);
    // 100 / Zoom, between 0.1 and 200; a Zoom of 0 or less becomes 5 first.
    double ZoomFactor();
    TParagraphList &Paragraphs();
    TTextRenderer &TextRenderer() { return *FTextRenderer; }

    virtual bool AutoScrollEnabled() { return true; }

    void BeginUpdate() { ++FInvalidateLevel; }
    void EndUpdate();
    // Lays the text out again and redraws it, unless an update runs.
    void Invalidate();
    // Lays the text out in the client area at the scroll positions and sets
    // the scroll ranges to the text's size.
    void UpdateLayout();
    // Measures and places the text only.
    void FormatText();
    // Draws the text as the last layout placed it.
    virtual void PaintTo(TCanvas *canvas);
    int PixelsPerInch() const;

    // Scroll bar host
    int ClientWidth() const override;
    int ClientHeight() const override;
    void ScrollContents(int dx, int dy) override;
    void UpdateScrollBars() override;
    void RepaintNow() override;

    // A scroll message of the window's own bar of the kind.
    void ScrollMessage(TScrollBarKind kind, int scrollCode, int thumbPos);

protected:
    virtual void Resizing(Qt::WindowState state) { Q_UNUSED(state); }
    // After every layout; the caller is never the painting.
    virtual void LayoutDone() {}
    void RecalcRange();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void BarAction(TScrollBarKind kind, int action);

    int FInvalidateLevel = 0;
    int FAutoRangeCount = 0;
    bool FUpdatingScrollBars = false;
    std::unique_ptr<TCustomScrollBar> FVertScrollBar;
    std::unique_ptr<TCustomScrollBar> FHorzScrollBar;
    TBorderStyle FBorderStyle = bsSingle;
    int FZoom = 100;
    TPoint FPanPoint;
    TColor FColor = clWindow;
    std::unique_ptr<TTextRenderer> FTextRenderer;
    std::unique_ptr<TCanvas> FMeasureCanvas;
    bool FLayingOut = false;
    bool FAfterPaintPending = false;
};

// The text-draw control as the program places it.
class PENDRAL_EXPORT TSmartTextDraw : public TCustomTextDraw
{
    Q_OBJECT
public:
    using TCustomTextDraw::TCustomTextDraw;
};
