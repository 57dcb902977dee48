#pragma once

#include "PendralGlobal.h"

#include "SmartFramework.h"
#include "rtl/Imaging.h"
#include "rtl/Types.h"
#include "ui/CustomPanel.h"
#include "ui/ImageList.h"

#include <QPointer>
#include <QSplitter>
#include <QString>
#include <QWidget>

#include <functional>

class TCanvas;

class TSkinItem;

// A push button drawn from the skin items "<SkinName>_NORMAL",
// "<SkinName>_NORMALHINT", "<SkinName>_HOVER" and "<SkinName>_PRESSED" of the
// program-wide registry, with an optional picture from an image list and its
// hint as a second line under the caption.
class PENDRAL_EXPORT TSmartButton : public QWidget
{
    Q_OBJECT
public:
    enum TButtonState { bsNormal = 0, bsHover = 1, bsPressed = 2 };

    explicit TSmartButton(QWidget *owner = nullptr);
    ~TSmartButton() override;

    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TCustomImageList *Images() const { return FImages.data(); }
    void SetImages(TCustomImageList *value);
    const QString &SkinName() const { return FSkinName; }
    void SetSkinName(const QString &value);
    int Intend() const { return FIntend; }
    void SetIntend(int value);
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &value);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

    int ButtonState() const { return FButtonState; }

    // Paints the button as it looks now onto the canvas, over (0, 0, width,
    // height). The registry's items are only read.
    void PaintTo(TCanvas *Canvas);

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

    virtual void Click();

private:
    void LoadSkinItems();
    TSkinItem *StateItem() const;
    bool HasImage() const;
    void SetButtonState(int value);
    // Caption and hint of the skinned looks, laid out inside the text area.
    void DrawSkinTexts(TCanvas *Canvas, const TSkinItem &Item, const TRect &TextArea, int ppi);
    void DrawPlain(TCanvas *Canvas, TSkinItem *Item, int ppi);
    int CurrentPPI() const;

    int FImageIndex = -1;
    QPointer<TCustomImageList> FImages; // not owned
    QMetaObject::Connection FImageChangeLink;
    bool FIsClicked = false; // a click is being processed
    int FButtonState = bsNormal;
    TSkinItem *FSkinNormal = nullptr; // items of the registry, not owned
    TSkinItem *FSkinHover = nullptr;
    TSkinItem *FSkinPressed = nullptr;
    TSkinItem *FSkinHint = nullptr;
    QString FSkinName = QStringLiteral("DEFAULT");
    int FIntend = 8;
    QString FCaption;
    QString FHint;
    bool FPressedOnButton = false;
};

enum TPanelStyle {
    tpsClassic,
    tps2003,
    tps2008,
    tpsVISTA,
    tpsFuture,
    tps2009,
    tps2009Ex,
    tpsCategoryPage,
    tps2010Yellow,
    tps2010Blue,
    tps2010Red,
    tpsDEFAULT,
    tpsDEFAULTEX,
    tpsMetro,
    tpsMetroEx,
    tpsKVGreen,
};

using TOnPaintEvent = std::function<void(QObject *Sender, TCanvas *Canvas, const TRect &Rect)>;

// Settings of every panel in the program; the program never changes them.
// ImagePnls_UIX switches some styles to a flat look; the two global styles
// stand for tpsDEFAULT and tpsDEFAULTEX.
extern PENDRAL_EXPORT bool ImagePnls_UIX;
extern PENDRAL_EXPORT TPanelStyle GlobalPanelStyle;
extern PENDRAL_EXPORT TPanelStyle GlobalPanelStyleEx;

// A panel whose background is its bitmap, tiled from top to bottom; the
// bitmap is expected to be at least as wide as the panel.
class PENDRAL_EXPORT TImagePnl : public TCustomPanel
{
    Q_OBJECT
public:
    explicit TImagePnl(QWidget *owner = nullptr);
    ~TImagePnl() override;

    const TBitmap &Bitmap() const { return FBitmap; }
    // Copies the picture.
    void SetBitmap(const TBitmap &value);

