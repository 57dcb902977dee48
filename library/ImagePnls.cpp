#include "ImagePnls.h"

#include "Canvas.h"
#include "KVMath.h"
#include "SmartGraphics.h"
#include "ui/ImageList.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScopeGuard>

#include <memory>

namespace {

const QString SmartButtonSkin11 = QStringLiteral("Kestrane.SmartButton.11.Default");
const QString DefaultSkin = QStringLiteral("DEFAULT");

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

TFont FontOf(const QWidget *widget)
{
    const QFont &f = widget->font();
    TFont font;
    font.Name = f.family();
    if (f.pointSize() > 0)
        font.Size = f.pointSize();
    const QColor c = widget->palette().color(QPalette::WindowText);
    font.Color = RGB(c.red(), c.green(), c.blue());
    font.Style = (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
                 (f.strikeOut() ? fsStrikeOut : 0);
    return font;
}

} // namespace

TSmartButton::TSmartButton(QWidget *AOwner) : QWidget(AOwner)
{
    setFocusPolicy(Qt::NoFocus);
    // The skin covers the whole button; nothing is erased beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
    resize(75, 25);
}

TSmartButton::~TSmartButton()
{
    QObject::disconnect(FImageChangeLink);
}

void TSmartButton::SetImageIndex(int value)
{
    if (FImageIndex == value)
        return;
    FImageIndex = value;
    update();
}

void TSmartButton::SetImages(TCustomImageList *value)
{
    if (FImages == value)
        return;
    QObject::disconnect(FImageChangeLink);
    FImages = value;
    if (value)
        FImageChangeLink = connect(value, &TCustomImageList::Changed, this, [this] { update(); });
    update();
}

void TSmartButton::SetSkinName(const QString &value)
{
    if (FSkinName == value)
        return;
    FSkinName = value;
    update();
}

void TSmartButton::SetIntend(int value)
{
    if (FIntend == value)
        return;
    FIntend = value;
    update();
}

void TSmartButton::SetCaption(const QString &value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    update();
}

void TSmartButton::SetHint(const QString &value)
{
    if (FHint == value)
        return;
    FHint = value;
    update();
}

int TSmartButton::CurrentPPI() const
{
    // Widgets count as 96 dpi: Qt scales them to the screen itself.
    return 96;
}

void TSmartButton::LoadSkinItems()
{
    TSkinItemList &items = SmartGraphics::SkinItems();
    FSkinNormal = items.TryLoad(FSkinName + QStringLiteral("_NORMAL"));
    FSkinHint = items.TryLoad(FSkinName + QStringLiteral("_NORMALHINT"));
    FSkinHover = items.TryLoad(FSkinName + QStringLiteral("_HOVER"));
    FSkinPressed = items.TryLoad(FSkinName + QStringLiteral("_PRESSED"));
}

TSkinItem *TSmartButton::StateItem() const
{
    switch (FButtonState) {
    case bsHover:
        return FSkinHover;
    case bsPressed:
        return FSkinPressed;
    default:
        return FSkinNormal;
    }
}

bool TSmartButton::HasImage() const
{
    return FImages && FImageIndex >= 0;
}

void TSmartButton::paintEvent(QPaintEvent *)
{
    TCanvas canvas(this);
    PaintTo(&canvas);
}

void TSmartButton::PaintTo(TCanvas *Canvas)
{
    // Items are looked up afresh each time: the skin file may have been
    // reloaded since the last painting.
    LoadSkinItems();
    const int ppi = CurrentPPI();
    const TRect client(0, 0, width(), height());
    TSkinItem *registryItem = StateItem();
    const bool skin11 = SameName(FSkinName, SmartButtonSkin11);
    if (!registryItem || !(skin11 || SameName(FSkinName, DefaultSkin))) {
        DrawPlain(Canvas, registryItem, ppi);
        return;
    }

    // Painting works on a copy: the registry's item is shared by every
    // button of that skin and must come out of a painting as it went in.
    TSkinItem item;
    item.Assign(*registryItem);
    item.SkinDraw(Canvas, client, ppi);

    TRect textArea = client;
    if (HasImage()) {
        const int w = FImages->Width();
        const int h = FImages->Height();
        const int sw = MulDiv(w, ppi, 96);
        const int sh = MulDiv(h, ppi, 96);
        if (skin11) {
            FImages->Draw(Canvas, MulDiv(item.Padding().Left, ppi, 96), MulDiv((client.Height() - h) / 2, ppi, 96),
                          FImageIndex, sw, sh);
            textArea.Left += MulDiv(w + item.Padding().Left, ppi, 96);
        } else {
            FImages->Draw(Canvas, client.Right - MulDiv(w + item.Padding().Right, ppi, 96),
                          MulDiv(item.Padding().Top, ppi, 96), FImageIndex, sw, sh);
            textArea.Right -= MulDiv(w + FIntend, ppi, 96);
        }
    }
    DrawSkinTexts(Canvas, item, textArea, ppi);
}

void TSmartButton::DrawSkinTexts(TCanvas *Canvas, const TSkinItem &Item, const TRect &TextArea, int APPI)
{
    std::unique_ptr<TSkinItem> hint;
    if (FSkinHint) {
        hint = std::make_unique<TSkinItem>();
        hint->Assign(*FSkinHint);
    }
    const TRect &pad = Item.Padding();
    const int e = Item.SkinCalcTextEx(Canvas, TextArea, FCaption, taLeftJustify, taAlignTop, false, APPI);
    const int f = hint ? hint->SkinCalcTextEx(Canvas, TextArea, FHint, taLeftJustify, taAlignTop, true, APPI) : 0;
    int m = (TextArea.Bottom - e - f) / 2;
    if (m < pad.Top)
        m = pad.Top + pad.Bottom;
    const TRect captionRect(TextArea.Left, m - pad.Top, TextArea.Right, e + m + pad.Bottom);
    Item.SkinDrawTextEx(Canvas, captionRect, FCaption, taLeftJustify, taAlignTop, false, APPI);
    if (!hint)
        return;
    const TRect &hpad = hint->Padding();
    const TRect hintRect(TextArea.Left, captionRect.Bottom - hpad.Top - hpad.Bottom, TextArea.Right,
                         TextArea.Bottom - hpad.Bottom);
    hint->SkinDrawTextEx(Canvas, hintRect, FHint, taLeftJustify, taAlignTop, true, APPI);
}

void TSmartButton::DrawPlain(TCanvas *Canvas, TSkinItem *Item, int APPI)
{
    const TRect client(0, 0, width(), height());
    if (Item && !FSkinName.isEmpty()) {
        // This look wants wider margins than the skin file gives; they go
        // onto a copy so that other users of the item keep theirs.
        TSkinItem item;
        item.Assign(*Item);
        item.SetMargins(10, 10, 10, 10);
        item.SkinDraw(Canvas, client, APPI);
    }
    const int intend = MulDiv(FIntend, APPI, 96);
    TRect r = client;
    r.Inflate(-intend, -intend);
    if (HasImage()) {
        // The picture sits at the left, the caption starts after it.
        const int w = MulDiv(FImages->Width(), APPI, 96);
        const int h = MulDiv(FImages->Height(), APPI, 96);
        FImages->Draw(Canvas, r.Left, client.Top + (client.Height() - h) / 2, FImageIndex, w, h);
        r.Left = client.Left + intend + MulDiv(FImages->Width() + FIntend, APPI, 96);
    }
    Canvas->Font = FontOf(this);
    SmartGraphics::NormalizeFontSize(Canvas->Font, APPI);
    Canvas->Brush.Style = bsClear;
    TRect captionRect = r;
    Canvas->DrawText(FCaption, captionRect, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_END_ELLIPSIS);
    if (FHint.isEmpty())
        return;
    const int lineHeight = Canvas->TextHeight(QStringLiteral("Wy"));
    Canvas->Font.Color = clGray;
    TRect hintRect = r;
    hintRect.Top += lineHeight + lineHeight / 3;
    Canvas->DrawText(FHint, hintRect, DT_WORDBREAK | DT_EDITCONTROL | DT_EXTERNALLEADING | DT_END_ELLIPSIS);
}

void TSmartButton::SetButtonState(int value)
{
    FButtonState = value;
    update();
}

void TSmartButton::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        FPressedOnButton = rect().contains(event->position().toPoint());
    if (OnClick)
        SetButtonState(bsPressed);
}

void TSmartButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (OnClick)
        SetButtonState(bsHover);
}

void TSmartButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (OnClick && !FIsClicked)
        SetButtonState(bsNormal);
}

void TSmartButton::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (OnClick)
        SetButtonState(bsHover);
    if (event->button() != Qt::LeftButton || FIsClicked)
        return;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    const bool pressedHere = FPressedOnButton;
    FPressedOnButton = false;
    const QPoint pos = event->position().toPoint();
    if (pressedHere && rect().contains(pos)) {
        FIsClicked = true;
        const auto clearGuard = qScopeGuard([this] { FIsClicked = false; });
        Click();
    }
    // The handler may have run a dialog meanwhile: ask where the cursor is now.
    SetButtonState(rect().contains(mapFromGlobal(QCursor::pos())) ? bsHover : bsNormal);
}

void TSmartButton::Click()
{
    if (OnClick)
        OnClick(this);
}
