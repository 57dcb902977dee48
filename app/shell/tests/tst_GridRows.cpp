/*
 * Checks the grid's rows, columns, scrolling, painting and cell editor, starting with the sums
 * that turn row heights into positions. Unless a test rebuilds it, the fixture's grid has 20 rows
 * of 20 pixels and 6 columns in a view 300 pixels high, and an item's Id equals its first row
 * index, which shows where a row went. Height changes take two steps: RefreshRow or RefreshGrid
 * marks rows, then UpdateHeights or MeasurePendingRows asks OnGetRowHeight for them. The sums feed
 * row tops, hit tests and scroll range, so most expected numbers here are plain sums of heights.
 */
#include "GridFixture.h"

#include "Kestrane.Tools.Viduzav.Grid_p.h"
#include "rtl/SysUtils.h"
#include "ui/HeaderControl.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

TEST(RowHeightSums, AgreeWithPlainSumsThroughEdits)
{
    // A fixed seed gives the same heights in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    TRowHeightSums sums;
    std::vector<int> plain;
    // Compares the sums with a running total over the plain vector, which gets the same edits as
    // the sums.
    auto check = [&] {
        ASSERT_EQ(sums.Count(), int(plain.size()));
        qint64 top = 0;
        // Runs one past the last row, because Prefix(Count()) is valid too and gives the total
        // height.
        for (int i = 0; i <= int(plain.size()); ++i) {
            ASSERT_EQ(sums.Prefix(i), top) << "prefix " << i;
            if (i < int(plain.size())) {
                // Every pixel of a row with height finds that row.
                if (plain[size_t(i)] > 0) {
                    // First and last pixel of the row. A row of height 0 owns no pixel: with
                    // heights 10, 0, 5 pixel 10 belongs to row 2, not to row 1.
                    ASSERT_EQ(sums.RowAt(top), i);
                    ASSERT_EQ(sums.RowAt(top + plain[size_t(i)] - 1), i);
                }
                top += plain[size_t(i)];
            }
        }
        // top is now the total height, one past the last pixel, and so outside like -1.
        ASSERT_EQ(sums.RowAt(top), -1);
        ASSERT_EQ(sums.RowAt(-1), -1);
    };
    for (int i = 0; i < 300; ++i) {
        // About one row in four gets height 0; the others get 1 to 59, as the upper bound is
        // exclusive.
        const int h = int(random.bounded(4)) == 0 ? 0 : int(random.bounded(1, 60));
        sums.Insert(int(plain.size()), h);
        plain.push_back(h);
    }
    check();
    for (int i = 0; i < 200; ++i) {
        const int index = int(random.bounded(int(plain.size())));
        const int h = int(random.bounded(80));
        sums.Set(index, h);
        plain[size_t(index)] = h;
    }
    check();
    sums.Erase(5);
    plain.erase(plain.begin() + 5);
    // The target index counts after the row has been taken out, as the erase and insert on the
    // plain vector show.
    sums.Move(10, 200);
    const int moved = plain[10];
    plain.erase(plain.begin() + 10);
    plain.insert(plain.begin() + 200, moved);
    sums.Swap(0, 1);
    std::swap(plain[0], plain[1]);
    // Flags rows 0, 3, 6 and so on. 299 rows are left after the Erase, so 100 go and 199 stay. The
    // flags refer to the indices before the call, not to those that shift while rows are removed.
    std::vector<bool> erase(plain.size(), false);
    for (size_t i = 0; i < erase.size(); i += 3)
        erase[i] = true;
    sums.EraseIf(erase);
    std::vector<int> kept;
    for (size_t i = 0; i < plain.size(); ++i)
        if (!erase[i])
            kept.push_back(plain[i]);
    plain = kept;
    check();
}

TEST_F(GridFixture, AddRowWithoutObjectNeedsTheCreateEvent)
{
    // Without the event the grid cannot make an object by itself: AddRow returns null and
    // AddEmptyRows adds nothing, so the count stays at 20. A row with a given object needs no
    // event.
    Grid->OnCreateRow = nullptr;
    EXPECT_EQ(Grid->AddRow(), nullptr);
    Grid->AddEmptyRows(3);
    EXPECT_EQ(Grid->RowCount(), 20);

    GridItem *given = Grid->AddRow(std::make_unique<GridItem>(500));
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(Grid->RowCount(), 21);
    EXPECT_EQ(Grid->RowObjects(20).As<GridItem>(), given);

    // InsertRow returns the untyped object pointer. The former first row, Id 0, moves down to
    // index 1.
    void *inserted = Grid->InsertRow(0, TRowObject(std::make_unique<GridItem>(501)));
    EXPECT_EQ(Grid->RowObjects(0).Get(), inserted);
    EXPECT_EQ(Grid->RowObjects(1).As<GridItem>()->Id, 0);
}

