/*
 * Lays page pictures out in one column, turns scrollbar positions into page numbers and back, and
 * draws the pages that the exposed area touches. Pages come in through AppendImage but get their
 * positions only when the layout runs, so ReformatAll has to follow the last append before
 * anything is painted. Painting goes from paintEvent through PageRect to PagePixmap, which calls a
 * page's drawer unless its pixmap is cached. Moving a scrollbar overwrites FCurrentPage, which
 * explains the order of steps in the methods that lay out or jump.
 */
#include "pagehost/PageHost.h"

#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Grey desk around the pages and the gap between them, in pixels.
constexpr int DeskGap = 16;
constexpr int CachedPages = 6;
constexpr int MinZoom = 5;
constexpr int MaxZoom = 500;

// Rounds to the nearest twip: the 210 mm of A4 give 11905.5, hence 11906, and its 297 mm give
// 16838.
int MmToTwips(double mm) { return int(std::lround(mm / 25.4 * 1440.0)); }

} // namespace

TPageHost::TPageHost(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
}

TPageHost::~TPageHost() { OnZoomChanged = nullptr; }

QPageSize TPageHost::PageSizeOfCode(int code)
{
    switch (code) {
    case 1: return QPageSize(QPageSize::Letter);
    case 2: return QPageSize(QPageSize::Legal);
    case 3: return QPageSize(QPageSize::Executive);
    case 4: return QPageSize(QPageSize::A1);
    case 5: return QPageSize(QPageSize::A2);
    case 6: return QPageSize(QPageSize::A3);
    case 8: return QPageSize(QPageSize::A5);
    case 9: return QPageSize(QPageSize::A6);
    default: return QPageSize(QPageSize::A4);
    }
}

int TPageHost::CodeOfPageSize(const QPageSize &size)
{
    // Starts at 1 because code 0 also yields A4 through the default case; A4 is thus found at 7,
    // the one code in this range without a case of its own.
    for (int code = 1; code <= 9; ++code)
        if (PageSizeOfCode(code).id() == size.id())
            return code;
    return 0;
}

void TPageHost::SetPageSize(int code) { FPageSize = code; }

void TPageHost::SetLandscape(bool landscape) { FLandscape = landscape; }

int TPageHost::PageWidthTW() const
{
    const QSizeF mm = PageSizeOfCode(FPageSize).size(QPageSize::Millimeter);
    return MmToTwips(FLandscape ? mm.height() : mm.width());
}

int TPageHost::PageHeightTW() const
{
    const QSizeF mm = PageSizeOfCode(FPageSize).size(QPageSize::Millimeter);
    return MmToTwips(FLandscape ? mm.width() : mm.height());
}

void TPageHost::SetMargins(int leftTW, int topTW, int rightTW, int bottomTW)
{
    FMargins[0] = leftTW;
    FMargins[1] = topTW;
    FMargins[2] = rightTW;
    FMargins[3] = bottomTW;
}

void TPageHost::ClearBody()
{
    FPages.clear();
    FCache.clear();
    FCurrentPage = 0;
    UpdateLayout();
}

void TPageHost::AppendImage(TPageHostDrawer drawer, int widthTW, int heightTW)
{
    FPages.push_back({std::move(drawer), widthTW, heightTW});
}

void TPageHost::ReformatAll()
{
    FCache.clear();
    ApplyAutoZoom();
    UpdateLayout();
}

void TPageHost::SetZooming(int percent)
{
    percent = std::clamp(percent, MinZoom, MaxZoom);
    // An unchanged zoom keeps the cache and leaves OnZoomChanged silent, but it also skips the
    // layout, so callers that need one run UpdateLayout themselves.
    if (percent == FZooming)
        return;
    // The page at the top stays at the top.
    const int page = CurrentPage();
    FZooming = percent;
    // Cached pixmaps are found by page index alone, so those of the old zoom would otherwise be
    // shown again.
    FCache.clear();
    UpdateLayout();
    SetCurrentPage(page);
    if (OnZoomChanged)
        OnZoomChanged();
}

void TPageHost::SetAutoZoom(bool autoValue)
{
    FAutoZoom = autoValue;
    if (FAutoZoom)
        ApplyAutoZoom();
}

void TPageHost::ApplyAutoZoom()
{
    if (!FAutoZoom)
        return;
    // A whole page of the paper fits the view.
    const double w = PageWidthTW() * 96.0 / 1440.0;
    const double h = PageHeightTW() * 96.0 / 1440.0;
    const QSize room = viewport()->size() - QSize(2 * DeskGap, 2 * DeskGap);
    if (w <= 0 || h <= 0 || room.width() <= 0 || room.height() <= 0)
        return;
    // Rounding down keeps the page inside the room: upright A4 is 793.7 by 1122.5 pixels, so a
    // room of 468 by 368 gives the ratios 0.59 and 0.33 and a zoom of 32 percent. SetZooming may
    // still raise a tiny result to MinZoom.
    SetZooming(int(std::floor(std::min(room.width() / w, room.height() / h) * 100.0)));
}

QRect TPageHost::PageRect(int index) const
{
    const TPage &page = FPages.at(size_t(index));
    const int w = int(std::lround(page.WidthTW * Scale()));
    const int h = int(std::lround(page.HeightTW * Scale()));
    const int x = std::max(DeskGap, (viewport()->width() - w) / 2) - horizontalScrollBar()->value();
    return QRect(x, FPageTops.at(size_t(index)) - verticalScrollBar()->value(), w, h);
}

