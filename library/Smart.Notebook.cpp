/*
 * Keeps pages in an ordered list and shows one of them at a time, with an optional bar of page
 * buttons below. A page joins through AddPage, InsertPage or AttachLoadedPage and leaves through
 * TakePage, whether it is removed alive or is being destroyed; its FPageControl and the list have
 * to change together. Switching goes through SetActivePage, which asks OnChanging, hides the old
 * page, shows the new one and reports OnChange. A page that is raised, or whose shortcut is
 * pressed, calls SetActivePage itself, and FUpdating stops the raise done during a switch from
 * starting another.
 */
#include "Smart.Notebook.h"

#include "rtl/Graphics.h"
#include "rtl/SysUtils.h"

#include <QBitmap>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

namespace {

const QColor ButtonFrame(187, 187, 187);

} // namespace

// ---------------------------------------------------------------------------
// TNxCustomNotebook

TNxCustomNotebook::TNxCustomNotebook(QWidget *parent) : QWidget(parent)
{
    resize(300, 250);
    setFocusPolicy(Qt::NoFocus); // TabStop is off by default
    setAttribute(Qt::WA_OpaquePaintEvent); // the background is never erased separately
}

TNxCustomNotebook::~TNxCustomNotebook()
{
    // Makes SetActivePage return at once, so deleting the active page does not show the next. The
    // pages are deleted here because their destructors use FPageList, which is gone by the time
    // QWidget would delete its children.
    FDestroying = true;
    // Pages go last first; each one leaves the list in its destructor.
    while (!FPageList.isEmpty())
        delete FPageList.last();
}

void TNxCustomNotebook::SetActivePage(TNxTabSheet *value)
{
    if (FDestroying)
        return;
    if (value && value->FPageControl != this)
        return;
    // Null means no active page and is reported as -1. OnChanging runs before anything is touched,
    // so a refusal leaves the old page as it was.
    const int newIndex = value ? GetPageIndex(value) : -1;
    if (OnChanging) {
        bool allowChange = true;
        OnChanging(this, newIndex, allowChange);
        if (!allowChange)
            return;
    }
    // The page that is already active is not left out: it is hidden and shown again, with its
    // events.
    TNxTabSheet *old = FActivePage;
    int oldIndex = -1;
    if (old) {
        old->hide();
        if (old->OnHide)
            old->OnHide(old);
        oldIndex = FActivePageIndex;
    }
    if (value) {
        FActivePage = value;
        ShowActivePage(value);
        FActivePageIndex = GetPageIndex(value);
        if (newIndex >= 0 && newIndex < PageCount()) {
            ActivePageChanged();
            RefreshPage(newIndex);
        }
    } else {
        FActivePage = nullptr;
    }
    if (old)
        RefreshPage(oldIndex);
    if (OnChange)
        OnChange(this);
}

void TNxCustomNotebook::ShowActivePage(TNxTabSheet *page)
{
    // A page with PageVisible off can be active and still stay hidden; SetPageVisible shows it
    // later.
    if (!page->FPageVisible)
        return;
    page->setGeometry(PageClientRect());
    page->show();
    if (page->OnShow)
        page->OnShow(page);
    // The page's own z-order handling would activate it again.
    const bool wasUpdating = page->FUpdating;
    page->FUpdating = true;
    page->raise();
    page->FUpdating = wasUpdating;
}

void TNxCustomNotebook::SetActivePageIndex(int value)
{
    if (value >= 0 && value < PageCount())
        SetActivePage(FPageList.at(value));
}

void TNxCustomNotebook::AddPage(TNxTabSheet *page, bool insert)
{
    if (!page || FPageList.contains(page))
        return;
    FPageList.append(page);
    // With insert off the page keeps its parent and visibility. In neither case does it become
    // active; InsertPage does that.
    if (insert && page->parentWidget() != this) {
        page->setParent(this);
        page->hide();
    }
    page->FPageControl = this;
    if (page->FCaption.isEmpty())
        page->FCaption = page->objectName();
    if (page->FParentTabFont)
        page->FTabFont = font();
    page->FUpdating = false;
    page->UpdateAccelerator();
    update();
}

void TNxCustomNotebook::InsertPage(int index, TNxTabSheet *page)
{
    if (!page || FPageList.contains(page))
        return;
    // With three pages, -5 goes in at 0 and 9 at 3, the end.
    FPageList.insert(qBound(0, index, PageCount()), page);
    if (page->parentWidget() != this) {
        page->setParent(this);
        page->hide();
    }
    // Has to be set before SetActivePage, which ignores pages of another notebook.
    page->FPageControl = this;
    page->FUpdating = false;
    page->UpdateAccelerator();
    SetActivePage(page);
    update();
}