TEST_F(GridFixture, RemovingRowsFreesObjectsAndBadges)
{
    // Both counters are static and may include objects from elsewhere, so the checks compare
    // differences, not absolute numbers.
    const int alive = GridItem::Alive;
    const int destroyed = RecordingBadge::Destroyed;
    Grid->RowBadges(3)->AddBadge(std::make_unique<RecordingBadge>(5));
    Grid->RowBadges(3)->AddBadge(std::make_unique<RecordingBadge>(2));
    Grid->DeleteRow(3);
    EXPECT_EQ(GridItem::Alive, alive - 1);
    EXPECT_EQ(RecordingBadge::Destroyed, destroyed + 2);
    Grid->ClearRows();
    EXPECT_EQ(Grid->RowCount(), 0);
    // Cleared rows are freed once the event loop runs, after the next paint.
    QElapsedTimer waited;
    waited.start();
    // Ends after two seconds at the latest, so that a leak fails the check below instead of
    // hanging the test. The 20 are the row deleted above plus the 19 cleared ones.
    while (GridItem::Alive != alive - 20 && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(GridItem::Alive, alive - 20);
}

TEST_F(GridFixture, DeleteRowMovesTheCurrentRow)
{
    // expected is the index of the current row afterwards and expectedId the item found there.
    // Both are needed: deleting row 5 while it is current leaves the index at 5 but puts item 6
    // there.
    struct Case
    {
        int current;
        int deleted;
        int expected;
        int expectedId;
    };
    // clang-format off
    const Case cases[] = {
        {19, 19, 18, 18}, // the last row while current: the new last row
        {5, 10, 5, 5},    // below the current row: unchanged
        {5, 2, 4, 5},     // above: the current entry moves up with its row
        {5, 5, 5, 6},     // the current row itself: the next row takes its place
        {0, 0, 0, 1},
    };
    // clang-format on
    for (const Case &c : cases) {
        // A fresh grid for each case, so that item ids match row indices again and no deletion
        // carries over.
        MakeGrid(6, 20);
        Grid->SetRow(c.current);
        Grid->DeleteRow(c.deleted);
        EXPECT_EQ(Grid->RowCount(), 19);
        ASSERT_EQ(Grid->Row(), c.expected) << c.current << " " << c.deleted;
        EXPECT_EQ(Grid->RowObjects(c.expected).As<GridItem>()->Id, c.expectedId);
    }
}

TEST_F(GridFixture, DeleteSelectedRows)
{
    // Starts as true to prove that the call writes it even when nothing is selected and it returns
    // false.
    bool wasLast = true;
    EXPECT_FALSE(Grid->DeleteSelectedRows(wasLast, false));
    EXPECT_FALSE(wasLast);

    // The current row 19 is among the deleted ones. Of 20 rows 18 remain, so the current row and
    // the selection anchor go to the new last row, 17, and item 4 moves up to index 3.
    Grid->SetRow(19);
    Grid->SelectRow(3, true);
    Grid->SelectRow(19, true);
    EXPECT_TRUE(Grid->DeleteSelectedRows(wasLast, false));
    EXPECT_TRUE(wasLast);
    EXPECT_EQ(Grid->RowCount(), 18);
    EXPECT_EQ(Grid->Row(), 17);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->RowAnchor(), 17);
    EXPECT_EQ(Grid->RowObjects(3).As<GridItem>()->Id, 4);

    // All rows selected and an empty grid not allowed: one new row, current.
    Grid->SelectRowRange(0, 17, true);
    EXPECT_TRUE(Grid->DeleteSelectedRows(wasLast, false));
    ASSERT_EQ(Grid->RowCount(), 1);
    EXPECT_EQ(Grid->Row(), 0);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_FALSE(Grid->IsSelected(0));

    // The second argument allows an empty grid, so this time no replacement row is created.
    Grid->SelectRow(0, true);
    EXPECT_TRUE(Grid->DeleteSelectedRows(wasLast, true));
    EXPECT_EQ(Grid->RowCount(), 0);
}

