/*
 * Sends synthetic key, mouse, touch and wheel events to the grid and compares the current cell,
 * mode, selection, scroll position and in-place editor with fixed expectations. Two tables, one
 * for keys and one for clicks, drive parameterised tests: a case puts the grid into a start state,
 * sends a single event and lists the state that must follow. The remaining tests cover what a
 * table row cannot express, such as sequences of events, pixel arithmetic, handlers and badges.
 * They share the grid and the SelectionChanges counter of GridFixture, and that counter has to be
 * zeroed after the setup and before the event, or the setup's own notifications would be counted
 * too.
 */
#include "GridFixture.h"

#include <QPointingDevice>
#include <QTest>

#include <string>

namespace {

// Both ends are included, so Range(3, 6) is {3, 4, 5, 6}; with from greater than to the set is
// empty.
std::set<int> Range(int from, int to)
{
    std::set<int> rows;
    for (int i = from; i <= to; ++i)
        rows.insert(i);
    return rows;
}

// GoogleTest accepts no spaces or plus signs in a parameter name, so only letters and digits
// survive: "Shift+Up from edit mode" becomes "ShiftUpfromeditmode". The results must stay unique
// within a table, so two cases may not differ in punctuation or spaces alone.
std::string CaseName(const char *text)
{
    std::string name;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (const char *p = text; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

// Gives failure messages a readable mode next to the bare enum value; a value outside the four
// modes prints as "?".
const char *ModeName(TGridMode mode)
{
    switch (mode) {
    case gmSelect: return "select";
    case gmEdit: return "edit";
    case gmList: return "list";
    case gmMatrix: return "matrix";
    }
    return "?";
}

// One row of the key table: the start state, the key with its modifiers, and the state expected
// afterwards. The rows are filled by position, so a new field has to be added at the same place in
// each row.
struct KeyCase
{
    const char *name;
    TGridMode mode;
    int row;
    std::set<int> selected;
    // Set apart from the row because the two can differ: "Ctrl+Shift+Home" starts on row 5 with
    // the anchor on 7 and must select 0 to 7, not 0 to 5.
    int anchor;
    int key;
    Qt::KeyboardModifiers mods;
    int expRow;
    TGridMode expMode;
    // With Shift the selection is spanned anew between the anchor and the new row, so it can
    // shrink: from row 5 with anchor 7 and rows 5 to 7 selected, Shift+Down moves to row 6 and
    // leaves {6, 7}.
    std::set<int> expSelected;
    int expAnchor; // -2: not checked
    // The start column is 3, so a 2 in the cases that go from selection to edit mode shows that
    // leaving the selection by key resets the column, while moves within edit mode keep it.
    int expCol;
    // Whether at least one notification came, not how many. A plain row move counts as well: "Down
    // in edit mode" expects true although nothing is selected before or after.
    bool fired;
};

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// Twenty rows; every case starts in column 3.
// clang-format off
const KeyCase KeyCases[] = {
    {"Esc leaves selection mode", gmSelect, 5, {5, 6}, 5, Qt::Key_Escape, None, 5, gmEdit, {}, 5, 2, true},
    {"Esc in edit mode", gmEdit, 5, {}, 5, Qt::Key_Escape, None, 5, gmEdit, {}, 5, 3, false},
    {"Space selects", gmSelect, 5, {}, 5, Qt::Key_Space, None, 5, gmSelect, {5}, 5, 3, true},
    {"Space in edit mode", gmEdit, 5, {}, 5, Qt::Key_Space, None, 5, gmEdit, {}, 5, 3, false},
    {"Up on the first row", gmEdit, 0, {}, 0, Qt::Key_Up, None, 0, gmEdit, {}, 0, 3, false},
    {"Down on the last row", gmEdit, 19, {}, 19, Qt::Key_Down, None, 19, gmEdit, {}, 19, 3, false},
    {"Up from selection", gmSelect, 5, {5, 6}, 6, Qt::Key_Up, None, 4, gmEdit, {}, 4, 2, true},
    {"Down in edit mode", gmEdit, 5, {}, 5, Qt::Key_Down, None, 6, gmEdit, {}, 6, 3, true},
    {"Down in a list", gmList, 5, {}, 5, Qt::Key_Down, None, 6, gmList, {}, 6, 3, true},
    {"Home", gmList, 5, {}, 5, Qt::Key_Home, None, 0, gmList, {}, 0, 3, true},
    {"Home on the first row", gmList, 0, {}, 0, Qt::Key_Home, None, 0, gmList, {}, 0, 3, false},
    {"End from selection", gmSelect, 5, {1}, 5, Qt::Key_End, None, 19, gmEdit, {}, 19, 2, true},
    {"End in edit mode", gmEdit, 5, {}, 5, Qt::Key_End, None, 19, gmEdit, {}, 19, 3, true},
    {"End on the last row", gmEdit, 19, {}, 19, Qt::Key_End, None, 19, gmEdit, {}, 19, 3, false},
    {"Left in a matrix", gmMatrix, 5, {}, 5, Qt::Key_Left, None, 5, gmMatrix, {}, 5, 2, true},
    {"Right in a matrix", gmMatrix, 5, {}, 5, Qt::Key_Right, None, 5, gmMatrix, {}, 5, 4, true},
    {"Left in edit mode", gmEdit, 5, {}, 5, Qt::Key_Left, None, 5, gmEdit, {}, 5, 3, false},

    {"Shift+Up from edit mode", gmEdit, 5, {}, 5, Qt::Key_Up, Shift, 4, gmSelect, {4, 5}, 5, 3, true},
    {"Shift+Down grows the range", gmSelect, 5, {3, 4, 5}, 3, Qt::Key_Down, Shift, 6, gmSelect, Range(3, 6), 3, 3, true},
    {"Shift+Down shrinks the range", gmSelect, 5, {5, 6, 7}, 7, Qt::Key_Down, Shift, 6, gmSelect, {6, 7}, 7, 3, true},
    {"Shift+Home", gmSelect, 5, {5}, 5, Qt::Key_Home, Shift, 0, gmSelect, Range(0, 5), 5, 3, true},
    {"Shift+End", gmEdit, 17, {}, 17, Qt::Key_End, Shift, 19, gmSelect, Range(17, 19), 17, 3, true},
    {"Shift+Down in a list", gmList, 5, {}, 5, Qt::Key_Down, Shift, 5, gmList, {}, 5, 3, false},
    {"Shift+Up on the first row", gmSelect, 0, {0}, 0, Qt::Key_Up, Shift, 0, gmSelect, {0}, 0, 3, false},

    {"Ctrl+Space toggles off", gmSelect, 5, {5}, 5, Qt::Key_Space, Ctrl, 5, gmSelect, {}, 5, 3, true},
    {"Ctrl+Space toggles on", gmSelect, 5, {2}, 5, Qt::Key_Space, Ctrl, 5, gmSelect, {2, 5}, 5, 3, true},
    {"Ctrl+Down leaves edit mode", gmEdit, 5, {}, 5, Qt::Key_Down, Ctrl, 6, gmSelect, {}, 5, 3, true},
    {"Ctrl+Up keeps the selection", gmSelect, 5, {5, 9}, 5, Qt::Key_Up, Ctrl, 4, gmSelect, {5, 9}, 5, 3, true},
    {"Ctrl+Home from selection", gmSelect, 5, {5}, 5, Qt::Key_Home, Ctrl, 0, gmEdit, {}, 0, 2, true},
    {"Ctrl+End in edit mode", gmEdit, 5, {}, 5, Qt::Key_End, Ctrl, 19, gmEdit, {}, 19, 3, true},
    {"Ctrl+A selects all", gmSelect, 5, {}, 5, Qt::Key_A, Ctrl, 5, gmSelect, Range(0, 19), 5, 3, true},
    {"Ctrl+A in edit mode", gmEdit, 5, {}, 5, Qt::Key_A, Ctrl, 5, gmEdit, {}, 5, 3, false},
    {"Ctrl+Down in a matrix", gmMatrix, 5, {}, 5, Qt::Key_Down, Ctrl, 5, gmMatrix, {}, 5, 3, false},

    {"Ctrl+Shift+Up from edit mode", gmEdit, 5, {}, 5, Qt::Key_Up, CtrlShift, 4, gmSelect, {4}, 5, 3, true},
    {"Ctrl+Shift+Down adds a row", gmSelect, 5, {5}, 5, Qt::Key_Down, CtrlShift, 6, gmSelect, {5, 6}, 5, 3, true},
    {"Ctrl+Shift+Home", gmSelect, 5, {}, 7, Qt::Key_Home, CtrlShift, 0, gmSelect, Range(0, 7), 7, 3, true},
    {"Ctrl+Shift+End", gmEdit, 15, {}, 15, Qt::Key_End, CtrlShift, 19, gmSelect, Range(15, 19), 15, 3, true},
    {"Ctrl+Shift+A from edit mode", gmEdit, 5, {}, 5, Qt::Key_A, CtrlShift, 5, gmSelect, Range(0, 19), 5, 3, true},

    {"Alt+Down", gmEdit, 5, {}, 5, Qt::Key_Down, Qt::AltModifier, 5, gmEdit, {}, 5, 3, false},
};
// clang-format on

class GridKeys : public GridFixture, public ::testing::WithParamInterface<KeyCase>
{};

} // namespace

// Builds the start state of a case, presses one key and checks the whole state, including the
// parts that should not have moved.
TEST_P(GridKeys, KeyMovesRowModeAndSelection)
{
    const KeyCase &c = GetParam();
    Grid->SetRow(c.row);
    Grid->SetCol(3);
    Grid->SetGridMode(c.mode);
    for (int r : c.selected)
        Grid->SelectRow(r, true);
    // Set last, so that the case's anchor stands whatever the calls above did to it.
    Grid->SetRowAnchor(c.anchor);
    SelectionChanges = 0;

    // The key goes to the grid itself even in edit mode, so this exercises the grid's key handling
    // and not the editor's own key table. That is why "Left in edit mode" expects no move at all.
    QTest::keyClick(Grid.get(), Qt::Key(c.key), c.mods);

    EXPECT_EQ(Grid->Row(), c.expRow);
    EXPECT_EQ(Grid->GridMode(), c.expMode) << ModeName(Grid->GridMode());
    EXPECT_EQ(Selected(), c.expSelected);
    if (c.expAnchor != -2) {
        EXPECT_EQ(Grid->RowAnchor(), c.expAnchor);
    }
    EXPECT_EQ(Grid->Col(), c.expCol);
    EXPECT_EQ(SelectionChanges > 0, c.fired);
    // In edit mode the editor sits on the current cell; elsewhere it is gone.
    if (c.expMode == gmEdit) {
        EXPECT_EQ(Grid->InplaceRow(), c.expRow);
        EXPECT_EQ(Grid->InplaceCol(), c.expCol);
    } else {
        EXPECT_EQ(Grid->InplaceRow(), -1);
    }
}

// Registers one test per table row, named by CaseName, so a single case can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Table, GridKeys, ::testing::ValuesIn(KeyCases),
                         [](const auto &info) { return CaseName(info.param.name); });

// Extends a selection step by step from row 2 to row 5 while the anchor stays on 2. The plain Down
// afterwards has to continue from the current row 5 and not from the anchor, drop the selection
// and return to edit mode.
TEST_F(GridFixture, ShiftDownThreeTimesThenPlainDown)
{
    Grid->SetRow(2);
    Grid->SetCol(3);
    Grid->SetGridMode(gmSelect);
    Grid->SetRowAnchor(2);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(Grid.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), Range(2, 5));
    EXPECT_EQ(Grid->RowAnchor(), 2);
    EXPECT_EQ(Grid->Row(), 5);

