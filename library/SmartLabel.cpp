/*
 * Draws a captioned panel widget in several looks, with a toolbar in its heading and room for
 * child widgets below. Setters store a value and then repaint or, where the content area may
 * change, call Realign, which turns ContentRect into contents margins. PaintTo draws background,
 * caption, toolbar and picture in that order and stores the heading height in FSectionHeight;
 * DrawToolbar and the mouse handler read it, so clicks are matched against the heading as last
 * painted. Toolbar items belong to the toolbar and ask the label to repaint when they change.
 */
#include "SmartLabel.h"

#include "SmartGraphics.h"
#include "rtl/Canvas.h"
#include "rtl/KVMath.h"
#include "ui/CustomPanel.h"
#include "ui/ImageList.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QScopeGuard>

#include <algorithm>

using namespace SmartLabel;

namespace {

// Widgets count as 96 dpi: Qt scales them to the screen itself.
constexpr int LabelPPI = 96;

// With buttons the heading band holds a 19-pixel button row.
constexpr int ButtonRowHeight = 19;

// With both figures at 96 the value comes back unchanged; the calls mark the lengths that follow
// LabelPPI.
int Scaled(int value) { return MulDiv(value, LabelPPI, 96); }

using CustomPanel::FillSolid;

using CustomPanel::SolidLine;

bool IsCRMTile(SmartLabel::TLabelStyle style) { return style == tpsCRMTile || style == tpsCRMTileRed; }

} // namespace

// ---- toolbar items ----------------------------------------------------------

TSmartLabelToolbarItem::TSmartLabelToolbarItem(TSmartLabel *label) : FLabel(label) {}

// Repainting is enough, as ContentRect does not depend on the toolbar items.
void TSmartLabelToolbarItem::Changed()
{
    if (FLabel)
        FLabel->update();
}

void TSmartLabelToolbarItem::SetWidth(int value)
{
    if (FWidth == value)
        return;
    FWidth = value;
    Changed();
}

void TSmartLabelToolbarItem::SetText(const QString &value)
{
    if (FText == value)
        return;
    FText = value;
    Changed();
}

void TSmartLabelToolbarItem::SetImageIndex(int value)
{
    if (FImageIndex == value)
        return;
    FImageIndex = value;
    Changed();
}

void TSmartLabelToolbarItem::SetKind(TSmartLabelItemKind value)
{
    if (FKind == value)
        return;
    FKind = value;
    Changed();
}

void TSmartLabelToolbarItem::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    Changed();
}

void TSmartLabelToolbarItem::Assign(const TSmartLabelToolbarItem &source)
{
    FKind = source.FKind;
    FText = source.FText;
    FWidth = source.FWidth;
    Changed();
}

QString TSmartLabelToolbarItem::DisplayName() const
{
    return (FKind == slikButton ? QStringLiteral("Button") : QStringLiteral("Text")) + QStringLiteral(", ") +
        QString::number(FWidth);
}

TSmartLabelToolbar::TSmartLabelToolbar(TSmartLabel *label) : FLabel(label) {}

TSmartLabelToolbar::~TSmartLabelToolbar() = default;

// The toolbar keeps ownership; the returned pointer stays good while FItems grows and ends with
// Clear().
TSmartLabelToolbarItem *TSmartLabelToolbar::Add()
{
    FItems.push_back(std::make_unique<TSmartLabelToolbarItem>(FLabel));
    FLabel->update();
    return FItems.back().get();
}

TSmartLabelToolbarItem *TSmartLabelToolbar::Items(int Index) const
{
    // Has to come before the cast below, which would turn -1 into a huge index.
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return FItems[size_t(Index)].get();
}

void TSmartLabelToolbar::Clear()
{
    FItems.clear();
    FLabel->update();
}

