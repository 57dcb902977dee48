/*
 * Checks a diagram editor by building shapes and connectors in a TDrawEditor and comparing
 * geometry, routes, selection, recorded canvas calls and stored bytes with worked values. Tests on
 * the Diagram fixture share one editor per test: shapes go into its list, connectors join two of
 * them, and the list is saved, reloaded or changed as a whole. The DamagedDiagram tests start from
 * the bytes of a valid two-shape diagram, spoil them in one place and expect the load to raise
 * without touching the target list. Expected numbers rest on the editor's starting state, such as
 * a grid size of 20 with snapping off.
 */
#include "BezierConnector.h"
#include "SmartDrawEditor.h"
#include "SmartStreams.h"

#include "rtl/Classes.h"
#include "rtl/RecordingCanvas.h"
#include "testing/ExceptionText.h"
#include "testing/StreamBytes.h"

#include <gtest/gtest.h>

using namespace SmartStreams;

namespace {

// A diagram in an editor, with shapes made in one call.
class Diagram : public ::testing::Test
{
protected:
    // The shape first gets its default bounds from Add and is then given the wanted ones. Shapes
    // are numbered in the order of these calls, which the z-order, tab and stored-index tests rely
    // on.
    TShape *AddShape(int x, int y, int w, int h)
    {
        TShape *shape = editor.Shapes()->Add<TRectangleShape>();
        shape->SetAsBounds({x, y, w, h});
        return shape;
    }
    template<typename T = TAutoConnector>
    T *Connect(TShape *source, TAnchorHandle sa, TShape *destination, TAnchorHandle da)
    {
        // Ownership of the new connector passes into TConnector::Connect. The cast back to T
        // relies on getting the same object returned.
        auto *c =
            static_cast<T *>(TConnector::Connect(std::make_unique<T>(editor.Shapes()), source, sa, destination, da));
        // The route is worked out here, so that the extra points can be read straight after
        // connecting without drawing first.
        c->RecalcPoints();
        return c;
    }
    // Copies only the corners between the two anchors, not the anchors themselves. An empty result
    // therefore means a straight line from source to destination.
    static QVector<TPoint> Extra(const TConnector *c)
    {
        QVector<TPoint> points;
        for (int i = 0; i < c->ExtraPoints()->Count(); ++i)
            points.append(c->ExtraPoints()->ConnectorPoints(i)->AsPoint());
        return points;
    }
    // Stores the whole shape list, with the connectors inside their source shapes, so two diagrams
    // can be compared byte by byte.
    QByteArray Saved() { return SavedBytes(*editor.Shapes()); }

    TDrawEditor editor;
};

// The call's parentheses keep the commas of the point list together. A bare braced list inside
// EXPECT_EQ would be split into several macro arguments.
QVector<TPoint> Pts(std::initializer_list<TPoint> points) { return QVector<TPoint>(points); }

} // namespace

// --- mapping and grid ------------------------------------------------------

TEST(DrawEditorMapping, HalvesRoundToEvenInTheZoomAndTheGrid)
{
    TDrawEditor editor;
    // The factor is 100 / zoom, so at zoom 50 one screen pixel covers two page units. Widths are
    // divided by it: 1 / 2 = 0.5 gives 0, 3 / 2 = 1.5 gives 2, 5 / 2 = 2.5 gives 2 again.
    editor.SetZoom(50);
    EXPECT_DOUBLE_EQ(editor.ZoomFactor(), 2);
    // clang-format off
    const std::pair<int, int> widths[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}};
    // With a grid size of 20, 30 / 20 = 1.5 rounds to 2 cells, which is 40, and 50 / 20 = 2.5 also
    // rounds to 2 cells. Negative values mirror this: -30 gives -40.
    const std::pair<int, int> snaps[] = {{10, 0}, {30, 40}, {50, 40}, {-10, 0}, {-30, -40}};
    // clang-format on
    for (auto [v, expected] : widths)
        EXPECT_EQ(editor.TransformW(v), expected) << v;
    for (auto [v, expected] : snaps)
        EXPECT_EQ(editor.Grid().SnapX(v), expected) << v;
}

TEST(DrawEditorMapping, ZoomFactorKeepsWithinItsBounds)
{
    TDrawEditor editor;
    // clang-format off
    const std::pair<int, double> cases[] = {{100, 1}, {200, 0.5}, {5000, 0.1}, {0, 20}, {-3, 20}};
    // clang-format on
    for (auto [zoom, factor] : cases) {
        // Zoom 5000 would give 100 / 5000 = 0.02, but the factor stops at 0.1. At the other end,
        // zoom 5 gives the largest factor here, 100 / 5 = 20.
        editor.SetZoom(zoom);
        EXPECT_DOUBLE_EQ(editor.ZoomFactor(), factor) << zoom;
    }
    EXPECT_EQ(editor.Zoom(), 5); // a zoom of 0 or below became 5
}

