#pragma once

#include "PendralGlobal.h"

#include "SmartFramework.h"
#include "Types.h"
#include "ui/ImageList.h"

#include <QPointer>
#include <QString>
#include <QWidget>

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

    explicit TSmartButton(QWidget *AOwner = nullptr);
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
    void DrawSkinTexts(TCanvas *Canvas, const TSkinItem &Item, const TRect &TextArea, int APPI);
    void DrawPlain(TCanvas *Canvas, TSkinItem *Item, int APPI);
    int CurrentPPI() const;

    int FImageIndex = -1;
    QPointer<TCustomImageList> FImages;           // not owned
    QMetaObject::Connection FImageChangeLink;
    bool FIsClicked = false;                      // a click is being processed
    int FButtonState = bsNormal;
    TSkinItem *FSkinNormal = nullptr;             // items of the registry, not owned
    TSkinItem *FSkinHover = nullptr;
    TSkinItem *FSkinPressed = nullptr;
    TSkinItem *FSkinHint = nullptr;
    QString FSkinName = QStringLiteral("DEFAULT");
    int FIntend = 8;
    QString FCaption;
    QString FHint;
    bool FPressedOnButton = false;
};