TEST_F(GridFixture, DeleteSelectedRowsKeepsTheColumnInsideNarrowGrids)
{
    // In the six column grid above the current column was 2 after deleting. With two columns the
    // highest index is 1, so a fixed 2 would put the editor outside the grid.
    MakeGrid(2, 5);
    Grid->SetGridMode(gmEdit);
    Grid->SetRow(1);
    Grid->SetCol(1);
    Grid->SelectRow(1, true);
    bool wasLast = false;
    ASSERT_TRUE(Grid->DeleteSelectedRows(wasLast, false));
    EXPECT_EQ(Grid->Col(), 1);
    // The editor came back on a real cell.
    EXPECT_EQ(Grid->InplaceRow(), Grid->Row());
    EXPECT_EQ(Grid->InplaceCol(), 1);
}

TEST_F(GridFixture, ExchangeAndMoveRows)
{
    // The ids at rows 0 to 5 are now 0, 4, 2, 3, 1, 5. Moving row 0 to index 5 then gives 4, 2, 3,
    // 1, 5, 0.
    Grid->ExchangeRows(1, 4);
    EXPECT_EQ(Grid->RowObjects(1).As<GridItem>()->Id, 4);
    EXPECT_EQ(Grid->RowObjects(4).As<GridItem>()->Id, 1);
    Grid->MoveRow(0, 5);
    EXPECT_EQ(Grid->RowObjects(5).As<GridItem>()->Id, 0);
    EXPECT_EQ(Grid->RowObjects(0).As<GridItem>()->Id, 4);
}

// A moved row takes its height along: on a long grid a move must not cost
// a measurement of every row.
TEST_F(GridFixture, MovedRowsKeepTheirHeightsWithoutBeingMeasuredAgain)
{
    // Marks row 2 before the height rule changes; the UpdateHeights below then measures it and
    // stores its 50 pixels.
    Grid->RefreshRow(2);
    HeightOf = [](int id) { return id == 2 ? 50 : 20; };
    Grid->UpdateHeights();
    std::vector<int> asked;
    // Replaces the measuring event after the heights are known. Any call from here on would be a
    // needless measurement, and its answer of 20 would also lose the tall row's 50.
    Grid->OnGetRowHeight = [&](int index) {
        asked.push_back(index);
        return 20;
    };
    Grid->MoveRow(2, 0);
    Grid->UpdateHeights();
    EXPECT_EQ(Grid->RowTop(1), 50);
    // The tall row goes from index 0 to 5. Row 1 then starts at 20, and row 6 at five rows of 20
    // plus the 50.
    Grid->ExchangeRows(0, 5);
    Grid->UpdateHeights();
    EXPECT_EQ(Grid->RowTop(1), 20);
    EXPECT_EQ(Grid->RowTop(6), 5 * 20 + 50);
    EXPECT_TRUE(asked.empty());
}

TEST_F(GridFixture, MovingTheEditedRowWritesTheEditorBackIntoThatRow)
{
    Grid->SetRow(3);
    Grid->SetCol(2);
    Grid->SetGridMode(gmEdit);
    // Drops what was recorded while the editor was set up, so front() is the first write-back
    // caused by the move.
    AfterEdits.clear();
    // The editor has to write back before the rows are reordered. Afterwards index 3 would name
    // another entry, and the text would end up in the wrong row.
    Grid->MoveRow(3, 0);
    ASSERT_FALSE(AfterEdits.empty());
    EXPECT_EQ(AfterEdits.front(), std::make_pair(3, 2)); // still the row it edited
}

TEST_F(GridFixture, HeightsAreMeasuredOnlyForMarkedRows)
{
    std::vector<int> asked;
    Grid->OnGetRowHeight = [&](int index) {
        asked.push_back(index);
        return 30;
    };
    // Marks one row. The other 19 keep their stored 20 pixels although the event would now answer
    // 30.
    Grid->RefreshRow(7);
    Grid->UpdateHeights();
    EXPECT_EQ(asked, std::vector<int> {7});
    EXPECT_EQ(Grid->RowTop(8), 7 * 20 + 30);
    // The range is the sum of all heights plus 10 pixels: 380 + 30 + 10 = 420.
    EXPECT_EQ(Grid->VertScrollBar()->Range(), 19 * 20 + 30 + 10);

    asked.clear();
    // Marks all 20 rows. The count below covers the calls made by RefreshGrid, RowHeights and
    // MeasurePendingRows together, so 21 would mean that a row was measured twice.
    Grid->RefreshGrid();
    EXPECT_EQ(Grid->RowHeights(3), 30);
    Grid->MeasurePendingRows();
    EXPECT_EQ(asked.size(), 20u);
}

