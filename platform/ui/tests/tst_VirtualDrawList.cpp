/*
 * Checks that a virtual list asks for its rows lazily: data and height come from callbacks, and
 * counters in a small wrapper show how often the list called them. The tests compare these
 * counters before and after painting, scrolling, reinitialising and resizing, with processEvents
 * in between so that pending layout and paint work has run.
 */
#include "ui/VirtualDrawList.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <set>

namespace {

// A list of rows 20 pixels high that counts what it is asked.
struct TCountingList
{
    explicit TCountingList(int rows)
    {
        List.resize(200, 200);
        List.OnInitNode = [this](int node, void *&data) {
            ++Inits;
            // Alternates between two addresses, so a test can tell rows apart by pointer: row 3
            // gives 3 % 2 = 1 and so Marks[1].
            data = &Marks[node % 2];
        };
        List.OnMeasureItem = [this](TCanvas *, int node, int &height) {
            Measured.insert(node);
            ++Measures;
            height = 20;
        };
        List.SetRootNodeCount(rows);
        List.show();
        QApplication::processEvents();
    }
    TVirtualDrawList List;
    int Marks[2] = {};
    int Inits = 0;
    int Measures = 0;
    std::set<int> Measured;
};

} // namespace

// A long list must not measure every row to be shown: the search results
// list fills with a thousand rows at once.
TEST(TVirtualDrawList, MeasuresOnlyTheRowsItShowsAndKeepsTheirHeights)
{
    TCountingList rows(1000);
    EXPECT_GT(rows.Measures, 0);
    // A list 200 pixels high shows about ten rows of 20, so 60 leaves room for repeated asking but
    // fails if the thousand rows are measured.
    EXPECT_LT(rows.Measures, 60);
    EXPECT_EQ(rows.List.NodeData(3), &rows.Marks[1]);
    const int measured = rows.Measures;
    rows.List.viewport()->repaint();
    EXPECT_EQ(rows.Measures, measured);

    rows.List.ScrollIntoView(999);
    QApplication::processEvents();
    EXPECT_TRUE(rows.Measured.count(999));
    EXPECT_LT(rows.Measures, 120);
    EXPECT_TRUE(rows.List.viewport()->rect().contains(rows.List.GetDisplayRect(999).toQRect()));
}

TEST(TVirtualDrawList, RowsAreAskedAgainAfterReinitAndANewWidth)
{
    TCountingList rows(10);
    const int inits = rows.Inits;
    rows.List.ReinitAllNodes();
    QApplication::processEvents();
    EXPECT_GT(rows.Inits, inits);

    const int measures = rows.Measures;
    rows.List.resize(150, 200);
    QApplication::processEvents();
    EXPECT_GT(rows.Measures, measures);

    rows.List.SetRootNodeCount(3);
    EXPECT_EQ(rows.List.RootNodeCount(), 3);
    EXPECT_EQ(rows.List.NodeData(5), nullptr);
    EXPECT_EQ(rows.List.NodeHeight(-1), 0);
    EXPECT_EQ(rows.List.FocusedNode(), -1);
    EXPECT_EQ(rows.List.GetFirstSelected(), -1);
}