TEST(DrawEditorMapping, AGridSizeBelowOneCountsAsOne)
{
    TDrawEditor editor;
    // Snapping divides by the grid size, so a stored size of 0 must not reach it. With size 1,
    // each whole coordinate is already on the grid.
    editor.Grid().SetSizeX(0);
    editor.Grid().SetSizeY(-5);
    EXPECT_EQ(editor.Grid().SizeX(), 1);
    EXPECT_EQ(editor.Grid().SizeY(), 1);
    EXPECT_EQ(editor.Grid().SnapX(7), 7);
    // Snapping starts switched off, and CheckSnapPoint has to be tried with it on for the size to
    // matter.
    editor.Grid().Snap = true;
    EXPECT_EQ(editor.Grid().CheckSnapPoint({3, 4}), TPoint(3, 4));
}

TEST(DrawEditorMapping, PageFollowsTheContentWithinItsLimits)
{
    TDrawEditor editor;
    editor.PageInc().SetWidth(100);
    editor.PageInc().SetHeight(100);
    TShape *shape = editor.Shapes()->Add<TRectangleShape>();
    shape->SetAsBounds({200, 100, 200, 200}); // ends at (400, 300)
    // The page ends one PageInc beyond the content: 400 + 100 = 500 across and 300 + 100 = 400
    // down.
    editor.RecalcRange();
    EXPECT_EQ(editor.Page().Width(), 500);
    EXPECT_EQ(editor.Page().Height(), 400);
    // The maximum is looked at only when the page grows.
    shape->SetAsBounds({200, 100, 400, 200}); // needs 700
    // The content now ends at 600 and asks for 700, which is over the maximum of 600. The page
    // then stays at 500; it is not widened part of the way to 600.
    editor.PageMax().SetWidth(600);
    editor.Page().SetWidth(500);
    editor.RecalcRange();
    EXPECT_EQ(editor.Page().Width(), 500);
    // From 1000 the same 700 is a shrink, so it is taken although it is above the maximum.
    editor.Page().SetWidth(1000);
    editor.RecalcRange();
    EXPECT_EQ(editor.Page().Width(), 700);
}

TEST(DrawEditorMapping, ABitmapOfThePageIsScaledByTheZoom)
{
    TDrawEditor editor;
    editor.SetZoom(50);
    TBitmap bitmap;
    // The bitmap size is the page size divided by the zoom factor: 1000 page units at factor 2
    // make 500 pixels.
    editor.AsBitmap(bitmap);
    EXPECT_EQ(bitmap.Width(), 500);
    EXPECT_EQ(bitmap.Height(), 500);
}

TEST(DrawEditorMapping, APageLimitOfOnlyAWidthIsOneVerticalLine)
{
    TDrawEditor editor;
    // The widget must be wide enough for x = 200 to fall within the drawn area.
    editor.resize(300, 300);
    editor.Grid().SetVisible(true);
    // The limit counts grid cells, so 10 cells of 20 units put the line at x = 200. The height is
    // left unset and must not add a horizontal line.
    editor.Grid().Limit().SetWidth(10);
    // The colour tells the limit line apart from the lines of the visible grid, which are recorded
    // on the same canvas.
    editor.Grid().Limit().Pen.Color = clRed;
    TRecordingCanvas canvas;
    TShapeDrawHelper helper(&canvas, &editor);
    editor.Draw(&helper);
    QVector<TCanvasCall> red;
    for (const TCanvasCall &call : canvas.CallsOf(TCanvasOp::Line))
        if (call.Pen.Color == clRed)
            red.append(call);
    ASSERT_EQ(red.size(), 1);
    EXPECT_EQ(red[0].Points[0].X, 200);
    EXPECT_EQ(red[0].Points[1].X, 200);
}

// --- shapes ----------------------------------------------------------------

TEST_F(Diagram, AShapeKeepsAtLeastOneGridCell)
{
    TShape *shape = editor.Shapes()->Add<TRectangleShape>();
    EXPECT_EQ(shape->AsBounds(), ShapeBounds(100, 100, 200, 200));
    // A width of 5 is raised to one grid cell, 20, even though snapping is off.
    shape->SetWidth(5);
    EXPECT_EQ(shape->Width(), 20);
    // Without an editor nothing is checked.
    TShape loose;
    loose.SetWidth(5);
    EXPECT_EQ(loose.Width(), 5);
}

TEST_F(Diagram, InflatingAroundTheCentreKeepsAPositiveSize)
{
    TShape *shape = AddShape(100, 100, 200, 200);
    // Around the centre the amount counts on both sides: the left edge moves from 100 to 90 and
    // the width grows by 2 * 10 to 220.
    shape->Inflate(10, 0, true);
    EXPECT_EQ(shape->AsBounds(), ShapeBounds(90, 100, 220, 200));
    // This would leave a width of 220 - 300 = -80, so the call changes nothing at all; it does not
    // clamp to a small size.
    shape->Inflate(-150, 0, true);
    EXPECT_EQ(shape->AsBounds(), ShapeBounds(90, 100, 220, 200));
    // Without the centre the top left corner stays put and the amounts are added once: 220 + 20
    // and 200 - 10.
    shape->Inflate(20, -10, false);
    EXPECT_EQ(shape->AsBounds(), ShapeBounds(90, 100, 240, 190));
}

