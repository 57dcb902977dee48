/*
 * Paints the program's skinned button, its title and background panels and the splitter handle
 * through TCanvas, and turns Qt mouse events into button states and clicks. The setters store a
 * value and ask for a repaint; painting then works everything out again from the fields, so no
 * layout is kept between paintings. The button picks a registry item by its state and uses one of
 * two skinned layouts or a plain one. TImagePnlEx resolves its style first, paints the background
 * for it and hands the text to one of four helpers. Those helpers measure with the font on the
 * canvas, so the font must be set before the text is measured.
 */
#include "ImagePnls.h"

#include "SmartGraphics.h"
#include "rtl/Canvas.h"
#include "rtl/KVMath.h"
#include "ui/CustomPanel.h"
#include "ui/ImageList.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace {

// The two skin names PaintTo has a skinned layout for; with other names the button goes through
// DrawPlain.
const QString SmartButtonSkin11 = QStringLiteral("Kestrane.SmartButton.11.Default");
const QString DefaultSkin = QStringLiteral("DEFAULT");

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

TSmartButton::TSmartButton(QWidget *owner) : QWidget(owner)
{
    // Clicking does not take the focus from the control being edited. SetTabStop(true) replaces
    // this policy.
    setFocusPolicy(Qt::NoFocus);
    // The skin covers the whole button; nothing is erased beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
    resize(75, 25);
}

// The image list is not owned and may outlive the button, so the link to it is ended here.
// Disconnecting a link that was never made does nothing.
TSmartButton::~TSmartButton() { QObject::disconnect(FImageChangeLink); }

// A negative index means no picture, whatever list is set; see HasImage.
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
    // The old link has to go before a new one is stored over it, or changes in the former list
    // would go on repainting this button. With a null list the button is simply left without a
    // link.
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

// Refreshes the four item pointers from the skin name and a suffix, so "DEFAULT" looks up
// "DEFAULT_NORMAL" and so on. A null pointer stands for an item that is not there, and the
// painting code tests for it. The pointers are borrowed from the registry and should not be relied
// on beyond the painting that loaded them.
void TSmartButton::LoadSkinItems()
{
    TSkinItemList &items = SmartGraphics::SkinItems();
    FSkinNormal = items.TryLoad(FSkinName + QStringLiteral("_NORMAL"));
    FSkinHint = items.TryLoad(FSkinName + QStringLiteral("_NORMALHINT"));
    FSkinHover = items.TryLoad(FSkinName + QStringLiteral("_HOVER"));
    FSkinPressed = items.TryLoad(FSkinName + QStringLiteral("_PRESSED"));
}

// There is no falling back from one state to another: if the hover item is missing, the result is
// null while hovering and PaintTo draws the plain look without a background.
TSkinItem *TSmartButton::StateItem() const
{
    switch (FButtonState) {
    case bsHover: return FSkinHover;
    case bsPressed: return FSkinPressed;
    default: return FSkinNormal;
    }
}

// FImages is a QPointer, so it reads as null once the list has been destroyed and the picture is
// then left out.
bool TSmartButton::HasImage() const { return FImages && FImageIndex >= 0; }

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
    // The skinned layouts need both an item for the current state and one of the two known skin
    // names. In the other cases DrawPlain takes over, and its item may be null.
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
        // The first skin puts the picture at the left, centred in height, and moves the start of
        // the text past it: a 16 pixel picture with a left padding of 5 is drawn at 5 and the text
        // area starts at 21. The other skin puts the picture at the top right and shortens the
        // text area from that side.
        if (skin11) {
            FImages->Draw(Canvas, MulDiv(item.Padding().Left, ppi, 96), MulDiv((client.Height() - h) / 2, ppi, 96),
                          FImageIndex, sw, sh);
            textArea.Left += MulDiv(w + item.Padding().Left, ppi, 96);
        } else {
            FImages->Draw(Canvas, client.Right - MulDiv(w + item.Padding().Right, ppi, 96),
                          MulDiv(item.Padding().Top, ppi, 96), FImageIndex, sw, sh);
            // Uses the button's own indent, not the item's padding, as the gap: with a width of 16
            // and an indent of 8 the text ends 24 pixels before the right edge.
            textArea.Right -= MulDiv(w + FIntend, ppi, 96);
        }
    }
    DrawSkinTexts(Canvas, item, textArea, ppi);
}

