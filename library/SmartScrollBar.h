#pragma once

#include "PendralGlobal.h"

#include "rtl/Graphics.h"

#include <functional>

class QAbstractScrollArea;
class QScrollBar;

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };

// Scroll codes as the window system sends them with a scroll message.
enum TScrollCode {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8
};

// The scroll code of a QAbstractSlider action, -1 for none; a moving slider
// tracks while it is held down.
PENDRAL_EXPORT int ScrollCodeOfSliderAction(int action, bool sliderDown);

// Hands a slider action of a system scroll bar to the model as a scroll
// code and thumb position through `scroll`. The bar would apply its own step
// after the action's signal, so it is put where the model then stands
// (`modelPosition`), except for a thumb the user is dragging.
PENDRAL_EXPORT void ApplySliderAction(QScrollBar *bar, int action,
                                      const std::function<void(int code, int thumbPos)> &scroll,
                                      const std::function<int()> &modelPosition);

// What a scroll bar needs of the window whose contents it scrolls. The grid
// and the drawing editors implement it; tests implement it with a fake.
class PENDRAL_EXPORT TScrollBarHost
{
public:
    virtual ~TScrollBarHost();

    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // 1 when the window has a border or sizing frame, else 0.
    virtual int BorderWidth() const = 0;
    // Thickness of the window system's bar of the given kind.
    virtual int SystemScrollBarSize(TScrollBarKind kind) const = 0;
    // Whether the window currently shows its system bar of the given kind.
    virtual bool SystemScrollBarShown(TScrollBarKind kind) const = 0;
    // The window system's bar of the given kind; none while the window has no bars.
    virtual QScrollBar *SystemScrollBar(TScrollBarKind kind) const = 0;
    // Shows or hides the window system's bar; the bar is shown exactly while
    // its page does not cover its whole range.
    virtual void ShowSystemScrollBar(TScrollBarKind kind, bool show) = 0;
    // True while the window is being read from a stored form.
    virtual bool IsReading() const { return false; }
    virtual bool UseRightToLeftScrollBar() const { return false; }
    // Moves the contents (and child windows) by the given pixels.
    virtual void ScrollContents(int dx, int dy) = 0;
    // Asks the window to refresh both of its scroll bars.
    virtual void UpdateScrollBars() = 0;
    // Paints the window at once (used between smooth scroll steps).
    virtual void RepaintNow() = 0;
};

// The state behind one scroll bar of a window: position, content range and
// steps; it clamps the position, scrolls the window's contents when the
// position changes, turns scroll codes into positions (optionally in smooth
// steps) and pushes range, page and position to the window system's bar.
class PENDRAL_EXPORT TCustomScrollBar
{
public:
    TCustomScrollBar(TScrollBarHost *control, TScrollBarKind kind);
    virtual ~TCustomScrollBar();

    TCustomScrollBar(const TCustomScrollBar &) = delete;
    TCustomScrollBar &operator=(const TCustomScrollBar &) = delete;

    void Assign(const TCustomScrollBar &Source);

    void ChangeBiDiPosition();
    bool IsScrollBarVisible() const;
    int ControlSize(bool ControlSB, bool AssumeSB) const;
    bool NeedsScrollBarVisible() const;
    void ScrollMessage(int ScrollCode, int ThumbPos);
    void Update(bool ControlSB, bool AssumeSB);

    TScrollBarHost *Control() const { return FControl; }
    TScrollBarKind Kind() const { return FKind; }

    int ButtonSize() const { return FButtonSize; }
    void SetButtonSize(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int Value);
    int PageIncrement() const { return FPageIncrement; }
    int Margin() const { return FMargin; }
    void SetMargin(int Value) { FMargin = qint16(Value); }
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    int Range() const { return FRange; }
    void SetRange(int Value);
    int CalcRange() const { return FCalcRange; }
    bool Scaled() const { return FScaled; }
    int ScrollPos() const { return GetScrollPos(); }
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value) { FSmooth = Value; }
    int Delay() const { return FDelay; }
    void SetDelay(int Value) { FDelay = Value; }
    int Size() const { return FSize; }
    void SetSize(int Value);
    TScrollBarStyle Style() const { return FStyle; }
    void SetStyle(TScrollBarStyle Value);
    int ThumbSize() const { return FThumbSize; }
    void SetThumbSize(int Value);
    bool Tracking() const { return FTracking; }
    void SetTracking(bool Value) { FTracking = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int PageDiv() const { return FPageDiv; }
    int LineDiv() const { return FLineDiv; }
    bool UpdateNeeded() const { return FUpdateNeeded; }

    bool IsIncrementStored() const { return !FSmooth; }

protected:
    void DoSetRange(int Value);
    int GetScrollPos() const;

private:
    void ScrollSmooth(int Code);
    void MoveBy(int Delta);
    void ApplyLook(QScrollBar *Bar) const;
    void PushPositionToBar();
    void RequestUpdate();

    TScrollBarHost *FControl;
    qint16 FIncrement = 8;
    qint16 FPageIncrement = 80;
    int FPosition = 0;
    int FRange = 0;
    int FCalcRange = 0;
    TScrollBarKind FKind;
    qint16 FMargin = 0;
    bool FVisible = true;
    bool FTracking = false;
    bool FScaled = false;
    bool FSmooth = false;
    int FDelay = 10;
    int FButtonSize = 0;
    TColor FColor = clBtnHighlight;
    bool FParentColor = true;
    int FSize = 0;
    TScrollBarStyle FStyle = ssRegular;
    int FThumbSize = 0;
    int FPageDiv = 12;
    int FLineDiv = 4;
    bool FUpdateNeeded = true;
};

// The window-system side of the two bars of a scroll area: its viewport is
// the client area, and its own bars are shown while their page does not
// cover their range. The control that scrolls keeps the two bar models and
// says how to repaint.
class PENDRAL_EXPORT TScrollAreaBarHost : public TScrollBarHost
{
public:
    explicit TScrollAreaBarHost(QAbstractScrollArea *area) : FArea(area) {}

    int ClientWidth() const override;
    int ClientHeight() const override;
    int BorderWidth() const override;
    int SystemScrollBarSize(TScrollBarKind kind) const override;
    bool SystemScrollBarShown(TScrollBarKind kind) const override;
    QScrollBar *SystemScrollBar(TScrollBarKind kind) const override;
    void ShowSystemScrollBar(TScrollBarKind kind, bool show) override;
    // Moves the pixels and the child windows with the contents.
    void ScrollContents(int dx, int dy) override;

protected:
    // Brings both bars up to date: the one that must show first, so that the
    // other measures the client area that is really left. Showing a bar
    // resizes the client area, whose handler may ask again; such a request
    // is served by another round, not dropped.
    void UpdateBars(TCustomScrollBar *horz, TCustomScrollBar *vert);

private:
    QAbstractScrollArea *FArea;
    bool FUpdating = false;
    bool FPending = false;
};