TEST_F(Diagram, HitTestsReachSixScreenPixels)
{
    TShape *shape = AddShape(100, 100, 200, 200);
    // The reach is counted on each axis and includes its limit: (106, 94) is 6 away from the
    // corner both ways and hits, while 107 is 7 away and misses.
    EXPECT_EQ(shape->HasShapeHandlePoint(106, 94), shNW);
    EXPECT_EQ(shape->HasShapeHandlePoint(107, 100), shNone);
    EXPECT_EQ(shape->HasShapeHandlePoint(300, 306), shSE);
    // At zoom 50 a screen pixel is two page units.
    editor.SetZoom(50);
    // The reach in page units is 6 * 2 = 12, so 112 still hits and 113 does not.
    EXPECT_EQ(shape->HasShapeHandlePoint(112, 100), shNW);
    EXPECT_EQ(shape->HasShapeHandlePoint(113, 100), shNone);
    editor.SetZoom(100);
    EXPECT_EQ(shape->HasAnchorHandlePoint(200, 200, true), ahTop); // all four as near: the first wins
    // The last argument asks for the nearest anchor at any distance. Without it the point must lie
    // within reach of an anchor, and the centre is 100 away from all four.
    EXPECT_EQ(shape->HasAnchorHandlePoint(200, 200, false), ahNone);
    EXPECT_EQ(shape->HasAnchorHandlePoint(104, 196, false), ahLeft);
    // The right anchor is at (300, 200), 10 away on both axes, so only the nearest-anchor search
    // finds it.
    EXPECT_EQ(shape->HasAnchorHandlePoint(290, 210, true), ahRight);
    EXPECT_TRUE(shape->HasPoint(100, 100));
    EXPECT_FALSE(shape->HasPoint(300, 150)); // the right edge is outside
    // Context handles are hit outside the outline, here 15 above the top edge and 10 beyond the
    // right one.
    EXPECT_EQ(shape->HasContextHandlePoint(200, 85), chTop);
    EXPECT_EQ(shape->HasContextHandlePoint(310, 200), chRight);
    EXPECT_EQ(shape->HasContextHandlePoint(200, 150), chNone);
}

TEST_F(Diagram, DirectionsAndNeighbours)
{
    TShape *a = AddShape(0, 0, 100, 100);
    TShape *below = AddShape(100, 100, 100, 100); // 100 right and 100 below: vertical wins
    TShape *right = AddShape(400, 0, 100, 100);
    EXPECT_EQ(a->DirectionTo(below), sdBottom);
    EXPECT_EQ(a->DirectionTo(right), sdRight);
    EXPECT_EQ(right->DirectionTo(a), sdLeft);
    EXPECT_EQ(a->DirectionTo(a), sdNone);
    // The largest int serves as a radius without limit.
    EXPECT_EQ(a->FindNextShape(sdRight, 2147483647), right);
    // The two shapes stand 400 apart, more than the radius of 300. A search that finds nothing
    // returns the shape it started from, not null.
    EXPECT_EQ(a->FindNextShape(sdRight, 300), a); // beyond the radius
    // The tab directions ignore the radius, as 0 still finds a neighbour. They do not wrap: the
    // last shape and the first one return themselves.
    EXPECT_EQ(a->FindNextShape(sdTab, 0), below);
    EXPECT_EQ(right->FindNextShape(sdTab, 0), right);
    EXPECT_EQ(a->FindNextShape(sdTabBack, 0), a);
    // The option takes the shape out of the search. The shape at (100, 100) is no substitute,
    // because it counts as lying below.
    right->Options = shoNoCursorSelection;
    EXPECT_EQ(a->FindNextShape(sdRight, 2147483647), a);
}

TEST_F(Diagram, SnappingMovesTheCornersToTheGrid)
{
    TShape *shape = AddShape(31, 49, 100, 100);
    // The result tells whether the bounds changed, so a second call on the snapped shape returns
    // false.
    EXPECT_TRUE(shape->SnapToGrid());
    EXPECT_EQ(shape->AsBounds(), ShapeBounds(40, 40, 100, 100)); // 31 → 40, 49 → 40, 131 → 140, 149 → 140
    EXPECT_FALSE(shape->SnapToGrid());
    // With both options set the shape stays where it is, although 31 and 49 are off the grid.
    shape->Options = shoNoMove | shoNoResize;
    shape->SetAsBounds({31, 49, 100, 100});
    EXPECT_FALSE(shape->SnapToGrid());
}

TEST_F(Diagram, AClippedWordTooTallForItsShapeGetsAnEllipsis)
{
    TShape *shape = AddShape(0, 0, 60, 24);
    // The word has no space to break at and is far too long for 60 units, so drawing has to cut it
    // short.
    shape->SetText(QStringLiteral("Besprechungsprotokoll"));
    TRecordingCanvas canvas;
    TShapeDrawHelper helper(&canvas, &editor);
    shape->DrawText(&helper);
    const auto texts = canvas.CallsOf(TCanvasOp::DrawText);
    ASSERT_EQ(texts.size(), 1);
    const TCanvasCall &call = texts[0];
    EXPECT_TRUE(call.Format & DT_END_ELLIPSIS);
    EXPECT_FALSE(call.Format & DT_NOCLIP);
    ASSERT_FALSE(call.Block.Lines.isEmpty());
    EXPECT_TRUE(call.Block.Lines[0].Text.endsWith(QStringLiteral("..."))) << call.Block.Lines[0].Text.toStdString();
    // The text box keeps within the shape, less the two-pixel margin.
    EXPECT_GE(call.Rect.Top, 2);
    EXPECT_LE(call.Rect.Bottom, 22);
}