    QTest::keyClick(Grid.get(), Qt::Key_Down);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Grid->GridMode(), gmEdit);
    EXPECT_EQ(Grid->Row(), 6);
}

// The handler receives the key by reference, and setting it to 0 stops the grid from acting on it.
// The Up that follows shows that a key the handler leaves alone still works.
TEST_F(GridFixture, KeyDownHandlerCanSwallowTheKey)
{
    Grid->SetRow(5);
    Grid->OnKeyDown = [](QObject *, int &Key, TShiftState) {
        if (Key == Qt::Key_Down)
            Key = 0;
    };
    QTest::keyClick(Grid.get(), Qt::Key_Down);
    EXPECT_EQ(Grid->Row(), 5);
    QTest::keyClick(Grid.get(), Qt::Key_Up);
    EXPECT_EQ(Grid->Row(), 4);
}

// A page step picks the row lying at a pixel position in the contents, then scrolls that row to
// the top. With rows 20 pixels high, pixel 299 belongs to row 14, which covers 280 to 299. Down
// and up are not mirror images: down from row 14 lands on 28, but up from 28 lands on 13, because
// pixel 271 lies in the row covering 260 to 279.
TEST_F(GridFixture, PageDownAndUpScrollTheNewRowToTheTop)
{
    MakeGrid(6, 100); // 2000 pixels of rows in a 300 pixel view
    Grid->SetRow(0);
    Grid->SetCol(2);
    Grid->SetGridMode(gmEdit);

    QTest::keyClick(Grid.get(), Qt::Key_PageDown);
    EXPECT_EQ(Grid->Row(), 14); // the row at 0 + 300 - 1
    EXPECT_EQ(VPos(), 14 * 20);
    EXPECT_EQ(Grid->InplaceRow(), 14);

    QTest::keyClick(Grid.get(), Qt::Key_PageDown);
    EXPECT_EQ(Grid->Row(), 28); // 280 + 299 in the contents, wherever the view is
    EXPECT_EQ(VPos(), 28 * 20);

    QTest::keyClick(Grid.get(), Qt::Key_PageUp);
    EXPECT_EQ(Grid->Row(), 13); // the row at 560 - 300 + 11 = 271
    EXPECT_EQ(VPos(), 13 * 20);

    // Row 95 starts at 1900, so the target pixel 2199 lies beyond the 2000 pixels of rows.
    Grid->SetRow(95);
    QTest::keyClick(Grid.get(), Qt::Key_PageDown);
    EXPECT_EQ(Grid->Row(), 99); // past the end: the last row

    // Row 3 starts at 60, so the target 60 - 300 + 11 is negative and the first row is taken.
    Grid->SetRow(3);
    QTest::keyClick(Grid.get(), Qt::Key_PageUp);
    EXPECT_EQ(Grid->Row(), 0);
    EXPECT_EQ(VPos(), 0);
}

