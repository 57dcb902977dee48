#include "FixedTextMetrics.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "rtl/RecordingCanvas.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Without margins the content area is the whole page, so item heights can be added up directly
// against 1000.
const TRect kPage(0, 0, 1000, 1000);

// A renderer with fixed text metrics and helpers for boxes of a known height.
class Layout : public ::testing::Test
{
protected:
    Layout()
    {
        // The raw pointer is taken before the move because m is null afterwards. The renderer owns
        // the metrics, so Metrics must neither be deleted here nor outlive R's hold on them.
        auto m = std::make_unique<TFixedTextMetrics>();
        Metrics = m.get();
        R.SetTextMeasurer(std::move(m));
    }

    TRenderItem *Box(int id, int height)
    {
        // The draw callback notes the ID and leaves the canvas alone, so boxes add no calls to a
        // recording. The height callback returns the same height for whatever width it is given.
        return R.AddItem(
            id, 0, [this](int theId, int, const TRect &, TRenderObject, TCanvas *) { Drawn.push_back(theId); },
            [this, height](int theId, int, int, TRenderObject, TCanvas *) {
                ++Calcs[theId];
                return height;
            },
            nullptr);
    }

    // Pagination gets no canvas: heights come from the calc callbacks or from the text measurer
    // set in the constructor.
    void Render(const TRect &page = kPage) { R.ReportRender(nullptr, page, 96, 96); }

    // Page of each band, by item ID, in placement order.
    std::vector<std::pair<int, int>> Placement() const
    {
        // An item placed more than once, such as a repeated table header, gets one entry per band.
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < R.BandCount(); ++i)
            out.emplace_back(R.Bands(i)->RenderItem()->ID(), R.Bands(i)->PageID());
        return out;
    }

    const TRenderBand *BandOf(const TRenderItem *item) const
    {
        // Returns the first band of the item, or null when pagination left it out.
        for (int i = 0; i < R.BandCount(); ++i)
            if (R.Bands(i)->RenderItem() == item)
                return R.Bands(i);
        return nullptr;
    }

    using P = std::vector<std::pair<int, int>>;

    TRenderer R;
    TRecordingCanvas Canvas;
    TFixedTextMetrics *Metrics = nullptr;
    // IDs in the order of the draw callbacks; it keeps growing over several DrawReport calls.
    std::vector<int> Drawn;
    // Number of measurements by item ID, so boxes sharing an ID share a counter. Clearing the
    // renderer does not reset it.
    std::map<int, int> Calcs;
};

TEST_F(Layout, EmptyListGivesOnePageWithHeaderAndFooterOnly)
{
    std::vector<std::pair<int, int>> calcArgs, drawArgs;
    std::vector<TRect> drawRects;
    R.ReportBegin(
        0, 0,
        [&](int theId, int type, const TRect &r, TRenderObject, TCanvas *) {
            drawArgs.emplace_back(theId, type);
            drawRects.push_back(r);
        },
        [&](int theId, int type, int, TRenderObject, TCanvas *) {
            calcArgs.emplace_back(theId, type);
            return 100;
        },
        0,
        [&](int theId, int type, const TRect &r, TRenderObject, TCanvas *) {
            drawArgs.emplace_back(theId, type);
            drawRects.push_back(r);
        },
        [&](int, int, int, TRenderObject, TCanvas *) { return 50; }, nullptr);
    // The margins leave x from 10 to 1000 - 30 = 970 and y from 20 to 1000 - 40 = 960. The header
    // of 100 hangs from the top, 20 to 120, and the footer of 50 stands on the bottom, 910 to 960.
    R.Margins().SetBounds(10, 20, 30, 40);
    Render();
    EXPECT_EQ(R.PageCount(), 1);
    EXPECT_EQ(R.BandCount(), 0);
    EXPECT_EQ(R.PositionOnLastage(), 0);
    // While paginating the header sees page count 0 and page 0.
    EXPECT_EQ(calcArgs, (P {{0, 0}}));
    R.DrawReport(&Canvas, 0);
    // When drawing, the page count is known and the page number is 1-based, so both callbacks get
    // 1 and 1 for page index 0.
    EXPECT_EQ(drawArgs, (P {{1, 1}, {1, 1}}));
    EXPECT_EQ(drawRects[0], TRect(10, 20, 970, 120));
    EXPECT_EQ(drawRects[1], TRect(10, 910, 970, 960));
}

TEST_F(Layout, HeaderNeedsBothCallbacks)
{
    int calls = 0;
    R.ReportBegin(
        0, 0, nullptr,
        [&](int, int, int, TRenderObject, TCanvas *) {
            ++calls;
            return 500;
        },
        0, nullptr, nullptr, nullptr);
    Box(1, 900);
    Render();
    // This is the telling check. A box of 900 under a header of 500 would overflow, but as the
    // first item it would still stay on a single page, so the page count alone proves little.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(R.PageCount(), 1);
}