// Cells run leftwards from the right edge, the last item outermost. In a label 200 wide with items
// of 30 and 20, the second takes x 180..199 and the first 150..179. Visible items that are not
// slikButton use up their room but are passed over. Only X is tested; the caller checks Y.
// DrawToolbar lays out the same cells, so change both together.
TSmartLabelToolbarItem *TSmartLabelToolbar::PtInItems(const TPoint &point) const
{
    // Only the items painting shows take room, so only they take clicks: an
    // invisible item must neither catch a click nor shift the cells of the
    // items left of it.
    int edge = FLabel->width();
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        TSmartLabelToolbarItem *item = it->get();
        if (!item->Visible())
            continue;
        const int left = edge - item->Width();
        if (item->Kind() == slikButton && point.X >= left && point.X < edge)
            return item;
        edge = left;
    }
    return nullptr;
}

// ---- label ------------------------------------------------------------------

TSmartLabel::TSmartLabel(QWidget *owner) : QWidget(owner), FButtonItems(std::make_unique<TSmartLabelToolbar>(this))
{
    // Not opaque: the parent's background shows where the look leaves room.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    resize(185, 105);
}

TSmartLabel::~TSmartLabel()
{
    QObject::disconnect(FImageChangeLink);
    QObject::disconnect(FToolbarImageChangeLink);
}

void TSmartLabel::SetCaption(const QString &value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    Realign();
}

void TSmartLabel::SetImageIndex(int value)
{
    if (FImageIndex == value)
        return;
    // Only the step between no picture and some picture changes the content area: -1 to 3
    // realigns, 3 to 5 just repaints.
    const bool hadPicture = FImageIndex >= 0;
    FImageIndex = value;
    if (hadPicture != (value >= 0))
        Realign();
    update();
}

void TSmartLabel::SetImages(TCustomImageList *value)
{
    if (FImages == value)
        return;
    // The link is cut before the member is overwritten, or the old list's Changed signal would go
    // on repainting this label.
    QObject::disconnect(FImageChangeLink);
    FImages = value;
    if (value) {
        FImageChangeLink = connect(value, &TCustomImageList::Changed, this, [this] { update(); });
        // A list that goes takes the picture with it.
        connect(value, &QObject::destroyed, this, [this] {
            FImageIndex = -1;
            Realign();
        });
    }
    Realign();
}

void TSmartLabel::SetToolbarImages(TCustomImageList *value)
{
    if (FToolbarImages == value)
        return;
    QObject::disconnect(FToolbarImageChangeLink);
    FToolbarImages = value;
    if (value)
        FToolbarImageChangeLink = connect(value, &TCustomImageList::Changed, this, [this] { update(); });
    update();
}

void TSmartLabel::SetStyle(SmartLabel::TLabelStyle value)
{
    if (FStyle == value)
        return;
    FStyle = value;
    Realign();
}

void TSmartLabel::SetRaster(const QString &value)
{
    if (FRaster == value)
        return;
    FRaster = value;
    update();
}

void TSmartLabel::SetUseButtons(bool value)
{
    if (FUseButtons == value)
        return;
    FUseButtons = value;
    Realign();
}

void TSmartLabel::SetStatusIcon(TSmartStatusIcon value)
{
    if (FStatusIcon == value)
        return;
    FStatusIcon = value;
    update();
}

void TSmartLabel::SetColor(TColor value)
{
    if (FColor == value)
        return;
    FColor = value;
    update();
}

TFont TSmartLabel::CaptionFont() const
{
    TFont font = CustomPanel::WidgetFont(this);
    // Returns before the blue is set, so this look keeps the widget's own text colour.
    if (FStyle == tpsWin10Tile) {
        font.Size = 12;
        font.Style = 0;
        return font;
    }
    font.Color = RGB(0, 80, 144);
    if (FStyle == tlsClassic || FStyle == tls2008)
        font.Style |= fsBold;
    return font;
}

