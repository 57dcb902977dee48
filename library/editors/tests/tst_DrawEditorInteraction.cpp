/*
 * Plays mouse and key gestures against a shown diagram editor and checks the shapes, connectors,
 * modes and callbacks they leave behind. Simple gestures are rows of a table: a row prepares the
 * diagram, Run turns its steps into Qt events one after the other, and a check reads the result.
 * Gestures that need a clock, a text memo, the wheel or a scrolled page are tests of their own on
 * the same fixture. The editor starts unscrolled at zoom 100, so a client point is also a page
 * point, and the coordinates in the table depend on that.
 */
#include "SmartDrawEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace {

// One step of a gesture: the mouse pressed, moved, released or double
// clicked at a client point, or a key pressed, each with its modifiers.
struct Press
{
    QPoint At;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};
struct Move
{
    QPoint At;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};
struct Release
{
    QPoint At;
};
// Stands for the second press of a double click, so a row puts a full Press and Release before it
// and a Release after it.
struct DoubleClick
{
    QPoint At;
};
struct Key
{
    int Code;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};
using Step = std::variant<Press, Move, Release, DoubleClick, Key>;

// A diagram of three shapes in an editor at zoom 100 with a 20 grid:
//   A (100, 100, 100, 100), B (400, 100, 100, 100), C (100, 400, 100, 100).
class Gestures : public ::testing::Test
{
public:
    void SetUp() override
    {
        editor.resize(700, 600);
        editor.show();
        editor.SetEditorMode(emEditing);
        // The order of adding is the order in the shape list, which Tab follows and in which
        // Selected reports: with nothing selected, Tab picks A and Shift+Tab picks C.
        a = Add(100, 100);
        b = Add(400, 100);
        c = Add(100, 400);
        editor.OnDblClick = [this](TCustomDrawEditor *) { ++doubleClicks; };
        // Set before a row's Prepare runs; the counts in the checks rest on connectors made
        // through Connect not being announced here.
        editor.OnConnectorChanged = [this](TConnector *connector, TChangeKind kind) {
            changes.append({connector, kind});
        };
    }
    TShape *Add(int x, int y)
    {
        TShape *shape = editor.Shapes()->Add<TRectangleShape>();
        shape->SetAsBounds({x, y, 100, 100});
        return shape;
    }
    TConnector *Connect(TShape *from, TAnchorHandle fa, TShape *to, TAnchorHandle ta)
    {
        TConnector *connector =
            TConnector::Connect(std::make_unique<TAutoConnector>(editor.Shapes()), from, fa, to, ta);
        connector->RecalcPoints();
        return connector;
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        // Qt names no button as the cause of a move; the ones held down travel in buttons instead.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, editor.viewport()->mapToGlobal(at), button, buttons, modifiers);
        // Delivers the event before returning, so a step has been handled when the next one is
        // built; only work that the editor queues or leaves to a timer is still open.
        QApplication::sendEvent(editor.viewport(), &event);
    }
    // Plays the steps in order and keeps held up to date, so that a Move between a Press and a
    // Release is a drag and another Move is hovering. The state carries over to the next call, so
    // a gesture has to end with its Release.
    void Run(const std::vector<Step> &steps)
    {
        for (const Step &step : steps) {
            if (const auto *p = std::get_if<Press>(&step)) {
                Mouse(QEvent::MouseButtonPress, p->At, Qt::LeftButton, p->Modifiers);
                held = true;
            } else if (const auto *m = std::get_if<Move>(&step)) {
                Mouse(QEvent::MouseMove, m->At, held ? Qt::LeftButton : Qt::NoButton, m->Modifiers);
            } else if (const auto *r = std::get_if<Release>(&step)) {
                Mouse(QEvent::MouseButtonRelease, r->At, Qt::NoButton, Qt::NoModifier);
                held = false;
            } else if (const auto *d = std::get_if<DoubleClick>(&step)) {
                Mouse(QEvent::MouseButtonDblClick, d->At, Qt::LeftButton, Qt::NoModifier);
                // The button is down after a double click, so a Move that follows looks like a
                // drag.
                held = true;
            } else if (const auto *k = std::get_if<Key>(&step)) {
                QTest::keyClick(&editor, Qt::Key(k->Code), k->Modifiers);
            }
        }
    }
    // Reports in the order of the shape list, whatever the order of the clicks; the lists in the
    // checks are written that way.
    QList<TShape *> Selected() const
    {
        QList<TShape *> shapes;
        for (int i = 0; i < editor.Shapes()->Count(); ++i)
            if (editor.Shapes()->Shapes(i)->Selected())
                shapes.append(editor.Shapes()->Shapes(i));
        return shapes;
    }
    int ConnectorCount() const
    {
        int n = 0;
        editor.Shapes()->ForEachConnector([&n](TConnector *) { ++n; });
        return n;
    }