// Stacks caption and hint as one block, centred in the height of the area. Both are measured
// first, since the caption's place depends on the hint's height too. The centring works from
// TextArea.Bottom alone, which relies on the area starting at 0, as the one PaintTo passes does.
void TSmartButton::DrawSkinTexts(TCanvas *Canvas, const TSkinItem &Item, const TRect &TextArea, int ppi)
{
    // Stays null when the skin has no hint item. The hint then counts as 0 high, the caption is
    // centred alone and the hint text is not drawn.
    std::unique_ptr<TSkinItem> hint;
    if (FSkinHint) {
        hint = std::make_unique<TSkinItem>();
        hint->Assign(*FSkinHint);
    }
    const TRect &pad = Item.Padding();
    const int e = Item.SkinCalcTextEx(Canvas, TextArea, FCaption, taLeftJustify, taAlignTop, false, ppi);
    const int f = hint ? hint->SkinCalcTextEx(Canvas, TextArea, FHint, taLeftJustify, taAlignTop, true, ppi) : 0;
    // With a height of 50, a caption of 14 and a hint of 12, m is 12. With paddings of 4 at top
    // and bottom the caption rectangle then runs from 8 to 30.
    int m = (TextArea.Bottom - e - f) / 2;
    // A button too low for both texts would push the caption above the top padding. At a height of
    // 25 with the same texts m comes out as 0, so it becomes 4 + 4 = 8 and the caption rectangle
    // starts at 4.
    if (m < pad.Top)
        m = pad.Top + pad.Bottom;
    const TRect captionRect(TextArea.Left, m - pad.Top, TextArea.Right, e + m + pad.Bottom);
    Item.SkinDrawTextEx(Canvas, captionRect, FCaption, taLeftJustify, taAlignTop, false, ppi);
    if (!hint)
        return;
    const TRect &hpad = hint->Padding();
    // The hint moves up by its own two paddings so that they do not add to the caption's bottom
    // padding: after a caption ending at 30, hint paddings of 2 and 2 give a top of 26.
    const TRect hintRect(TextArea.Left, captionRect.Bottom - hpad.Top - hpad.Bottom, TextArea.Right,
                         TextArea.Bottom - hpad.Bottom);
    hint->SkinDrawTextEx(Canvas, hintRect, FHint, taLeftJustify, taAlignTop, true, ppi);
}

// The look for other skin names and for states without an item. Item may be null, and then only
// the picture and the texts are drawn.
void TSmartButton::DrawPlain(TCanvas *Canvas, TSkinItem *Item, int ppi)
{
    const TRect client(0, 0, width(), height());
    if (Item && !FSkinName.isEmpty()) {
        // This look wants wider margins than the skin file gives; they go
        // onto a copy so that other users of the item keep theirs.
        TSkinItem item;
        item.Assign(*Item);
        item.SetMargins(10, 10, 10, 10);
        item.SkinDraw(Canvas, client, ppi);
    }
    const int intend = MulDiv(FIntend, ppi, 96);
    TRect r = client;
    // A negative inflation shrinks the rectangle, here by the indent on all four sides.
    r.Inflate(-intend, -intend);
    if (HasImage()) {
        // The picture sits at the left, the caption starts after it.
        const int w = MulDiv(FImages->Width(), ppi, 96);
        const int h = MulDiv(FImages->Height(), ppi, 96);
        FImages->Draw(Canvas, r.Left, client.Top + (client.Height() - h) / 2, FImageIndex, w, h);
        // The indent is applied on both sides of the picture: an indent of 8 and a width of 16
        // start the text at 8 + 24 = 32.
        r.Left = client.Left + intend + MulDiv(FImages->Width() + FIntend, ppi, 96);
    }
    Canvas->Font = CustomPanel::WidgetFont(this);
    SmartGraphics::NormalizeFontSize(Canvas->Font, ppi);
    Canvas->Brush.Style = bsClear;
    TRect captionRect = r;
    Canvas->DrawText(FCaption, captionRect, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_END_ELLIPSIS);
    if (FHint.isEmpty())
        return;
    // Measured while the caption's font is set, and the hint uses the same font with another
    // colour. The hint starts one and a third lines below the caption's top, so a line height of
    // 15 moves it down by 20.
    const int lineHeight = Canvas->TextHeight(QStringLiteral("Wy"));
    Canvas->Font.Color = clGray;
    TRect hintRect = r;
    hintRect.Top += lineHeight + lineHeight / 3;
    Canvas->DrawText(FHint, hintRect, DT_WORDBREAK | DT_EDITCONTROL | DT_EXTERNALLEADING | DT_END_ELLIPSIS);
}

