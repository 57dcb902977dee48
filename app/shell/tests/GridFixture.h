#pragma once

#include "Kestrane.Tools.Viduzav.Grid.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

// Selects a cell and gives its editor the focus, as a click into it does.
inline void EditCell(TSmartGrid *grid, int row, int col)
{
    grid->SelectCell(row, col);
    grid->InplaceEditor()->setFocus();
    QApplication::processEvents();
}

// Types at the end of the text of the cell the editor is on.
inline void TypeAtEnd(TSmartGrid *grid, const QString &text)
{
    TInplaceEdit *editor = grid->InplaceEditor();
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
    editor->insertPlainText(text);
}

// A row object that counts how many of its kind are alive.
struct GridItem
{
    explicit GridItem(int id) : Id(id) { ++Alive; }
    ~GridItem() { --Alive; }
    int Id;
    static inline int Alive = 0;
};

// A badge with fixed bounds that records what the grid asks of it.
class RecordingBadge : public TCellBadge
{
public:
    explicit RecordingBadge(int col, TRect bounds = TRect(10, 2, 30, 12)) : TCellBadge(col) { FBounds = bounds; }
    ~RecordingBadge() override { ++Destroyed; }

    void UpdateBounds(const TRect &rect) override { LastCell = rect; }
    void Draw(TGridCanvas *, const TPoint &Origin) override { DrawnAt.push_back(Origin); }
    void MouseDown(Qt::MouseButton, TShiftState, int X, int Y, bool &Handled) override
    {
        Handled = FBounds.Contains(TPoint(X, Y));
        if (Handled)
            Clicks.push_back(TPoint(X, Y));
    }

    TRect LastCell {-1, -1, -1, -1};
    std::vector<TPoint> DrawnAt;
    std::vector<TPoint> Clicks;
    static inline int Destroyed = 0;
};

// Six columns as the minutes use them, column 0 fixed, rows 20 pixels high,
// in a borderless 1000 x 300 grid that is shown (offscreen).
class GridFixture : public ::testing::Test
{
protected:
    std::unique_ptr<TSmartGrid> Grid;
    std::function<int(int id)> HeightOf = [](int) { return 20; };
    int NextId = 0;
    int SelectionChanges = 0;
    std::vector<std::pair<int, int>> AfterEdits;
    std::vector<std::pair<int, int>> BeforeEdits;

    void SetUp() override { MakeGrid(6, 20); }

    void MakeGrid(int cols, int rows)
    {
        NextId = 0;
        Grid = std::make_unique<TSmartGrid>();
        Grid->SetBorderStyle(bsNone);
        Grid->SetShowBorder(false);
        Grid->SetColCount(cols);
        const int widths[] = {60, 80, 400, 125, 125, 200};
        for (int c = 0; c < cols; ++c)
            Grid->SetColWidths(c, widths[c % 6]);
        Grid->SetFixedColCount(1);
        Grid->OnCreateRow = [this](TCustomSmartGrid *) { return TRowObject(std::make_unique<GridItem>(NextId++)); };
        Grid->OnGetRowHeight = [this](int index) { return HeightOf(Grid->RowObjects(index).As<GridItem>()->Id); };
        Grid->OnSelectionChanged = [this](QObject *) { ++SelectionChanges; };
        Grid->OnAfterEditCell = [this](QObject *, int r, int c, bool &) { AfterEdits.emplace_back(r, c); };
        Grid->OnBeforeEditCell = [this](TCustomSmartGrid *, int r, int c, TRect &) { BeforeEdits.emplace_back(r, c); };
        Grid->resize(1000, 300);
        Grid->show();
        QApplication::processEvents();
        Grid->AddEmptyRows(rows);
        Grid->UpdateHeights();
        QApplication::processEvents();
    }

    std::set<int> Selected() const
    {
        std::set<int> rows;
        for (int i = 0; i < Grid->RowCount(); ++i)
            if (Grid->IsSelected(i))
                rows.insert(i);
        return rows;
    }

    int VPos() const { return Grid->VertScrollBar()->Position(); }

    // Client point in the middle of a cell.
    QPoint CellCenter(int row, int col) const { return Grid->CellRect(row, col).toQRect().center(); }
};