TEST_F(Diagram, AShapeIsStoredWithEveryStoredField)
{
    // Fields of the same type get different values, so that two of them read back in the wrong
    // order would show up.
    TShape *shape = AddShape(-20, 40, 60, 80);
    shape->SetText(QStringLiteral("Ärger"));
    shape->Pen.Color = clRed;
    shape->Pen.Width = 3;
    shape->Font.Name = QStringLiteral("Tahoma");
    shape->Font.Style = fsBold;
    shape->Color = clYellow;
    shape->SelColor = clLime;
    // The end colour comes first and the start colour last in this initializer, as the checks
    // after loading show.
    shape->Gradient = {clBlue, true, true, clAqua};
    // The vertical offset stands before the horizontal one: 5 down, -4 across.
    shape->Shadow = {clGray, true, 5, -4};
    shape->Tag = 7;
    shape->DataInt = -9;
    shape->TempTag = 11;
    shape->ClipText = false;
    shape->Transparent = true;
    shape->WrapText = false;
    shape->TextOffsetX = 3;
    shape->TextOffsetY = -2;
    shape->Alignment = taRightJustify;
    shape->VertAlign = taAlignBottom;
    shape->States = shsShowContextHandles;
    shape->SelectedAnchor = ahBottom;
    shape->Options = shoNoLink | shoNoCursorSelection;
    shape->SetSelected(true);
    shape->TextPadding.SetPadding(1, 2, 3, 4);

    // The receiving shape belongs to no editor, so its bounds are not checked against a grid while
    // loading.
    TShape read;
    LoadBytes(read, SavedBytes(*shape));
    EXPECT_EQ(read.AsBounds(), ShapeBounds(-20, 40, 60, 80));
    EXPECT_EQ(read.Text(), QStringLiteral("Ärger"));
    EXPECT_EQ(read.Pen, shape->Pen);
    EXPECT_EQ(read.Font.Name, QStringLiteral("Tahoma"));
    EXPECT_EQ(read.Font.Style, fsBold);
    EXPECT_EQ(read.Color, clYellow);
    EXPECT_EQ(read.SelColor, clLime);
    EXPECT_EQ(read.Gradient.EndColor, clBlue);
    EXPECT_TRUE(read.Gradient.IsVertical);
    EXPECT_TRUE(read.Gradient.Visible);
    EXPECT_EQ(read.Gradient.StartColor, clAqua);
    EXPECT_EQ(read.Shadow.Color, clGray);
    EXPECT_EQ(read.Shadow.VOffset, 5);
    EXPECT_EQ(read.Shadow.HOffset, -4);
    EXPECT_EQ(read.Tag, 7);
    EXPECT_EQ(read.DataInt, -9);
    EXPECT_EQ(read.TempTag, 11);
    EXPECT_FALSE(read.ClipText);
    EXPECT_TRUE(read.Transparent);
    EXPECT_FALSE(read.WrapText);
    EXPECT_EQ(read.TextOffsetX, 3);
    EXPECT_EQ(read.TextOffsetY, -2);
    EXPECT_EQ(read.Alignment, taRightJustify);
    EXPECT_EQ(read.VertAlign, taAlignBottom);
    EXPECT_EQ(read.States, shsShowContextHandles);
    EXPECT_EQ(read.SelectedAnchor, ahBottom);
    EXPECT_EQ(read.Options, shoNoLink | shoNoCursorSelection);
    EXPECT_TRUE(read.Selected());
    // The padding is not part of the stored form.
    EXPECT_EQ(read.TextPadding.Left, 0);
    EXPECT_EQ(read.TextPadding.Bottom, 0);
    // Storing the loaded shape again must give the same bytes, which also covers stored fields
    // that have no check of their own above.
    EXPECT_EQ(SavedBytes(read), SavedBytes(*shape));
}

// The rectangle is written under the stream name of TShape, so the reader creates a TShape and the
// rectangle's outline is lost on the way.
TEST_F(Diagram, ARectangleIsStoredAsAPlainShapeAndReadBackAsOne)
{
    AddShape(0, 0, 100, 60);
    TDrawEditor other;
    LoadBytes(*other.Shapes(), Saved());
    ASSERT_EQ(other.Shapes()->Count(), 1);
    TShape *read = other.Shapes()->Shapes(0);
    EXPECT_EQ(read->SubStreamName(), QStringLiteral("Kestrane.TSmartDrawEditor.TShape"));
    EXPECT_EQ(dynamic_cast<TRectangleShape *>(read), nullptr);
    // A plain shape has no outline: it draws nothing and is not hit.
    EXPECT_FALSE(read->HasPoint(50, 30));
    TRecordingCanvas canvas;
    TShapeDrawHelper helper(&canvas, &other);
    read->DrawOutline(&helper);
    EXPECT_TRUE(canvas.Calls().isEmpty());
}

