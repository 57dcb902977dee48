/*
 * Checks the host's paper sizes, drawing, page turning and automatic zoom. The page tests share a
 * fixture whose drawers record page number and target, so a page taken from the cache shows by
 * adding no record. The expected pixel sizes are twips times zoom times 96 / 1440, rounded.
 */
#include "pagehost/PageHost.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

struct PaperCase
{
    int Code;
    bool Landscape;
    int WidthTW;
    int HeightTW;
};

TEST(TPageHost, PaperInTwipsPerCodeAndOrientation)
{
    // clang-format off
    const PaperCase cases[] = {
        {7, false, 11906, 16838}, // A4
        {7, true, 16838, 11906},  {8, true, 11906, 8391}, // A5 landscape
        {1, false, 12240, 15840}, // Letter
        {0, false, 11906, 16838}, // custom: A4
        {42, false, 11906, 16838},
    };
    // clang-format on
    for (const PaperCase &c : cases) {
        // Names the paper code in a failure, as the checks read the same for every case.
        SCOPED_TRACE(c.Code);
        TPageHost host;
        host.SetPageSize(c.Code);
        host.SetLandscape(c.Landscape);
        EXPECT_EQ(host.PageWidthTW(), c.WidthTW);
        EXPECT_EQ(host.PageHeightTW(), c.HeightTW);
    }
    EXPECT_EQ(TPageHost::CodeOfPageSize(QPageSize(QPageSize::A5)), 8);
    EXPECT_EQ(TPageHost::CodeOfPageSize(QPageSize(QPageSize::B5)), 0);
}

// Five A4 pages that note the target each was drawn into.
class PageHostPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost.resize(500, 400);
        // Off, so that no layout or resize replaces a zoom set by a test.
        FHost.SetAutoZoom(false);
        for (int i = 0; i < 5; ++i)
            FHost.AppendImage(
                [this, i](QPainter *painter, const QRectF &target) {
                    FDrawn.push_back({i, target});
                    painter->fillRect(target, Qt::red);
                },
                FHost.PageWidthTW(), FHost.PageHeightTW());
        FHost.ReformatAll();
        FHost.show();
    }
    void Paint()
    {
        // Rendering the viewport runs paintEvent at once, without waiting for the event loop.
        QImage image(FHost.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        FHost.viewport()->render(&image);
    }

    TPageHost FHost;
    std::vector<std::pair<int, QRectF>> FDrawn;
};

TEST_F(PageHostPages, DrawsOnlyThePagesInViewAtTheZoom)
{
    FHost.SetZooming(50);
    Paint();
    ASSERT_FALSE(FDrawn.empty());
    // An A4 page at half its 96-dpi size.
    EXPECT_EQ(FDrawn.front().first, 0);
    // At half size 11906 twips are 396.9 pixels and 16838 are 561.3.
    EXPECT_EQ(FDrawn.front().second.width(), 397);
    EXPECT_EQ(FDrawn.front().second.height(), 561);
    for (const auto &[page, target] : FDrawn)
        EXPECT_LE(page, 1);
    // A page drawn once is not drawn again while the zoom stays.
    const size_t drawn = FDrawn.size();
    Paint();
    EXPECT_EQ(FDrawn.size(), drawn);
}

TEST_F(PageHostPages, TurnsToTheLastPagesAlsoWhenTheyAreAllInView)
{
    // At 5 percent a page is 56 pixels high and all five with their gaps take 376, so the view has
    // nothing to scroll.
    FHost.SetZooming(5);
    FHost.SetCurrentPage(4);
    EXPECT_EQ(FHost.CurrentPage(), 4);
    FHost.SetCurrentPage(9);
    EXPECT_EQ(FHost.CurrentPage(), 4);
    FHost.SetCurrentPage(-3);
    EXPECT_EQ(FHost.CurrentPage(), 0);

    // Scrolled by the user, the page at the top counts.
    FHost.SetZooming(50);
    // Page 3 begins at 16 + 3 * 577 = 1747; the value 1771 lies past that and short of page 4 at
    // 2324.
    FHost.verticalScrollBar()->setValue(3 * (561 + 16) + 40);
    EXPECT_EQ(FHost.CurrentPage(), 3);
    FHost.ClearBody();
    EXPECT_EQ(FHost.CurrentPage(), -1);
}

TEST_F(PageHostPages, AutomaticZoomFitsAWholePageAndSaysSo)
{
    int told = 0;
    FHost.OnZoomChanged = [&told] { ++told; };
    FHost.SetAutoZoom(true);
    EXPECT_GT(told, 0);
    const double pageHeight = FHost.PageHeightTW() * 96.0 / 1440.0 * FHost.Zooming() / 100.0;
    EXPECT_LE(pageHeight, FHost.viewport()->height());
    // The gaps and the rounding down cost some height, so the page has to fill more than 80
    // percent of the view, not all of it.
    EXPECT_GT(pageHeight, FHost.viewport()->height() * 0.8);
    // A larger window, a larger zoom.
    const int before = FHost.Zooming();
    FHost.resize(800, 900);
    EXPECT_GT(FHost.Zooming(), before);
}

} // namespace