TEST_F(GridFixture, BadgesGetTheirCellAfterEachMeasurement)
{
    HeightOf = [](int id) { return id == 4 ? 44 : 20; };
    auto *shown = static_cast<RecordingBadge *>(Grid->RowBadges(4)->AddBadge(std::make_unique<RecordingBadge>(5)));
    auto *hidden = static_cast<RecordingBadge *>(Grid->RowBadges(4)->AddBadge(std::make_unique<RecordingBadge>(3)));
    hidden->SetVisible(false);
    EXPECT_EQ(shown->Owner(), Grid.get());
    EXPECT_EQ(shown->RowData(), Grid->Rows(4));
    Grid->RefreshRow(4);
    Grid->UpdateHeights();
    // The badge gets the cell relative to its own corner: 200 is the width of column 5 and 44 the
    // new height. The hidden badge is passed over and keeps its initial -1 values.
    EXPECT_EQ(shown->LastCell, TRect(0, 0, 200, 44));
    EXPECT_EQ(hidden->LastCell, TRect(-1, -1, -1, -1));
}

TEST(CellBadges, FindByClassFindsDerivedClasses)
{
    struct Special : RecordingBadge
    {
        using RecordingBadge::RecordingBadge;
    };
    TCustomCellBadges badges(nullptr, nullptr);
    EXPECT_FALSE(badges.HasClass<TCellBadge>());
    badges.AddBadge(std::make_unique<TCellBadge>(1));
    auto *special = badges.AddBadge(std::make_unique<Special>(2));
    EXPECT_EQ(badges.FindByClass<Special>(), special);
    EXPECT_EQ(badges.FindByClass<RecordingBadge>(), special);
    // Both badges are a TCellBadge, and the search returns the first match, here the one added
    // first.
    EXPECT_EQ(badges.FindByClass<TCellBadge>(), badges.Items(0));
    EXPECT_EQ(TCellBadge(0).Bounds(), TRect(-1, -1, -1, -1));
}

TEST_F(GridFixture, CellGeometry)
{
    // Row 2 has height 0, so rows 2 and 3 both start at y 40, and the last row ends at 19 * 20 =
    // 380 instead of 400.
    HeightOf = [](int id) { return id == 2 ? 0 : 20; };
    Grid->RefreshGrid();
    Grid->UpdateHeights();

    EXPECT_EQ(Grid->CellRect(3, 2), TRect(140, 40, 540, 60));
    // A row or column past the end gives an empty rectangle, not an exception.
    EXPECT_EQ(Grid->CellRect(20, 2), TRect());
    EXPECT_EQ(Grid->CellRect(3, 6), TRect());

    struct Case
    {
        int x, y;
        bool found;
        int row, col;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, true, 0, 0},
        {59, 19, true, 0, 0},
        {60, 20, true, 1, 1},
        {139, 39, true, 1, 1},
        {140, 40, true, 3, 2},  // row 2 has no height and is never hit
        {989, 379, true, 19, 5},
        {990, 10, false, -1, -1}, // right of the last column
        {10, 380, false, -1, -1}, // below the last row
        {-1, 10, false, -1, -1},
        {10, -1, false, -1, -1},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Starts at 7, a value no case expects, to show that a miss writes -1 into both. Mind the
        // argument order: CellAtContentPos takes col before row, while CellAtPos takes row before
        // col.
        int row = 7, col = 7;
        EXPECT_EQ(Grid->CellAtContentPos(c.x, c.y, col, row), c.found) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
    }

    // Client points are content points less the scroll positions.
    Grid->VertScrollBar()->SetPosition(45);
    EXPECT_EQ(Grid->CellRect(3, 2).Top, 40 - 45);
    int row = -1, col = -1;
    // Client y 0 is content y 45, which lies in row 3 (40 to 60); x 150 lies in column 2 (140 to
    // 540).
    EXPECT_TRUE(Grid->CellAtPos(TPoint(150, 0), row, col));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 2);
}