    TDrawEditor editor;
    TShape *a = nullptr;
    TShape *b = nullptr;
    TShape *c = nullptr;
    int doubleClicks = 0;
    // The pointer may belong to a connector freed since, so the checks read only the kind and the
    // number of entries.
    QList<std::pair<TConnector *, TChangeKind>> changes;
    bool held = false;
};

// One row of the table. As an example, with snapping on, a press at (150, 150) and a release at
// (197, 183) shift A by (47, 33) from (100, 100) to (147, 133), and the 20 grid makes that (140,
// 140).
struct GestureCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char *Name;
    // Runs after SetUp and before the first step. It gets the fixture as an argument because the
    // lambdas are not members, which is also why the fixture's members are public.
    std::function<void(Gestures &)> Prepare;
    std::vector<Step> Steps;
    std::function<void(Gestures &)> Check;
};

class GestureTable : public Gestures, public ::testing::WithParamInterface<GestureCase>
{};

const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

// For rows that start from the three bare shapes; an empty std::function would throw when called.
void Nothing(Gestures &) {}

// clang-format off
const GestureCase GestureCases[] = {
    {"ClickSelectsOneShape", Nothing,
     {Press{{150, 150}}, Release{{150, 150}}, Press{{450, 150}}, Release{{450, 150}}},
     [](Gestures &g) { EXPECT_EQ(g.Selected(), QList<TShape *>({g.b})); EXPECT_EQ(g.editor.EditorMode(), emEditing); }},
    {"ShiftClickAddsAndTakesAway", Nothing,
     {Press{{150, 150}}, Release{{150, 150}}, Press{{450, 150}, Shift}, Release{{450, 150}},
      Press{{150, 450}, Shift}, Release{{150, 450}}, Press{{150, 150}, Shift}, Release{{150, 150}}},
     [](Gestures &g) { EXPECT_EQ(g.Selected(), QList<TShape *>({g.b, g.c})); }},
    {"ClickOnNothingUnselects", Nothing,
     {Press{{150, 150}}, Release{{150, 150}}, Press{{300, 300}}, Release{{300, 300}}},
     [](Gestures &g) { EXPECT_TRUE(g.Selected().isEmpty()); EXPECT_EQ(g.editor.EditorMode(), emEditing); }},
    {"RubberBandSelectsTheShapesInside", Nothing,
     {Press{{50, 50}}, Move{{300, 300}}, Move{{550, 250}}, Release{{550, 250}}},
     [](Gestures &g) { EXPECT_EQ(g.Selected(), QList<TShape *>({g.a, g.b})); EXPECT_EQ(g.editor.EditorMode(), emEditing); }},
    {"AnEmptyRubberBandKeepsTheSelection", Nothing,
     {Press{{150, 150}}, Release{{150, 150}}, Press{{250, 250}, Shift}, Move{{300, 300}}, Release{{300, 300}}},
     [](Gestures &g) { EXPECT_EQ(g.Selected(), QList<TShape *>({g.a})); EXPECT_EQ(g.editor.EditorMode(), emEditing); }},
    {"DraggingMovesTheSelectionOnTheSnappingGrid", [](Gestures &g) { g.editor.Grid().Snap = true; },
     {Press{{150, 150}}, Move{{170, 160}}, Move{{197, 183}}, Release{{197, 183}}},
     [](Gestures &g) { EXPECT_EQ(g.a->AsBounds(), ShapeBounds(140, 140, 100, 100)); EXPECT_EQ(g.editor.ActionState(), msNothing); }},
    {"DraggingStopsAtThePageMaximum", [](Gestures &g) { g.editor.PageMax().SetWidth(600); g.editor.PageMax().SetHeight(600); },
     {Press{{150, 150}}, Move{{400, 180}}, Move{{690, 190}}, Release{{690, 190}}},
     [](Gestures &g) { EXPECT_EQ(g.a->X(), 500); EXPECT_EQ(g.a->Y(), 140); }},
    {"DraggingAHandleResizes", Nothing,
     {Press{{150, 150}}, Release{{150, 150}}, Press{{201, 199}}, Move{{230, 220}}, Move{{251, 231}}, Release{{251, 231}}},
     // The size follows the pointer's distance from the handle point.
     [](Gestures &g) { EXPECT_EQ(g.a->AsBounds(), ShapeBounds(100, 100, 151, 131)); }},
    {"ResizingKeepsOneGridCell", Nothing,
     {Press{{150, 150}}, Release{{150, 150}}, Press{{100, 100}}, Move{{180, 180}}, Move{{250, 290}}, Release{{250, 290}}},
     [](Gestures &g) { EXPECT_EQ(g.a->Width(), 20); EXPECT_EQ(g.a->Height(), 20); }},
    {"ADoubleClickStartsNoDrag", Nothing,
     {Press{{150, 150}}, Release{{150, 150}}, DoubleClick{{150, 150}}, Move{{250, 250}}, Release{{250, 250}}},
     [](Gestures &g) {
         // The pointer goes 100 pixels away with the button held after the double click, and A
         // still has not moved.
         EXPECT_EQ(g.doubleClicks, 1);
         EXPECT_EQ(g.a->AsBounds(), ShapeBounds(100, 100, 100, 100));
         EXPECT_EQ(g.editor.ActionState(), msNothing);
     }},
    {"TabAndArrowsWalkTheShapes", Nothing,
     {Key{Qt::Key_Tab}, Key{Qt::Key_Right}},
     [](Gestures &g) { EXPECT_EQ(g.Selected(), QList<TShape *>({g.b})); }},
    {"ShiftTabSelectsTheLastShape", Nothing,
     {Key{Qt::Key_Backtab, Shift}},
     [](Gestures &g) { EXPECT_EQ(g.Selected(), QList<TShape *>({g.c})); }},
    {"CtrlArrowsMoveByOneGridStep", Nothing,
     {Key{Qt::Key_Tab}, Key{Qt::Key_Right, Ctrl}, Key{Qt::Key_Down, Ctrl}, Key{Qt::Key_Down, Ctrl}},
     [](Gestures &g) { EXPECT_EQ(g.a->AsBounds(), ShapeBounds(120, 140, 100, 100)); }},
    {"ShiftUpGrowsAroundTheCentre", Nothing,
     {Key{Qt::Key_Tab}, Key{Qt::Key_Up, Shift}, Key{Qt::Key_Right, Shift | Ctrl}},
     [](Gestures &g) { EXPECT_EQ(g.a->AsBounds(), ShapeBounds(100, 80, 120, 140)); }},
    {"EscapeUnselects", Nothing,
     {Key{Qt::Key_Tab}, Key{Qt::Key_Escape}},
     [](Gestures &g) { EXPECT_TRUE(g.Selected().isEmpty()); }},
    {"CtrlDigitStartsAConnectionThatAClickEnds", Nothing,
     {Key{Qt::Key_Tab}, Key{Qt::Key_2, Ctrl}, Move{{380, 150}}, Move{{401, 150}}, Press{{401, 150}}, Release{{401, 150}}},
     [](Gestures &g) {
         // Ctrl+2 started the line at A's right side; the click at (401, 150) is one pixel from
         // B's left anchor at (400, 150) and takes it.
         ASSERT_EQ(g.a->Connectors()->Count(), 1);
         const TConnector *c = g.a->Connectors()->Connectors(0);
         EXPECT_EQ(c->Destination(), g.b);
         EXPECT_EQ(c->SourceHandle(), ahRight);
         EXPECT_EQ(c->DestinationHandle(), ahLeft);
         EXPECT_TRUE(c->Selected);
         EXPECT_EQ(g.editor.EditorMode(), emEditing);
     }},
    {"ShiftAltArrowConnectsTheNearestShape", Nothing,
     // Down looks 10 grid cells far, too short for C; Right 20, which reaches B.
     {Key{Qt::Key_Tab}, Key{Qt::Key_Down, Shift | Qt::AltModifier}, Key{Qt::Key_Right, Shift | Qt::AltModifier},
      Key{Qt::Key_Right, Shift | Qt::AltModifier}},
     [](Gestures &g) {
         ASSERT_EQ(g.a->Connectors()->Count(), 1); // the second finds them connected
         EXPECT_EQ(g.a->Connectors()->Connectors(0)->Destination(), g.b);
         EXPECT_EQ(g.a->Connectors()->Connectors(0)->SourceHandle(), ahRight);
         EXPECT_EQ(g.a->Connectors()->Connectors(0)->DestinationHandle(), ahLeft);
         // One announcement for three keys: Down found nothing in reach and the second Right added
         // nothing.
         EXPECT_EQ(g.changes.size(), 1);
     }},
    {"DraggingFromAnAnchorConnects", [](Gestures &g) { g.editor.SetEditorMode(emConnecting); },
     {Move{{201, 150}}, Press{{201, 150}}, Move{{300, 150}}, Move{{402, 151}}, Release{{402, 151}}},
     [](Gestures &g) {
         // Pressed one pixel off A's right anchor at (200, 150) and released at (402, 151) beside
         // B's left one, so a near miss of an anchor still counts.
         ASSERT_EQ(g.a->Connectors()->Count(), 1);
         EXPECT_EQ(g.a->Connectors()->Connectors(0)->Destination(), g.b);
         EXPECT_EQ(g.changes.size(), 1);
         EXPECT_EQ(g.changes[0].second, ckInserted);
     }},
    {"ADuplicateLinkIsRefused", [](Gestures &g) {
         // This link runs from A's right side, while the drag starts at A's bottom and ends on B:
         // a link from another anchor of the same source is refused as well.
         g.Connect(g.a, ahRight, g.b, ahLeft);
         g.b->Options = shoNoLinkDuplicates;
         g.editor.SetEditorMode(emConnecting);
     },
     {Move{{150, 199}}, Press{{150, 199}}, Move{{300, 150}}, Move{{400, 150}}, Release{{400, 150}}},
     [](Gestures &g) { EXPECT_EQ(g.a->Connectors()->Count(), 1); EXPECT_EQ(g.editor.EditorMode(), emEditing); }},
    {"ReattachingAnEndMovesTheConnector", [](Gestures &g) { g.Connect(g.a, ahRight, g.b, ahLeft)->Selected = true; },
     {Press{{400, 150}}, Move{{200, 300}}, Move{{150, 401}}, Release{{150, 401}}},
     [](Gestures &g) {
         // One connector in the whole diagram: the end moved from B to C's top at (150, 400) and
         // left no old link behind.
         ASSERT_EQ(g.ConnectorCount(), 1);
         ASSERT_EQ(g.a->Connectors()->Count(), 1);
         EXPECT_EQ(g.a->Connectors()->Connectors(0)->Destination(), g.c);
         EXPECT_EQ(g.a->Connectors()->Connectors(0)->DestinationHandle(), ahTop);
         EXPECT_EQ(g.editor.ConnectingTempConnector(), nullptr);
     }},
    {"ReattachingTheSourceEndReverses", [](Gestures &g) { g.Connect(g.a, ahRight, g.b, ahLeft)->Selected = true; },
     {Press{{200, 150}}, Move{{150, 300}}, Move{{150, 401}}, Release{{150, 401}}},
     [](Gestures &g) {
         // A connector is kept in the list of its source, so moving that end from A to C takes it
         // out of one list and puts it into the other.
         ASSERT_EQ(g.c->Connectors()->Count(), 1);
         EXPECT_EQ(g.c->Connectors()->Connectors(0)->Destination(), g.b);
         EXPECT_EQ(g.a->Connectors()->Count(), 0);
         ASSERT_EQ(g.changes.size(), 3); // the old one goes (announced at the press and when it is freed), the new one comes
         EXPECT_EQ(g.changes[0].second, ckDeleted);
         EXPECT_EQ(g.changes[2].second, ckInserted);
     }},
    {"EscapeWhileReattachingPutsTheConnectorBack", [](Gestures &g) {
         // Three connectors at A with the selected one in the middle, so that a return to index 1
         // can be told from being added at the end.
         g.Connect(g.a, ahBottom, g.c, ahTop);
         g.Connect(g.a, ahRight, g.b, ahLeft)->Selected = true;
         g.Connect(g.a, ahTop, g.b, ahTop);
     },
     {Press{{400, 150}}, Move{{200, 300}}, Key{Qt::Key_Escape}, Release{{200, 300}}},
     [](Gestures &g) {
         ASSERT_EQ(g.a->Connectors()->Count(), 3);
         const TConnector *back = g.a->Connectors()->Connectors(1);
         EXPECT_EQ(back->Destination(), g.b);
         EXPECT_EQ(back->DestinationHandle(), ahLeft);
         EXPECT_TRUE(back->Selected);
         EXPECT_EQ(g.editor.ConnectingTempConnector(), nullptr);
         EXPECT_EQ(g.editor.ActionState(), msNothing);
     }},
    {"DroppingAnEndOnNothingPutsTheConnectorLast", [](Gestures &g) {
         g.Connect(g.a, ahRight, g.b, ahLeft)->Selected = true;
         g.Connect(g.a, ahBottom, g.c, ahTop);
     },
     {Press{{400, 150}}, Move{{320, 320}}, Release{{320, 320}}},
     [](Gestures &g) {
         // The dropped connector was at index 0 and is now behind the other one; unlike Escape, a
         // drop on free space at (320, 320) does not restore its place.
         ASSERT_EQ(g.a->Connectors()->Count(), 2);
         EXPECT_EQ(g.a->Connectors()->Connectors(1)->Destination(), g.b);
         EXPECT_TRUE(g.a->Connectors()->Connectors(1)->Selected);
         EXPECT_EQ(g.editor.EditorMode(), emEditing);
     }},
    {"DraggingASegmentMovesBothItsPoints", [](Gestures &g) { g.Connect(g.a, ahBottom, g.b, ahBottom); },
     {Press{{300, 220}}, Release{{300, 220}}, Press{{300, 220}}, Move{{300, 240}}, Move{{301, 262}}, Release{{301, 262}}},
     [](Gestures &g) {
         // The level stretch below A and B runs at Y 220, where both presses hit it. The drag ends
         // 42 lower at 262 and the two corners follow; their X stays at 150 and 450 although the
         // pointer moved one pixel to the right.
         const TConnector *c = g.a->Connectors()->Connectors(0);
         ASSERT_EQ(c->ExtraPoints()->Count(), 2);
         EXPECT_EQ(c->ExtraPoints()->ConnectorPoints(0)->AsPoint(), TPoint(150, 262));
         EXPECT_EQ(c->ExtraPoints()->ConnectorPoints(1)->AsPoint(), TPoint(450, 262));
         EXPECT_EQ(g.changes.size(), 1); // one change when the drag ends
     }},
    {"AnInsertingPressMovesTheSelection", [](Gestures &g) {
         // The press at (600, 500) is far from A and yet drags it, since this mode moves the
         // selection: the way to (620, 520) is 20 in both directions, which takes A from 100 to
         // 120.
         g.editor.Shapes()->SetSelectedShape(g.a);
         g.editor.SetEditorMode(emInsertShapes);
     },
     {Press{{600, 500}}, Move{{610, 510}}, Move{{620, 520}}, Release{{620, 520}}},
     [](Gestures &g) { EXPECT_EQ(g.editor.EditorMode(), emEditing); EXPECT_EQ(g.a->AsBounds(), ShapeBounds(120, 120, 100, 100)); }},
    {"BrowsingSelectsAndDoesNotDrag", [](Gestures &g) { g.editor.SetEditorMode(emBrowsing); },
     {Press{{450, 150}}, Move{{480, 180}}, Release{{480, 180}}},
     [](Gestures &g) {
         // The press selects B, but moving 30 pixels with the button down leaves its bounds alone.
         EXPECT_EQ(g.Selected(), QList<TShape *>({g.b}));
         EXPECT_EQ(g.b->AsBounds(), ShapeBounds(400, 100, 100, 100));
         EXPECT_EQ(g.editor.GetCursor(), QStringLiteral("crHandPoint"));
     }},
    {"TheCursorShowsWhatAPressWouldDo", Nothing,
     {Press{{150, 150}}, Release{{150, 150}}, Move{{203, 202}}},
     [](Gestures &g) { EXPECT_EQ(g.editor.GetCursor(), QStringLiteral("crSizeNWSE")); }},
    {"TheCursorOverASelectedShapeMoves", Nothing,
     {Press{{150, 150}}, Release{{150, 150}}, Move{{160, 170}}},
     [](Gestures &g) { EXPECT_EQ(g.editor.GetCursor(), QStringLiteral("crSizeAll")); }},
};
// clang-format on