// Rows 0 to 2 take 60 pixels and row 3 the next 500, so the target pixel 559 is the last one of
// row 3. As the target is the current row, there must be no notification and the editor must stay
// open.
TEST_F(GridFixture, PageDownWithinATallRowDoesNothingAndKeepsTheEditor)
{
    HeightOf = [](int id) { return id == 3 ? 500 : 20; };
    Grid->RefreshGrid();
    Grid->SetRow(3);
    Grid->SetCol(2);
    Grid->SetGridMode(gmEdit);
    SelectionChanges = 0;
    // The row at 60 + 500 - 1 is the current row itself.
    QTest::keyClick(Grid.get(), Qt::Key_PageDown);
    EXPECT_EQ(Grid->Row(), 3);
    EXPECT_EQ(SelectionChanges, 0);
    EXPECT_EQ(Grid->InplaceRow(), 3);
    EXPECT_TRUE(Grid->InplaceEditor()->isVisible());
}

// Row 2 starts at 40, and 40 + 299 = 339 falls into row 16, which covers 320 to 339. The test sets
// no anchor itself: it expects the anchor to have followed SetRow to row 2.
TEST_F(GridFixture, ShiftPageDownSelectsToTheAnchor)
{
    MakeGrid(6, 100);
    Grid->SetRow(2);
    Grid->SetCol(2);
    Grid->SetGridMode(gmEdit);
    QTest::keyClick(Grid.get(), Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(Grid->GridMode(), gmSelect);
    EXPECT_EQ(Grid->Row(), 16);
    EXPECT_EQ(Selected(), Range(2, 16));
}

// --- mouse ------------------------------------------------------------------

namespace {

// One row of the click table: the start state, the clicked cell with button and modifiers, and the
// expected state. Unlike KeyCase it has no expected anchor.
struct ClickCase
{
    const char *name;
    TGridMode mode;
    int row, col;
    std::set<int> selected;
    int anchor;
    // Column 0 is the fixed column, which can be clicked but does not become the current column in
    // any case here.
    int clickRow, clickCol;
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    // For clicks on the fixed column the expected column depends on the kind of click: a plain
    // left click keeps the current one, while a right click or a Ctrl click goes to column 1.
    int expRow, expCol;
    TGridMode expMode;
    // Ctrl+click from edit mode takes the row being edited along, so row 5 and a click on 8 give
    // {5, 8}; in a list only the clicked row is selected. When a Ctrl click removes the last
    // selected row, the grid goes to edit mode, even from a list or a matrix.
    std::set<int> expSelected;
    // False only for the right click on a row that is already selected, which must leave the
    // selection and the current cell as they are.
    bool fired;
};

// clang-format off
const ClickCase ClickCases[] = {
    {"plain click leaves selection", gmSelect, 2, 3, {1, 2}, 2, 6, 4, Qt::LeftButton, None, 6, 4, gmEdit, {}, true},
    {"plain click moves the editor", gmEdit, 2, 3, {}, 2, 6, 2, Qt::LeftButton, None, 6, 2, gmEdit, {}, true},
    {"fixed column of the current row selects it", gmEdit, 5, 3, {}, 5, 5, 0, Qt::LeftButton, None, 5, 3, gmSelect, {5}, true},
    {"fixed column of another row edits its current column", gmEdit, 5, 4, {}, 5, 7, 0, Qt::LeftButton, None, 7, 4, gmEdit, {}, true},
    {"fixed column from selection", gmSelect, 5, 3, {5}, 5, 7, 0, Qt::LeftButton, None, 7, 3, gmEdit, {}, true},
    {"right click keeps a selection", gmSelect, 2, 3, {2, 3}, 2, 3, 2, Qt::RightButton, None, 2, 3, gmSelect, {2, 3}, false},
    {"right click on the fixed column", gmEdit, 5, 4, {}, 5, 7, 0, Qt::RightButton, None, 7, 1, gmEdit, {}, true},
    {"shift click selects to the anchor", gmEdit, 5, 2, {}, 5, 8, 2, Qt::LeftButton, Shift, 8, 2, gmSelect, Range(5, 8), true},
    {"ctrl click from edit mode", gmEdit, 5, 2, {}, 5, 8, 3, Qt::LeftButton, Ctrl, 8, 3, gmSelect, {5, 8}, true},
    {"ctrl click adds in selection", gmSelect, 5, 2, {2}, 2, 8, 0, Qt::LeftButton, Ctrl, 8, 1, gmSelect, {2, 8}, true},
    {"ctrl click removes the last one", gmSelect, 8, 2, {8}, 8, 8, 3, Qt::LeftButton, Ctrl, 8, 3, gmEdit, {}, true},
    {"ctrl click in a list selects", gmList, 5, 2, {}, 5, 8, 3, Qt::LeftButton, Ctrl, 8, 3, gmList, {8}, true},
    {"ctrl click in a list removes the last one", gmList, 8, 2, {8}, 8, 8, 3, Qt::LeftButton, Ctrl, 8, 3, gmEdit, {}, true},
    {"ctrl click in a matrix removes the last one", gmMatrix, 8, 2, {8}, 8, 8, 0, Qt::LeftButton, Ctrl, 8, 1, gmEdit, {}, true},
};
// clang-format on

class GridClicks : public GridFixture, public ::testing::WithParamInterface<ClickCase>
{};

} // namespace

// Same pattern as the key test: start state, anchor last, counter zeroed, one click, full
// comparison.
TEST_P(GridClicks, ClickMovesRowModeAndSelection)
{
    const ClickCase &c = GetParam();
    Grid->SetRow(c.row);
    Grid->SetCol(c.col);
    Grid->SetGridMode(c.mode);
    for (int r : c.selected)
        Grid->SelectRow(r, true);
    Grid->SetRowAnchor(c.anchor);
    SelectionChanges = 0;

    // Mouse events of a scroll area arrive at its viewport, so the click is sent there and not to
    // the grid widget.
    QTest::mouseClick(Grid->viewport(), c.button, c.mods, CellCenter(c.clickRow, c.clickCol));

    EXPECT_EQ(Grid->Row(), c.expRow);
    EXPECT_EQ(Grid->Col(), c.expCol);
    EXPECT_EQ(Grid->GridMode(), c.expMode) << ModeName(Grid->GridMode());
    EXPECT_EQ(Selected(), c.expSelected);
    EXPECT_EQ(SelectionChanges > 0, c.fired);
    // Outside edit mode the editor's position is not checked here, unlike in the key test.
    if (c.expMode == gmEdit) {
        EXPECT_EQ(Grid->InplaceRow(), c.expRow);
        EXPECT_EQ(Grid->InplaceCol(), c.expCol);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GridClicks, ::testing::ValuesIn(ClickCases),
                         [](const auto &info) { return CaseName(info.param.name); });

// Five rows of 20 pixels end at 100, so a click at y = 250 hits no row. The current row and the
// selection stay, but OnMouseDown must still be called, exactly once.
TEST_F(GridFixture, ClickBelowTheRowsChangesNothing)
{
    MakeGrid(6, 5);
    Grid->SetRow(2);
    Grid->SetCol(2);
    Grid->SetGridMode(gmEdit);
    SelectionChanges = 0;
    int notified = 0;
    Grid->OnMouseDown = [&](QObject *, Qt::MouseButton, TShiftState, int, int) { ++notified; };
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 250));
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_EQ(SelectionChanges, 0);
    EXPECT_EQ(notified, 1);
}

