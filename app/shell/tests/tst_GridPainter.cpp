/*
 * Checks a task badge from its data to its drawing and its mouse handling. Update looks in the
 * main form's list for the link whose GUID equals that of the row's entry and copies size, colours
 * and text from it; UpdateBounds then places the badge in its cell, and Draw paints it there. The
 * fixture builds grid, link list and badge anew for each test. Bounds are relative to the cell,
 * and the point given to Draw moves them into the grid.
 */
#include "Kestrane.Tools.Viduzav.Grid.Painter.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "SmartSkins.h"
#include "rtl/RecordingCanvas.h"
#include "testing/SettingsSandbox.h"
#include <QApplication>

#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

class CountingLink : public TTaskItemLink
{
public:
    using TTaskItemLink::TTaskItemLink;
    void OpenLink() override { ++Opened; }
    int Opened = 0;
};

class FakeMainForm : public IFormMainTaskLinks
{
public:
    TTaskItemLinkList List;
    TTaskItemLinkList *TaskTrackingList() const override { return const_cast<TTaskItemLinkList *>(&List); }

    // Returns a plain pointer so that a test can read Opened later; it is valid as long as the
    // list keeps the link.
    CountingLink *Add(const QString &guid, int width, int height, TColor color, TColor text, const QString &caption)
    {
        auto *link = new CountingLink(guid); // the list owns its links
        link->SetWidth(width);
        link->SetHeight(height);
        link->SetColor(color);
        link->SetColorText(text);
        link->SetText(caption);
        List.Add(link);
        return link;
    }
};

// A grid of minutes entries with one task badge in the status column of row 2.
class TaskBadgeTest : public ::testing::Test
{
protected:
    TSmartGrid Grid;
    FakeMainForm Links;
    TTaskBadge *Badge = nullptr;
    QString Guid;

    void SetUp() override
    {
        Grid.SetBorderStyle(bsNone);
        Grid.SetShowBorder(false);
        Grid.SetColCount(6);
        // The first five widths add up to 790 and all six to 990, so column 5 spans x 790 to 990
        // and fits into the 1000 pixels set below.
        const int widths[] = {60, 80, 400, 125, 125, 200};
        for (int c = 0; c < 6; ++c)
            Grid.SetColWidths(c, widths[c]);
        Grid.SetFixedColCount(1);
        // With 40 pixels a row, row 2 starts at y 80. Together with x 790 this is the cell origin
        // the drawing test passes to Draw.
        Grid.OnGetRowHeight = [](int) { return 40; };
        for (int i = 0; i < 5; ++i) {
            auto entry = std::make_unique<TMinutesItem>();
            entry->SetKind(QStringLiteral("A"));
            Grid.AddRow(std::move(entry));
        }
        Guid = Grid.RowObjects(2).As<TMinutesItem>()->GUID();
        // The 5 is the badge's column. Ownership goes to the row with the unique_ptr, so Badge is
        // valid while row 2 keeps its badges.
        Badge = static_cast<TTaskBadge *>(Grid.RowBadges(2)->AddBadge(std::make_unique<TTaskBadge>(5)));
        Badge->SetMainForm(&Links);
        Grid.resize(1000, 300);
        Grid.show();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(TaskBadgeTest, WithoutALinkKeepsItsDefaults)
{
    // The list is empty, so Update finds no link and the size stays 80 x 17. Draw still issues its
    // one text call, with an empty string.
    Badge->Update();
    EXPECT_EQ(Badge->Width(), 80);
    EXPECT_EQ(Badge->Height(), 17);
    EXPECT_EQ(Badge->Text(), QString());

    TRecordingCanvas canvas;
    Badge->UpdateBounds(TRect(0, 0, 200, 40));
    Badge->Draw(&canvas, TPoint(0, 0));
    ASSERT_EQ(canvas.CallsOf(TCanvasOp::DrawText).size(), 1);
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::DrawText)[0].Text, QString());
}

TEST_F(TaskBadgeTest, UpdateCopiesTheLinkOfTheRowsEntry)
{
    Links.Add(QStringLiteral("other"), 5, 5, clRed, clRed, QStringLiteral("no"));
    // The same GUID in the other letter case, placed before the exact one: a lookup that ignored
    // case would stop here and give a width of 6.
    Links.Add(Guid.toLower() == Guid ? Guid.toUpper() : Guid.toLower(), 6, 6, clRed, clRed, QStringLiteral("case"));
    Links.Add(Guid, 100, 25, TColor(0x2E9B3C), clWhite, QStringLiteral("erledigt"));
    Badge->Update();
    EXPECT_EQ(Badge->Width(), 100);
    EXPECT_EQ(Badge->Height(), 25);
    EXPECT_EQ(Badge->Color(), TColor(0x2E9B3C));
    EXPECT_EQ(Badge->ColorText(), clWhite);
    EXPECT_EQ(Badge->Text(), QStringLiteral("erledigt"));
}