TEST_P(GestureTable, LeavesTheModelAsExpected)
{
    const GestureCase &gesture = GetParam();
    // Connectors, grid and mode must be in place before the first event. An ASSERT inside Check
    // leaves only that function, so Check comes last and nothing after it relies on the outcome.
    gesture.Prepare(*this);
    Run(gesture.Steps);
    gesture.Check(*this);
}

INSTANTIATE_TEST_SUITE_P(DrawEditor, GestureTable, ::testing::ValuesIn(GestureCases),
                         [](const ::testing::TestParamInfo<GestureCase> &info) { return info.param.Name; });

} // namespace

TEST_F(Gestures, EscapeEndsTheTextEditKeepingTheTypedText)
{
    int afterEditing = 0;
    editor.OnAfterTextEditing = [&afterEditing](TCustomDrawEditor *) { ++afterEditing; };
    Run({Press {{150, 150}}, Release {{150, 150}}, Key {Qt::Key_F2}});
    ASSERT_TRUE(a->IsTextEditing());
    QPlainTextEdit *memo = a->InplaceEdit();
    QTest::keyClicks(memo, QStringLiteral("Idee"));
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_TRUE(a->IsTextEditing()); // the end is queued behind the key
    // Runs the queued end of editing; the text and the callback are checked only after it.
    QApplication::processEvents();
    EXPECT_FALSE(a->IsTextEditing());
    EXPECT_EQ(a->Text(), QStringLiteral("Idee"));
    EXPECT_EQ(afterEditing, 1);
}