// The click first has to move the editor from row 1 to the clicked cell, then ask for the popup at
// a position relative to that cell: 7 and 3 pixels from its corner arrive as (7, 3). Comparing the
// whole vector also catches a second request.
TEST_F(GridFixture, RightClickInTheEditorAsksForItsPopup)
{
    std::vector<TPoint> popups;
    Grid->OnEditContextPopup = [&](QObject *, const TPoint &at, bool &Handled) {
        popups.push_back(at);
        Handled = true;
    };
    Grid->SetRow(1);
    Grid->SetCol(2);
    Grid->SetGridMode(gmEdit);
    const TRect cell = Grid->CellRect(4, 3);
    QTest::mouseClick(Grid->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(cell.Left + 7, cell.Top + 3));
    EXPECT_EQ(Grid->InplaceRow(), 4);
    EXPECT_EQ(popups, std::vector<TPoint> {TPoint(7, 3)});
}

// One click must both move the editor to another row and place the caret in it, as though the
// editor had already been there when the button went down.
TEST_F(GridFixture, ClickPutsTheCaretWhereTheUserClicked)
{
    Grid->OnBeforeEditCell = [](TCustomSmartGrid *sender, int, int, TRect &) {
        sender->InplaceEditor()->SetText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    };
    Grid->SetRow(0);
    Grid->SetCol(2);
    Grid->SetGridMode(gmEdit);
    const TRect cell = Grid->CellRect(4, 2);
    // One pixel to the right of the boundary after "abcde", measured in the editor's own font, so
    // the nearest caret position is 5 whatever font is in use.
    const int x = cell.Left + Grid->InplaceEditor()->fontMetrics().horizontalAdvance(QStringLiteral("abcde")) + 1;
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, cell.Top + 5));
    EXPECT_EQ(Grid->InplaceRow(), 4);
    EXPECT_EQ(Grid->InplaceEditor()->textCursor().position(), 5);

    // Moved over from the fixed column, the caret starts at the beginning.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(7, 0));
    EXPECT_EQ(Grid->InplaceRow(), 7);
    EXPECT_EQ(Grid->InplaceEditor()->textCursor().position(), 0);
}