// Repaints even if the state stays the same. Callers test OnClick first where a button without a
// handler should not react to the mouse.
void TSmartButton::SetButtonState(int value)
{
    FButtonState = value;
    update();
}

// A left press arms the click by setting FPressedOnButton; mouseReleaseEvent completes it. The
// pressed look needs a handler, but the arming does not, so Click is reached without one too.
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
    // While a click is being processed the handler may have opened a dialog, and the cursor
    // leaving for it must not change the look. mouseReleaseEvent sets the final state once the
    // handler returns.
    if (OnClick && !FIsClicked)
        SetButtonState(bsNormal);
}

// Completes a click if the left button went down and up on this button. FIsClicked turns away a
// second release that arrives while the handler still runs, for instance from the event loop of a
// dialog.
void TSmartButton::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (OnClick)
        SetButtonState(bsHover);
    if (event->button() != Qt::LeftButton || FIsClicked)
        return;
    // Done before Click, so that a window the handler opens is not cut off from the mouse by this
    // button's grab.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    // The flag is cleared before the handler runs, so one press gives at most one click, even if
    // more mouse events are handled in the meantime.
    const bool pressedHere = FPressedOnButton;
    FPressedOnButton = false;
    const QPoint pos = event->position().toPoint();
    if (pressedHere && rect().contains(pos)) {
        FIsClicked = true;
        // The guard resets the flag on an exception as well; otherwise the button would ignore
        // later releases. The guard and the state change below still use the button, so a handler
        // must not delete it directly.
        const auto clearGuard = qScopeGuard([this] { FIsClicked = false; });
        Click();
    }
    // The handler may have run a dialog meanwhile: ask where the cursor is now.
    SetButtonState(rect().contains(mapFromGlobal(QCursor::pos())) ? bsHover : bsNormal);
}

// A derived class can override this to act on a click without a handler. The test is needed
// because mouseReleaseEvent calls it whether OnClick is set or not.
void TSmartButton::Click()
{
    if (OnClick)
        OnClick(this);
}

// ---- panels -----------------------------------------------------------------

bool ImagePnls_UIX = false;
// These replace tpsDEFAULT and tpsDEFAULTEX in a single step, so neither may hold one of those two
// values itself.
TPanelStyle GlobalPanelStyle = tps2009;
TPanelStyle GlobalPanelStyleEx = tps2009Ex;

namespace {

// Widgets count as 96 dpi: Qt scales them to the screen itself.
constexpr int PanelPPI = 96;

// Converts a length given at 96 dpi: 10 stays 10 at 96 and would become 15 at 144.
int Scaled(int value, int ppi) { return MulDiv(value, ppi, 96); }

using CustomPanel::FillSolid;

using CustomPanel::SolidLine;

// The bitmap repeated over the rectangle, as a pattern brush paints it.
void TileBitmap(TCanvas *Canvas, const TRect &R, const TBitmap &Bitmap)
{
    // Width and height are the loop steps and must be above zero for the loops to end, so the
    // caller tests for an empty bitmap first.
    const int w = Bitmap.Width();
    const int h = Bitmap.Height();
    for (int y = R.Top; y < R.Bottom; y += h) {
        for (int x = R.Left; x < R.Right; x += w) {
            // Tiles at the right and bottom edges are cropped, not squeezed, because source and
            // target get the same size. A bitmap 40 wide over 100 pixels gives columns of 40, 40
            // and 20.
            const int cw = std::min(w, R.Right - x);
            const int ch = std::min(h, R.Bottom - y);
            Canvas->StretchDraw(TRect(x, y, x + cw, y + ch), Bitmap.Image(), TRect(0, 0, cw, ch));
        }
    }
}

// Asks for top alignment so that only the horizontal choice matters; the callers settle the
// vertical position through the rectangle.
unsigned HorizontalFlags(TAlignment Alignment) { return SmartGraphics::AlignmentFlags(Alignment, taAlignTop); }

} // namespace