TEST_F(Layout, ItemsFillPagesAndMoveOnWhenTheyDoNotFit)
{
    R.Margins().SetBounds(100, 50, 100, 50); // content 800 x 900
    TRenderItem *a = Box(1, 400);
    a->Margins().SetBounds(10, 5, 20, 5);
    Box(2, 480); // 410 + 480 = 890 fits exactly up to 900
    Box(3, 20); // does not fit any more
    Box(4, 2000); // too tall even for an empty page: overflows on a page of its own
    Box(5, 10);
    Render();
    EXPECT_EQ(Placement(), (P {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 3}}));
    EXPECT_EQ(R.PageCount(), 4);
    // The position counts from the top of the content area, so the page margin of 50 is not in it.
    EXPECT_EQ(R.PositionOnLastage(), 10);
    // A band's rectangle leaves out the item's own margins: left 100 + 10, top 50 + 5, width 800 -
    // 10 - 20 = 770. The margins still use up height, so the next band starts at 50 + 5 + 400 + 5
    // = 460.
    EXPECT_EQ(BandOf(a)->Rect(), TRect(110, 55, 110 + 770, 455));
    EXPECT_EQ(R.Bands(1)->Rect(), TRect(100, 460, 900, 940));
    EXPECT_EQ(R.Bands(3)->Rect(), TRect(100, 50, 900, 2050));
    EXPECT_EQ(R.Bands(3)->RenderHeight(), 2000);
}

TEST_F(Layout, SeparatorsAndPageSkipsAreDroppedAtThePageTop)
{
    R.AddSeparator()->SetHeight(30);
    R.AddPageSkip();
    Box(1, 600);
    R.AddSeparator()->SetHeight(30);
    Box(2, 600); // the separator stays on page 0, the box goes to page 1
    R.AddSeparator()->SetHeight(30);
    Render();
    // The leading separator and page skip get no band. What remains is box 1, the separator after
    // it, box 2 and the last separator, which follows box 2 on page 1. Box 2 moves because 600 +
    // 30 + 600 is more than 1000.
    ASSERT_EQ(R.BandCount(), 4);
    EXPECT_EQ(R.Bands(0)->RenderItem()->ID(), 1);
    EXPECT_TRUE(R.Bands(1)->RenderItem()->IsSeparator());
    EXPECT_EQ(R.Bands(1)->RenderHeight(), 30);
    EXPECT_EQ(R.Bands(2)->PageID(), 1);
    EXPECT_EQ(R.Bands(3)->PageID(), 1);
    EXPECT_EQ(R.PageCount(), 2);
}

TEST_F(Layout, AnOrdinaryItemWithPageBeginFirstLeavesTheFirstPageEmpty)
{
    // Unlike a page skip, an item's page begin breaks even at the top of an untouched page, so box
    // 1 starts on page 1 and page 0 stays blank.
    Box(1, 10)->SetPageBegin(true);
    Box(2, 10)->SetPageBegin(true);
    Render();
    EXPECT_EQ(Placement(), (P {{1, 1}, {2, 2}}));
    EXPECT_EQ(R.PageCount(), 3);
}