// A finger toggles rows on the fixed column and stays in selection mode, whereas a mouse click on
// that column starts editing. The last step clicks with the mouse to show that the source of the
// event makes the difference.
TEST_F(GridFixture, TouchOnTheFixedColumnTogglesTheRow)
{
    // Passed by address to the events below, so it must outlive them.
    const QPointingDevice touch(QStringLiteral("touch"), 4242, QInputDevice::DeviceType::TouchScreen,
                                QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
    // The events are built by hand so that they name the touch device as their source. Qt's
    // buttons() state is the one after the event, hence LeftButton for the press and NoButton for
    // the release.
    auto tap = [&](int row) {
        const QPointF at = CellCenter(row, 0);
        QMouseEvent press(QEvent::MouseButtonPress, at, Grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier, &touch);
        QApplication::sendEvent(Grid->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier, &touch);
        QApplication::sendEvent(Grid->viewport(), &release);
    };
    Grid->SetRow(1);
    Grid->SetCol(2);
    Grid->SetGridMode(gmSelect);
    SelectionChanges = 0;

    tap(3);
    EXPECT_EQ(Grid->GridMode(), gmSelect);
    EXPECT_EQ(Selected(), std::set<int> {3});
    EXPECT_EQ(Grid->Row(), 3);
    tap(6);
    EXPECT_EQ(Selected(), (std::set<int> {3, 6}));
    tap(3);
    EXPECT_EQ(Selected(), std::set<int> {6});
    EXPECT_EQ(Grid->GridMode(), gmSelect);
    // Three taps, one notification each: {3}, then {3, 6}, then {6}.
    EXPECT_EQ(SelectionChanges, 3);

    // A mouse click on the fixed column edits instead.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(9, 0));
    EXPECT_EQ(Grid->GridMode(), gmEdit);
    EXPECT_TRUE(Selected().empty());
}

// A visible badge gets the click before the grid does, in coordinates relative to its cell.
// Outside its bounds, or once hidden, it must not receive the click.
TEST_F(GridFixture, BadgeTakesClicksInsideItsBounds)
{
    // The row's badges take ownership through the unique_ptr, so this pointer is just a view for
    // reading the recorded clicks and must not be deleted.
    auto *badge = static_cast<RecordingBadge *>(
        Grid->RowBadges(4)->AddBadge(std::make_unique<RecordingBadge>(5, TRect(10, 2, 30, 12))));
    Grid->SetRow(1);
    Grid->SetCol(2);
    Grid->SetGridMode(gmEdit);
    SelectionChanges = 0;
    const TRect cell = Grid->CellRect(4, 5);

    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 15, cell.Top + 5));
    ASSERT_EQ(badge->Clicks.size(), 1u);
    EXPECT_EQ(badge->Clicks[0], TPoint(15, 5));
    EXPECT_EQ(Grid->Row(), 1); // the grid did not see the click
    EXPECT_EQ(SelectionChanges, 0);

    // Just outside the bounds the click goes on to the grid.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 30, cell.Top + 5));
    EXPECT_EQ(badge->Clicks.size(), 1u);
    EXPECT_EQ(Grid->Row(), 4);
    EXPECT_EQ(Grid->Col(), 5);

    badge->SetVisible(false);
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 15, cell.Top + 5));
    EXPECT_EQ(badge->Clicks.size(), 1u);
}

