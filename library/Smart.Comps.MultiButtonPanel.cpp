/*
 * Draws skinned buttons on a widget, marks those under the mouse and turns presses into click
 * handlers. A changed button reports to its list and the list asks the panel to repaint, so a
 * setter on one button ends in a paint of the whole panel. AsRect is the one place where 96-dpi
 * places become pixels; drawing and hit testing both use it and so agree. A non-zero
 * FSplittingWidth marks a drag of the right edge, which takes the mouse moves away from hover
 * handling until release or leave.
 */
#include "Smart.Comps.MultiButtonPanel.h"

#include "SmartSkins.h"
#include "os/DebuggerOutput.h"
#include "rtl/Canvas.h"
#include "ui/ControlScaling.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>

// ---- TSmartButtonItem -------------------------------------------------------

TSmartButtonItem::TSmartButtonItem(TSmartButtonList *collection) : FCollection(collection) {}

TSmartButtonItem::~TSmartButtonItem() = default;

void TSmartButtonItem::Changed()
{
    if (FCollection)
        FCollection->Changed();
}

namespace {

// Returns true when the field really changed, so that setting the same value again costs no
// repaint.
template<typename T>
bool Change(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void TSmartButtonItem::SetText(const QString &value)
{
    if (Change(FText, value))
        Changed();
}

void TSmartButtonItem::SetLeft(int value)
{
    if (Change(FLeft, value))
        Changed();
}

void TSmartButtonItem::SetTop(int value)
{
    if (Change(FTop, value))
        Changed();
}

void TSmartButtonItem::SetHeight(int value)
{
    if (Change(FHeight, value))
        Changed();
}

void TSmartButtonItem::SetWidth(int value)
{
    if (Change(FWidth, value))
        Changed();
}

void TSmartButtonItem::SetVisible(bool value)
{
    if (Change(FVisible, value))
        Changed();
}

void TSmartButtonItem::SetSkinItem(TSmartSkinItem *value)
{
    // Compared by hand, since Change deduces one type from both arguments and here a QPointer
    // meets a plain pointer.
    if (FSkinItem == value)
        return;
    FSkinItem = value;
    Changed();
}

void TSmartButtonItem::SetHoover(TSmartSkinItem *value)
{
    if (FHoover == value)
        return;
    FHoover = value;
    Changed();
}

void TSmartButtonItem::Assign(const TSmartButtonItem &source)
{
    // The fields are copied directly, without the setters and their repaints. The target keeps its
    // own list, hover state and selected state.
    FText = source.FText;
    FLeft = source.FLeft;
    FTop = source.FTop;
    FHeight = source.FHeight;
    FWidth = source.FWidth;
    FOnClick = source.FOnClick;
    FVisible = source.FVisible;
    FSkinItem = source.FSkinItem;
    FHoover = source.FHoover;
    Changed();
}

// ---- TSmartButtonList -------------------------------------------------------

TSmartButtonList::TSmartButtonList(TSmartMultiButtonPanel *owner) : FOwner(owner) {}

TSmartButtonList::~TSmartButtonList() = default;

void TSmartButtonList::Changed()
{
    if (FOwner)
        FOwner->update();
}

TSmartButtonItem *TSmartButtonList::Add()
{
    FItems.push_back(std::make_unique<TSmartButtonItem>(this));
    Changed();
    // The list keeps ownership. The pointer stays good while the list grows, because growth moves
    // the unique_ptrs and not the buttons.
    return FItems.back().get();
}

void TSmartButtonList::Delete(int index)
{
    FItems.erase(FItems.begin() + qsizetype(std::clamp(index, 0, Count())));
    Changed();
}

void TSmartButtonList::Clear()
{
    FItems.clear();
    Changed();
}

void TSmartButtonList::Assign(const TSmartButtonList &source)
{
    if (&source == this)
        return;
    // The copies are built aside and belong to this list, so they report to its panel; the old
    // buttons are destroyed when the finished vector is moved in.
    std::vector<std::unique_ptr<TSmartButtonItem>> items;
    for (const auto &item : source.FItems) {
        auto copy = std::make_unique<TSmartButtonItem>(this);
        copy->Assign(*item);
        items.push_back(std::move(copy));
    }
    FItems = std::move(items);
    Changed();
}

// ---- TSmartMultiButtonPanel -------------------------------------------------

TSmartMultiButtonPanel::TSmartMultiButtonPanel(QWidget *owner)
    : QWidget(owner)
    , FButtonItems(std::make_unique<TSmartButtonList>(this))
{
    // The background skin and the buttons cover the panel: nothing is erased
    // beneath them.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt sends moves only while a mouse button is held, and neither the hover
    // looks nor the splitter cursor would work.
    setMouseTracking(true);
}

TSmartMultiButtonPanel::~TSmartMultiButtonPanel()
{
    // The buttons repaint their panel when they go; it is going already.
    FButtonItems->Detach();
}

void TSmartMultiButtonPanel::SetBackground(TSmartSkinItem *value)
{
    if (FBackground == value)
        return;
    FBackground = value;
    update();
}

void TSmartMultiButtonPanel::SetHideBackground(bool value)
{
    if (FHideBackground == value)
        return;
    FHideBackground = value;
    update();
}

int TSmartMultiButtonPanel::CurrentPPI() const { return FormPixelsPerInch(this); }

TRect TSmartMultiButtonPanel::AsRect(const TSmartButtonItem *button) const
{
    // Edges are scaled, not sizes, so buttons that touch at 96 dpi still touch after rounding. At
    // 120 dpi a button at 0 with width 33 ends at 33 * 120 / 96 = 41, and a neighbour at 33 starts
    // at 41.
    const qint64 ppi = CurrentPPI();
    auto scaled = [ppi](int value) { return int(qint64(value) * ppi / 96); };
    return TRect(scaled(button->Left()), scaled(button->Top()), scaled(button->Left() + button->Width()),
                 scaled(button->Top() + button->Height()));
}

bool TSmartMultiButtonPanel::HasPoint(const TSmartButtonItem *button, const TPoint &point) const
{
    const TRect r = AsRect(button);
    // The right and bottom edges are outside, so a point on the border of two touching buttons
    // hits one of them.
    return button->Visible() && point.X >= r.Left && point.X < r.Right && point.Y >= r.Top && point.Y < r.Bottom;
}

void TSmartMultiButtonPanel::EndUpdate()
{
    // An EndUpdate without a BeginUpdate takes the count to -1; it is put back to 0, so the next
    // BeginUpdate still holds painting.
    if (--FUpdateCount < 1) {
        FUpdateCount = 0;
        update();
    }
}

void TSmartMultiButtonPanel::paintEvent(QPaintEvent *)
{
    if (FUpdateCount > 0)
        return;
    TCanvas canvas(this);
    PaintTo(&canvas);
}

// While the panel is being designed under a debugger, buttons that would
// fall below it are stacked into its height, so that every one stays in
// sight.
void TSmartMultiButtonPanel::LayoutButtonsForDebugging()
{
    int lowest = 0;
    int visible = 0;
    for (int i = 0; i < FButtonItems->Count(); ++i) {
        const TSmartButtonItem *button = FButtonItems->Items(i);
        if (button->Visible()) {
            lowest = std::max(lowest, AsRect(button).Bottom);
            ++visible;
        }
    }
    // Leaving when nothing is visible also keeps the division below from dividing by zero.
    if (visible == 0 || height() >= lowest)
        return;
    const int step = height() / visible;
    int top = 0;
    for (int i = 0; i < FButtonItems->Count(); ++i) {
        TSmartButtonItem *button = FButtonItems->Items(i);
        if (!button->Visible())
            continue;
        // Written past the setters, whose Changed would ask for another repaint in the middle of
        // this one.
        button->FTop = top;
        button->FHeight = step;
        top += step;
    }
}

void TSmartMultiButtonPanel::PaintTo(TCanvas *canvas)
{
    const TRect client(0, 0, width(), height());
    if (FBackground && !FHideBackground)
        FBackground->Draw(canvas, client, 96);
    if (DebuggerOutput::IsDebuggerAttached())
        LayoutButtonsForDebugging();
    const int ppi = CurrentPPI();
    for (int i = 0; i < FButtonItems->Count(); ++i) {
        const TSmartButtonItem *button = FButtonItems->Items(i);
        if (!button->Visible())
            continue;
        // A button under the mouse that has no hover skin keeps its normal one. With no skin to
        // draw, the button is skipped, text included.
        TSmartSkinItem *skin = button->IsHoover() && button->Hoover() ? button->Hoover() : button->SkinItem();
        if (!skin)
            continue;
        const TRect r = AsRect(button);
        skin->Draw(canvas, r, ppi);
        if (!button->Text().isEmpty())
            skin->DrawTextEx(canvas, r, button->Text(), taLeftJustify, taVerticalCenter, false, ppi);
    }
}

void TSmartMultiButtonPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize(this);
}

bool TSmartMultiButtonPanel::InSplitterZone(const TPoint &point) const
{
    return point.X >= width() - SplitterZone && point.X <= width() && point.Y >= 0 && point.Y <= height();
}

void TSmartMultiButtonPanel::mousePressEvent(QMouseEvent *event)
{
    const TPoint point(event->position().toPoint().x(), event->position().toPoint().y());
    // The splitter goes first: a press in the zone starts a drag and clicks no button, even one
    // that reaches into it.
    if (FSplittingWidth == 0 && InSplitterZone(point)) {
        FSplittingWidth = width();
        FSplittingPoint = point;
        return;
    }
    // A click handler may change the buttons; the ones hit are taken first.
    QList<QPointer<TSmartButtonItem>> hit;
    for (int i = 0; i < FButtonItems->Count(); ++i) {
        TSmartButtonItem *button = FButtonItems->Items(i);
        if (button->OnClick() && HasPoint(button, point))
            hit.append(button);
    }
    for (const QPointer<TSmartButtonItem> &button : hit) {
        if (button && button->OnClick()) {
            // Called through a copy, because the handler may replace its own OnClick or delete the
            // button while it runs. The check above skips buttons that an earlier handler deleted.
            const TNotifyEvent handler = button->OnClick();
            handler(button.data());
        }
    }
}

void TSmartMultiButtonPanel::mouseMoveEvent(QMouseEvent *event)
{
    const TPoint point(event->position().toPoint().x(), event->position().toPoint().y());
    if (FSplittingWidth > 0) {
        // Measured from the width and point at the press, so rounding or skipped moves do not add
        // up. Pressed at 197 on a panel 200 wide, a move to 217 makes the parent 200 + 217 - 197 =
        // 220 wide.
        if (QWidget *parent = parentWidget())
            parent->resize(FSplittingWidth + point.X - FSplittingPoint.X, parent->height());
        return;
    }
    if (InSplitterZone(point)) {
        setCursor(Qt::SizeHorCursor);
        return;
    }
    unsetCursor();
    bool changed = false;
    for (int i = 0; i < FButtonItems->Count(); ++i) {
        TSmartButtonItem *button = FButtonItems->Items(i);
        const bool hover = HasPoint(button, point);
        changed = changed || hover != button->FIsHoover;
        button->FIsHoover = hover;
    }
    if (changed)
        update();
}

void TSmartMultiButtonPanel::EndSplitting()
{
    FSplittingWidth = 0;
    FSplittingPoint = TPoint();
}

void TSmartMultiButtonPanel::mouseReleaseEvent(QMouseEvent *)
{
    EndSplitting();
    update();
}

void TSmartMultiButtonPanel::enterEvent(QEnterEvent *) { update(); }

void TSmartMultiButtonPanel::leaveEvent(QEvent *)
{
    // No more moves arrive once the mouse is out, so the drag and the hover flags are cleared
    // here.
    EndSplitting();
    unsetCursor();
    bool changed = false;
    for (int i = 0; i < FButtonItems->Count(); ++i) {
        TSmartButtonItem *button = FButtonItems->Items(i);
        changed = changed || button->FIsHoover;
        button->FIsHoover = false;
    }
    if (changed)
        update();
}