void TNxCustomNotebook::DeletePage(TNxTabSheet *page)
{
    // The page's destructor takes it out of the list through PageFreed.
    if (page && page->FPageControl == this)
        delete page;
}

void TNxCustomNotebook::RemovePage(TNxTabSheet *page)
{
    if (!page || !FPageList.contains(page))
        return;
    // Taken out first, while the page still knows its notebook for OnHide. Afterwards
    // UpdateAccelerator finds no notebook and deletes the shortcut. The page is not deleted and
    // keeps its parent widget.
    TakePage(page, false);
    page->FPageControl = nullptr;
    page->UpdateAccelerator();
    page->hide();
}

void TNxCustomNotebook::TakePage(TNxTabSheet *page, bool pageIsDying)
{
    const int index = GetPageIndex(page);
    FPageList.removeAt(index);
    if (page != FActivePage) {
        // The active page stays; only its position may have moved.
        if (FActivePage)
            FActivePageIndex = GetPageIndex(FActivePage);
        update();
        return;
    }
    // The leaving page must not stay active, even when a change handler would
    // refuse the next one.
    FActivePage = nullptr;
    // A dying page is in its destructor already, so it is not hidden and its OnHide is not called.
    if (!pageIsDying) {
        page->hide();
        if (page->OnHide)
            page->OnHide(page);
    }
    if (FPageList.isEmpty()) {
        FActivePageIndex = -1;
    } else if (pageIsDying) {
        FActivePageIndex = -1;
        SetActivePage(FPageList.first());
    } else {
        FActivePageIndex = -1;
        // The next page takes over the position, or the new last one does: removing 1 of four
        // pages activates the former 2, and removing 3 gives qMin(3, 2) = 2. A dying page hands
        // over to the first page instead.
        SetActivePage(FPageList.at(qMin(index, PageCount() - 1)));
    }
    update();
}

void TNxCustomNotebook::PageFreed(TNxTabSheet *page)
{
    if (FPageList.contains(page))
        TakePage(page, true);
}

void TNxCustomNotebook::AttachLoadedPage(TNxTabSheet *page)
{
    page->FPageControl = this;
    // Runs inside the page's constructor. Qt would show a child together with its parent unless it
    // has been hidden explicitly.
    if (page != FActivePage)
        page->hide();
    FPageList.append(page);
    page->setGeometry(0, 0, width(), PageClientRect().height());
    page->FUpdating = false;
}

void TNxCustomNotebook::MovePage(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || fromIndex >= PageCount())
        return;
    // The target is clamped, while a bad source is refused. With four pages, moving 0 to 9 puts it
    // at 3, and an active page at 2 is then at 1.
    toIndex = qBound(0, toIndex, PageCount() - 1);
    FPageList.move(fromIndex, toIndex);
    if (FActivePage)
        FActivePageIndex = GetPageIndex(FActivePage);
    update();
}

void TNxCustomNotebook::SetPageIndex(TNxTabSheet *page, int index)
{
    const int from = GetPageIndex(page);
    if (from >= 0)
        MovePage(from, index);
}

void TNxCustomNotebook::SelectNextPage()
{
    // Skips pages whose page or tab is switched off and stops at the end without wrapping round.
    for (int i = GetPageIndex(FActivePage) + 1; i < PageCount(); ++i) {
        TNxTabSheet *page = FPageList.at(i);
        if (page->FPageVisible && page->FTabVisible) {
            SetActivePage(page);
            return;
        }
    }
}

void TNxCustomNotebook::SelectPrevPage()
{
    // With no active page the search starts from the last page.
    const int start = FActivePage ? GetPageIndex(FActivePage) : PageCount();
    for (int i = start - 1; i >= 0; --i) {
        TNxTabSheet *page = FPageList.at(i);
        if (page->FPageVisible && page->FTabVisible) {
            SetActivePage(page);
            return;
        }
    }
}

void TNxCustomNotebook::InsertControl(QWidget *control)
{
    if (!control)
        return;
    auto *page = qobject_cast<TNxTabSheet *>(control);
    if (!page)
        throw EInvalidOperation(QStringLiteral("Cannot insert %1 into %2")
                                    .arg(QString::fromLatin1(control->metaObject()->className()),
                                         QString::fromLatin1(metaObject()->className())));
    AddPage(page, true);
}