TEST_F(Layout, APageSkipAfterAPageSkipMakesNoBlankPage)
{
    Box(1, 10);
    R.AddPageSkip();
    R.AddPageSkip();
    R.AddSeparator()->SetHeight(30); // also dropped: nothing but a skip is on the page
    Box(2, 10);
    R.AddPageSkip();
    Box(3, 10);
    Render();
    std::vector<int> pages;
    // Separators are filtered out so that the result lists the pages of the boxes alone.
    for (int i = 0; i < R.BandCount(); ++i)
        if (!R.Bands(i)->RenderItem()->IsSeparator())
            pages.push_back(R.Bands(i)->PageID());
    EXPECT_EQ(pages, (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(R.PageCount(), 3);
}

TEST_F(Layout, ATrailingPageSkipOpensNoPage)
{
    Box(1, 10);
    Box(2, 20);
    R.AddPageSkip();
    Render();
    EXPECT_EQ(R.PageCount(), 1);
    // The skip adds no height: 10 + 20 = 30 is still the position after the last box.
    EXPECT_EQ(R.PositionOnLastage(), 30);
    for (int i = 0; i < R.BandCount(); ++i)
        EXPECT_EQ(R.Bands(i)->PageID(), 0);
}

TEST_F(Layout, ItemsThatForbidABreakTakeTheirChainAlong)
{
    Box(1, 500);
    Box(2, 300); // headline
    // 500 + 300 + 300 = 1100 does not fit. Box 3 may not be parted from the item before it, so the
    // break moves up to box 2, which allows one.
    Box(3, 300)->SetBreakBeforeAllowed(false);
    Render();
    // The headline moves with the item that must follow it.
    EXPECT_EQ(Placement(), (P {{1, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(R.Bands(1)->Rect().Top, 0);
    EXPECT_EQ(R.Bands(2)->Rect().Top, 300);
    EXPECT_EQ(R.PositionOnLastage(), 600);
}

TEST_F(Layout, ALongerChainMovesFromTheLastItemThatAllowsABreak)
{
    Box(1, 500);
    Box(2, 100);
    Box(3, 100)->SetBreakBeforeAllowed(false);
    Box(4, 100)->SetBreakBeforeAllowed(false);
    // The first four boxes take 800 and this one would reach 1100. Going back over 5, 4 and 3,
    // which forbid a break, the search ends at box 2, and all four move to page 1.
    Box(5, 300)->SetBreakBeforeAllowed(false);
    Render();
    EXPECT_EQ(Placement(), (P {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    // Moved bands are not measured again.
    EXPECT_EQ(Calcs[2], 1);
}

TEST_F(Layout, AChainFillingItsWholePageStaysThere)
{
    Box(1, 600)->SetPageBegin(true);
    Box(2, 300)->SetBreakBeforeAllowed(false);
    Box(3, 300)->SetBreakBeforeAllowed(false);
    Render();
    // Box 1 allows a break but is the page's first band; when 2 and 3 forbid
    // the break the chain starts at 1, so 1..2 move together.
    EXPECT_EQ(Placement(), (P {{1, 2}, {2, 2}, {3, 2}}));

    // The renderer is reused, so the boxes of the first half must go or they would be paginated
    // again.
    R.Clear();
    Box(1, 600)->SetBreakBeforeAllowed(false);
    // 600 + 600 exceeds the page and no item on it allows a break. The rule gives way here, and
    // box 2 goes to page 1 without box 1.
    Box(2, 600)->SetBreakBeforeAllowed(false);
    Render();
    // Moving the whole page would leave it blank and fit no better.
    EXPECT_EQ(Placement(), (P {{1, 0}, {2, 1}}));
    EXPECT_EQ(R.PageCount(), 2);
}

TEST_F(Layout, TableHeaderRepeatsOnEveryPageTheTableReaches)
{
    TRenderTableEx *table = R.AddTable();
    TRenderRow *header = table->AddHeader();
    header->SetID(100);
    header->AddCell(1, QStringLiteral("Head"));
    // The calc callback takes the place of measuring the cell texts, which gives exact heights:
    // 100 + 3 × 300 = 1000 just fills page 0, and rows 3 and 4 follow under a second copy of the
    // header.
    header->SetOnCalc([](int, int, int, TRenderObject, TCanvas *) { return 100; });
    for (int i = 0; i < 5; ++i) {
        TRenderRow *row = table->AddRow();
        row->SetID(i);
        row->AddCell(1, QStringLiteral("x"));
        row->SetOnCalc([](int, int, int, TRenderObject, TCanvas *) { return 300; });
    }
    Box(9, 100);
    Render();
    EXPECT_EQ(Placement(), (P {{100, 0}, {0, 0}, {1, 0}, {2, 0}, {100, 1}, {3, 1}, {4, 1}, {9, 1}}));
    // The header is not counted among the rows, however often it is placed.
    EXPECT_EQ(table->RowCount(), 5);
    EXPECT_FALSE(table->TableFooter()->IsVisible());
}

TEST_F(Layout, AutoBordersShareOneLineBetweenRows)
{
    TRenderTableEx *table = R.AddTable();
    // Borders and margins are set before the rows are added, because the rows take theirs from the
    // table.
    table->SetAutoBorders(true);
    table->SetBorderEdges(TBorderEdges {ribLeft, ribTop, ribRight, ribBottom, ribHorizontal});
    table->Margins().SetBounds(1, 2, 3, 4);
    TRenderRow *r1 = table->AddRow();
    TRenderRow *r2 = table->AddRow();
    TRenderRow *r3 = table->AddRow();
    // Each row draws its top edge, which also serves as the lower edge of the row above; only the
    // last row has a bottom edge. ribHorizontal stays with the table and is not passed on.
    EXPECT_EQ(r1->BorderEdges(), (TBorderEdges {ribLeft, ribTop, ribRight}));
    EXPECT_EQ(r2->BorderEdges(), (TBorderEdges {ribLeft, ribTop, ribRight}));
    EXPECT_EQ(r3->BorderEdges(), (TBorderEdges {ribLeft, ribTop, ribRight, ribBottom}));
    // The table's margins go around the rows as a block: the top 2 to the first row, the bottom 4
    // to the last, and the sides 1 and 3 to each, with no gap between rows.
    EXPECT_EQ(r1->Margins(), TMarginsEx(1, 2, 3, 0));
    EXPECT_EQ(r2->Margins(), TMarginsEx(1, 0, 3, 0));
    EXPECT_EQ(r3->Margins(), TMarginsEx(1, 0, 3, 4));
    // Without a table header there is no group header to repeat.
    EXPECT_EQ(r1->GroupBegin(), nullptr);

    TRenderTableEx *plain = R.AddTable();
    plain->SetBorderEdges(TBorderEdges {ribLeft, ribTop});
    // With automatic borders off, the table's edges do not reach its rows.
    EXPECT_TRUE(plain->AddRow()->BorderEdges().IsEmpty());
    // The table itself is a meta item and gets no band; its rows are placed instead.
    EXPECT_TRUE(table->IsMeta());
}

TEST_F(Layout, MaxWidthNarrowsMeasurementAndRectangle)
{
    std::vector<int> widths;
    TRenderItem *item = R.AddItem(
        1, 0, nullptr,
        [&](int, int, int w, TRenderObject, TCanvas *) {
            widths.push_back(w);
            return 10;
        },
        nullptr);
    item->Margins().SetBounds(50, 0, 50, 0);
    item->SetMaxWidth(300);
    TRenderItem *wide = R.AddItem(
        2, 0, nullptr,
        [&](int, int, int w, TRenderObject, TCanvas *) {
            widths.push_back(w);
            return 10;
        },
        nullptr);
    wide->SetMaxWidth(5000);
    Render();
    // The width offered for measuring is what the margins leave, capped by the maximum: 1000 - 50
    // - 50 = 900 becomes 300. A maximum of 5000 is above the available 1000 and changes nothing.
    EXPECT_EQ(widths, (std::vector<int> {300, 1000}));
    EXPECT_EQ(R.Bands(0)->Rect(), TRect(50, 0, 350, 10));
}

TEST_F(Layout, SkippedItemsAreNeitherPlacedNorMeasured)
{
    R.AddItem(1, 0, nullptr, nullptr, nullptr); // no height callback
    TRenderItem *meta = Box(2, 10);
    meta->SetIsMeta(true);
    TRenderItem *noDraw = R.AddItem(
        3, 0, nullptr, [](int, int, int, TRenderObject, TCanvas *) { return 10; }, nullptr);
    Box(4, 10);
    Render();
    EXPECT_EQ(Placement(), (P {{3, 0}, {4, 0}}));
    // Uses count because operator[] would create the entry it is looking for.
    EXPECT_EQ(Calcs.count(2), 0u);
    R.DrawReport(&Canvas, 0);
    EXPECT_EQ(Drawn, (std::vector<int> {4})); // an item without a draw callback is not drawn
    (void)noDraw;
}

TEST_F(Layout, DrawReportTellsEachItemItsIndexOnThePage)
{
    std::vector<std::tuple<int, int, int>> seen;
    // Two boxes of 400 fit on a page, so items 2 and 3 land on page 1. The index passed to the
    // callback restarts at 0 on each page, while the ID shows the place in the whole list.
    for (int i = 0; i < 4; ++i)
        Box(i, 400)->SetOnBeforeDraw(
            [&](TRenderItem *item, int page, int n, int) { seen.emplace_back(item->ID(), page, n); });
    Render();
    R.DrawReport(&Canvas, 1);
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, int>> {{2, 1, 0}, {3, 1, 1}}));
    EXPECT_EQ(Drawn, (std::vector<int> {2, 3}));
}

TEST_F(Layout, NoItemIsMeasuredMoreThanTwiceAcrossManyPages)
{
    TRenderTableEx *table = R.AddTable();
    TRenderRow *header = table->AddHeader();
    header->AddCell(1, QStringLiteral("h"));
    int headerCalls = 0;
    header->SetOnCalc([&](int, int, int, TRenderObject, TCanvas *) {
        ++headerCalls;
        return 50;
    });
    std::vector<int> rowCalls(200);
    for (int i = 0; i < 200; ++i) {
        TRenderRow *row = table->AddRow();
        row->AddCell(1, QStringLiteral("x"));
        // Rows 0, 3, 6 and so on forbid a break, so some page ends fall where the previous row has
        // to move along.
        row->SetBreakBeforeAllowed(i % 3 != 0);
        row->SetOnCalc([&rowCalls, i](int, int, int, TRenderObject, TCanvas *) {
            ++rowCalls[size_t(i)];
            // The rows add up to 200 × 72 = 14400. With 950 left under the header on each page
            // that needs at least 16 pages, enough to show a header or row measured afresh for
            // each page.
            return 70 + i % 5;
        });
    }
    Render();
    EXPECT_GT(R.PageCount(), 10);
    const int most = std::max(headerCalls, *std::max_element(rowCalls.begin(), rowCalls.end()));
    EXPECT_LE(most, 2);
    // The renderer's own counter must agree with the calls counted here, or the limit above would
    // check something else.
    EXPECT_EQ(R.MaxItemMeasures(), most);
}

TEST_F(Layout, ALayoutSumOutsideTheIntegerRangeRaises)
{
    Box(1, std::numeric_limits<int>::max() - 10);
    Box(2, 100);
    R.AddSeparator()->SetHeight(std::numeric_limits<int>::max() - 10);
    Render(); // each item alone fits an empty page of its own
    // A fresh renderer without a text measurer is enough, as its one item has a calc callback.
    TRenderer r2;
    TRenderItem *a = r2.AddItem(
        1, 0, nullptr, [](int, int, int, TRenderObject, TCanvas *) { return 10; }, nullptr);
    // The top margin is already the largest int, so adding the height of 10 cannot be represented.
    // The layout must raise instead of wrapping to a negative position.
    a->Margins().SetTop(std::numeric_limits<int>::max());
    EXPECT_THROW(r2.ReportRender(nullptr, kPage, 96, 96), EIntOverflow);
}

// ---------------------------------------------------------------------------
// Self-measuring items

TEST_F(Layout, TextHeightAddsBordersAndPaddingAndKeepsToMinAndMax)
{
    TRenderText *t = R.AddText(QStringLiteral("aaaa bbbb cccc")); // Tahoma 8: 8 units a char, 40 a line
    // 14 characters of 8 units are 112 wide, which fits in 1000, so there is one line of 40.
    EXPECT_EQ(t->DoCalc(0, 0, 1000, nullptr, nullptr), 40);
    EXPECT_EQ(t->DoCalc(0, 0, 80, nullptr, nullptr), 80); // two words a line of 10 chars
    t->Border().Width = 4;
    t->Padding().SetBounds(10, 3, 10, 7);
    // 80 - 4 - 4 - 20 = 52 units: 6 chars a line, one word each.
    EXPECT_EQ(t->DoCalc(0, 0, 80, nullptr, nullptr), 120 + 4 + 4 + 3 + 7);
    // With just the left edge, the pen width no longer adds to the height. It still narrows the
    // text to 80 - 4 - 20 = 56, 7 characters, so each word keeps its own line.
    t->SetBorderEdges(TBorderEdges {ribLeft});
    EXPECT_EQ(t->DoCalc(0, 0, 80, nullptr, nullptr), 120 + 10);
    // The limit applies to the whole height with padding, so 130 is cut to 100.
    t->SetMaxHeight(100);
    EXPECT_EQ(t->DoCalc(0, 0, 80, nullptr, nullptr), 100);
    // A maximum of 0 means no limit; otherwise the minimum of 500 could not take effect.
    t->SetMaxHeight(0);
    t->SetMinHeight(500);
    EXPECT_EQ(t->DoCalc(0, 0, 80, nullptr, nullptr), 500);
    t->Border().Width = -3; // a negative pen width counts as none
    t->SetMinHeight(0);
    EXPECT_EQ(t->DoCalc(0, 0, 80, nullptr, nullptr), 120 + 10);
}

TEST_F(Layout, FontSizesAreScaledByTheRendererDpi)
{
    TRenderText *t = R.AddText(QStringLiteral("x"));
    t->Font().Size = 10;
    // Doubling the dpi halves the result: 10 points take a line of 50 at 96 dpi and 25 here.
    R.ReportRender(nullptr, kPage, 192, 192);
    EXPECT_EQ(t->YP(10), 5);
    EXPECT_EQ(t->DoCalc(0, 0, 1000, nullptr, nullptr), 25);
    // This static YP needs no renderer and ignores its dpi. 2.54 gives 72, so 1.0 gives 72 / 2.54
    // = 28.3, returned as 28.
    EXPECT_EQ(TCustomRenderer::YP(2.54), 72);
    EXPECT_EQ(TCustomRenderer::YP(1.0), 28);
}

TEST_F(Layout, RowCellsShareTheWidthByWeight)
{
    struct Case
    {
        std::vector<int> weights;
        int width;
        std::vector<int> expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{1, 1, 2}, 400, {100, 100, 200}},
        {{1, 1, 1}, 100, {33, 33, 33}}, // truncated, the rest is left over
        {{0, 0, 0}, 300, {100, 100, 100}}, // weights adding up to 0 share equally
        {{0, 3}, 300, {0, 300}},
    };
    // clang-format on
    for (const Case &c : cases) {
        TRenderRow *row = R.AddRow();
        for (int w : c.weights)
            row->AddCell(w, QString());
        // Each width is the total times the weight over the sum of weights, truncated: 100 × 1 / 3
        // = 33, leaving one unit unused. A sum of 0 would divide by zero, hence the equal shares.
        EXPECT_EQ(row->CellWidths(c.width), c.expected);
    }
}

TEST_F(Layout, RowHeightIsItsTallestCell)
{
    TRenderRow *row = R.AddRow();
    EXPECT_EQ(row->DoCalc(0, 0, 400, nullptr, nullptr), 0); // no cells
    row->AddCell(1, QStringLiteral("aaaa bbbb cccc dddd")); // 100 units wide: 12 chars a line
    row->AddCell(1, QString()); // a blank still makes one line
    TRenderRowCell *big = row->AddCell(2, QStringLiteral("z"));
    big->Font().Size = 10;
    // With no line width the height is that of the text alone: two wrapped lines of 40 in the
    // first cell beat the single line of 50 in the third.
    row->Border().Width = 0;
    EXPECT_EQ(row->DoCalc(0, 0, 400, nullptr, nullptr), 80);
    row->Cells(0)->SetWordWrap(false);
    EXPECT_EQ(row->DoCalc(0, 0, 400, nullptr, nullptr), 50); // the 10 pt cell
    // Vertical lines take their width before the cells share the rest.
    row->Cells(0)->SetWordWrap(true);
    row->Border().Width = 10;
    row->SetBorderEdges(TBorderEdges {ribVertical});
    // (400 - 20) / 4 = 95 units: 11 chars a line, still two lines.
    EXPECT_EQ(row->DoCalc(0, 0, 400, nullptr, nullptr), 80);
    row->Padding().SetBounds(10, 1, 10, 2);
    // 95 - 20 = 75: 9 chars a line, still two lines, and the padding.
    EXPECT_EQ(row->DoCalc(0, 0, 400, nullptr, nullptr), 80 + 3);
    row->Padding().SetBounds(15, 0, 15, 0); // 65: 8 chars a line, four lines
    EXPECT_EQ(row->DoCalc(0, 0, 400, nullptr, nullptr), 160);
}

TEST_F(Layout, AssignCopiesContentButNoCallbacksOrLinks)
{
    TRenderText *src = R.AddText(QStringLiteral("text"));
    src->SetID(7);
    src->SetTypeID(8);
    src->SetIsVisible(false);
    src->Margins().SetBounds(1, 2, 3, 4);
    src->Padding().SetBounds(5, 6, 7, 8);
    src->Font().Size = 12;
    src->Brush().Color = clRed;
    src->SetMinHeight(11);
    src->SetAlignment(riaRight);
    src->SetPageBegin(true);
    // Any non-null link will do to show that it is not copied, so the item points to itself.
    src->SetGroupBegin(src);
    TRenderText *dst = R.AddText(QString());
    dst->Assign(src);
    EXPECT_EQ(dst->ID(), 7);
    EXPECT_EQ(dst->TypeID(), 8);
    EXPECT_FALSE(dst->IsVisible());
    EXPECT_EQ(dst->Margins(), TMarginsEx(1, 2, 3, 4));
    EXPECT_EQ(dst->Padding(), TMarginsEx(5, 6, 7, 8));
    EXPECT_EQ(dst->Text(), QStringLiteral("text"));
    EXPECT_EQ(dst->Font().Size, 12);
    EXPECT_EQ(dst->Brush().Color, clRed);
    EXPECT_EQ(dst->MinHeight(), 11);
    // Alignment, page begin and group link keep the target's own values, although the source had
    // all three set.
    EXPECT_EQ(dst->Alignment(), riaLeft);
    EXPECT_FALSE(dst->PageBegin());
    EXPECT_EQ(dst->GroupBegin(), nullptr);

    TRenderRow *row = R.AddRow();
    row->AddCell(3, QStringLiteral("a"));
    row->AddCell(4, QStringLiteral("b"));
    TRenderRow *copy = R.AddRow();
    copy->AddCell(1, QStringLiteral("old"));
    copy->Assign(row);
    // The cells are replaced and not appended: the old cell is gone, otherwise there would be
    // three.
    ASSERT_EQ(copy->CellCount(), 2);
    EXPECT_EQ(copy->Cells(1)->Width(), 4);
    EXPECT_EQ(copy->Cells(1)->Text(), QStringLiteral("b"));
}

QVector<TPoint> LineOf(const TCanvasCall &c) { return c.Points; }

TEST_F(Layout, ATextDrawsFillEdgesAndTextInsideThem)
{
    TRenderText *t = R.AddText(QStringLiteral("Rechts"));
    t->Brush().Color = clYellow;
    t->Border().Width = 4;
    t->Border().Color = clRed;
    t->SetBorderEdges(TBorderEdges {ribLeft, ribBottom});
    t->Padding().SetBounds(10, 20, 30, 40);
    t->SetAlignment(riaRight);
    t->Font().Size = 12;
    t->DoDraw(0, 0, TRect(100, 200, 500, 400), nullptr, &Canvas);

    const auto rects = Canvas.CallsOf(TCanvasOp::Rectangle);
    ASSERT_EQ(rects.size(), 1);
    // The fill reaches one unit further right and down because Rectangle leaves out its right and
    // bottom edges. The pen has the fill colour, so no outline shows.
    EXPECT_EQ(rects[0].Rect, TRect(100, 200, 501, 401));
    EXPECT_EQ(rects[0].Brush.Color, clYellow);
    EXPECT_EQ(rects[0].Pen.Color, clYellow);
    const auto lines = Canvas.CallsOf(TCanvasOp::Line);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(LineOf(lines[0]), (QVector<TPoint> {TPoint(100, 200), TPoint(100, 400)}));
    // The bottom line lies at 399, just inside the rectangle, since 400 already belongs to what
    // comes below.
    EXPECT_EQ(LineOf(lines[1]), (QVector<TPoint> {TPoint(100, 399), TPoint(500, 399)}));
    EXPECT_EQ(lines[0].Pen.Color, clRed);
    const auto texts = Canvas.CallsOf(TCanvasOp::DrawText);
    ASSERT_EQ(texts.size(), 1);
    // Inside the left and bottom lines (4) and the padding.
    EXPECT_EQ(texts[0].Rect, TRect(114, 220, 470, 356));
    EXPECT_EQ(texts[0].Format,
              unsigned(DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL | DT_NOCLIP | DT_RIGHT));
    EXPECT_EQ(texts[0].Font.Size, 12);
    // A clear brush keeps the text from painting over the fill behind it.
    EXPECT_EQ(texts[0].Brush.Style, bsClear);

    // Drops the calls of the first text so that the counts below concern the second one alone.
    Canvas.ClearCalls();
    TRenderText *clear = R.AddText(QStringLiteral("x")); // no fill, no lines at pen width 0
    clear->DoDraw(0, 0, TRect(0, 0, 10, 10), nullptr, &Canvas);
    EXPECT_EQ(Canvas.CallsOf(TCanvasOp::Rectangle).size(), 0);
    EXPECT_EQ(Canvas.CallsOf(TCanvasOp::Line).size(), 0);
}

TEST_F(Layout, ARowDrawsItsCellsSideBySideWithLinesBetween)
{
    TRenderRow *row = R.AddRow();
    row->Border().Width = 10;
    row->SetBorderEdges(TBorderEdges {ribLeft, ribRight, ribVertical});
    row->Padding().SetBounds(5, 1, 5, 2);
    row->AddCell(1, QStringLiteral("a"));
    row->AddCell(1, QString())->SetAlignment(riaCenter);
    TRenderRowCell *custom = row->AddCell(2, QStringLiteral("ignored"));
    std::vector<TRect> customRects;
    custom->SetOnDraw([&](int, int, const TRect &r, TRenderObject, TCanvas *) { customRects.push_back(r); });
    row->DoDraw(0, 0, TRect(0, 0, 440, 100), nullptr, &Canvas);

    // 440 - 2 × 10 outer lines - 2 × 10 vertical lines = 400: 100, 100, 200.
    const auto texts = Canvas.CallsOf(TCanvasOp::DrawText);
    // The third cell has a draw callback, which replaces drawing its text, so just two texts are
    // recorded.
    ASSERT_EQ(texts.size(), 2);
    // The cells span 10 to 110, 120 to 220 and 230 to 430, and the padding takes 5 off each side.
    // Without top and bottom lines the height loses just the padding, which gives 1 to 98.
    EXPECT_EQ(texts[0].Rect, TRect(15, 1, 105, 98));
    EXPECT_EQ(texts[0].Text, QStringLiteral("a"));
    EXPECT_EQ(texts[0].Format, unsigned(DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL));
    EXPECT_EQ(texts[1].Rect, TRect(125, 1, 215, 98));
    EXPECT_EQ(texts[1].Text, QStringLiteral(" ")); // an empty cell draws a blank on one line
    EXPECT_EQ(texts[1].Format, unsigned(DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL | DT_CENTER));
    ASSERT_EQ(customRects.size(), 1u);
    // The callback receives the rectangle inside the padding, as a text would.
    EXPECT_EQ(customRects[0], TRect(235, 1, 425, 98));
    std::vector<QVector<TPoint>> lines;
    for (const TCanvasCall &c : Canvas.CallsOf(TCanvasOp::Line))
        lines.push_back(c.Points);
    EXPECT_EQ(lines,
              (std::vector<QVector<TPoint>> {{TPoint(105, 0), TPoint(105, 100)},
                                             {TPoint(215, 0), TPoint(215, 100)},
                                             {TPoint(0, 0), TPoint(0, 100)},
                                             {TPoint(439, 0), TPoint(439, 99)}}));
}

// ---------------------------------------------------------------------------
// Texts taller than a page

QString Words(int n)
{
    QStringList w;
    // Zero padding keeps each word at four characters up to w999, so n words take 5n - 1
    // characters with their blanks. The words differ, so a lost, doubled or misplaced one shows up
    // in the joined text.
    for (int i = 0; i < n; ++i)
        w << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
    return w.join(QLatin1Char(' '));
}

TEST_F(Layout, ATextTallerThanThePageIsCutIntoWholeLinesAndLosesNothing)
{
    Box(1, 330);
    // 200 units inside the borders: 25 chars, 5 words a line; 80 lines of 40.
    TRenderText *t = R.AddText(Words(400));
    t->SetMaxWidth(210);
    t->SetID(42);
    t->Border().Width = 5;
    Box(2, 100);
    Render();

    QStringList pieces;
    std::vector<int> pagesOfText;
    for (int i = 0; i < R.BandCount(); ++i) {
        const TRenderBand *b = R.Bands(i);
        // The pieces carry the ID of the text they were cut from, which tells them from the boxes
        // around them.
        if (b->RenderItem()->ID() != 42)
            continue;
        const auto *piece = dynamic_cast<const TRenderText *>(b->RenderItem());
        ASSERT_NE(piece, nullptr);
        pieces << piece->Text();
        pagesOfText.push_back(b->PageID());
        EXPECT_LE(b->Rect().Bottom, 1000) << "piece on page " << b->PageID() << " overflows";
        EXPECT_EQ(b->Rect().Width(), 210);
        // The border is left open at the cuts: the first piece has the top line of 5 and the last
        // the bottom line, while pieces between are whole lines of 40. The last piece is the
        // second to last band, as box 2 follows it.
        EXPECT_EQ(b->RenderHeight() % 40, (pieces.size() == 1 || i == R.BandCount() - 2) ? 5 : 0);
    }
    // The first piece fills page 0 below the box (16 lines), the rest whole
    // pages (25 lines) and the last 14 lines.
    EXPECT_EQ(pagesOfText, (std::vector<int> {0, 1, 2, 3}));
    EXPECT_EQ(pieces.join(QLatin1Char(' ')), Words(400));
    // A 17th line would end at 330 + 5 + 680 = 1015, past the page.
    EXPECT_EQ(R.Bands(1)->RenderHeight(), 5 + 16 * 40); // 330 + 645 <= 1000
    EXPECT_EQ(R.Bands(R.BandCount() - 1)->RenderItem()->ID(), 2);
    EXPECT_EQ(R.Bands(R.BandCount() - 2)->RenderHeight(), 14 * 40 + 5);
    EXPECT_EQ(R.Bands(R.BandCount() - 1)->PageID(), 3);

    // Every word is drawn, page by page, each exactly once.
    QStringList drawn;
    // The calls of all pages gather on one canvas in page order. Boxes draw nothing there, so the
    // texts found are those of the pieces.
    for (int page = 0; page < R.PageCount(); ++page)
        R.DrawReport(&Canvas, page);
    for (const TCanvasCall &call : Canvas.CallsOf(TCanvasOp::DrawText))
        drawn << call.Text;
    EXPECT_EQ(drawn.join(QLatin1Char(' ')), Words(400));
}

TEST_F(Layout, AWordLongerThanAPageOfLinesIsCutBetweenCharacters)
{
    const QString word(1200, QLatin1Char('x')); // 1200 chars at 100 a line: 12 lines of 80 units
    TRenderText *t = R.AddText(word);
    t->Font().Size = 16;
    t->SetMaxWidth(1600); // 100 chars of 16 units
    Render(TRect(0, 0, 1600, 500));
    QString joined;
    for (int i = 0; i < R.BandCount(); ++i) {
        // The text is the sole item, so each band holds a text and the cast is valid. The pieces
        // are joined without a blank because the cuts fall inside the word.
        joined += static_cast<const TRenderText *>(R.Bands(i)->RenderItem())->Text();
        EXPECT_LE(R.Bands(i)->Rect().Bottom, 500);
    }
    EXPECT_EQ(joined, word);
    EXPECT_EQ(R.PageCount(), 2); // 6 + 6 lines; 480 of 500 each
}

TEST_F(Layout, ACutTextRepeatsItsGroupHeaderOnTheNextPage)
{
    TRenderItem *header = Box(100, 100);
    header->SetIsMeta(true); // placed only as a group header
    // 25 words take 124 characters and the line holds 1000 / 8 = 125.
    TRenderText *t = R.AddText(Words(700)); // 25 words a line: 28 lines of 40
    t->SetGroupBegin(header);
    Render();
    EXPECT_EQ(R.Bands(0)->RenderItem()->ID(), 100);
    // The repeated header takes its 100 from each page before the lines are counted: a 23rd line
    // would end at 100 + 920 = 1020, so 6 of the 28 remain for page 1.
    EXPECT_EQ(R.Bands(1)->RenderHeight(), 22 * 40); // 100 + 880 <= 1000
    EXPECT_EQ(R.Bands(2)->RenderItem()->ID(), 100);
    EXPECT_EQ(R.Bands(2)->PageID(), 1);
    EXPECT_EQ(R.Bands(3)->RenderHeight(), 6 * 40);
    EXPECT_EQ(R.BandCount(), 4);
}

} // namespace