// Canvas must already hold the heading font. A "0" is measured, so an empty caption gives a height
// too. With buttons and a text height of 13, th becomes 19 and a becomes 6, which sets the text on
// the bottom of the band; a text height of 24 keeps th at 24 and a at 0.
void TSmartLabel::HeadingMetrics(TCanvas *Canvas, int &th, int &a) const
{
    th = Canvas->TextHeight(QStringLiteral("0"));
    a = 0;
    if (FUseButtons) {
        a = std::max(0, ButtonRowHeight - th);
        th = std::max(ButtonRowHeight, th);
    }
}

// At 185 x 105 with a text height of 13 and neither buttons nor picture, tlsClassic gives (8, 21,
// 185, 105) and tpsWin10Tile gives (10, 38, 175, 95).
TRect TSmartLabel::ContentRect() const
{
    TRect r(0, 0, width(), height());
    if (FStyle == tpsWin10TileEx) {
        r.Inflate(-1, -1);
        return r;
    }
    TCanvas measure;
    measure.Font = CustomPanel::WidgetFont(this);
    measure.Font.Style |= fsBold;
    int th = 0;
    int a = 0;
    HeadingMetrics(&measure, th, a);
    if (FStyle == tpsWin10Tile) {
        r.Left += 2;
        r.Top += 17;
        r.Right -= 10;
        r.Bottom -= 10;
    } else if (IsCRMTile(FStyle)) {
        // Without a caption there is no heading: the content begins right below the three-pixel
        // band, at y 3, and no room is kept for a picture.
        if (FCaption.isEmpty()) {
            r.Top += Scaled(2);
            r.Inflate(-1, -1);
            return r;
        }
        r.Left += Scaled(3);
        r.Top += Scaled(17);
        r.Right -= Scaled(10);
        r.Bottom -= Scaled(12);
    }
    // The room is fixed at 32 + 8 pixels, whatever size the list's pictures have.
    if (FImageIndex >= 0 && FImages)
        r.Left += Scaled(32) + 8;
    r.Top += th + 8;
    r.Left += 8;
    return r;
}

void TSmartLabel::Realign()
{
    const TRect c = ContentRect();
    // Margins are distances from the edges: Right 175 in a width of 185 becomes 10. A layout set
    // on the label then keeps its widgets inside them.
    setContentsMargins(c.Left, c.Top, std::max(0, width() - c.Right), std::max(0, height() - c.Bottom));
    update();
}

void TSmartLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Realign();
}

void TSmartLabel::paintEvent(QPaintEvent *)
{
    TCanvas canvas(this);
    PaintTo(&canvas);
}