// --- connectors and routing ------------------------------------------------

TEST_F(Diagram, RoutesGoRoundTheShapesInRightAngles)
{
    TShape *a = AddShape(0, 0, 100, 100);
    TShape *b = AddShape(300, 300, 100, 100);
    TShape *c = AddShape(300, 0, 100, 100);
    TShape *d = AddShape(110, 10, 100, 100);
    // The route leaves (50, 100) downwards and enters (350, 300) from above. Its crossbar lies
    // halfway, at (100 + 300) / 2 = 200.
    EXPECT_EQ(Extra(Connect(a, ahBottom, b, ahTop)), Pts({{50, 200}, {350, 200}}));
    EXPECT_EQ(Extra(Connect(a, ahRight, c, ahLeft)), Pts({})); // everything lies on the straight line
    // The anchors are (100, 50) and (110, 60), only 10 apart on each axis, so no corner is put
    // between them.
    EXPECT_EQ(Extra(Connect(a, ahRight, d, ahLeft)), Pts({})); // anchors within one grid cell
    // Right to top, destination right and below: across, then down into the top.
    EXPECT_EQ(Extra(Connect(a, ahRight, b, ahTop)), Pts({{350, 50}}));
}

TEST_F(Diagram, ARouteMidpointSnapsOnlyWhenTheGridSnaps)
{
    TShape *a = AddShape(0, 0, 100, 100);
    TShape *b = AddShape(300, 290, 100, 100);
    // The halfway line is (100 + 290) / 2 = 195 and stays off the grid while snapping is off.
    EXPECT_EQ(Extra(Connect(a, ahBottom, b, ahTop)), Pts({{50, 195}, {350, 195}}));
    editor.Grid().Snap = true;
    // With snapping on, 195 / 20 = 9.75 rounds to 10 cells, so the crossbar moves to 200. The
    // shapes themselves do not move.
    EXPECT_EQ(Extra(Connect(a, ahBottom, b, ahTop)), Pts({{50, 200}, {350, 200}}));
}

TEST_F(Diagram, ConnectorHandlesAndHits)
{
    TShape *a = AddShape(0, 0, 100, 100);
    TShape *b = AddShape(300, 300, 100, 100);
    TConnector *c = Connect(a, ahBottom, b, ahTop);
    EXPECT_EQ(c->GetHandleCount(), 1);
    // The handle sits in the middle of the crossbar from (50, 200) to (350, 200).
    EXPECT_EQ(c->GetHandlePoint(0), TPoint(200, 200));
    EXPECT_EQ(c->GetHandleType(0), htHorizontal);
    EXPECT_EQ(c->HasHandlePoint(205, 194), 0);
    EXPECT_TRUE(c->HasSourceAnchorPoint(50, 104));
    // The first leg runs down x = 50, and a point may lie up to 2 units beside it.
    EXPECT_TRUE(c->HasPoint(52, 150));
    EXPECT_FALSE(c->HasPoint(53, 150));
    editor.SetZoom(25); // the line tolerance is in page units at any zoom
    EXPECT_TRUE(c->HasPoint(52, 150));
    EXPECT_FALSE(c->HasPoint(53, 150));
    TShape *e = AddShape(110, 0, 100, 100);
    // The straight connector has no extra points and reports -1, not 0, so code that loops over
    // handles must cope with a negative count.
    EXPECT_EQ(Connect(a, ahRight, e, ahLeft)->GetHandleCount(), -1);
}

TEST_F(Diagram, ConnectMovesTheConnectorToItsNewSource)
{
    TShape *a = AddShape(0, 0, 100, 100);
    TShape *b = AddShape(300, 0, 100, 100);
    TConnector *c = Connect(a, ahRight, b, ahLeft);
    // A connector is kept in the list of its source only. Swapping the ends must move it from one
    // list to the other without making a new object, so c stays usable.
    c->Connect(b, ahLeft, a, ahRight);
    EXPECT_EQ(a->Connectors()->Count(), 0);
    ASSERT_EQ(b->Connectors()->Count(), 1);
    EXPECT_EQ(b->Connectors()->Connectors(0), c);
    // The relation has a direction: the source is connected to the destination, not the other way
    // round.
    EXPECT_TRUE(b->IsConnected(a));
    EXPECT_FALSE(a->IsConnected(b));
}