QRect TNxCustomNotebook::PageClientRect() const { return rect(); }

void TNxCustomNotebook::RealignActivePage()
{
    // The page is shown but its window may not be up yet; it must still
    // follow every resize so it fills the notebook once the window appears.
    if (FActivePage && !FActivePage->isHidden())
        FActivePage->setGeometry(PageClientRect());
}

void TNxCustomNotebook::paintEvent(QPaintEvent *)
{
    // A shown page covers the notebook. Otherwise the notebook must fill itself, as
    // WA_OpaquePaintEvent keeps Qt from doing it.
    if (PageCount() > 0 && FActivePage && !FActivePage->isHidden())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}

void TNxCustomNotebook::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RealignActivePage();
}

// ---------------------------------------------------------------------------
// TNxNotebook

TNxNotebook::TNxNotebook(QWidget *parent) : TNxCustomNotebook(parent) {}

void TNxNotebook::SetDesignButtons(bool value)
{
    if (FDesignButtons == value)
        return;
    FDesignButtons = value;
    // The bar changes PageClientRect, and the shown page would not follow until the next resize.
    RealignActivePage();
    update();
}

QRect TNxNotebook::PageClientRect() const
{
    QRect r = rect();
    if (FDesignButtons)
        r.setBottom(r.bottom() - DesignBarHeight);
    return r;
}

QRect TNxNotebook::ArrowRect(TArrowBtnKind kind) const
{
    const int w = width();
    const int h = height();
    switch (kind) {
    case TArrowBtnKind::abLeft: return TRect(2, h - 23, 18, h - 2).toQRect();
    case TArrowBtnKind::abRight: return TRect(w - 18, h - 23, w - 2, h - 2).toQRect();
    case TArrowBtnKind::abNone: break;
    }
    return {};
}

// Both painting and mouse presses take their rectangles from here, so a click lands on the button
// that is seen. Buttons start at the scroll position and stop at the first one that does not fit
// whole. In a notebook 300 wide the limit is 282: names 60 pixels wide give buttons of 68 at 20,
// 90 and 160, and the fourth would end at 298.
QList<TNxNotebook::TPageButton> TNxNotebook::PageButtons() const
{
    QList<TPageButton> buttons;
    const QFontMetrics metrics(font());
    const int top = height() - DesignBarHeight + 2;
    const int bottom = height() - 2;
    const int limit = ArrowRect(TArrowBtnKind::abRight).left();
    int x = 20;
    for (int i = FScrollPos; i < PageCount(); ++i) {
        const int w = metrics.horizontalAdvance(Pages(i)->objectName()) + 8;
        if (x + w >= limit)
            break;
        buttons.append({i, TRect(x, top, x + w, bottom).toQRect()});
        x += w + 2;
    }
    return buttons;
}

int TNxNotebook::ButtonsFitting() const { return int(PageButtons().size()); }

int TNxNotebook::ScrollMax() const { return qMax(0, PageCount() - ButtonsFitting()); }