TEST_F(Gestures, AQueuedEndOfEditingDoesNothingWhenTheShapeIsGone)
{
    int afterEditing = 0;
    editor.OnAfterTextEditing = [&afterEditing](TCustomDrawEditor *) { ++afterEditing; };
    Run({Press {{150, 150}}, Release {{150, 150}}, Key {Qt::Key_F2}});
    ASSERT_TRUE(a->IsTextEditing());
    QTest::keyClick(a->InplaceEdit(), Qt::Key_Return);
    // Deleted between the key and processEvents, while the end of editing is still waiting. The
    // queued call has to notice that its shape is gone, and the test does not touch the pointer
    // again.
    editor.Shapes()->Delete(a);
    QApplication::processEvents();
    EXPECT_EQ(afterEditing, 0);
    EXPECT_EQ(editor.Shapes()->Count(), 2);
}

TEST_F(Gestures, ContextHandlesComeAfterAPauseOverAShapeAndGoWhenThePointerLeaves)
{
    qint64 now = 1000;
    // The editor reads this clock instead of the real one, so the test decides how much time has
    // passed. qWait only lets events and timers run; it does not advance now.
    editor.Clock = [&now] { return now; };
    editor.SetContextHandles(true);
    QList<TContextHandle> chosen;
    editor.OnContextHandleSelect = [&chosen](TShape *, TContextHandle handle) {
        chosen.append(handle);
        return true;
    };
    Run({Move {{150, 150}}});
    EXPECT_EQ(editor.HoverShape(), a);
    // 1700 is 700 ms after the pointer arrived at 1000; the next step makes it 800, past the limit
    // of 750.
    now += 700;
    QTest::qWait(250);
    EXPECT_FALSE(a->HasState(shsShowContextHandles)); // not yet 750 ms
    now += 100;
    QTest::qWait(250);
    EXPECT_TRUE(a->HasState(shsShowContextHandles));
    Run({Move {{150, 85}}}); // on the triangle above the top anchor
    // The point (150, 85) is 15 pixels above A's top anchor; moving there is enough, without a
    // press.
    EXPECT_EQ(chosen, QList<TContextHandle>({chTop}));
    Run({Move {{600, 500}}});
    now += 600;
    QTest::qWait(250);
    EXPECT_FALSE(a->HasState(shsShowContextHandles));
    EXPECT_EQ(editor.HoverShape(), nullptr);
}