TEST_F(Diagram, ALineStyleDecidesTheEndsAndIsNotStored)
{
    TShape *a = AddShape(0, 0, 100, 100);
    TShape *b = AddShape(300, 0, 100, 100);
    TConnector *c = Connect<TConnector>(a, ahRight, b, ahLeft);
    const auto draw = [&](int style) {
        c->LineStyle = style;
        // Each style is drawn on a fresh canvas, so the calls of one style are not mixed with
        // those of another.
        TRecordingCanvas canvas;
        TShapeDrawHelper helper(&canvas, &editor);
        c->Draw(&helper);
        return canvas.Calls();
    };
    auto calls = draw(0);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].Op, TCanvasOp::Polyline);
    EXPECT_EQ(calls[1].Op, TCanvasOp::Polygon); // the arrow, tip at the destination
    EXPECT_EQ(calls[1].Points[0], TPoint(300, 50));
    // The arrow reaches 6 units back from its tip and 3 to the side.
    EXPECT_EQ(calls[1].Points[1], TPoint(294, 47));
    calls = draw(1);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].Op, TCanvasOp::Polygon); // the diamond at the start
    EXPECT_EQ(calls[0].Brush.Style, bsClear);
    // The diamond is 12 units long and starts at the anchor (100, 50). The line begins behind it,
    // or it would show through the unfilled shape.
    EXPECT_EQ(calls[1].Points[0], TPoint(112, 50)); // the line starts at its far tip
    EXPECT_EQ(draw(3)[0].Op, TCanvasOp::Ellipse);
    EXPECT_EQ(draw(4).last().Op, TCanvasOp::Line); // the open arrow
    EXPECT_TRUE(draw(5).isEmpty());

    // The style is set to something other than 0, so the 0 read back shows that it was not stored.
    c->LineStyle = 3;
    TConnector read;
    LoadBytes(read, SavedBytes(*c));
    EXPECT_EQ(read.LineStyle, 0);
    // The stream names the ends by index, and a connector read on its own has no list to find them
    // in.
    EXPECT_EQ(read.Source(), nullptr);
}

// --- the lists -------------------------------------------------------------

TEST_F(Diagram, ConnectorsNameTheirShapesByIndex)
{
    TShape *first = AddShape(0, 0, 100, 100);
    TShape *second = AddShape(300, 0, 100, 100);
    // The source is the last shape, so its connector closes the stream and the two indexes are the
    // final values: 1 for the source, 0 for the destination.
    TConnector *c = Connect(second, ahLeft, first, ahRight);
    c->Text = QStringLiteral("dann");
    const QByteArray bytes = Saved();

    TMemoryStream expectedTail;
    SaveToStream(&expectedTail, qint32(1));
    SaveToStream(&expectedTail, qint32(0));
    EXPECT_TRUE(bytes.endsWith(expectedTail.Bytes()));

    TDrawEditor other;
    LoadBytes(*other.Shapes(), bytes);
    ASSERT_EQ(other.Shapes()->Count(), 2);
    TShape *readSecond = other.Shapes()->Shapes(1);
    ASSERT_EQ(readSecond->Connectors()->Count(), 1);
    const TConnector *read = readSecond->Connectors()->Connectors(0);
    // The ends must point to the newly read shapes, and the list links to the new list, not to
    // those of the first editor.
    EXPECT_EQ(read->Source(), readSecond);
    EXPECT_EQ(read->Destination(), other.Shapes()->Shapes(0));
    EXPECT_EQ(read->ShapeList(), other.Shapes());
    EXPECT_EQ(read->Text, QStringLiteral("dann"));
    EXPECT_EQ(SavedBytes(*other.Shapes()), bytes);
    EXPECT_EQ(other.Shapes()->Shapes(0)->ShapeList(), other.Shapes());
}

TEST_F(Diagram, DeletingAShapeTakesTheConnectorsThatEndAtIt)
{
    TShape *a = AddShape(0, 0, 100, 100);
    TShape *b = AddShape(300, 0, 100, 100);
    TShape *c = AddShape(0, 300, 100, 100);
    // The four connectors cover each relation to the deleted shape: two end at it, one starts from
    // it and one has nothing to do with it. Shape c holds both a doomed and a surviving connector,
    // so removal must pick the right one from its list.
    Connect(a, ahRight, b, ahLeft);
    Connect(c, ahTop, b, ahBottom);
    Connect(c, ahTop, a, ahBottom);
    Connect(b, ahBottom, c, ahRight);
    editor.Shapes()->Delete(b);
    EXPECT_EQ(editor.Shapes()->Count(), 2);
    EXPECT_EQ(a->Connectors()->Count(), 0);
    ASSERT_EQ(c->Connectors()->Count(), 1);
    EXPECT_EQ(c->Connectors()->Connectors(0)->Destination(), a);
}

TEST_F(Diagram, SelectionAndItsEvents)
{
    TShape *a = AddShape(0, 0, 100, 100);
    TShape *b = AddShape(200, 0, 100, 100);
    TShapeList *list = editor.Shapes();
    EXPECT_FALSE(list->UnselectAll()); // nothing was selected
    list->SelectAll();
    EXPECT_EQ(list->SelectedShapeCount(), 2);
    // SelectedShape answers only for a single selection; with two shapes selected it is null.
    EXPECT_EQ(list->SelectedShape(), nullptr);
    EXPECT_TRUE(list->UnselectAll());
    // A shape the event keeps selected makes the unselection fail.
    list->SelectAll();
    // The event receives the wanted state by reference and can overrule it. Forcing true for b
    // blocks its unselection, while a is unselected as asked.
    editor.OnCanShapeSelect = [b](TShape *shape, bool &selected) {
        if (shape == b)
            selected = true;
    };
    EXPECT_FALSE(list->UnselectAll());
    EXPECT_EQ(list->SelectedShape(), b);
    // A shape added to an editor asks the event too.
    TShape *c = list->Add<TRectangleShape>();
    EXPECT_FALSE(c->Selected());
    // This sets the selection directly, so b is unselected although the event would still insist
    // on keeping it.
    list->SetSelectedShape(a);
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected()); // without the event
}

