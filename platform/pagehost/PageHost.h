#pragma once

#include "KVPlatformGlobal.h"

#include <QAbstractScrollArea>
#include <QMarginsF>
#include <QPageSize>
#include <QPixmap>

#include <functional>
#include <vector>

class QPainter;
class QPrinter;

// Draws one page picture scaled into a target rectangle of the painter.
using TPageHostDrawer = std::function<void(QPainter *painter, const QRectF &target)>;

// The read-only page host: a paper size with margins (in twips) and a text
// that holds nothing but page-sized pictures, one per page, shown one below
// the other on a grey desk. Its zoom is a percentage of the real paper size
// at the screen's 96 dpi; with automatic zoom on, a whole page fits the view.
class KVPLATFORM_EXPORT TPageHost : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TPageHost(QWidget *parent = nullptr);
    ~TPageHost() override;

    // The paper codes: 0 custom, 1 Letter, 2 Legal, 3 Executive, 4 A1, 5 A2,
    // 6 A3, 7 A4, 8 A5, 9 A6; unknown codes and the custom one give A4.
    int PageSize() const { return FPageSize; }
    void SetPageSize(int code);
    bool Landscape() const { return FLandscape; }
    void SetLandscape(bool landscape);
    static QPageSize PageSizeOfCode(int code);
    // The paper code of a page size, 0 for any other paper.
    static int CodeOfPageSize(const QPageSize &size);
    // The paper in twips, turned for landscape.
    int PageWidthTW() const;
    int PageHeightTW() const;
    void SetMargins(int leftTW, int topTW, int rightTW, int bottomTW);
    int MarginLeftTW() const { return FMargins[0]; }
    int MarginTopTW() const { return FMargins[1]; }
    int MarginRightTW() const { return FMargins[2]; }
    int MarginBottomTW() const { return FMargins[3]; }
    static double TwipsToCm(int twips) { return twips / 1440.0 * 2.54; }

    // Empties the text.
    void ClearBody();
    // Appends a picture of the given size in twips as a page of its own.
    void AppendImage(TPageHostDrawer drawer, int widthTW, int heightTW);
    int PageCount() const { return int(FPages.size()); }
    // Lays the pages out again and repaints.
    void ReformatAll();

    int Zooming() const { return FZooming; }
    void SetZooming(int percent);
    bool AutoZoom() const { return FAutoZoom; }
    void SetAutoZoom(bool autoValue);

    // The page turned to last, or when the user scrolled, the page at the top
    // of the view (from 0; -1 without pages); and a jump to a page. The last
    // pages may all be in view at once, so the page turned to is kept rather
    // than read back from where the view could scroll to.
    int CurrentPage() const;
    void SetCurrentPage(int page);

    // Asks for the paper and orientation; on confirmation takes them and
    // gives true.
    bool PrinterSetupDialog();
    // Asks for the printer, the pages (from 1 to the page count) and the
    // copies, with the host's paper set up on printer; on confirmation gives
    // true with the choice left in printer.
    bool PrintDialog(QPrinter *printer);
    // Answers the print dialog in its stead when set, so that a test chooses
    // the printer, the pages and the copies without a window.
    std::function<bool(QPrinter *printer)> OnPrintDialog;

    // Called after the zoom changed, by the user's resizing or a call.
    std::function<void()> OnZoomChanged;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct TPage
    {
        TPageHostDrawer Drawer;
        int WidthTW = 0;
        int HeightTW = 0;
    };
    // Pixels of one twip at the current zoom.
    double Scale() const { return FZooming / 100.0 * 96.0 / 1440.0; }
    QRect PageRect(int index) const;
    int PageAtTop() const;
    void UpdateLayout();
    void ApplyAutoZoom();
    const QPixmap &PagePixmap(int index) const;

    int FPageSize = 7;
    bool FLandscape = false;
    int FMargins[4] = {0, 0, 0, 0};
    std::vector<TPage> FPages;
    std::vector<int> FPageTops;
    int FContentWidth = 0;
    int FContentHeight = 0;
    int FZooming = 100;
    int FCurrentPage = 0;
    bool FAutoZoom = true;
    // The last pages drawn at the current zoom, so that turning back and
    // forth only copies pixels; a few only, since a page at a high zoom
    // takes megabytes.
    struct TCachedPage
    {
        int Index;
        QPixmap Pixmap;
    };
    mutable std::vector<TCachedPage> FCache;
};