TImagePnl::TImagePnl(QWidget *owner) : TCustomPanel(owner) { resize(105, 105); }

TImagePnl::~TImagePnl() = default;

void TImagePnl::SetBitmap(const TBitmap &value)
{
    FBitmap = value;
    update();
}

void TImagePnl::PaintTo(TCanvas *Canvas)
{
    const TRect r = DrawFrame(Canvas);
    // This test also protects the division by the bitmap's height below.
    if (FBitmap.Empty()) {
        FillSolid(Canvas, r, Color());
        return;
    }
    // Strips of the bitmap's height from the top down; the last one is cut
    // to what is left of the client height.
    const int h = FBitmap.Height();
    const int clientHeight = height();
    // A height of 105 with a bitmap of 40 gives strips of 40, 40 and 25. If the height divides
    // evenly, as 80 by 40, the last round has nothing left and the break ends it.
    for (int i = 0; i <= clientHeight / h; ++i) {
        const int stripHeight = std::min(h, clientHeight - i * h);
        if (stripHeight <= 0)
            break;
        const TRect dest(r.Left, r.Top + i * h, r.Left + width(), r.Top + i * h + stripHeight);
        Canvas->StretchDraw(dest, FBitmap.Image(), TRect(0, 0, width(), stripHeight));
    }
}

TImagePnlEx::TImagePnlEx(QWidget *owner) : TCustomPanel(owner)
{
    resize(105, 105);
    setFocusPolicy(Qt::NoFocus);
}

TImagePnlEx::~TImagePnlEx() = default;

void TImagePnlEx::SetIntend(int value)
{
    if (FIntend == value)
        return;
    FIntend = value;
    update();
}

void TImagePnlEx::SetIntendRight(int value)
{
    if (FIntendRight == value)
        return;
    FIntendRight = value;
    update();
}

void TImagePnlEx::SetBitmap(const TBitmap &value)
{
    FBitmap = value;
    update();
}

void TImagePnlEx::SetDescription(const QString &value)
{
    if (FDescription == value)
        return;
    FDescription = value;
    update();
}

// The font and bevel changes for a category page are not undone when another style is set later.
void TImagePnlEx::SetStyle(TPanelStyle value)
{
    if (FStyle == value)
        return;
    FStyle = value;
    if (value == tpsCategoryPage) {
        // A category page sits flush in its parent and writes in its font.
        setFont(QFont());
        // WA_SetFont marks a widget as having a font of its own. Clearing it leaves the panel
        // without one after the empty font above.
        setAttribute(Qt::WA_SetFont, false);
        SetBevelOuter(bvNone);
    }
    // The content rectangle depends on the style, so this has to follow the assignment to FStyle.
    UpdateContentMargins();
    update();
}

void TImagePnlEx::SetWrapText(bool value)
{
    if (FWrapText == value)
        return;
    FWrapText = value;
    update();
}

void TImagePnlEx::SetSkinItemName(const QString &value)
{
    if (FSkinItemName == value)
        return;
    FSkinItemName = value;
    update();
}

TPanelStyle TImagePnlEx::EffectiveStyle() const
{
    if (FStyle == tpsDEFAULT)
        return GlobalPanelStyle;
    if (FStyle == tpsDEFAULTEX)
        return GlobalPanelStyleEx;
    return FStyle;
}

// For a flat category page the area clears the frame PaintTo draws 20 pixels in, with a coloured
// band of three rows at its top. A panel of 200 by 100 gives left 21, top 24, right 179 and bottom
// 79.
TRect TImagePnlEx::ContentRect() const
{
    TRect r(0, 0, width(), height());
    if (ImagePnls_UIX && EffectiveStyle() == tpsCategoryPage) {
        r.Inflate(-21, -21);
        r.Top += 3;
    }
    return r;
}

