/*
 * Checks a scroll bar object against a fake window that records what it is told. The bar asks the
 * host for its client size, border, metric and shown bars, then acts on it through scroll, repaint
 * and system bar calls, so a test reads both the bar's own state and the host's log. A changed
 * range or view reaches the system bar and the step sizes when Update runs, so tests set values,
 * call Update and then look. The fixture starts with 800 scrollable pixels and an empty scroll
 * log.
 */
#include "SmartScrollBar.h"

#include <QElapsedTimer>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A window of fixed client size whose scrolling is recorded.
class FakeHost : public TScrollBarHost
{
public:
    int Width = 300;
    int Height = 200;
    int Border = 0;
    int Metric = 17;
    bool HorzShown = false;
    bool VertShown = true;
    // QScrollBar is a widget, so a QApplication must exist before a host is constructed.
    std::unique_ptr<QScrollBar> Bar = std::make_unique<QScrollBar>(Qt::Vertical);
    std::vector<int> Scrolls; // dx or dy of each ScrollContents call
    std::vector<qint64> ScrollTimes;
    // Requests are counted and nothing more: the host does not call back into the bar, so a test
    // must run Update itself.
    int UpdateRequests = 0;
    int Repaints = 0;
    QElapsedTimer Clock;

    // Elapsed times are meaningful only once the timer has been started.
    FakeHost() { Clock.start(); }

    int ClientWidth() const override { return Width; }
    int ClientHeight() const override { return Height; }
    int BorderWidth() const override { return Border; }
    int SystemScrollBarSize(TScrollBarKind) const override { return Metric; }
    bool SystemScrollBarShown(TScrollBarKind kind) const override { return kind == sbVertical ? VertShown : HorzShown; }
    // There is no horizontal system bar here; a horizontal bar gets null.
    QScrollBar *SystemScrollBar(TScrollBarKind kind) const override { return kind == sbVertical ? Bar.get() : nullptr; }
    void ScrollContents(int dx, int dy) override
    {
        // A call with two zeros would be logged as 0, so a needless scroll shows up as an extra
        // entry.
        Scrolls.push_back(dx != 0 ? dx : dy);
        ScrollTimes.push_back(Clock.elapsed());
    }
    void ShowSystemScrollBar(TScrollBarKind kind, bool show) override
    {
        (kind == sbVertical ? VertShown : HorzShown) = show;
    }
    void UpdateScrollBars() override { ++UpdateRequests; }
    void RepaintNow() override { ++Repaints; }
};

// A vertical bar over 1000 pixels of content in a 200 pixel window.
struct ScrollBarTest : ::testing::Test
{
    // Must stay declared before Bar: members are built in order and destroyed in reverse, so the
    // bar's host pointer stays valid throughout its life.
    FakeHost Host;
    TCustomScrollBar Bar {&Host, sbVertical};

    void SetUp() override
    {
        Bar.SetRange(1000);
        Bar.Update(true, false);
        Host.Scrolls.clear();
    }
};

} // namespace

TEST(ScrollBarDefaults, ValuesAfterCreation)
{
    FakeHost host;
    TCustomScrollBar bar(&host, sbHorizontal);
    EXPECT_EQ(bar.Kind(), sbHorizontal);
    EXPECT_EQ(bar.Increment(), 8);
    EXPECT_EQ(bar.PageIncrement(), 80);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.Range(), 0);
    EXPECT_EQ(bar.CalcRange(), 0);
    EXPECT_TRUE(bar.Visible());
    EXPECT_FALSE(bar.Tracking());
    EXPECT_FALSE(bar.Scaled());
    EXPECT_FALSE(bar.Smooth());
    EXPECT_EQ(bar.Delay(), 10);
    EXPECT_EQ(bar.Color(), clBtnHighlight);
    EXPECT_TRUE(bar.ParentColor());
    EXPECT_EQ(bar.PageDiv(), 12);
    EXPECT_EQ(bar.LineDiv(), 4);
    // True until the first Update, which clears it.
    EXPECT_TRUE(bar.UpdateNeeded());
    EXPECT_TRUE(bar.IsIncrementStored());
}

TEST_F(ScrollBarTest, PositionIsClampedAndScrollsByTheDifference)
{
    ASSERT_EQ(Bar.CalcRange(), 800);
    EXPECT_TRUE(Bar.Scaled());

    // Content moves against the position: 0 to 100 scrolls -100, 100 to the clamped 800 scrolls
    // -700, and 800 back to 0 scrolls +800.
    Bar.SetPosition(100);
    Bar.SetPosition(5000);
    EXPECT_EQ(Bar.Position(), 800);
    Bar.SetPosition(-20);
    EXPECT_EQ(Bar.Position(), 0);
    Bar.SetPosition(0); // the same again scrolls nothing
    EXPECT_EQ(Host.Scrolls, (std::vector<int> {-100, -700, 800}));
    EXPECT_EQ(Host.Bar->value(), 0);
}