// One notch is a delta of 120 and scrolls the system's number of lines at 8 pixels each; with
// three lines that is 24 pixels. The lambda returns whether the event was accepted, which tells a
// wheel the grid used from one it passed on.
TEST_F(GridFixture, WheelScrollsLinesUnlessAModifierIsHeld)
{
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        const QPointF at(200, 100);
        QWheelEvent event(at, Grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Grid->viewport(), &event);
        return event.isAccepted();
    };
    // Read from the application because the setting differs between systems.
    const int lines = QApplication::wheelScrollLines();
    EXPECT_TRUE(wheel(-120, Qt::NoModifier));
    EXPECT_EQ(VPos(), lines * 8);
    EXPECT_TRUE(wheel(120, Qt::NoModifier));
    EXPECT_EQ(VPos(), 0);

    EXPECT_FALSE(wheel(-120, Qt::ControlModifier));
    EXPECT_EQ(VPos(), 0);

    // Half notches add up to one.
    wheel(-60, Qt::NoModifier);
    // The first half notch must not scroll yet, but it has to be remembered for the second.
    EXPECT_EQ(VPos(), 0);
    wheel(-60, Qt::NoModifier);
    EXPECT_EQ(VPos(), lines * 8);

    // Without a vertical bar the wheel is left to others.
    MakeGrid(6, 3);
    // Three rows take 60 pixels and fit into the view, so there is nothing to scroll.
    EXPECT_FALSE(wheel(-120, Qt::NoModifier));
}