    void PaintTo(TCanvas *Canvas) override;

private:
    TBitmap FBitmap;
};

// The title panel of the program's dialogs and pages: a background by
// style (gradients, flat colours, tiles) or from a skin item of the
// registry, a caption with an optional description line below it, indents
// and word wrap.
class PENDRAL_EXPORT TImagePnlEx : public TCustomPanel
{
    Q_OBJECT
public:
    explicit TImagePnlEx(QWidget *owner = nullptr);
    ~TImagePnlEx() override;

    int Intend() const { return FIntend; }
    void SetIntend(int value);
    int IntendRight() const { return FIntendRight; }
    void SetIntendRight(int value);
    const TBitmap &Bitmap() const { return FBitmap; }
    void SetBitmap(const TBitmap &value);
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &value);
    TPanelStyle Style() const { return FStyle; }
    // tpsCategoryPage also takes the parent's font and drops the outer bevel.
    void SetStyle(TPanelStyle value);
    bool WrapText() const { return FWrapText; }
    void SetWrapText(bool value);
    const QString &SkinItemName() const { return FSkinItemName; }
    void SetSkinItemName(const QString &value);

    // Style with the two default styles replaced by the global ones.
    TPanelStyle EffectiveStyle() const;
    // Where child controls go: the client rectangle, well inside the frame
    // for a flat category page.
    TRect ContentRect() const;

    void PaintTo(TCanvas *Canvas) override;

    TOnPaintEvent OnAfterPaint;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void DrawClassicCaption(TCanvas *Canvas, const TRect &R, int ppi);
    void DrawCenteredCaption(TCanvas *Canvas, const TRect &R, int ppi);
    void DrawPaddedText(TCanvas *Canvas, const TRect &R, int ppi);
    void DrawTitleWithDescription(TCanvas *Canvas, TPanelStyle style, int ppi);
    void UpdateContentMargins();

    int FIntend = 10;
    int FIntendRight = 10;
    TBitmap FBitmap;
    QString FDescription;
    TPanelStyle FStyle = tpsClassic;
    bool FWrapText = false;
    QString FSkinItemName;
};

enum TBevelEdge { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8 };
using TBevelEdges = int; // a set of TBevelEdge flags

// A splitter whose handle has etched edges on the chosen sides.
class PENDRAL_EXPORT TSmartSplitter : public QSplitter
{
    Q_OBJECT
public:
    explicit TSmartSplitter(Qt::Orientation orientation, QWidget *owner = nullptr);
    ~TSmartSplitter() override;

    TBevelEdges BevelEdges() const { return FBevelEdges; }
    void SetBevelEdges(TBevelEdges value);

    // The etched edges over a handle of the given size.
    void PaintHandle(TCanvas *Canvas, const TRect &ClientRect) const;

protected:
    QSplitterHandle *createHandle() override;

private:
    TBevelEdges FBevelEdges = beLeft | beTop | beRight | beBottom;
};

// A panel through which its parent shows: it paints nothing of its own.
class PENDRAL_EXPORT TTransparentPanel : public TCustomPanel
{
    Q_OBJECT
public:
    explicit TTransparentPanel(QWidget *owner = nullptr);
    void PaintTo(TCanvas *Canvas) override;
};

// A borderless white panel that holds other controls.
class PENDRAL_EXPORT TContainerPanel : public TCustomPanel
{
    Q_OBJECT
public:
    explicit TContainerPanel(QWidget *owner = nullptr);
    void PaintTo(TCanvas *Canvas) override;
};

// A panel that shows a focus frame while it has the focus or is selected.
class PENDRAL_EXPORT TKVFocusPanel : public TCustomPanel
{
    Q_OBJECT
public:
    explicit TKVFocusPanel(QWidget *owner = nullptr);

    bool Selected() const { return FSelected; }
    void SetSelected(bool value);
    // Whether the frame shows now.
    bool FrameShown() const { return FSelected || hasFocus(); }

    void PaintTo(TCanvas *Canvas) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool FSelected = false;
};