TEST_F(ScrollBarTest, NegativeRangeIsStoredAsZeroAndAsksForAnUpdate)
{
    // The set-up may already have asked for updates, so the test compares against a starting count
    // instead of a fixed number.
    const int before = Host.UpdateRequests;
    Bar.SetRange(-5);
    EXPECT_EQ(Bar.Range(), 0);
    EXPECT_EQ(Host.UpdateRequests, before + 1);
}

TEST_F(ScrollBarTest, RangeBelowTheViewAllowsNoScrollingAndHidesTheBar)
{
    Bar.SetPosition(300);
    // 150 pixels fit into the 200 pixel view, so nothing is left to scroll and the old position
    // 300 is no longer valid.
    Bar.SetRange(150);
    Bar.Update(true, false);
    EXPECT_EQ(Bar.CalcRange(), 0);
    EXPECT_EQ(Bar.Position(), 0); // re-clamped by the update
    EXPECT_EQ(Host.Bar->maximum(), 0);
    EXPECT_FALSE(Host.VertShown);
    EXPECT_FALSE(Bar.NeedsScrollBarVisible());
    // One pixel more than the view is enough to bring the bar back.
    Bar.SetRange(201);
    Bar.Update(true, false);
    EXPECT_TRUE(Host.VertShown);
}

TEST_F(ScrollBarTest, UpdatePushesRangePageAndPositionToTheSystemBar)
{
    Bar.SetPosition(250);
    Bar.Update(true, false);
    EXPECT_EQ(Host.Bar->minimum(), 0);
    EXPECT_EQ(Host.Bar->maximum(), 800); // the thumb's positions: range - view
    // One more than the 200 pixel view.
    EXPECT_EQ(Host.Bar->pageStep(), 201);
    EXPECT_EQ(Host.Bar->value(), 250);
    EXPECT_FALSE(Bar.UpdateNeeded());
}

TEST_F(ScrollBarTest, InvisibleBarHasNoScrollRange)
{
    // Content is still larger than the view, but an invisible bar reports a range of 0, so a new
    // position is clamped to 0.
    Bar.SetVisible(false);
    Bar.Update(true, false);
    EXPECT_EQ(Bar.CalcRange(), 0);
    Bar.SetPosition(100);
    EXPECT_EQ(Bar.Position(), 0);
    EXPECT_EQ(Bar.ScrollPos(), 0);
}

TEST(ScrollBarControlSize, CorrectsForTheOtherBar)
{
    struct Case
    {
        bool controlSB, assumeSB, otherShown;
        // Only makes a difference where a correction applies: 17 - 1 = 16, giving 200 - 16 = 184
        // or 200 + 16 = 216.
        int border;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {true, false, false, 0, 200},  // no correction asked
        {true, true, true, 1, 200},
        {false, true, false, 0, 183},  // assume a bar that is not there: minus metric
        {false, true, false, 1, 184},  // a border takes one pixel off the correction
        {false, true, true, 0, 200},   // the bar is there already
        {false, false, true, 0, 217},  // pretend the shown bar away: plus metric
        {false, false, true, 1, 216},
        {false, false, false, 0, 200},
    };
    // clang-format on
    for (const Case &c : cases) {
        FakeHost host;
        // The bar under test is vertical, so the horizontal one is what takes height away from it.
        host.HorzShown = c.otherShown;
        host.Border = c.border;
        TCustomScrollBar bar(&host, sbVertical);
        EXPECT_EQ(bar.ControlSize(c.controlSB, c.assumeSB), c.expected)
            << c.controlSB << c.assumeSB << c.otherShown << c.border;
    }
}

TEST_F(ScrollBarTest, ScrollCodesGiveTheirPositions)
{
    struct Case
    {
        int code;
        // Line and page rows pass 0 here and still move from the current position.
        int thumb;
        bool tracking;
        // Lines move by the increment, 400 - 8 = 392. Pages move by the whole view, 400 + 200 =
        // 600, and not by PageIncrement, which is 180 here.
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {SB_LINEUP, 0, false, 392},
        {SB_LINEDOWN, 0, false, 408},
        {SB_PAGEUP, 0, false, 200},
        {SB_PAGEDOWN, 0, false, 600},
        {SB_THUMBPOSITION, 123, false, 123},
        {SB_THUMBTRACK, 123, false, 400}, // ignored until the thumb is released
        {SB_THUMBTRACK, 123, true, 123},
        {SB_TOP, 0, false, 0},
        {SB_BOTTOM, 0, false, 800},
        {SB_ENDSCROLL, 0, false, 400},
        {42, 0, false, 400},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Puts each row back to the same start, so the rows do not depend on their order.
        Bar.SetPosition(400);
        Bar.SetTracking(c.tracking);
        Bar.ScrollMessage(c.code, c.thumb);
        EXPECT_EQ(Bar.Position(), c.expected) << "code " << c.code;
    }
}

