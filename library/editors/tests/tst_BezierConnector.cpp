/*
 * Checks the SVG text and the canvas calls of a Bezier connector, and that a saved diagram reads
 * it back. The tests join two rectangles through Connect, then fetch the path with Svg or draw
 * onto a recording canvas that keeps the calls for comparison. The expected coordinates follow
 * from the bounds, given as left, top, width and height, with the anchors in the middle of the
 * sides.
 */
#include "BezierConnector.h"

#include "rtl/RecordingCanvas.h"
#include "testing/StreamBytes.h"

#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

class BezierConnector : public ::testing::Test
{
protected:
    TBezierConnector *Connect(const TShapeBounds &from, TAnchorHandle sa, const TShapeBounds &to, TAnchorHandle da)
    {
        TShape *source = editor.Shapes()->Add<TRectangleShape>();
        source->SetAsBounds(from);
        TShape *destination = editor.Shapes()->Add<TRectangleShape>();
        destination->SetAsBounds(to);
        // Connect hands back the base type; the cast relies on the object passed in being a
        // TBezierConnector.
        return static_cast<TBezierConnector *>(
            TConnector::Connect(std::make_unique<TBezierConnector>(editor.Shapes()), source, sa, destination, da));
    }
    QStringList Svg(TBezierConnector *c)
    {
        TRecordingCanvas canvas;
        TShapeDrawHelper helper(&canvas, &editor);
        QStringList svg;
        c->GetSVGPath(&helper, svg);
        return svg;
    }
    TDrawEditor editor;
};

} // namespace

TEST_F(BezierConnector, ACurveLeavesAndEntersAlongTheAnchoredSides)
{
    TBezierConnector *c = Connect({0, 0, 100, 60}, ahRight, {300, 200, 100, 60}, ahLeft);
    const QStringList svg = Svg(c);
    ASSERT_EQ(svg.size(), 2);
    // The anchors are (100, 30) and (300, 230); the control points lie 30 pixels outside the
    // shapes, at X 130 and 270.
    EXPECT_EQ(svg[0],
              QStringLiteral("<path d=\"M 100,30 C 130,30 270,230 300,230\" stroke=\"#000000\" fill=\"none\" "
                             "pointer-events=\"none\" />"));
    // The arrow reaches one pixel past the anchor at X 300; its base is 8 pixels back, 3 to each
    // side of Y 230.
    EXPECT_EQ(svg[1],
              QStringLiteral("<path d=\"M 301 230 L 293 233 L 293 227 Z\" stroke= \"#000000\" "
                             "fill=\"#000000\" pointer-events=\"none\"></path>"));
}

TEST_F(BezierConnector, EndsAtOneHeightGiveAStraightLine)
{
    TBezierConnector *c = Connect({0, 0, 100, 60}, ahRight, {300, 0, 100, 60}, ahLeft);
    c->Pen.Color = clRed;
    const QStringList svg = Svg(c);
    ASSERT_EQ(svg.size(), 2);
    EXPECT_EQ(svg[0],
              QStringLiteral("<path d=\"M 100,30 L 300,30\" stroke=\"#FF0000\" fill=\"none\" "
                             "pointer-events=\"none\"/>"));
    EXPECT_TRUE(svg[1].startsWith(QStringLiteral("<path d=\"M 301 30 L 293 33 L 293 27 Z\"")));
    // Drawn: a line and the arrow pointing back along it.
    TRecordingCanvas canvas;
    TShapeDrawHelper helper(&canvas, &editor);
    c->Draw(&helper);
    ASSERT_EQ(canvas.Calls().size(), 2);
    EXPECT_EQ(canvas.Calls()[0].Op, TCanvasOp::Line);
    EXPECT_EQ(canvas.Calls()[1].Points[1], TPoint(294, 27));
}

TEST_F(BezierConnector, BothEndsOnOneSideBulgeOutwards)
{
    TBezierConnector *c = Connect({0, 0, 100, 60}, ahTop, {300, 100, 80, 40}, ahTop);
    // Both control points lie above their anchors, at -30 over 0 and at 80 over 100, so the curve
    // swings out over the shapes.
    EXPECT_TRUE(Svg(c)[0].startsWith(QStringLiteral("<path d=\"M 50,0 C 50,-30 340,80 340,100\"")));
    TRecordingCanvas canvas;
    TShapeDrawHelper helper(&canvas, &editor);
    c->Draw(&helper);
    ASSERT_FALSE(canvas.CallsOf(TCanvasOp::PolyBezier).isEmpty());
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::PolyBezier)[0].Points.size(), 4);
}

TEST_F(BezierConnector, ThePathsAreSvgThatARendererAccepts)
{
    QStringList elements;
    for (TAnchorHandle da : {ahTop, ahRight, ahBottom, ahLeft}) {
        TBezierConnector *c = Connect({0, 0, 100, 60}, ahRight, {300, 200, 100, 60}, da);
        c->Pen.Color = clBtnShadow; // a system colour is written as its RGB value
        elements += Svg(c);
    }
    // Four target sides, each giving a path and an arrow.
    EXPECT_EQ(elements.size(), 8);
    const QString document = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"500\" height=\"400\" "
                                            "viewBox=\"-50 -50 500 400\">") +
        elements.join(QLatin1Char('\n')) + QStringLiteral("</svg>");
    // Size and view box are both 500 by 400, so one unit is one pixel and the diagram is shifted
    // by 50 both ways.
    QSvgRenderer renderer(document.toUtf8());
    EXPECT_TRUE(renderer.isValid());
    QImage image(500, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // The arrow into the left anchor at (300, 230), shifted by the view box.
    EXPECT_NE(image.pixel(347, 280), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(347, 300), QColor(Qt::white).rgb());
}

TEST_F(BezierConnector, IsStoredUnderItsOwnName)
{
    TBezierConnector *c = Connect({0, 0, 100, 60}, ahRight, {300, 200, 100, 60}, ahLeft);
    c->Text = QStringLiteral("Kurve");
    TDrawEditor other;
    LoadBytes(*other.Shapes(), SavedBytes(*editor.Shapes()));
    const auto *read = dynamic_cast<TBezierConnector *>(other.Shapes()->Shapes(0)->Connectors()->Connectors(0));
    // The cast gives null if the stream rebuilt the connector as another class.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Text, QStringLiteral("Kurve"));
    // The link must lead to the second shape of the loaded diagram, not back into the saved one.
    EXPECT_EQ(read->Destination(), other.Shapes()->Shapes(1));
}