void TNxNotebook::paintEvent(QPaintEvent *event)
{
    TNxCustomNotebook::paintEvent(event);
    if (!FDesignButtons)
        return;
    QPainter painter(this);
    const QPalette &pal = palette();
    const QRect bar(0, height() - DesignBarHeight, width(), DesignBarHeight);
    painter.fillRect(bar, pal.base());
    // With no page on show, a dotted frame marks where it would be.
    if (PageCount() == 0 || !ActivePage() || ActivePage()->isHidden()) {
        painter.setPen(QPen(pal.color(QPalette::Disabled, QPalette::Text), 1, Qt::DotLine));
        painter.setBrush(pal.button());
        painter.drawRect(PageClientRect().adjusted(0, 0, -1, -1));
    }
    auto drawArrow = [&](TArrowBtnKind kind, bool enabled) {
        const QRect r = ArrowRect(kind);
        if (!enabled) {
            painter.fillRect(r, pal.button());
            return;
        }
        painter.setPen(ButtonFrame);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen paints one column and row beyond the given size, hence the -1 here and
        // below.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        const int cx = r.center().x();
        const int cy = r.center().y();
        QPolygon triangle;
        if (kind == TArrowBtnKind::abLeft)
            triangle << QPoint(cx - 3, cy) << QPoint(cx + 2, cy - 5) << QPoint(cx + 2, cy + 5);
        else
            triangle << QPoint(cx + 3, cy) << QPoint(cx - 2, cy - 5) << QPoint(cx - 2, cy + 5);
        painter.setPen(pal.color(QPalette::WindowText));
        painter.setBrush(pal.color(QPalette::WindowText));
        painter.drawPolygon(triangle);
    };
    drawArrow(TArrowBtnKind::abLeft, FScrollPos > 0);
    drawArrow(TArrowBtnKind::abRight, FScrollPos < ScrollMax());
    for (const TPageButton &button : PageButtons()) {
        TNxTabSheet *page = Pages(button.PageIndex);
        painter.setBrush(Qt::NoBrush);
        if (page == ActivePage()) {
            painter.setPen(pal.color(QPalette::Highlight));
            painter.drawRect(button.Bounds.adjusted(0, 0, -1, -1));
            painter.drawRect(button.Bounds.adjusted(1, 1, -2, -2));
        } else {
            painter.setPen(page->PageVisible() ? ButtonFrame : pal.color(QPalette::Button));
            painter.drawRect(button.Bounds.adjusted(0, 0, -1, -1));
        }
        painter.setPen(page->PageVisible() ? pal.color(QPalette::WindowText)
                                           : pal.color(QPalette::Disabled, QPalette::Text));
        const QString text =
            painter.fontMetrics().elidedText(page->objectName(), Qt::ElideRight, button.Bounds.width());
        painter.drawText(button.Bounds, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}

void TNxNotebook::mousePressEvent(QMouseEvent *event)
{
    if (!FDesignButtons || event->button() != Qt::LeftButton) {
        TNxCustomNotebook::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // The arrows move the bar by one page and leave the active page alone; the position is kept
    // between 0 and ScrollMax.
    if (ArrowRect(TArrowBtnKind::abLeft).contains(pos)) {
        FScrollPos = qMax(0, FScrollPos - 1);
    } else if (ArrowRect(TArrowBtnKind::abRight).contains(pos)) {
        FScrollPos = qMin(ScrollMax(), FScrollPos + 1);
    } else {
        for (const TPageButton &button : PageButtons()) {
            if (button.Bounds.contains(pos)) {
                SetActivePage(Pages(button.PageIndex));
                break;
            }
        }
    }
    update();
}

// ---------------------------------------------------------------------------
// TNxTabSheet

TNxTabSheet::TNxTabSheet(QWidget *parent)
    : QWidget(parent)
    , FActiveTabColor(clWindow)
    , FTabColor(clWindow)
    , FTransparentColor(clNone)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (auto *notebook = qobject_cast<TNxCustomNotebook *>(parent)) {
        setPalette(notebook->palette());
        notebook->AttachLoadedPage(this);
    }
}

TNxTabSheet::~TNxTabSheet()
{
    // The shortcut is a child of the notebook and would outlive the page. PageFreed is called
    // while the page's members still exist, so the notebook can find and unlink it.
    delete FAccelerator;
    if (FPageControl)
        FPageControl->PageFreed(this);
}

void TNxTabSheet::SetPageControl(TNxCustomNotebook *value)
{
    if (FPageControl == value)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    if (value) {
        value->AddPage(this, true);
    } else {
        hide();
    }
}

int TNxTabSheet::PageIndex() const
{
    return FPageControl ? FPageControl->GetPageIndex(const_cast<TNxTabSheet *>(this)) : -1;
}

void TNxTabSheet::SetPageIndex(int value)
{
    if (FPageControl)
        FPageControl->SetPageIndex(this, value);
}

void TNxTabSheet::SetCaption(const QString &value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    UpdateAccelerator();
    Changed();
}

void TNxTabSheet::SetPageVisible(bool value)
{
    FPageVisible = value;
    if (!FPageControl) {
        hide();
        return;
    }
    // The flag is kept for any page, but only the active one is shown. Its geometry is set first
    // because RealignActivePage passes over hidden pages, so it may have missed resizes.
    const bool show = value && FPageControl->ActivePage() == this;
    if (show)
        setGeometry(FPageControl->PageClientRect());
    setVisible(show);
    FPageControl->update();
}

void TNxTabSheet::SetTabVisible(bool value)
{
    if (FTabVisible == value)
        return;
    FTabVisible = value;
    Changed();
}

void TNxTabSheet::SetMargin(int value)
{
    FMargin = qMax(0, value);
    setContentsMargins(FMargin, FMargin, FMargin, FMargin);
    update();
}

void TNxTabSheet::SetActiveTabColor(TColor value)
{
    FActiveTabColor = value;
    if (FPageControl && FPageControl->ActivePage() == this)
        RefreshInNotebook();
}

void TNxTabSheet::SetTabColor(TColor value)
{
    FTabColor = value;
    RefreshInNotebook();
}

void TNxTabSheet::SetTransparentColor(TColor value)
{
    FTransparentColor = value;
    ApplyTransparency();
}

void TNxTabSheet::SetDisplayMode(TTabDisplayMode value)
{
    FDisplayMode = value;
    Changed();
}

void TNxTabSheet::SetGlyph(const QPixmap &value)
{
    FGlyph = value;
    ApplyTransparency();
    Changed();
}

void TNxTabSheet::SetImageIndex(int value)
{
    FImageIndex = value;
    RefreshInNotebook();
}

void TNxTabSheet::SetTabFont(const QFont &value)
{
    FTabFont = value;
    if (!FTabFontUpdating)
        FParentTabFont = false; // a font set from outside is the page's own
    Changed();
}

void TNxTabSheet::SetParentTabFont(bool value)
{
    FParentTabFont = value;
    // FTabFontUpdating tells SetTabFont that the font comes from the notebook; otherwise
    // FParentTabFont would be cleared again. Without a notebook just the wish is stored, and
    // AddPage copies the font later.
    if (value && FPageControl) {
        FTabFontUpdating = true;
        SetTabFont(FPageControl->font());
        FTabFontUpdating = false;
    }
}

void TNxTabSheet::SetTabWidth(int value)
{
    FTabWidth = value;
    if (FPageControl)
        FPageControl->update();
}

void TNxTabSheet::SetPageStyle(TNxPanelStyle value)
{
    FPageStyle = value;
    update();
}

void TNxTabSheet::AssignFont() { FTabFont = font(); }

void TNxTabSheet::Changed()
{
    if (FPageControl)
        FPageControl->update();
}

void TNxTabSheet::RefreshInNotebook()
{
    if (FPageControl)
        FPageControl->RefreshPage(PageIndex());
}

void TNxTabSheet::ApplyTransparency()
{
    if (FTransparentColor == clNone || FGlyph.isNull())
        return;
    // The lowest byte is red: 0x00FF8000 gives red 0, green 128 and blue 255. MaskInColor makes
    // the pixels of exactly that colour transparent.
    const TColor c = FTransparentColor;
    const QColor key(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    FGlyph.setMask(FGlyph.createMaskFromColor(key, Qt::MaskInColor));
}

void TNxTabSheet::UpdateAccelerator()
{
    // The letter after an ampersand makes the key: "&File" gives Alt+F. A caption without one
    // gives an empty sequence, and the old shortcut goes.
    const QKeySequence sequence = QKeySequence::mnemonic(FCaption);
    if (!FPageControl || sequence.isEmpty()) {
        delete FAccelerator;
        FAccelerator = nullptr;
        return;
    }
    // A page that has moved to another notebook needs a new shortcut there; on the same notebook,
    // setKey below is enough for a new caption.
    if (!FAccelerator || FAccelerator->parent() != FPageControl) {
        delete FAccelerator;
        // On the notebook, so the shortcut works while this page is hidden.
        FAccelerator = new QShortcut(sequence, FPageControl);
        // With the page as context, Qt drops the connection when the page is destroyed.
        connect(FAccelerator, &QShortcut::activated, this, [this] {
            if (FPageControl)
                FPageControl->SetActivePage(this);
        });
    }
    FAccelerator->setKey(sequence);
}

bool TNxTabSheet::event(QEvent *event)
{
    // Qt keeps child widgets in stacking order, last on top. Raising a page to the top therefore
    // activates it, and lowering the active page to the bottom activates the top one.
    // ShowActivePage sets FUpdating around its own raise, which would otherwise end up here and
    // call SetActivePage again.
    if (event->type() == QEvent::ZOrderChange && FPageControl && !FUpdating) {
        QList<QWidget *> siblings;
        for (QObject *child : FPageControl->children()) {
            if (child->isWidgetType())
                siblings.append(static_cast<QWidget *>(child));
        }
        if (!siblings.isEmpty() && siblings.last() == this) {
            FPageControl->SetActivePage(this);
        } else if (!siblings.isEmpty() && siblings.first() == this && FPageControl->ActivePage() == this) {
            if (auto *last = qobject_cast<TNxTabSheet *>(siblings.last()))
                FPageControl->SetActivePage(last);
        }
    }
    return QWidget::event(event);
}

void TNxTabSheet::paintEvent(QPaintEvent *)
{
    {
        // The inner block ends this painter before OnPaint, since a widget takes one active
        // painter at a time and the handler may open its own.
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
    }
    if (OnPaint)
        OnPaint(this);
}