TEST_F(ScrollBarTest, PageStepsFollowTheView)
{
    // Nine tenths of the view: 200 * 9 / 10 = 180.
    EXPECT_EQ(Bar.PageIncrement(), 180);
    EXPECT_EQ(Bar.Increment(), 8); // not smooth: the line step stays

    Bar.SetSmooth(true);
    Bar.Update(true, false);
    // A smooth bar derives its line step in Update, here a tenth of the page step, and then no
    // longer reports it as stored.
    EXPECT_EQ(Bar.Increment(), 18);
    EXPECT_FALSE(Bar.IsIncrementStored());
}

TEST_F(ScrollBarTest, TinyViewStillGetsAPageStepAndKeepsItsLineStep)
{
    // 1 * 9 / 10 is 0 in integers, so the page step is raised to 1, while the line step set by
    // hand is kept.
    Host.Height = 1;
    Bar.SetSmooth(true);
    Bar.SetIncrement(7);
    Bar.Update(true, false);
    EXPECT_EQ(Bar.PageIncrement(), 1);
    EXPECT_EQ(Bar.Increment(), 7);
}

TEST_F(ScrollBarTest, SmoothLineStepIsFourPausedSteps)
{
    // No Update follows, so the line step is still 8 and splits into four steps of 8 / 4 = 2.
    Bar.SetSmooth(true);
    Bar.SetPosition(400);
    Host.Scrolls.clear();
    Host.ScrollTimes.clear();
    Bar.ScrollMessage(SB_LINEDOWN, 0);
    EXPECT_EQ(Host.Scrolls, (std::vector<int> {-2, -2, -2, -2}));
    EXPECT_EQ(Bar.Position(), 408);
    ASSERT_EQ(Host.ScrollTimes.size(), 4u);
    // Four steps have three pauses of 10 ms between them; one is taken off because the clock
    // reports whole milliseconds.
    EXPECT_GE(Host.ScrollTimes[3] - Host.ScrollTimes[0], 3 * 10 - 1);
    EXPECT_EQ(Host.Repaints, 4);
}

TEST(ScrollBarSmooth, EightPixelLineAndEightyPixelPage)
{
    FakeHost host;
    host.Height = 100;
    TCustomScrollBar bar(&host, sbVertical);
    bar.SetRange(10000);
    bar.Update(true, false);
    // Switched on after Update, which leaves the default line step of 8 in place for the first
    // check.
    bar.SetSmooth(true);

    bar.ScrollMessage(SB_LINEDOWN, 0);
    EXPECT_EQ(host.Scrolls, (std::vector<int> {-2, -2, -2, -2}));

    host.Height = 89; // 89 * 9 / 10 = 80
    bar.Update(true, false);
    ASSERT_EQ(bar.PageIncrement(), 80);
    host.Scrolls.clear();
    bar.ScrollMessage(SB_PAGEDOWN, 0);
    // 80 / 12 is 6, so twelve steps cover 72 pixels and a last one brings the missing 8.
    std::vector<int> expected(12, -6);
    expected.push_back(-8);
    EXPECT_EQ(host.Scrolls, expected);

    host.Scrolls.clear();
    bar.ScrollMessage(SB_PAGEUP, 0);
    EXPECT_EQ(host.Scrolls.front(), 6);
    // Down from 8 to 88 and back again: the uneven last step loses no pixels.
    EXPECT_EQ(bar.Position(), 8);
}

TEST_F(ScrollBarTest, AssignCopiesVisibilityRangePositionAndLineStep)
{
    FakeHost otherHost;
    TCustomScrollBar other(&otherHost, sbVertical);
    other.SetRange(600);
    other.SetIncrement(3);
    other.Update(true, false);
    // Lies within the other bar's 600 - 200 = 400 positions, so it is not clamped.
    other.SetPosition(50);

    Bar.Assign(other);
    Bar.Update(true, false);
    EXPECT_EQ(Bar.Range(), 600);
    EXPECT_EQ(Bar.Position(), 50);
    EXPECT_EQ(Bar.Increment(), 3);
}

TEST_F(ScrollBarTest, ColourAndParentColour)
{
    // Choosing a colour switches the parent colour off; switching that on again drops the chosen
    // colour for the default.
    Bar.SetColor(clRed);
    EXPECT_FALSE(Bar.ParentColor());
    Bar.SetParentColor(true);
    EXPECT_EQ(Bar.Color(), clBtnHighlight);
}