void TSmartLabel::PaintTo(TCanvas *Canvas)
{
    const int w = width();
    const int h = height();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    Canvas->Font = CaptionFont();
    int th = 0;
    int a = 0;
    HeadingMetrics(Canvas, th, a);
    FSectionHeight = th + 2;
    TRect R(0, 0, w, h);

    const bool showStatus = FStatusIcon != ssiNone;
    const int textWidth = Canvas->TextWidth(FCaption);
    const int captionLeft = rtl ? w - 8 - textWidth : 0;
    const int textLeft = captionLeft + (showStatus ? 17 : 0);

    // The background.
    switch (FStyle) {
    case tlsClassic: {
        FillSolid(Canvas, R, FColor);
        const int y = th / 2;
        // Written left to right, the groove begins 4 pixels after the text: at 64 for a text 60
        // wide, at 81 with a status icon. An empty caption gets it at full width.
        const int from = FCaption.isEmpty() ? 0 : textLeft + textWidth + 4;
        SolidLine(Canvas, clBtnShadow, from, y, w, y);
        SolidLine(Canvas, clBtnHighlight, from, y + 1, w, y + 1);
        break;
    }
    case tls2008:
        FillSolid(Canvas, R, FColor);
        SolidLine(Canvas, Canvas->Font.Color, 0, th + 1, w, th + 1);
        break;
    case tpsFuture: FillSolid(Canvas, R, FColor); break;
    case tpsWin10Tile:
    case tpsWin10TileEx: {
        // Row 0 and column 0 stay unpainted, so the parent shows there. The two nested frames make
        // a border two pixels thick.
        const TRect tile(1, 1, w, h);
        FillSolid(Canvas, tile, clWhite);
        Canvas->Brush.Color = RGB(200, 200, 200);
        TRect frame = tile;
        Canvas->FrameRect(frame);
        frame.Inflate(-1, -1);
        Canvas->FrameRect(frame);
        if (FStyle == tpsWin10Tile)
            R = TRect(10, 8, w, h);
        break;
    }
    case tpsCRMTile:
    case tpsCRMTileRed: {
        FillSolid(Canvas, R, clWhite);
        Canvas->Brush.Color = RGB(208, 208, 208);
        Canvas->FrameRect(R);
        const TColor band = FStyle == tpsCRMTileRed ? clRed : RGB(70, 115, 200);
        // Painted after the frame, because the band covers its upper edge.
        for (int y = 0; y < 3; ++y)
            SolidLine(Canvas, band, 0, y, w, y);
        break;
    }
    }

    // The caption.
    if (!FCaption.isEmpty() && FStyle != tpsWin10TileEx && !IsCRMTile(FStyle)) {
        Canvas->Font = CaptionFont();
        Canvas->Brush.Style = bsClear;
        TRect cell = FStyle == tpsWin10Tile ? R : TRect(captionLeft, a, w, a + th);
        if (showStatus) {
            const QImage icon = SmartControllerClassList().GetImages(FStatusIcon);
            if (!icon.isNull())
                Canvas->StretchDraw(TRect(cell.Left, cell.Top, cell.Left + 16, cell.Top + 16), icon);
            // Room for the 16-pixel icon and a gap of 1, taken even when no icon was found, in
            // step with textLeft above.
            cell.Left += 17;
        }
        Canvas->DrawText(FCaption, cell, DT_SINGLELINE | DT_NOPREFIX);
    }

    // The caption of the tile look.
    if (!FCaption.isEmpty() && IsCRMTile(FStyle)) {
        // Must happen before DrawToolbar runs, since the toolbar cells and the click test take
        // their height from this field. A text height of 13 without buttons gives 13 + 2 + 4 = 19,
        // and the rule lies at y 27.
        FSectionHeight += 4;
        TFont font = CustomPanel::WidgetFont(this);
        font.Name = QStringLiteral("Segoe UI");
        font.Size += 2;
        font.Style = 0;
        font.Color = RGB(80, 80, 80);
        Canvas->Font = font;
        Canvas->Brush.Style = bsClear;
        TRect cell(10, 6, w - 8, FSectionHeight + 8);
        Canvas->DrawText(FCaption, cell, DT_SINGLELINE | DT_NOPREFIX);
        SolidLine(Canvas, RGB(96, 96, 96), 10, FSectionHeight + 8, w - 8, FSectionHeight + 8);
    }

    // The toolbar.
    DrawToolbar(Canvas);

    // The content frame and the picture.
    R = TRect(0, 0, w, h);
    int pictureTh = th;
    switch (FStyle) {
    case tpsWin10Tile:
        R.Top += 10;
        R.Right -= 10;
        R.Bottom -= 10;
        R.Left += 3;
        break;
    case tpsWin10TileEx:
        // Offsets the 8 added below, so the picture lands at (2, 2) in this look without a
        // heading.
        R = TRect(-6, -6, w - 2, h - 2);
        pictureTh = 0;
        break;
    case tpsCRMTile:
    case tpsCRMTileRed:
        R.Top += Scaled(15);
        R.Right -= Scaled(10);
        R.Bottom -= Scaled(10);
        break;
    default: break;
    }
    if (FImageIndex >= 0 && FImages) {
        const int e = FStyle == tls2008 ? 2 : 0;
        const int x = R.Left - e + 8;
        const int y = R.Top + pictureTh + e + 8;
        FImages->Draw(Canvas, x, y, FImageIndex, Scaled(FImages->Width()), Scaled(FImages->Height()));
    }
}