TEST_F(TaskBadgeTest, SitsBottomRightInThePaddedCellTwoPixelsLower)
{
    // Right aligned: 200 - 80 = 120. The bottom goes to 40 + 2 = 42 and the top to 42 - 17 = 25.
    Badge->UpdateBounds(TRect(0, 0, 200, 40));
    EXPECT_EQ(Badge->Bounds(), TRect(120, 25, 200, 42)); // without a data module no padding

    TSettingsSandbox sandbox;
    {
        // The padding counts while a module exists; the inner block ends the module before the
        // sandbox. Right padding 6 gives 200 - 6 = 194, bottom padding 5 gives 40 - 5 + 2 = 37.
        TKestraneMinutesDataModule module;
        TSmartSkinRect padding;
        padding.SetRect(TRect(4, 3, 6, 5));
        module.skHead1Right->SetPadding(padding);
        Badge->UpdateBounds(TRect(0, 0, 200, 40));
        EXPECT_EQ(Badge->Bounds(), TRect(194 - 80, 35 - 17 + 2, 194, 37));
    }
}

TEST_F(TaskBadgeTest, DrawsARoundedBoxAndCentredText)
{
    Links.Add(Guid, 100, 25, TColor(0x2E9B3C), TColor(0x101010), QStringLiteral("in Arbeit"));
    Badge->Update();
    Badge->UpdateBounds(TRect(0, 0, 200, 40));
    TRecordingCanvas canvas;
    // Values the badge does not use, so that a font or brush left changed shows in the last two
    // checks.
    canvas.Font.Size = 11;
    canvas.Brush.Color = clYellow;
    Badge->Draw(&canvas, TPoint(790, 80));

    const auto boxes = canvas.CallsOf(TCanvasOp::RoundRect);
    ASSERT_EQ(boxes.size(), 1);
    // A 100 x 25 badge in the 200 x 40 cell gets (100, 17, 200, 42); adding (790, 80) gives this
    // box.
    EXPECT_EQ(boxes[0].Rect, TRect(890, 97, 990, 122));
    EXPECT_EQ(boxes[0].CornerWidth, 3);
    EXPECT_EQ(boxes[0].Pen.Style, psClear);
    EXPECT_EQ(boxes[0].Brush.Color, TColor(0x2E9B3C));

    const auto texts = canvas.CallsOf(TCanvasOp::DrawText);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].Text, QStringLiteral("in Arbeit"));
    EXPECT_EQ(texts[0].Rect, TRect(890, 98, 990, 122));
    EXPECT_EQ(texts[0].Format, unsigned(DT_CENTER | DT_NOCLIP | DT_NOPREFIX));
    EXPECT_EQ(texts[0].Font.Size, 8);
    EXPECT_EQ(texts[0].Font.Color, TColor(0x101010));
    EXPECT_EQ(texts[0].Font.Style, 0);

    // The canvas is handed back as it came.
    EXPECT_EQ(canvas.Font.Size, 11);
    EXPECT_EQ(canvas.Brush.Color, clYellow);
}

TEST_F(TaskBadgeTest, ClickInsideOpensTheTaskAndHoverShowsTheHand)
{
    CountingLink *link = Links.Add(Guid, 80, 17, clGreen, clWhite, QStringLiteral("offen"));
    // The current row is kept away from row 2, so a click that reached the grid would show as a
    // change of Row.
    Grid.SetRow(0);
    Grid.SetCol(2);
    Grid.SetGridMode(gmEdit);
    Grid.RefreshGrid();
    Grid.UpdateHeights(); // places the badge in its cell: (120, 25, 200, 42)
    ASSERT_EQ(Badge->Bounds(), TRect(120, 25, 200, 42));
    int plainMoves = 0;
    // Counts the moves the badge leaves to the grid. The arrow is set here, so the hand has to
    // give way once the pointer is off the badge.
    Grid.OnMouseMove = [&](QObject *, TShiftState, int, int) {
        ++plainMoves;
        Grid.setCursor(Qt::ArrowCursor);
    };

    const TRect cell = Grid.CellRect(2, 5);
    QTest::mouseMove(Grid.viewport(), QPoint(cell.Left + 150, cell.Top + 30));
    EXPECT_EQ(Grid.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(plainMoves, 0);

    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 150, cell.Top + 30));
    EXPECT_EQ(link->Opened, 1);
    EXPECT_EQ(Grid.Row(), 0); // the click stayed with the badge

    // Just outside the badge the grid handles the click and the cursor resets.
    QTest::mouseMove(Grid.viewport(), QPoint(cell.Left + 119, cell.Top + 30));
    // x 119 is one pixel left of the badge's edge at 120, so the move reaches the handler above.
    EXPECT_EQ(Grid.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 119, cell.Top + 30));
    EXPECT_EQ(link->Opened, 1);
    EXPECT_EQ(Grid.Row(), 2);
    EXPECT_EQ(Grid.Col(), 5);
}