void TPageHost::UpdateLayout()
{
    FPageTops.clear();
    int top = DeskGap;
    int widest = 0;
    for (const TPage &page : FPages) {
        // Tops are unscrolled positions; PageRect subtracts the scroll value. At 50 percent an A4
        // page is 561 pixels high, so they run 16, 593, 1170 and so on.
        FPageTops.push_back(top);
        top += int(std::lround(page.HeightTW * Scale())) + DeskGap;
        widest = std::max(widest, int(std::lround(page.WidthTW * Scale())));
    }
    FContentHeight = top;
    FContentWidth = widest + 2 * DeskGap;
    // Setting the range can pull the value back and so reach scrollContentsBy at once, which looks
    // pages up in FPageTops; the tops must be complete by now.
    verticalScrollBar()->setRange(0, std::max(0, FContentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, FContentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    viewport()->update();
}

int TPageHost::CurrentPage() const { return FPages.empty() ? -1 : std::clamp(FCurrentPage, 0, PageCount() - 1); }

int TPageHost::PageAtTop() const
{
    if (FPages.empty())
        return 0;
    // The last page whose top edge is at or above the middle of the gap
    // above the view's top.
    const int y = verticalScrollBar()->value() + DeskGap;
    const auto it = std::upper_bound(FPageTops.begin(), FPageTops.end(), y);
    return std::max(0, int(it - FPageTops.begin()) - 1);
}

void TPageHost::SetCurrentPage(int page)
{
    if (FPages.empty())
        return;
    page = std::clamp(page, 0, PageCount() - 1);
    verticalScrollBar()->setValue(FPageTops.at(size_t(page)) - DeskGap);
    // Stored after the scrollbar moved, since setValue can run scrollContentsBy, which stores the
    // page at the top. Where the view cannot scroll far enough, that would be an earlier page than
    // the one asked for.
    FCurrentPage = page;
}

// The reference points into FCache and holds only until the next call or until the cache is
// cleared; paintEvent draws from it at once.
const QPixmap &TPageHost::PagePixmap(int index) const
{
    for (auto it = FCache.begin(); it != FCache.end(); ++it)
        if (it->Index == index) {
            // Most recently used last.
            std::rotate(it, it + 1, FCache.end());
            return FCache.back().Pixmap;
        }
    const QRect r = PageRect(index);
    const qreal dpr = devicePixelRatioF();
    QPixmap pixmap(r.size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::white);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(QRect(QPoint(0, 0), r.size()));
        const TPage &page = FPages.at(size_t(index));
        if (page.Drawer)
            page.Drawer(&painter, QRectF(0, 0, r.width(), r.height()));
    }
    // Hits move to the back, so the front entry is the one unused for longest.
    if (int(FCache.size()) >= CachedPages)
        FCache.erase(FCache.begin());
    FCache.push_back({index, pixmap});
    return FCache.back().Pixmap;
}

void TPageHost::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(0xA0, 0xA0, 0xA0));
    for (int i = 0; i < PageCount(); ++i) {
        const QRect r = PageRect(i);
        if (r.top() > event->rect().bottom())
            break;
        if (!r.intersects(event->rect()))
            continue;
        painter.fillRect(r.translated(3, 3), QColor(0x70, 0x70, 0x70));
        painter.drawPixmap(r.topLeft(), PagePixmap(i));
    }
}

void TPageHost::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int page = CurrentPage();
    ApplyAutoZoom();
    // Needed even after the automatic zoom, which lays nothing out when it is off or the
    // percentage stays the same. The page was read beforehand because a layout can change it.
    UpdateLayout();
    SetCurrentPage(page);
}

void TPageHost::scrollContentsBy(int, int)
{
    FCurrentPage = PageAtTop();
    viewport()->update();
}

void TPageHost::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: SetCurrentPage(CurrentPage() + 1); break;
    case Qt::Key_PageUp: SetCurrentPage(CurrentPage() - 1); break;
    case Qt::Key_Home: SetCurrentPage(0); break;
    case Qt::Key_End: SetCurrentPage(PageCount() - 1); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

namespace {

void SetUpPaper(QPrinter *printer, int code, bool landscape)
{
    printer->setPageSize(TPageHost::PageSizeOfCode(code));
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace

bool TPageHost::PrinterSetupDialog()
{
    QPrinter printer;
    SetUpPaper(&printer, FPageSize, FLandscape);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int code = CodeOfPageSize(printer.pageLayout().pageSize());
    // Paper that has no code is kept as 7, which is A4, rather than as the custom code 0.
    SetPageSize(code == 0 ? 7 : code);
    SetLandscape(printer.pageLayout().orientation() == QPageLayout::Landscape);
    return true;
}

bool TPageHost::PrintDialog(QPrinter *printer)
{
    SetUpPaper(printer, FPageSize, FLandscape);
    if (OnPrintDialog)
        return OnPrintDialog(printer);
    QPrintDialog dialog(printer, this);
    // Without pages the upper end would be 0, below the lower one, so it is held at 1.
    dialog.setMinMax(1, std::max(1, PageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies);
    return dialog.exec() == QDialog::Accepted;
}