void TSmartLabel::DrawToolbar(TCanvas *Canvas)
{
    if (FButtonItems->Count() == 0)
        return;
    const TFont font = CustomPanel::WidgetFont(this);
    int edge = width();
    for (int i = FButtonItems->Count() - 1; i >= 0; --i) {
        const TSmartLabelToolbarItem *item = FButtonItems->Items(i);
        if (!item->Visible())
            continue;
        const TRect cell(edge - item->Width(), 0, edge, FSectionHeight);
        // Moved on before anything is drawn, so skipping an empty text further down cannot lose
        // the cell.
        edge = cell.Left;
        int textLeft = cell.Left;
        if (item->ImageIndex() >= 0 && FToolbarImages) {
            FToolbarImages->Draw(Canvas, cell.Left, cell.Top, item->ImageIndex(), FToolbarImages->Width(),
                                 FToolbarImages->Height());
            textLeft += FToolbarImages->Width() + 2;
        }
        if (item->Text().isEmpty())
            continue;
        Canvas->Font = font;
        Canvas->Brush.Style = bsClear;
        TRect text(textLeft, cell.Top, cell.Right, cell.Bottom);
        Canvas->DrawText(item->Text(), text, DT_SINGLELINE | DT_NOPREFIX);
    }
}

void TSmartLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    // Qt sends the release to the widget that got the press, so the point can lie outside. Such a
    // click is dropped, as is one below the heading.
    if (!rect().contains(p) || p.y() >= FSectionHeight)
        return;
    TSmartLabelToolbarItem *item = FButtonItems->PtInItems(TPoint(p.x(), p.y()));
    if (item && item->OnClick)
        item->OnClick(this);
}

QList<QWidget *> TSmartLabel::ChildControls() const { return findChildren<QWidget *>(Qt::FindDirectChildrenOnly); }

void TSmartLabel::MinimizeSize()
{
    int bottom = 0;
    bool anyVisible = false;
    for (QWidget *child : ChildControls()) {
        // isHidden() and not !isVisible(): while the label itself is not shown, isVisible() is
        // false for its children too.
        if (child->isHidden())
            continue;
        anyVisible = true;
        // QRect::bottom() is top + height - 1, so a child at y 20 with height 30 needs 49 + 1 =
        // 50.
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    resize(width(), bottom);
    if (!anyVisible)
        hide();
}

void TSmartLabel::UpdateSize(QWidget *control, bool visible)
{
    // The control changes its state first, so that the loop below counts it as it will be; a null
    // control skips this step.
    if (control)
        control->setVisible(visible);
    int newHeight = height();
    bool anyVisible = false;
    for (QWidget *child : ChildControls()) {
        if (child->isHidden())
            continue;
        anyVisible = true;
        newHeight = std::min(newHeight, child->geometry().bottom() + 1);
    }
    resize(width(), newHeight);
    if (!anyVisible)
        hide();
}

void TSmartLabel::SplitHorizontal()
{
    // Resizing a child may resize the label and bring us back here.
    if (FSplitting)
        return;
    const QList<QWidget *> children = ChildControls();
    if (children.size() <= 1)
        return;
    FSplitting = true;
    // Resets the flag on the early return below as well; left set, it would block later calls.
    const auto guard = qScopeGuard([this] { FSplitting = false; });
    const int visible = int(std::count_if(children.begin(), children.end(), [](QWidget *c) { return !c->isHidden(); }));
    if (visible == 0)
        return;
    // A content width of 177 with three visible children gives 59 each. Hidden children do not
    // count but are resized too, and no child is moved.
    const int share = std::max(1, ContentRect().Width() / visible);
    for (QWidget *child : children)
        child->resize(share, child->height());
}