TEST_F(GridFixture, MakeRowVisible)
{
    ASSERT_EQ(Grid->ClientHeight(), 300);
    // 110 is the highest scroll position: the contents of 410 pixels less the 300 in view.
    ASSERT_EQ(Grid->VertScrollBar()->CalcRange(), 20 * 20 + 10 - 300);

    Grid->MakeRowVisible(19); // bottom 400 must show: 400 - 300 + 4
    EXPECT_EQ(VPos(), 104);
    Grid->MakeRowVisible(10); // already in view
    EXPECT_EQ(VPos(), 104);
    Grid->MakeRowVisible(2); // above the view: its top becomes the position
    EXPECT_EQ(VPos(), 40);
    Grid->MakeRowVisible(-1);
    EXPECT_EQ(VPos(), 40);
    // Unlike MakeRowVisible this scrolls even if the row is already in view: row 5 spans 100 to
    // 120, visible from position 40, yet its top becomes the position.
    Grid->MakeRowVisibleTop(5);
    EXPECT_EQ(VPos(), 100);
}

TEST_F(GridFixture, ScrollBarFollowsTheContents)
{
    MakeGrid(6, 100);
    QScrollBar *bar = Grid->verticalScrollBar();
    EXPECT_EQ(Grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(bar->maximum(), 2010 - 300);
    EXPECT_EQ(Grid->ClientWidth(), 1000 - Grid->SystemScrollBarSize(sbVertical));

    // Dragging the thumb with tracking off scrolls only when it is released.
    bar->setSliderDown(true);
    bar->setSliderPosition(50);
    EXPECT_EQ(VPos(), 0);
    bar->setSliderDown(false);
    EXPECT_EQ(VPos(), 50);
    // One step adds 8 pixels. The next check makes sure that the Qt bar and the grid's own scroll
    // model agree afterwards.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(VPos(), 58);
    EXPECT_EQ(bar->value(), 58);

    // With tracking the contents follow the thumb; a page click scrolls by
    // the model's page, in smooth steps, not by the bar's own step.
    Grid->VertScrollBar()->SetTracking(true);
    bar->setSliderDown(true);
    bar->setSliderPosition(20);
    EXPECT_EQ(VPos(), 20);
    bar->setSliderDown(false);
    Grid->VertScrollBar()->SetSmooth(true);
    Grid->VertScrollBar()->Update(true, false);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(VPos(), 20 + 270);
    EXPECT_EQ(bar->value(), VPos());

    // An empty grid has nothing to scroll, so the bar disappears and the position returns to 0.
    Grid->ClearRows();
    Grid->UpdateHeights();
    EXPECT_EQ(Grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(VPos(), 0);
}

TEST_F(GridFixture, ColumnsAndHeader)
{
    EXPECT_THROW(Grid->ColWidths(6), ERangeError);
    EXPECT_THROW(Grid->SetColFixedWidths(-1, true), ERangeError);
    EXPECT_THROW(Grid->HeaderCaptions(9), ERangeError);
    // Added columns start with width 10, not fixed and without a caption. Shrinking again removes
    // them, so index 6 is out of range once more.
    Grid->SetColCount(8);
    EXPECT_EQ(Grid->ColWidths(7), 10);
    EXPECT_FALSE(Grid->ColFixedWidths(7));
    EXPECT_EQ(Grid->HeaderCaptions(7), QString());
    Grid->SetColCount(6);
    EXPECT_THROW(Grid->ColWidths(6), ERangeError);

    Grid->SetHeaderCaptions(2, QStringLiteral("WAS?"));
    THeaderControl header;
    // More sections than the grid has columns, to show that AssignHeader also removes surplus
    // ones.
    header.SetSectionCount(9);
    Grid->AssignHeader(&header);
    EXPECT_EQ(header.SectionCount(), 6);
    EXPECT_EQ(header.SectionText(2), QStringLiteral("WAS?"));
    EXPECT_EQ(header.SectionWidth(2), 400);
    EXPECT_TRUE(header.SectionFixed(2));

    // A new column width does not reach the header by itself; UpdateHeaderWidths passes it on.
    Grid->SetColWidths(2, 333);
    Grid->UpdateHeaderWidths(&header);
    EXPECT_EQ(header.SectionWidth(2), 333);
}

TEST_F(GridFixture, ColWidthOptimizeRoundsHalvesToEven)
{
    // Fixed columns keep their width; the others share the rest in proportion to their present
    // widths. In the last case 978 - 60 = 918 is shared over 930: 80 becomes 78.97, so 79, and 125
    // becomes 123.39, so 123. As each column is rounded by itself, the sum can miss maxWidth: here
    // it is 977, and in the second case 68 instead of 67.
    struct Case
    {
        std::vector<int> widths;
        std::vector<bool> fixed;
        int maxWidth;
        std::vector<int> expected;
    };
    // clang-format off
    const Case cases[] = {
        {{60, 1, 1}, {true, false, false}, 65, {60, 2, 2}},    // 2.5 each
        {{60, 1, 1}, {true, false, false}, 67, {60, 4, 4}},    // 3.5 each
        {{10, 30}, {false, false}, 200, {50, 150}},
        {{0, 0, 7}, {false, false, true}, 500, {0, 0, 7}},     // nothing to share
        {{60, 80, 400, 125, 125, 200}, {true, false, false, false, false, false}, 978, {60, 79, 395, 123, 123, 197}},
    };
    // clang-format on
    for (const Case &c : cases) {
        TSmartGrid grid;
        grid.SetColCount(int(c.widths.size()));
        for (size_t i = 0; i < c.widths.size(); ++i) {
            grid.SetColWidths(int(i), c.widths[i]);
            grid.SetColFixedWidths(int(i), c.fixed[i]);
        }
        grid.ColWidthOptimize(c.maxWidth);
        std::vector<int> got;
        for (size_t i = 0; i < c.widths.size(); ++i)
            got.push_back(grid.ColWidths(int(i)));
        EXPECT_EQ(got, c.expected) << c.maxWidth;
    }
}

TEST_F(GridFixture, PaintingVisitsOnlyTheRowsInView)
{
    MakeGrid(6, 1000);
    // One badge in view, one reached by the later scroll and one outside both views.
    for (int r : {3, 60, 900})
        Grid->RowBadges(r)->AddBadge(std::make_unique<RecordingBadge>(5));
    std::set<int> painted;
    int cells = 0;
    Grid->OnDrawCell = [&](TCustomSmartGrid *sender, int row, int, const TRect &) {
        EXPECT_TRUE(sender->Canvas()->HasDevice());
        painted.insert(row);
        ++cells;
    };
    Grid->viewport()->repaint();
    // 300 pixels hold exactly 15 rows of 20.
    EXPECT_EQ(painted, (std::set<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(cells, 15 * 6);
    auto *badge3 = static_cast<RecordingBadge *>(Grid->RowBadges(3)->Items(0));
    ASSERT_EQ(badge3->DrawnAt.size(), 1u);
    EXPECT_EQ(badge3->DrawnAt[0], TPoint(790, 60)); // the cell's top-left
    EXPECT_TRUE(static_cast<RecordingBadge *>(Grid->RowBadges(60)->Items(0))->DrawnAt.empty());

    painted.clear();
    Grid->VertScrollBar()->SetPosition(1010);
    Grid->viewport()->repaint();
    // Position 1010 cuts through row 50 (1000 to 1020), and the last visible pixel, 1309, lies in
    // row 65. Rows that are partly in view must be painted too.
    EXPECT_EQ(*painted.begin(), 50);
    EXPECT_EQ(*painted.rbegin(), 65);
    EXPECT_EQ(static_cast<RecordingBadge *>(Grid->RowBadges(60)->Items(0))->DrawnAt.back(), TPoint(790, 1200 - 1010));
    EXPECT_FALSE(Grid->Canvas()->HasDevice()); // measures only between paints
}

TEST_F(GridFixture, GridLinesStayInsideTheCells)
{
    // With lines on, the handler gets a rectangle one pixel smaller at the right and the bottom:
    // (140, 20, 540, 40) becomes (140, 20, 539, 39). The white fill therefore cannot cover the
    // line at x 539 and y 39.
    Grid->SetShowBorder(true);
    std::vector<TRect> cells;
    Grid->OnDrawCell = [&](TCustomSmartGrid *sender, int row, int col, const TRect &rect) {
        if (row == 1 && col == 2)
            cells.push_back(rect);
        sender->Canvas()->Brush.Color = clWhite;
        sender->Canvas()->FillRect(rect);
    };
    const QImage image = Grid->viewport()->grab().toImage();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0], TRect(140, 20, 539, 39));
    EXPECT_EQ(image.pixelColor(539, 30), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixelColor(300, 39), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixelColor(300, 30), QColor(Qt::white));
}

TEST_F(GridFixture, BeginUpdateNestsAndEndUpdateShowsTheEditor)
{
    Grid->SetRow(2);
    Grid->SetCol(3);
    Grid->BeginUpdate();
    // Updates are counted. The first EndUpdate only takes back this inner call, so the viewport
    // stays frozen and the editor, asked for in between, appears with the second one.
    Grid->BeginUpdate();
    EXPECT_FALSE(Grid->viewport()->updatesEnabled());
    Grid->SetGridMode(gmEdit);
    Grid->EndUpdate();
    EXPECT_FALSE(Grid->viewport()->updatesEnabled());
    Grid->EndUpdate();
    EXPECT_TRUE(Grid->viewport()->updatesEnabled());
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(Grid->InplaceEditor()->isVisible());
    EXPECT_EQ(Grid->InplaceEditor()->geometry(), Grid->CellRect(2, 3).toQRect());
    EXPECT_EQ(Grid->InplaceRow(), 2);
    EXPECT_EQ(Grid->InplaceCol(), 3);
}

TEST_F(GridFixture, EditorFollowsTheModeAndWritesBackWhenItLeaves)
{
    Grid->SetRow(4);
    Grid->SetCol(2);
    Grid->SetGridMode(gmEdit);
    EXPECT_EQ(BeforeEdits.back(), std::make_pair(4, 2));
    AfterEdits.clear();
    Grid->SetGridMode(gmSelect);
    // Leaving edit mode writes the cell back exactly once, before the editor is hidden and its row
    // reset to -1.
    EXPECT_EQ(AfterEdits, (std::vector<std::pair<int, int>> {{4, 2}}));
    EXPECT_FALSE(Grid->InplaceEditor()->isVisible());
    EXPECT_EQ(Grid->InplaceRow(), -1);

    // An owner that refuses to let the cell go keeps the editor where it is.
    Grid->SetGridMode(gmEdit);
    Grid->OnAfterEditCell = [](QObject *, int, int, bool &CanLeave) { CanLeave = false; };
    // The current row moves on to 7, but the refused write-back keeps the editor, and with it the
    // unsaved text, on row 4.
    Grid->SetRow(7);
    Grid->PlaceEditor();
    EXPECT_EQ(Grid->InplaceRow(), 4);

    Grid->SetReadOnly(true);
    EXPECT_TRUE(Grid->InplaceEditor()->isReadOnly());
}

TEST_F(GridFixture, SelectCellEntersEditMode)
{
    Grid->SetGridMode(gmSelect);
    // A selected row that SelectCell has to clear, besides switching the mode and moving the
    // anchor.
    Grid->SelectRow(1, true);
    Grid->SelectCell(6, 4);
    EXPECT_EQ(Grid->GridMode(), gmEdit);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Grid->Row(), 6);
    EXPECT_EQ(Grid->Col(), 4);
    EXPECT_EQ(Grid->RowAnchor(), 6);
    EXPECT_EQ(Grid->InplaceRow(), 6);
    EXPECT_EQ(Grid->InplaceCol(), 4);
}

// Selecting a cell or jumping to the last row places the editor in every
// mode but cell navigation, without changing the mode. After selecting a
// cell the end of the update hides it again outside edit mode.
TEST_F(GridFixture, SelectCellAndJumpsPlaceTheEditorExceptInAMatrix)
{
    for (TGridMode mode : {gmList, gmMatrix}) {
        SCOPED_TRACE(int(mode));
        MakeGrid(6, 20);
        Grid->SetGridMode(mode);
        BeforeEdits.clear();
        Grid->SelectCell(6, 4);
        EXPECT_EQ(Grid->GridMode(), mode);
        const bool placed = mode != gmMatrix;
        using Cells = std::vector<std::pair<int, int>>;
        // A placement is visible in BeforeEdits alone, since the editor is hidden again by the
        // time SelectCell returns and InplaceRow is -1 in both modes.
        const Cells expected = placed ? Cells {{6, 4}} : Cells {};
        EXPECT_EQ(BeforeEdits, expected);
        EXPECT_EQ(Grid->InplaceRow(), -1);
        QTest::keyClick(Grid.get(), Qt::Key_End);
        EXPECT_EQ(Grid->Row(), 19);
        EXPECT_EQ(Grid->InplaceRow(), placed ? 19 : -1);
        // The pointer is tested first because the editor may not exist when it was not placed.
        EXPECT_EQ(Grid->InplaceEditor() && Grid->InplaceEditor()->isVisible(), placed);
    }
}

// A long grid is never measured whole before it is painted: the rows in
// view first, the others in slices between events. The view keeps the rows
// it shows while the rows above it change their height, and a jump to the
// end lands on the last row before and after the slices.
TEST_F(GridFixture, ALongGridIsMeasuredInViewFirstAndTheRestInSlices)
{
    constexpr int Rows = 4000;
    // Rows of one to three lines, each taking its time to measure, as text
    // layout does.
    auto trueHeight = [](int id) { return 20 + 20 * (id % 3); };
    std::vector<int> measured(Rows, 0);
    Grid->ClearRows();
    Grid->OnGetRowHeight = [&](int index) {
        // Spends 50 microseconds per row, about 200 milliseconds for all 4000, so that measuring
        // them all in one go would be noticed.
        QElapsedTimer busy;
        busy.start();
        while (busy.nsecsElapsed() < 50'000) {}
        const int id = Grid->RowObjects(index).As<GridItem>()->Id;
        ++measured[size_t(id)];
        return trueHeight(id);
    };
    // Ids start at 0 again, so that id and row index agree and measured can be indexed by id.
    NextId = 0;
    Grid->AddEmptyRows(Rows);
    Grid->RefreshGrid();
    // Before the first paint only the rows in view (rows of at least 20
    // pixels) and the current row are measured.
    EXPECT_LE(std::count(measured.begin(), measured.end(), 1), Grid->ClientHeight() / 20 + 2);
    Grid->viewport()->repaint();
    ASSERT_TRUE(Grid->HeightsPending());
    EXPECT_LT(std::count(measured.begin(), measured.end(), 1), Rows / 2);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(Grid->RowHeights(r), trueHeight(r)) << r;

    // The view in the middle keeps its rows while the slices run.
    Grid->MakeRowVisibleTop(2000);
    auto rowAtTop = [this] {
        int row = -1, col = -1;
        Grid->CellAtPos(TPoint(100, 0), row, col);
        return row;
    };
    // Row and offset are taken before the rows above get their real heights. The scroll position
    // has to shift by the same amount as those rows grow or shrink, or the contents would jump.
    const int shown = rowAtTop();
    const int offset = Grid->CellRect(shown, 2).Top;
    Grid->MeasurePendingRows();
    EXPECT_FALSE(Grid->HeightsPending());
    EXPECT_EQ(rowAtTop(), shown);
    EXPECT_EQ(Grid->CellRect(shown, 2).Top, offset);

    // Every row was measured once, and the sums are exact.
    EXPECT_EQ(std::count(measured.begin(), measured.end(), 1), Rows);
    qint64 total = 0;
    for (int id = 0; id < Rows; ++id)
        total += trueHeight(id);
    // Heights cycle through 20, 40 and 60, which gives 159980 pixels for 4000 rows.
    EXPECT_EQ(Grid->RowTop(Rows), total);

    // The end, asked for while rows wait, and after all are measured.
    Grid->RefreshGrid();
    Grid->MakeRowVisible(Rows - 1);
    ASSERT_TRUE(Grid->HeightsPending());
    auto lastRowInView = [&] {
        // QRect::bottom() is the last pixel inside the rectangle, hence the strict comparison with
        // the client height.
        const QRect last = Grid->CellRect(Rows - 1, 2).toQRect();
        return last.top() >= 0 && last.bottom() < Grid->ClientHeight();
    };
    EXPECT_TRUE(lastRowInView());
    Grid->viewport()->repaint();
    // The slices run from the event loop, so events are processed until no row waits; the last row
    // must then still be in view.
    while (Grid->HeightsPending())
        QApplication::processEvents();
    EXPECT_TRUE(lastRowInView());
}