TEST_F(Gestures, TheWheelWithShiftIsLeftAloneWhenTheHorizontalBarIsOff)
{
    editor.HorzScrollBar()->SetVisible(false);
    QWheelEvent wheel(QPointF(10, 10), editor.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.viewport(), &wheel);
    // Qt offers a wheel event that stays unaccepted to the parent widget, so an outer view can
    // still scroll.
    EXPECT_FALSE(wheel.isAccepted());
    // Without Shift the vertical bar scrolls three lines down.
    editor.Page().SetHeight(3000);
    // An angle of -120 is one notch of an ordinary wheel, turned towards the user. The page was
    // made taller than the editor so that there is room to scroll.
    QWheelEvent down(QPointF(10, 10), editor.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.viewport(), &down);
    EXPECT_TRUE(down.isAccepted());
    EXPECT_EQ(editor.VertScrollBar()->Position(), 3 * editor.VertScrollBar()->Increment());
}

TEST_F(Gestures, ScrollingMapsThePointerToThePage)
{
    // The page must be larger than the 700 by 600 editor before the bars are set, or there would
    // be nothing to scroll to.
    editor.Page().SetWidth(3000);
    editor.Page().SetHeight(3000);
    editor.HorzScrollBar()->SetPosition(200);
    editor.VertScrollBar()->SetPosition(100);
    // A at page (100, 100) is at client (-100, 0); B at (400, 100) at (200, 0).
    Run({Press {{250, 50}}, Release {{250, 50}}});
    // The click at (250, 50) plus the scroll offset (200, 100) is (450, 150), the middle of B.
    EXPECT_EQ(Selected(), QList<TShape *>({b}));
    EXPECT_EQ(editor.Transform({400, 100}), TPoint(200, 0));
    EXPECT_EQ(editor.PointToRealPoint({200, 0}), TPoint(400, 100));
}
