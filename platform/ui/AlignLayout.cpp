/*
 * Docks the children of a widget to its edges and gives the rest to the client controls. Each
 * entry holds a layout item, its alignment and its margins; Arrange turns the entries into
 * rectangles and setGeometry applies them. A changed entry or padding invalidates the layout,
 * which makes Qt lay it out again. The layout also filters its controls' events, so a docked
 * control that resizes, shows or hides itself has the same effect. Among controls of one edge, the
 * one added first lies outermost.
 */
#include "AlignLayout.h"

#include <QEvent>
#include <QWidget>

IAlignedControl::~IAlignedControl() = default;

TAlignLayout::TAlignLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TAlignLayout::~TAlignLayout()
{
    // Only the layout items are deleted; the widgets belong to their parent. takeAt(0) gives null
    // once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

// Finds the parent's layout or installs a new one on it. Callers must expect null, for a null
// parent as well as for one with another kind of layout.
TAlignLayout *TAlignLayout::Of(QWidget *parent)
{
    if (!parent)
        return nullptr;
    if (auto *existing = qobject_cast<TAlignLayout *>(parent->layout()))
        return existing;
    if (parent->layout())
        return nullptr; // the parent is laid out some other way
    return new TAlignLayout(parent);
}

void TAlignLayout::AddControl(QWidget *control, TAlign align)
{
    if (!control)
        return;
    // A control has one entry at most. Adding it again changes its alignment and keeps its margins
    // and its place in the order.
    if (TEntry *e = Find(control)) {
        e->Align = align;
        invalidate();
        return;
    }
    // Makes the control a child of the widget this layout manages, since rectangles are in that
    // widget's coordinates.
    addChildWidget(control);
    FEntries.push_back(TEntry {new QWidgetItem(control), align, {}, false});
    control->installEventFilter(this);
    invalidate();
}

TAlignLayout::TEntry *TAlignLayout::Find(const QWidget *control)
{
    for (TEntry &e : FEntries)
        if (e.Item->widget() == control)
            return &e;
    return nullptr;
}

const TAlignLayout::TEntry *TAlignLayout::Find(const QWidget *control) const
{
    for (const TEntry &e : FEntries)
        if (e.Item->widget() == control)
            return &e;
    return nullptr;
}

TAlign TAlignLayout::Align(const QWidget *control) const
{
    const TEntry *e = Find(control);
    return e ? e->Align : alNone;
}

void TAlignLayout::SetAlign(QWidget *control, TAlign align) { AddControl(control, align); }

TMargins TAlignLayout::ControlMargins(const QWidget *control) const
{
    const TEntry *e = Find(control);
    return e ? e->Margins : TMargins {};
}

bool TAlignLayout::AlignWithMargins(const QWidget *control) const
{
    const TEntry *e = Find(control);
    return e && e->WithMargins;
}

void TAlignLayout::SetControlMargins(QWidget *control, const TMargins &margins, bool alignWithMargins)
{
    // Margins may be set before the alignment: the control is entered as unaligned, and a later
    // SetAlign keeps them.
    if (!Find(control))
        AddControl(control, alNone);
    TEntry *e = Find(control);
    e->Margins = margins;
    e->WithMargins = alignWithMargins;
    invalidate();
}

void TAlignLayout::SetPadding(const TMargins &padding)
{
    FPadding = padding;
    invalidate();
}

void TAlignLayout::addItem(QLayoutItem *item)
{
    // Widgets added the Qt way are unaligned until told otherwise.
    FEntries.push_back(TEntry {item, alNone, {}, false});
    if (item->widget())
        item->widget()->installEventFilter(this);
    invalidate();
}

int TAlignLayout::count() const { return int(FEntries.size()); }

QLayoutItem *TAlignLayout::itemAt(int index) const
{
    return index >= 0 && index < FEntries.size() ? FEntries[index].Item : nullptr;
}

// The caller owns the returned item. The layout stops watching its widget, so later changes of
// that widget no longer reach eventFilter.
QLayoutItem *TAlignLayout::takeAt(int index)
{
    if (index < 0 || index >= FEntries.size())
        return nullptr;
    QLayoutItem *item = FEntries.takeAt(index).Item;
    if (item->widget())
        item->widget()->removeEventFilter(this);
    invalidate();
    return item;
}

Qt::Orientations TAlignLayout::expandingDirections() const { return Qt::Horizontal | Qt::Vertical; }

// Computes without moving anything: each docked control cuts its strip off the free area. In 200 x
// 100 at 0,0 without padding, a top control 20 high gets 0,0 200 x 20, a left one 50 wide gets
// 0,20 50 x 80, and the client gets 50,20 150 x 80.
QList<QPair<QWidget *, QRect>> TAlignLayout::Arrange(const QRect &rect) const
{
    QList<QPair<QWidget *, QRect>> result;
    int left = rect.left() + FPadding.Left;
    int top = rect.top() + FPadding.Top;
    // QRect::right() would be one less; with exclusive edges, right - left is the free width
    // itself.
    int right = rect.left() + rect.width() - FPadding.Right; // exclusive
    int bottom = rect.top() + rect.height() - FPadding.Bottom;
    // Top and bottom take the full width before the sides get their turn, whatever the order of
    // adding. The client pass cuts nothing off, so several clients share one rectangle. Other
    // alignments have no pass and keep their bounds.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (const TEntry &e : FEntries) {
            QWidget *w = e.Item->widget();
            // isHidden tells of the control's own state, so controls count even while their parent
            // is not on screen yet.
            if (e.Align != pass || !w || w->isHidden())
                continue;
            const TMargins m = e.WithMargins ? e.Margins : TMargins {};
            // Docked controls may use up more than there is; the remaining size then stays at zero
            // instead of going negative.
            const int width = qMax(0, right - left - m.Left - m.Right);
            const int height = qMax(0, bottom - top - m.Top - m.Bottom);
            QRect r;
            switch (pass) {
            case alTop:
                r = QRect(left + m.Left, top + m.Top, width, w->height());
                top += w->height() + m.Top + m.Bottom;
                break;
            case alBottom:
                // From bottom 100, a control 20 high with margins of 3 starts at 77, and the next
                // one ends at 74 before its own margin.
                r = QRect(left + m.Left, bottom - m.Bottom - w->height(), width, w->height());
                bottom -= w->height() + m.Top + m.Bottom;
                break;
            case alLeft:
                r = QRect(left + m.Left, top + m.Top, w->width(), height);
                left += w->width() + m.Left + m.Right;
                break;
            case alRight:
                r = QRect(right - m.Right - w->width(), top + m.Top, w->width(), height);
                right -= w->width() + m.Left + m.Right;
                break;
            default: r = QRect(left + m.Left, top + m.Top, width, height); break;
            }
            result.push_back({w, r});
        }
    }
    return result;
}

void TAlignLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // Moving a control can send its resize event at once; without this flag eventFilter would take
    // it for the control's own change and invalidate the layout during the pass.
    FArranging = true;
    for (const auto &[w, r] : Arrange(rect)) {
        if (auto *aligned = dynamic_cast<IAlignedControl *>(w))
            aligned->SetAlignedBounds(r);
        else
            w->setGeometry(r);
    }
    FArranging = false;
}

// Counts the current size in the direction a control keeps, but only the minimum in the direction
// Arrange stretches. The current size there would stop the parent from ever shrinking again.
QSize TAlignLayout::Needed() const
{
    // Top and bottom controls stack their heights around the rest; left
    // and right ones put their widths beside the client controls.
    int stackedHeight = 0, widestEdge = 0;
    int besideWidth = 0, tallestSide = 0;
    QSize client(0, 0);
    for (const TEntry &e : FEntries) {
        QWidget *w = e.Item->widget();
        if (!w || w->isHidden())
            continue;
        const TMargins m = e.WithMargins ? e.Margins : TMargins {};
        const int mw = m.Left + m.Right;
        const int mh = m.Top + m.Bottom;
        switch (e.Align) {
        case alTop:
        case alBottom:
            stackedHeight += w->height() + mh;
            widestEdge = qMax(widestEdge, w->minimumWidth() + mw);
            break;
        case alLeft:
        case alRight:
            besideWidth += w->width() + mw;
            tallestSide = qMax(tallestSide, w->minimumHeight() + mh);
            break;
        case alClient: client = client.expandedTo(QSize(w->minimumWidth() + mw, w->minimumHeight() + mh)); break;
        default: break;
        }
    }
    // With a widest edge of 120, sides of 50 together and a client minimum of 100, the width is
    // max(120, 50 + 100) = 150.
    const int width = qMax(widestEdge, besideWidth + client.width());
    const int height = stackedHeight + qMax(tallestSide, client.height());
    return QSize(width + FPadding.Left + FPadding.Right, height + FPadding.Top + FPadding.Bottom);
}

QSize TAlignLayout::sizeHint() const { return Needed(); }

QSize TAlignLayout::minimumSize() const { return Needed(); }

bool TAlignLayout::eventFilter(QObject *watched, QEvent *event)
{
    // A control that changes its own size or visibility moves the others.
    if (!FArranging &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ShowToParent ||
         event->type() == QEvent::HideToParent)) {
        // Unaligned and custom controls take no space from the others, so their changes need no
        // new pass.
        if (const TEntry *e = Find(qobject_cast<QWidget *>(watched)); e && e->Align != alNone && e->Align != alCustom)
            invalidate();
    }
    return QLayout::eventFilter(watched, event);
}

// Docks a control within its present parent, which gets a TAlignLayout if it has no layout.
// Nothing happens without a parent or when the parent uses another kind of layout.
void SetControlAlign(QWidget *control, TAlign align)
{
    if (!control || !control->parentWidget())
        return;
    if (TAlignLayout *layout = TAlignLayout::Of(control->parentWidget()))
        layout->SetAlign(control, align);
}