// The cursor shape shows who handled the move last, and plainMoves shows that OnMouseMove is
// skipped when a badge has taken the move.
TEST_F(GridFixture, MouseMoveReachesBadgesFirst)
{
    struct HoverBadge : RecordingBadge
    {
        using RecordingBadge::RecordingBadge;
        void MouseMove(TShiftState, int X, int Y, bool &Handled) override
        {
            // Assigned in both cases, so a move outside the bounds is reported as not handled and
            // goes on to the grid's handler.
            Handled = FBounds.Contains(TPoint(X, Y));
            if (Handled)
                Owner()->setCursor(Qt::PointingHandCursor);
        }
    };
    Grid->RowBadges(2)->AddBadge(std::make_unique<HoverBadge>(5));
    int plainMoves = 0;
    Grid->OnMouseMove = [&](QObject *, TShiftState, int, int) {
        ++plainMoves;
        Grid->setCursor(Qt::ArrowCursor);
    };
    const TRect cell = Grid->CellRect(2, 5);
    QTest::mouseMove(Grid->viewport(), QPoint(cell.Left + 15, cell.Top + 5));
    EXPECT_EQ(Grid->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(plainMoves, 0);
    QTest::mouseMove(Grid->viewport(), QPoint(cell.Left + 50, cell.Top + 5));
    EXPECT_EQ(Grid->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(plainMoves, 1);
}

// The event is sent to the editor's viewport, in that widget's coordinates, yet the grid must
// scroll by the same one notch as when the wheel is over its own rows.
TEST_F(GridFixture, WheelOverTheEditorScrollsTheGrid)
{
    Grid->SetRow(1);
    Grid->SetCol(2);
    Grid->SetGridMode(gmEdit);
    QWidget *editor = Grid->InplaceEditor()->viewport();
    const QPointF at(5, 5);
    QWheelEvent event(at, editor->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor, &event);
    EXPECT_EQ(VPos(), QApplication::wheelScrollLines() * 8);
}

// Row 12 lies at 240 to 260, inside the view before the resize but below a view of 150 pixels, so
// the grid has to scroll by itself to keep it visible.
TEST_F(GridFixture, ResizeKeepsTheCurrentRowInView)
{
    int resizes = 0;
    Grid->OnResize = [&](QObject *) { ++resizes; };
    Grid->SetRow(12);
    Grid->resize(1000, 150);
    // Lets pending resize and layout events run before the geometry is read.
    QApplication::processEvents();
    // A lower bound, since one resize may be reported more than once.
    EXPECT_GE(resizes, 1);
    const TRect cell = Grid->CellRect(12, 2);
    EXPECT_GE(cell.Top, 0);
    EXPECT_LE(cell.Bottom, Grid->ClientHeight());
    // The scroll range is the part of the contents that does not fit, so it must follow the new
    // client height.
    EXPECT_EQ(Grid->VertScrollBar()->CalcRange(), 410 - Grid->ClientHeight());
}