TEST_F(Diagram, ZOrderMovesSelectedShapesTogether)
{
    TShape *a = AddShape(0, 0, 10, 10);
    TShape *b = AddShape(0, 0, 10, 10);
    TShape *c = AddShape(0, 0, 10, 10);
    TShape *d = AddShape(0, 0, 10, 10);
    TShapeList *list = editor.Shapes();
    // Position in the list is the z-order, with the last shape on top. All bounds are equal, so
    // only the order can differ.
    const auto order = [list] {
        QVector<TShape *> shapes;
        for (int i = 0; i < list->Count(); ++i)
            shapes.append(list->Shapes(i));
        return shapes;
    };
    b->SetSelected(true);
    c->SetSelected(true);
    // Both selected shapes pass d and keep their own order. Handled singly from below, b would
    // merely change places with c.
    EXPECT_TRUE(list->IncZOrder());
    EXPECT_EQ(order(), (QVector<TShape *> {a, d, b, c}));
    EXPECT_TRUE(list->BottomZOrder());
    EXPECT_EQ(order(), (QVector<TShape *> {b, c, a, d}));
    // The selected shapes are already at the bottom, and false reports that nothing moved.
    EXPECT_FALSE(list->BottomZOrder());
    EXPECT_TRUE(list->TopZOrder());
    EXPECT_EQ(order(), (QVector<TShape *> {a, d, b, c}));
    EXPECT_TRUE(list->DecZOrder());
    EXPECT_EQ(order(), (QVector<TShape *> {a, b, c, d}));
}

TEST_F(Diagram, TheSelectedRectangleStartsAtTheOrigin)
{
    AddShape(-300, -200, 100, 50)->SetSelected(true);
    AddShape(-150, -400, 20, 20)->SetSelected(true);
    // The rectangle grows from (0, 0), so its right and bottom stay 0, although the shapes end at
    // x = -130 and y = -150.
    EXPECT_EQ(editor.Shapes()->SelectedShapeRect(), TRect(-300, -400, 0, 0));
    editor.Shapes()->UnselectAll();
    EXPECT_EQ(editor.Shapes()->SelectedShapeRect(), TRect());
}

TEST_F(Diagram, MakingTheSelectionVisibleScrollsItsBottomIntoView)
{
    editor.resize(300, 200);
    // The page must be taller than the shape's place at 1000, or the scroll bar could not get that
    // far.
    editor.Page().SetHeight(3000);
    editor.show();
    TShape *shape = AddShape(20, 1000, 100, 100);
    shape->SetSelected(true);
    editor.Shapes()->MakeSelectionVisible(false);
    // The shape's bottom edge, 1000 + 100, meets the bottom of the client area. The height is read
    // from the editor, since the scroll bars may take part of the widget.
    EXPECT_EQ(editor.VertScrollBar()->Position(), 1100 - editor.ClientHeight());
}

TEST_F(Diagram, MovingTheSelectionReroutesTheConnectorsOfOneEnd)
{
    TShape *a = AddShape(0, 0, 100, 100);
    TShape *b = AddShape(300, 300, 100, 100);
    TShape *c = AddShape(600, 300, 100, 100);
    TConnector *ab = Connect(a, ahBottom, b, ahTop);
    TConnector *bc = Connect(b, ahBottom, c, ahBottom);
    // The route is copied before the move, because the connector changes its points in place.
    const QVector<TPoint> bcBefore = Extra(bc);
    b->SetSelected(true);
    c->SetSelected(true);
    editor.Shapes()->Move(100, 0);
    // Only b moves, so this route is worked out anew: its top anchor goes from 350 to 450 while
    // the start at x = 50 stays.
    EXPECT_EQ(Extra(ab), Pts({{50, 200}, {450, 200}}));
    QVector<TPoint> moved = bcBefore;
    for (TPoint &p : moved)
        p.X += 100;
    EXPECT_EQ(Extra(bc), moved); // both ends moved: the route moves along
}

// --- the diagram stream as a stored format ---------------------------------