// Turns the right and bottom coordinates into distances from those edges, as Qt wants them: the
// 200 by 100 flat page gets margins of 21, 24, 21 and 21. Must run again whenever the size or the
// style changes.
void TImagePnlEx::UpdateContentMargins()
{
    const TRect c = ContentRect();
    setContentsMargins(c.Left, c.Top, width() - c.Right, height() - c.Bottom);
}

void TImagePnlEx::resizeEvent(QResizeEvent *event)
{
    TCustomPanel::resizeEvent(event);
    UpdateContentMargins();
}

// Draws the frame, then either the skin item or the style's background and text, and calls
// OnAfterPaint last. Styles that fill client paint over the frame as well, while those that fill R
// stay within the rectangle DrawFrame returned.
void TImagePnlEx::PaintTo(TCanvas *Canvas)
{
    const int ppi = PanelPPI;
    const TPanelStyle style = EffectiveStyle();
    const TRect client(0, 0, width(), height());
    const TRect R = DrawFrame(Canvas);

    // A skin item takes the place of the whole style, and this path returns without calling
    // OnAfterPaint. If the name is not in the registry, painting goes on with the style.
    if (!FSkinItemName.isEmpty()) {
        if (TSkinItem *item = SmartGraphics::SkinItems().TryLoad(FSkinItemName)) {
            item->SkinDraw(Canvas, R, ppi);
            item->SkinDrawText(Canvas, R, Caption(), ppi);
            return;
        }
    }

    switch (style) {
    case tpsClassic:
        if (FBitmap.Empty())
            FillSolid(Canvas, R, Color());
        else
            TileBitmap(Canvas, R, FBitmap);
        if (ShowCaption())
            DrawClassicCaption(Canvas, R, ppi);
        break;
    case tps2003:
        SmartGraphics::SmartGradientFill(Canvas, client, RGB(86, 132, 212), RGB(9, 62, 152), true);
        Canvas->Font = PanelFont();
        Canvas->Font.Color = clWhite;
        DrawCenteredCaption(Canvas, R, ppi);
        break;
    case tps2008:
    case tps2009:
    case tps2009Ex:
        SmartGraphics::SmartGradientFill(Canvas, client, RGB(2, 69, 149), RGB(46, 142, 201), false);
        DrawTitleWithDescription(Canvas, style, ppi);
        break;
    case tpsVISTA:
        SmartGraphics::SmartGradientFill(Canvas, R, RGB(225, 238, 255), RGB(178, 212, 255), true);
        SolidLine(Canvas, clWhite, R.Left, R.Bottom - 1, R.Left, R.Top);
        SolidLine(Canvas, clWhite, R.Left, R.Top, R.Right, R.Top);
        SolidLine(Canvas, RGB(101, 147, 202), R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
        // Starts from a fresh font, so the panel's own font has no influence on this style.
        Canvas->Font = TFont();
        Canvas->Font.Name = QStringLiteral("Arial");
        Canvas->Font.Size = 11;
        Canvas->Font.Style = fsBold;
        Canvas->Font.Color = RGB(21, 66, 139);
        DrawCenteredCaption(Canvas, R, ppi);
        break;
    // Adds nothing to the frame; what else is to be seen has to come from OnAfterPaint.
    case tpsFuture: break;
    case tpsCategoryPage:
        if (ImagePnls_UIX) {
            FillSolid(Canvas, R, RGB(240, 240, 240));
            TRect frame = R;
            frame.Inflate(-20, -20);
            Canvas->Brush.Color = RGB(208, 208, 208);
            Canvas->FrameRect(frame);
            // The three rows start on the frame's own top line and replace it, so they have to be
            // drawn after FrameRect.
            for (int i = 0; i < 3; ++i)
                SolidLine(Canvas, RGB(70, 115, 200), frame.Left, frame.Top + i, frame.Right, frame.Top + i);
        } else {
            FillSolid(Canvas, R, clWhite);
        }
        break;
    case tps2010Yellow:
    case tps2010Blue:
    case tps2010Red: {
        static const TColor flat[] = {RGB(255, 240, 0), RGB(29, 113, 184), RGB(240, 0, 0)};
        static const TColor from[] = {RGB(255, 246, 187), RGB(225, 238, 255), RGB(255, 223, 223)};
        static const TColor to[] = {RGB(255, 236, 130), RGB(178, 212, 255), RGB(255, 170, 169)};
        // The style's distance from tps2010Yellow is the index into the three tables, so
        // tps2010Red gives 2. The three enumerators must stay next to each other and in the order
        // of the table entries.
        const int k = style - tps2010Yellow;
        if (ImagePnls_UIX)
            FillSolid(Canvas, R, flat[k]);
        else
            SmartGraphics::SmartGradientFill(Canvas, R, from[k], to[k], true);
        Canvas->Font = PanelFont();
        // On the flat yellow the text keeps the panel font's colour; the flat blue and red get
        // white text.
        if (ImagePnls_UIX && style != tps2010Yellow)
            Canvas->Font.Color = clWhite;
        DrawPaddedText(Canvas, R, ppi);
        break;
    }
    case tpsMetro:
    case tpsMetroEx:
        FillSolid(Canvas, client, RGB(29, 113, 184));
        DrawTitleWithDescription(Canvas, style, ppi);
        break;
    case tpsKVGreen:
        FillSolid(Canvas, client, RGB(158, 193, 28));
        DrawTitleWithDescription(Canvas, style, ppi);
        break;
    case tpsDEFAULT:
    case tpsDEFAULTEX:
        // EffectiveStyle never answers these.
        break;
    }

    // Called after the background and the text, so the handler draws on top of both.
    if (OnAfterPaint)
        OnAfterPaint(this, Canvas, R);
}

// Places one line in the middle of R: a height of 105 and a line of 15 put the text from 45 to 60.
// The bottom is passed as 0 and set once the top is known.
void TImagePnlEx::DrawClassicCaption(TCanvas *Canvas, const TRect &R, int ppi)
{
    Canvas->Font = PanelFont();
    Canvas->Brush.Style = bsClear;
    const int lineHeight = Canvas->TextHeight(QStringLiteral("yW"));
    TRect text(R.Left + Scaled(FIntend, ppi), R.Top + (R.Height() - lineHeight) / 2,
               R.Right - Scaled(FIntendRight, ppi), 0);
    text.Bottom = text.Top + lineHeight;
    Canvas->DrawText(Caption(), text,
                     DT_NOPREFIX | DT_EXPANDTABS | SmartGraphics::AlignmentFlags(Alignment(), VerticalAlignment()));
}

// Measures with the font already on the canvas, so the caller must set the font and its colour
// first.
void TImagePnlEx::DrawCenteredCaption(TCanvas *Canvas, const TRect &R, int ppi)
{
    Canvas->Brush.Style = bsClear;
    const int h = Canvas->TextHeight(QStringLiteral("W"));
    TRect text(R.Left + Scaled(FIntend, ppi), (R.Bottom + R.Top - h) / 2, R.Right - Scaled(FIntendRight, ppi), 0);
    // One line: the rectangle is the line, so that centring keeps it there.
    text.Bottom = text.Top + h;
    Canvas->DrawText(Caption(), text,
                     DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | DT_VCENTER | HorizontalFlags(Alignment()));
}

// Places text of one or more lines inside indents and padding, by the panel's vertical alignment.
// The caller sets the font beforehand.
void TImagePnlEx::DrawPaddedText(TCanvas *Canvas, const TRect &R, int ppi)
{
    Canvas->Brush.Style = bsClear;
    const TRect &pad = Padding();
    TRect text(R.Left + Scaled(FIntend + pad.Left, ppi), R.Top + Scaled(pad.Top, ppi),
               R.Right - Scaled(FIntendRight + pad.Right, ppi), R.Bottom - Scaled(pad.Bottom, ppi));
    unsigned flags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | HorizontalFlags(Alignment());
    if (FWrapText)
        flags |= DT_WORDBREAK | DT_EDITCONTROL;
    // DT_CALCRECT writes the needed size into the rectangle it is given, so measuring uses a copy.
    // The flags are otherwise those of the drawing below, which makes both break the lines alike.
    TRect measured = text;
    const int textHeight = Canvas->DrawText(Caption(), measured, flags | DT_CALCRECT);
    // For a text 30 high in a rectangle from 0 to 100, the top becomes 2, 68 or 35 for top, bottom
    // and centre.
    switch (VerticalAlignment()) {
    case taAlignTop: text.Top += 2; break;
    case taAlignBottom: text.Top = text.Bottom - textHeight - 2; break;
    case taVerticalCenter: text.Top += (text.Height() - textHeight) / 2; break;
    }
    Canvas->DrawText(Caption(), text, flags);
}

// Shared by the gradient and flat title styles. The switch sets only what differs between them:
// fonts, the caption's top and the gap before the description. Both texts are white whatever
// colour the panel font has.
void TImagePnlEx::DrawTitleWithDescription(TCanvas *Canvas, TPanelStyle style, int ppi)
{
    const TFont panelFont = PanelFont();
    TFont captionFont = panelFont;
    TFont descriptionFont = panelFont;
    int captionTop = Scaled(10, ppi);
    int descriptionGap = 5;
    bool captionToBottom = false;
    QString caption = Caption();
    switch (style) {
    case tps2008:
        captionFont.Size = panelFont.Size + 3;
        captionFont.Style = fsBold;
        break;
    case tps2009:
    case tpsMetro:
        captionFont.Size = panelFont.Size + 6;
        captionFont.Style = 0;
        break;
    case tps2009Ex:
    case tpsMetroEx:
        if (ImagePnls_UIX) {
            // Changes the local copy only, so Caption() still answers the text as it was set.
            caption = caption.toUpper();
        } else {
            captionFont.Style = fsBold;
        }
        // Here the description is the large text and the caption above it keeps the panel font's
        // size, the reverse of tps2009.
        descriptionFont.Size = panelFont.Size + 6;
        descriptionFont.Style = 0;
        captionTop = Scaled(12, ppi);
        descriptionGap = 3;
        break;
    case tpsKVGreen:
        captionFont.Style = 0;
        captionTop = Scaled(8, ppi);
        captionToBottom = true;
        break;
    default: break;
    }
    captionFont.Color = clWhite;
    descriptionFont.Color = clWhite;

    Canvas->Brush.Style = bsClear;
    Canvas->Font = captionFont;
    // The height of a single line in the caption's font, which therefore has to be on the canvas
    // already. The description is placed by this height even where the caption may wrap.
    const int captionHeight = Canvas->TextHeight(QStringLiteral("W"));
    const int left = Scaled(FIntend, ppi);
    const int right = width() - Scaled(FIntendRight, ppi);
    // The tpsKVGreen caption gets the space down to the panel's bottom, since it may run over
    // several lines; the others get exactly one line.
    TRect captionRect(left, captionTop, right, captionToBottom ? height() : captionTop + captionHeight);
    unsigned captionFlags = DT_NOPREFIX | DT_EXPANDTABS | HorizontalFlags(Alignment());
    if (style == tpsKVGreen && FWrapText)
        captionFlags |= DT_WORDBREAK | DT_EDITCONTROL;
    else
        captionFlags |= DT_END_ELLIPSIS;
    Canvas->DrawText(caption, captionRect, captionFlags);

    if (FDescription.isEmpty())
        return;
    Canvas->Font = descriptionFont;
    // With a caption line of 20, tps2009 starts the description at 10 + 20 + 5 = 35.
    TRect descriptionRect(left, captionTop + captionHeight + descriptionGap, right, height());
    unsigned descriptionFlags = DT_NOPREFIX | DT_EXPANDTABS | HorizontalFlags(Alignment());
    descriptionFlags |= FWrapText ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE | DT_END_ELLIPSIS;
    Canvas->DrawText(FDescription, descriptionRect, descriptionFlags);
}

// ---- splitter ---------------------------------------------------------------

namespace {

// Passes its painting on to the splitter, which knows the edges. The splitter is also its Qt
// parent and deletes it, so the plain pointer stays valid for as long as the handle can paint.
class TSmartSplitterHandle : public QSplitterHandle
{
public:
    TSmartSplitterHandle(Qt::Orientation o, TSmartSplitter *parent) : QSplitterHandle(o, parent), FOwner(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        TCanvas canvas(this);
        FOwner->PaintHandle(&canvas, TRect(0, 0, width(), height()));
    }

private:
    TSmartSplitter *FOwner;
};

} // namespace

TSmartSplitter::TSmartSplitter(Qt::Orientation orientation, QWidget *owner) : QSplitter(orientation, owner)
{
    setHandleWidth(5);
}

TSmartSplitter::~TSmartSplitter() = default;

void TSmartSplitter::SetBevelEdges(TBevelEdges value)
{
    if (FBevelEdges == value)
        return;
    FBevelEdges = value;
    // The handles are widgets of their own, so updating the splitter alone would not be the way to
    // redraw them.
    for (int i = 0; i < count(); ++i)
        if (QSplitterHandle *h = handle(i))
            h->update();
}

// QSplitter calls this when it needs a handle and owns the result through the parent passed here.
QSplitterHandle *TSmartSplitter::createHandle() { return new TSmartSplitterHandle(orientation(), this); }

void TSmartSplitter::PaintHandle(TCanvas *Canvas, const TRect &ClientRect) const
{
    FillSolid(Canvas, ClientRect, clBtnFace);
    TRect r = ClientRect;
    // Keeps the last column in the face colour. On a handle 5 wide the left edge takes columns 0
    // and 1, the right edge column 3, and columns 2 and 4 stay plain.
    r.Right -= 1;
    if (FBevelEdges & beLeft) {
        SolidLine(Canvas, clGray, r.Left, r.Top, r.Left, r.Bottom);
        SolidLine(Canvas, clWhite, r.Left + 1, r.Top, r.Left + 1, r.Bottom);
    }
    if (FBevelEdges & beTop) {
        SolidLine(Canvas, clGray, r.Left + 1, r.Top, r.Right - 1, r.Top);
        SolidLine(Canvas, clWhite, r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 1);
    }
    if (FBevelEdges & beRight)
        SolidLine(Canvas, clGray, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
    if (FBevelEdges & beBottom)
        SolidLine(Canvas, clGray, r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
}

// ---- plain panels -----------------------------------------------------------

TTransparentPanel::TTransparentPanel(QWidget *owner) : TCustomPanel(owner)
{
    // Nothing is painted here, so the parent's pixels stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Keeps Qt from filling the widget's background before painting, which would hide the parent.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TTransparentPanel::PaintTo(TCanvas *) {}

TContainerPanel::TContainerPanel(QWidget *owner) : TCustomPanel(owner)
{
    SetBevelOuter(bvNone);
    SetShowCaption(false);
    SetColor(clWhite);
    setFocusPolicy(Qt::NoFocus);
}

void TContainerPanel::PaintTo(TCanvas *Canvas)
{
    TCustomPanel::PaintTo(Canvas);
    // Fills the whole panel after the inherited painting and so covers what that drew. It uses
    // Color(), so a colour set later replaces the white from the constructor.
    FillSolid(Canvas, TRect(0, 0, width(), height()), Color());
}

TKVFocusPanel::TKVFocusPanel(QWidget *owner) : TCustomPanel(owner) { setFocusPolicy(Qt::StrongFocus); }

void TKVFocusPanel::SetSelected(bool value)
{
    if (FSelected == value)
        return;
    FSelected = value;
    update();
}

// Draws four nested focus rectangles, 1 to 4 pixels inside the edge, as one thick frame. On a
// panel of 100 by 50 the outermost is (1, 1, 99, 49) and the innermost (4, 4, 96, 46).
void TKVFocusPanel::PaintTo(TCanvas *Canvas)
{
    TCustomPanel::PaintTo(Canvas);
    if (!FrameShown())
        return;
    for (int i = 1; i <= 4; ++i) {
        TRect r(0, 0, width(), height());
        r.Inflate(-i, -i);
        Canvas->DrawFocusRect(r);
    }
}

void TKVFocusPanel::mousePressEvent(QMouseEvent *event)
{
    // The click only focuses the panel; it goes no further.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

// FrameShown depends on the focus, so gaining it needs a repaint for the frame to appear.
void TKVFocusPanel::focusInEvent(QFocusEvent *event)
{
    TCustomPanel::focusInEvent(event);
    update();
}

// The repaint removes the frame, unless the panel is selected and keeps it.
void TKVFocusPanel::focusOutEvent(QFocusEvent *event)
{
    TCustomPanel::focusOutEvent(event);
    update();
}