namespace {

// The bytes of a diagram after one change made on a stream of its own.
class DamagedDiagram : public Diagram
{
protected:
    // The valid bytes hold shape 0 with one connector to shape 1. Shape 1 has no connectors, which
    // fixes the layout at the end of the stream.
    void SetUp() override
    {
        TShape *a = AddShape(0, 0, 100, 100);
        TShape *b = AddShape(300, 300, 100, 100);
        Connect(a, ahBottom, b, ahTop);
        a->SetText(QStringLiteral("a"));
        good = Saved();
    }
    // Loads bytes into a diagram that holds one shape, and checks it still
    // does when the load fails.
    QString LoadFails(const QByteArray &bytes)
    {
        TDrawEditor target;
        TShape *kept = target.Shapes()->Add<TRectangleShape>();
        kept->SetText(QStringLiteral("bleibt"));
        // MessageOf gives the exception class and its text, or "no exception" when the load goes
        // through. In that case the old content has rightly been replaced and is not checked.
        const QString message = MessageOf([&] { LoadBytes(*target.Shapes(), bytes); });
        if (message != QStringLiteral("no exception")) {
            EXPECT_EQ(target.Shapes()->Count(), 1);
            // The pointer itself is compared, so a list emptied and refilled with an equal shape
            // would not pass.
            EXPECT_EQ(target.Shapes()->Shapes(0), kept);
            EXPECT_EQ(kept->Text(), QStringLiteral("bleibt"));
        }
        return message;
    }
    // The bytes with one of the first connector's two indexes replaced (2
    // the source, 1 the destination); the second shape's empty connector
    // list, three Integer values, follows them.
    QByteArray WithIntegerFromEnd(int fromEnd, qint32 value) const
    {
        QByteArray bytes = good;
        // An Integer takes 10 bytes in the stream, with its 4-byte value at offset 6. The empty
        // list takes the last 30, so the source value starts 44 bytes before the end and the
        // destination value 34.
        const qsizetype at = bytes.size() - 30 - 10 * fromEnd + 6;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    }
    QByteArray good;
};

} // namespace

TEST_F(DamagedDiagram, ConnectorEndsMustBeShapesOfTheDiagram)
{
    // clang-format off
    const struct { int FromEnd; qint32 Value; } cases[] = {
        {2, 1}, {2, -1},  // the source index must be the owner's
        {1, 2}, {1, -1},  // the destination must be a shape of the diagram
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(LoadFails(WithIntegerFromEnd(c.FromEnd, c.Value)),
                  QStringLiteral("EStreamError: Ungültiger Wert %1 beim Lesen aus Stream gefunden.").arg(c.Value))
            << c.FromEnd << " " << c.Value;
    // Writing back the correct source index 0 must load, which proves that the changed place is
    // the index and that the refusals come from the values.
    EXPECT_EQ(LoadFails(WithIntegerFromEnd(2, 0)), QStringLiteral("no exception"));
}

TEST_F(DamagedDiagram, ATruncatedDiagramRaisesAndLeavesTheListAsItWas)
{
    // The steps of 7 cut the stream at many different places, starting with no bytes at all, and
    // keep the run short. The complete length is never reached.
    for (qsizetype size = 0; size < good.size(); size += 7)
        EXPECT_NE(LoadFails(good.left(size)), QStringLiteral("no exception")) << size;
}

TEST_F(DamagedDiagram, StoredClassesMustBeTheKindTheListHolds)
{
    // A connector point where a shape belongs: a registered class of the wrong kind.
    TMemoryStream s;
    // The version is written by hand so that the list header is accepted and the load gets as far
    // as the object's class.
    WriteSubStreamVersion(&s, 0);
    TStreamObjectList shapes;
    shapes.Add(std::make_unique<TConnectorPoint>(1, 2));
    shapes.SaveToStream(&s);
    EXPECT_EQ(LoadFails(s.Bytes()),
              QStringLiteral(
                  "EStreamError: Unerwarteter Objekttyp \"$Kestrane.TSmartDrawEditor.TConnectorPoint\" beim Lesen aus "
                  "Stream gefunden."));
    // A newer list version.
    TMemoryStream newer;
    // The version alone is enough, because it is refused before anything after it is read. Only
    // the exception class is compared, the part before the first colon.
    WriteSubStreamVersion(&newer, 1);
    EXPECT_EQ(LoadFails(newer.Bytes()).section(':', 0, 0), QStringLiteral("EStreamOutdatedException"));
}

TEST_F(DamagedDiagram, OrdinalsOutOfRangeAreRefused)
{
    // The first raw byte of the stream is the first shape's alignment.
    const QByteArray raw = QByteArray::fromHex("009901000000");
    // The six bytes looked for stand directly before the alignment value, so the value is at
    // offset 6. The assertion stops the test when they are not found, as indexOf then gives -1.
    const qsizetype at = good.indexOf(raw);
    ASSERT_GT(at, 0);
    QByteArray bytes = good;
    bytes[at + 6] = char(9);
    EXPECT_EQ(LoadFails(bytes), QStringLiteral("EStreamError: Ungültiger Wert 9 beim Lesen aus Stream gefunden."));
}

TEST_F(DamagedDiagram, StoredCoordinatesSaturate)
{
    TShape *far = editor.Shapes()->Shapes(0);
    // Three values lie far outside the limit and come back as the limit with their sign kept. The
    // height of 30 is in range and must come back unchanged.
    far->SetAsBounds({2147483647, -2147483647, 2147483647, 30});
    TDrawEditor other;
    LoadBytes(*other.Shapes(), Saved());
    const TShape *read = other.Shapes()->Shapes(0);
    EXPECT_EQ(read->AsBounds(),
              ShapeBounds(DiagramCoordinateLimit, -DiagramCoordinateLimit, DiagramCoordinateLimit, 30));
    EXPECT_GT(read->X() + read->Width(), 0); // no overflow in the sums every test makes
}
