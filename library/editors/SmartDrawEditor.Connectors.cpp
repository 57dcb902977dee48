/*
 * Implements the lines that join two shapes: their points, drawing, hit tests, streaming and
 * automatic routing. A TConnector stores its bends as extra points but asks the two shapes for the
 * end points each time, so the ends follow a moved shape while the bends need RecalcPoints.
 * LinePoints puts both together for drawing and hit tests. A connector is owned by the list of its
 * source shape, which Connect keeps true when the source changes. TAutoConnector computes the
 * bends: it steps away from both anchors, goes round the shapes and lets TRoute drop the points
 * that a straight line doesn't need.
 */
#include "SmartDrawEditor.h"

#include "SmartDrawEditor_p.h"
#include "SmartGraphics.h"
#include "SmartStreams.h"
#include "SmartTypes.h"
#include "SmartVectorGraphics.h"
#include "SmartVectors.h"

#include "rtl/Canvas.h"
#include "rtl/Classes.h"

using namespace SmartStreams;
using namespace DrawEditorDetail;
using namespace SmartTypes;

// --- TConnectorPoint, TConnectorPointList ----------------------------------

void TConnectorPoint::SaveToStream(TStream *stream)
{
    TStreamObject::SaveToStream(stream);
    WriteSubStreamVersion(stream, 0);
    SmartStreams::SaveToStream(stream, qint32(X));
    SmartStreams::SaveToStream(stream, qint32(Y));
}

// Reads in the order SaveToStream writes: base data, version, X, then Y. A change to one needs the
// same change in the other.
void TConnectorPoint::LoadFromStream(TStream *stream)
{
    TStreamObject::LoadFromStream(stream);
    ReadSubStreamVersion(stream, 0);
    X = ReadCoordinate(stream);
    Y = ReadCoordinate(stream);
}

TConnectorPointList::TConnectorPointList() = default;
TConnectorPointList::~TConnectorPointList() = default;

TConnectorPoint *TConnectorPointList::Add(int x, int y)
{
    auto point = std::make_unique<TConnectorPoint>(x, y);
    // The raw pointer has to be taken before the move, which leaves point empty. The list owns the
    // object; the caller may only use it.
    TConnectorPoint *result = point.get();
    FList.Add(std::move(point));
    return result;
}

void TConnectorPointList::Add(std::unique_ptr<TConnectorPoint> point) { FList.Add(std::move(point)); }

void TConnectorPointList::Assign(const TConnectorPointList &source)
{
    // Without this test Clear would empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        Add(source.ConnectorPoints(i)->X, source.ConnectorPoints(i)->Y);
}

void TConnectorPointList::SaveToStream(TStream *stream)
{
    WriteSubStreamVersion(stream, 0);
    FList.SaveToStream(stream);
}

void TConnectorPointList::LoadFromStream(TStream *stream)
{
    ReadSubStreamVersion(stream, 0);
    // Reads into a local list and swaps it in at the end, so FList isn't touched until all
    // elements have been read and checked to be TConnectorPoint.
    TStreamObjectList read;
    read.LoadFromStream(stream);
    read.CheckElements<TConnectorPoint>();
    FList.Swap(read);
}

// --- TConnector -----------------------------------------------------------

TConnector::TConnector(TShapeList *shapeList)
    : FShapeList(shapeList)
    , FExtraPoints(std::make_unique<TConnectorPointList>())
{
    Font.Name = QStringLiteral("Arial");
    Font.Size = 8;
    Font.Color = clBlack;
    Font.Style = 0;
}

TConnector::~TConnector() = default;

TCustomDrawEditor *TConnector::DiagramEditor() const { return FShapeList ? FShapeList->DiagramEditor() : nullptr; }

void TConnector::Connect(TShape *source, TAnchorHandle sourceHandle, TShape *destination,
                         TAnchorHandle destinationHandle)
{
    if (!source)
        return; // a connector always belongs to the list of its source
    // The old source's list gives up ownership here, and self keeps the connector alive until the
    // new source's list takes it. A connector that had no source is in no list, so self stays null
    // and the ownership doesn't change.
    std::unique_ptr<TConnector> self = FSource ? FSource->Connectors()->Extract(this) : nullptr;
    FSource = source;
    FSourceHandle = sourceHandle;
    FDestination = destination;
    FDestinationHandle = destinationHandle;
    if (self)
        source->Connectors()->Add(std::move(self));
}

TConnector *TConnector::Connect(std::unique_ptr<TConnector> connector, TShape *source, TAnchorHandle sourceHandle,
                                TShape *destination, TAnchorHandle destinationHandle)
{
    // Takes over a new connector and hands it to the source's list before the ends are set. The
    // source must not be null, as it is used without a test; the destination is just stored.
    TConnector *result = source->Connectors()->Add(std::move(connector));
    result->FSource = source;
    result->FSourceHandle = sourceHandle;
    result->FDestination = destination;
    result->FDestinationHandle = destinationHandle;
    return result;
}

// Gives the line in drawing order: source anchor, extra points, destination anchor. An end without
// a shape is left out, so the result can hold fewer than two points and Draw has to test for that.
QVector<TPoint> TConnector::LinePoints() const
{
    QVector<TPoint> points;
    points.reserve(FExtraPoints->Count() + 2);
    if (FSource)
        points.append(FSource->GetAnchorPoint(FSourceHandle));
    for (int i = 0; i < FExtraPoints->Count(); ++i)
        points.append(FExtraPoints->ConnectorPoints(i)->AsPoint());
    if (FDestination)
        points.append(FDestination->GetAnchorPoint(FDestinationHandle));
    return points;
}

TRect TConnector::PointsRect() const
{
    // Starts inside out, so the first point sets all four edges. With no ends and no extra points
    // it is returned that way, with Left greater than Right.
    TRect r(2147483647, 2147483647, -2147483647, -2147483647);
    const auto widen = [&r](const TPoint &p) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    };
    if (FSource)
        widen(FSource->GetAnchorPoint(FSourceHandle));
    for (int i = 0; i < FExtraPoints->Count(); ++i)
        widen(FExtraPoints->ConnectorPoints(i)->AsPoint());
    if (FDestination)
        widen(FDestination->GetAnchorPoint(FDestinationHandle));
    return r;
}

TPoint TConnector::GetHandlePoint(int index) const
{
    const TConnectorPoint *a = FExtraPoints->ConnectorPoints(index);
    const TConnectorPoint *b = FExtraPoints->ConnectorPoints(index + 1);
    // The middle of the segment between extra points index and index + 1, so index + 1 must still
    // be a valid point. The sum is made in 64 bits because two large coordinates could overflow an
    // int. X values of 10 and 25 give 35 / 2 = 17.
    return TPoint(int((qint64(a->X) + b->X) / 2), int((qint64(a->Y) + b->Y) / 2));
}

THandleType TConnector::GetHandleType(int index) const
{
    // The type tells how the segment runs: equal X means a vertical one, anything else counts as
    // horizontal.
    return FExtraPoints->ConnectorPoints(index)->X == FExtraPoints->ConnectorPoints(index + 1)->X ? htVertical
                                                                                                  : htHorizontal;
}

namespace {

int Tolerance(const TConnector *connector)
{
    TCustomDrawEditor *editor = connector->DiagramEditor();
    // Without an editor there is no zoom to allow for, so a fixed 6 is used.
    return editor ? editor->HitTolerance() : 6;
}

bool Near(const TPoint &p, int x, int y, int t)
{
    // Tests a square around p, not a circle: with t = 6, a point 6 off in both directions still
    // hits. The 64-bit difference can't overflow.
    return std::abs(qint64(p.X) - x) <= t && std::abs(qint64(p.Y) - y) <= t;
}

// The last point before the end that differs from it: the direction an end
// decoration points back along.
TPoint Toward(const QVector<TPoint> &points, int end, int step)
{
    // Skips points equal to the end, which would give no direction. If all of them coincide, the
    // end itself is returned. Draw calls it with step -1 from the last point and step 1 from the
    // first.
    for (int i = end + step; i >= 0 && i < points.size(); i += step)
        if (!(points[i] == points[end]))
            return points[i];
    return points[end];
}

// The point moved by distance along the way from `from` towards `to`.
TPoint MovedToward(const TPoint &from, const TPoint &to, double distance)
{
    using namespace SmartVectors;
    TVector d = Subtract(PointToVector(to), PointToVector(from));
    // Brings the direction to length 1, so that distance is measured in the points' own units.
    // From (0, 0) towards (30, 40) the unit vector is (0.6, 0.8), and a distance of 10 leads to
    // about (6, 8).
    Normalize(d);
    return VectorToPoint(Add(PointToVector(from), Mult(d, distance)));
}

} // namespace

int TConnector::HasHandlePoint(int x, int y) const
{
    // The tolerance is fetched once for the whole loop. Where handles lie close together, the one
    // with the lowest index wins; -1 means none was hit.
    const int t = Tolerance(this);
    for (int i = 0; i < GetHandleCount(); ++i)
        if (Near(GetHandlePoint(i), x, y, t))
            return i;
    return -1;
}

bool TConnector::HasSourceAnchorPoint(int x, int y) const
{
    return FSource && Near(FSource->GetAnchorPoint(FSourceHandle), x, y, Tolerance(this));
}

bool TConnector::HasDestinationAnchorPoint(int x, int y) const
{
    return FDestination && Near(FDestination->GetAnchorPoint(FDestinationHandle), x, y, Tolerance(this));
}

bool TConnector::HasPoint(int x, int y) const
{
    // Measures in document units against the whole line, ends included. Unlike the handle tests,
    // the limit of 2 doesn't change with the zoom.
    return SmartVectorGraphics::DistancePointRoundPolyline(TPoint(x, y), LinePoints(), 0) <= 2;
}

// Shifts just the extra points. The ends come from the shapes' anchors and move with the shapes.
void TConnector::Move(int dx, int dy)
{
    for (int i = 0; i < FExtraPoints->Count(); ++i) {
        TConnectorPoint *p = FExtraPoints->ConnectorPoints(i);
        p->X += dx;
        p->Y += dy;
    }
}

// A plain connector keeps its extra points as they are and just marks itself as up to date;
// TAutoConnector has its own version that builds a route.
void TConnector::RecalcPoints() { States &= ~cstNeedRecalc; }

void TConnector::Draw(TShapeDrawHelper *drawInfo)
{
    using namespace SmartVectorGraphics;
    QVector<TPoint> p = LinePoints();
    if (p.size() < 2)
        return;
    // From here on everything is in canvas units: points, arrow lengths and corner radius are all
    // transformed before they are used together.
    for (TPoint &point : p)
        point = drawInfo->TransformPoint(point);
    TCanvas *canvas = drawInfo->Canvas();
    canvas->Pen = Pen;
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = Pen.Color;
    const int l6 = drawInfo->TransformW(6);
    const int w3 = drawInfo->TransformW(3);
    const int r = drawInfo->TransformW(5);
    const int last = int(p.size()) - 1;
    // Both are copied before a line style changes p. Style 3 shortens the line, yet its arrow must
    // still end at the anchor. A LineStyle outside 0 to 4 draws nothing.
    const TPoint tip = p[last];
    const TPoint back = Toward(p, last, -1);
    switch (LineStyle) {
    case 0:
        RoundPolyline(canvas, p, r);
        DrawArrow(canvas, tip, back, l6, w3);
        break;
    case 1:
    case 2: {
        // Clears the brush so the diamond is drawn as an outline. It is set back to solid below,
        // before the arrowhead is drawn.
        canvas->Brush.Style = bsClear;
        canvas->Pen.Width = 2;
        // Must be found before p[0] is moved, as it gives the direction for both the decoration
        // and the move.
        const TPoint ahead = Toward(p, 0, 1);
        if (LineStyle == 1) {
            DrawDiamond(canvas, p[0], ahead, l6, drawInfo->TransformH(3));
            // The line starts at the diamond's far tip.
            p[0] = MovedToward(p[0], ahead, 2.0 * l6);
        } else {
            DrawCut(canvas, p[0], ahead, l6, drawInfo->TransformH(3));
        }
        canvas->Brush.Style = bsSolid;
        RoundPolyline(canvas, p, r);
        DrawArrow(canvas, tip, back, l6, w3);
        break;
    }
    case 3: {
        canvas->Brush.Style = bsClear;
        canvas->Pen.Width = 2;
        const int radius = drawInfo->TransformW(2);
        canvas->Ellipse(p[0].X - radius, p[0].Y - radius, p[0].X + radius, p[0].Y + radius);
        canvas->Pen.Width = 1;
        canvas->Pen.Style = psDash;
        // Ends the dashed line one arrow length before the anchor, so that no dashes run under the
        // arrowhead, which is then drawn with a solid pen.
        p[last] = MovedToward(p[last], back, l6);
        RoundPolyline(canvas, p, r);
        canvas->Pen.Style = psSolid;
        DrawArrow(canvas, tip, back, l6, w3);
        break;
    }
    case 4:
        canvas->Brush.Style = bsClear;
        canvas->Pen.Width = 1;
        canvas->Pen.Style = psDot;
        RoundPolyline(canvas, p, r);
        canvas->Pen.Width = 2;
        canvas->Pen.Style = psSolid;
        DrawArrowSimple(canvas, tip, back, l6, w3);
        break;
    default: break;
    }
}

void TConnector::DrawText(TShapeDrawHelper *drawInfo)
{
    if (Text.isEmpty() || !FSource || !FDestination)
        return;
    TCanvas *canvas = drawInfo->Canvas();
    canvas->Font = Font;
    canvas->Font.Size = drawInfo->TransformFontSize(Font.Size);
    // Zoomed out this far, the scaled font has no size left to draw with.
    if (canvas->Font.Size < 1)
        return;
    // Picks the segment that carries the text. With two or more extra points it is the middle one:
    // 4 points give the segment from 1 to 2, and 2 points that from 0 to 1. A single point gives
    // the segment from the source to it, and none gives the whole line.
    const int n = FExtraPoints->Count();
    TPoint a, b;
    if (n >= 2) {
        a = FExtraPoints->ConnectorPoints(n / 2 - 1)->AsPoint();
        b = FExtraPoints->ConnectorPoints(n / 2)->AsPoint();
    } else if (n == 1) {
        a = FSource->GetAnchorPoint(FSourceHandle);
        b = FExtraPoints->ConnectorPoints(0)->AsPoint();
    } else {
        a = FSource->GetAnchorPoint(FSourceHandle);
        b = FDestination->GetAnchorPoint(FDestinationHandle);
    }
    TAlignment alignment = Alignment;
    TVerticalAlignment vertAlign = VertAlign;
    // Overrides one direction and leaves the other as set: at a vertical segment the text starts
    // at the line, at any other it hangs from the segment's upper edge.
    if (AutoTextAlign) {
        if (a.X == b.X)
            alignment = taLeftJustify;
        else
            vertAlign = taAlignTop;
    }
    const TPoint ta = drawInfo->TransformPoint(a);
    const TPoint tb = drawInfo->TransformPoint(b);
    TRect box(std::min(ta.X, tb.X), std::min(ta.Y, tb.Y), std::max(ta.X, tb.X), std::max(ta.Y, tb.Y));
    // The text is laid out from the top, because the vertical alignment is worked out by hand
    // below. DT_NOCLIP matters since the box of a straight segment has no width or no height.
    // DT_NOPREFIX keeps an ampersand as it is.
    unsigned format = SmartGraphics::AlignmentFlags(alignment, taAlignTop) | DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS;
    if (WrapText)
        format |= DT_WORDBREAK;
    canvas->Brush.Style = bsClear;
    // DT_CALCRECT changes the rectangle it is given, so the measuring works on a copy.
    TRect measured = box;
    const int textHeight = canvas->DrawText(Text, measured, format | DT_CALCRECT);
    // A horizontal segment has a box of height 0. For text 20 high, bottom alignment then moves
    // Top up by 20, which puts the text above the line, and centering moves it up by 10.
    if (vertAlign == taAlignBottom)
        box.Top += box.Height() - textHeight;
    else if (vertAlign == taVerticalCenter)
        box.Top += (box.Height() - textHeight) / 2;
    // The offsets push the text away from the edge it is aligned to. Centered text isn't shifted
    // in that direction.
    if (alignment == taLeftJustify)
        box.Offset(drawInfo->TransformW(TextOffsetX), 0);
    else if (alignment == taRightJustify)
        box.Offset(-drawInfo->TransformW(TextOffsetX), 0);
    if (vertAlign == taAlignTop)
        box.Offset(0, drawInfo->TransformH(TextOffsetY));
    else if (vertAlign == taAlignBottom)
        box.Offset(0, -drawInfo->TransformH(TextOffsetY));
    box.Bottom = std::max(box.Bottom, box.Top + textHeight);
    canvas->DrawText(Text, box, format);
}

void TConnector::DrawHandles(TShapeDrawHelper *drawInfo)
{
    if (EnableExtraHandles)
        for (int i = 0; i < GetHandleCount(); ++i)
            drawInfo->XDrawCrossHandle(GetHandlePoint(i), 5, clYellow, 5);
    if (FSource)
        drawInfo->XDrawCrossHandle(FSource->GetAnchorPoint(FSourceHandle), 5, clRed, 5);
    if (FDestination)
        drawInfo->XDrawCrossHandle(FDestination->GetAnchorPoint(FDestinationHandle), 5, clRed, 5);
}

// The order of the writes is the stream format, and LoadFromStream must follow it, with the
// destination handle ahead of the source handle. The shapes at the ends and LineStyle are not
// written.
void TConnector::SaveToStream(TStream *stream)
{
    TStreamObject::SaveToStream(stream);
    WriteSubStreamVersion(stream, 0);
    WriteByte(stream, FDestinationHandle);
    WriteByte(stream, FSourceHandle);
    FExtraPoints->SaveToStream(stream);
    SmartStreams::SaveToStream(stream, Selected);
    SmartStreams::SaveToStream(stream, EnableExtraHandles);
    WriteByte(stream, States);
    SmartStreams::SaveToStream(stream, AutoTextAlign);
    WriteByte(stream, quint8(Alignment));
    WriteByte(stream, quint8(VertAlign));
    SmartStreams::SaveToStream(stream, Pen);
    SmartStreams::SaveToStream(stream, Font);
    SmartStreams::SaveToStream(stream, Text);
    SmartStreams::SaveToStream(stream, WrapText);
    SmartStreams::SaveToStream(stream, qint32(TextOffsetX));
    SmartStreams::SaveToStream(stream, qint32(TextOffsetY));
}

void TConnector::LoadFromStream(TStream *stream)
{
    TStreamObject::LoadFromStream(stream);
    ReadSubStreamVersion(stream, 0);
    // The stream holds no shapes, so both ends are empty after loading and have to be connected
    // again by the caller.
    FSource = nullptr;
    FDestination = nullptr;
    FDestinationHandle = TAnchorHandle(ReadByte(stream, ahLeft));
    FSourceHandle = TAnchorHandle(ReadByte(stream, ahLeft));
    FExtraPoints->LoadFromStream(stream);
    SmartStreams::LoadFromStream(stream, Selected);
    SmartStreams::LoadFromStream(stream, EnableExtraHandles);
    States = ReadByte(stream, cstNeedRecalc);
    SmartStreams::LoadFromStream(stream, AutoTextAlign);
    Alignment = TAlignment(ReadByte(stream, taCenter));
    VertAlign = TVerticalAlignment(ReadByte(stream, taVerticalCenter));
    SmartStreams::LoadFromStream(stream, Pen);
    SmartStreams::LoadFromStream(stream, Font);
    SmartStreams::LoadFromStream(stream, Text);
    SmartStreams::LoadFromStream(stream, WrapText);
    TextOffsetX = ReadCoordinate(stream);
    TextOffsetY = ReadCoordinate(stream);
    // Not part of the stream, so an object that is loaded again must not keep its old style.
    LineStyle = 0;
}

// --- orthogonal routing ---------------------------------------------------

namespace {

// The Turn functions rename the handles so that RecalcPoints needs one table of corners for
// several directions. This one turns them a quarter counterclockwise, TurnRightDown a quarter
// clockwise and TurnOpposite by half a turn.
TAnchorHandle TurnLeftUp(TAnchorHandle a) // destination right and above
{
    switch (a) {
    case ahTop: return ahLeft;
    case ahRight: return ahTop;
    case ahBottom: return ahRight;
    case ahLeft: return ahBottom;
    default: return ahNone;
    }
}

TAnchorHandle TurnRightDown(TAnchorHandle a) // destination left and below
{
    switch (a) {
    case ahTop: return ahRight;
    case ahRight: return ahBottom;
    case ahBottom: return ahLeft;
    case ahLeft: return ahTop;
    default: return ahNone;
    }
}

TAnchorHandle TurnOpposite(TAnchorHandle a) // destination left and above
{
    switch (a) {
    case ahTop: return ahBottom;
    case ahRight: return ahLeft;
    case ahBottom: return ahTop;
    case ahLeft: return ahRight;
    default: return ahNone;
    }
}

// Moves the point one grid step out of the shape on the side of its handle. With ahNone it stays
// where it is.
TPoint Stepped(TPoint p, TAnchorHandle a, int gx, int gy)
{
    switch (a) {
    case ahTop: p.Y -= gy; break;
    case ahRight: p.X += gx; break;
    case ahBottom: p.Y += gy; break;
    case ahLeft: p.X -= gx; break;
    default: break;
    }
    return p;
}

// Builds the route: a point that lies on the line from the one before it to
// the new one replaces the last instead of adding a corner.
class TRoute
{
public:
    TRoute(TConnectorPointList *points, const TPoint &source) : FPoints(points), FSource(source) {}

    void Append(const TPoint &q)
    {
        const int n = FPoints->Count();
        if (n > 0 && Last() == q)
            return;
        // With one point in the list, BeforeLast is the source anchor, so a point straight on from
        // the anchor is merged too. From (0, 0) over (20, 0) to (50, 0), the entry (20, 0) becomes
        // (50, 0).
        if (n > 0 && SmartVectors::DistancePointLine(Last(), BeforeLast(), q) <= 1e-6) {
            TConnectorPoint *last = FPoints->ConnectorPoints(n - 1);
            last->X = q.X;
            last->Y = q.Y;
            return;
        }
        FPoints->Add(q.X, q.Y);
    }

    void TrimTowards(const TPoint &destination)
    {
        // LinePoints adds the destination anchor itself, so end points on the straight way to it
        // are superfluous. With (50, 0), (50, 80) and the destination (50, 100), the point (50,
        // 80) goes and the corner (50, 0) stays.
        while (FPoints->Count() > 0) {
            if (!(Last() == destination) && SmartVectors::DistancePointLine(Last(), BeforeLast(), destination) > 1e-6)
                break;
            FPoints->Delete(FPoints->Count() - 1);
        }
    }

private:
    TPoint Last() const { return FPoints->ConnectorPoints(FPoints->Count() - 1)->AsPoint(); }
    TPoint BeforeLast() const
    {
        const int n = FPoints->Count();
        return n >= 2 ? FPoints->ConnectorPoints(n - 2)->AsPoint() : FSource;
    }
    TConnectorPointList *FPoints;
    TPoint FSource;
};

} // namespace

void TAutoConnector::RecalcPoints()
{
    // Without both ends there is nothing to route; the old extra points are kept.
    if (!FSource || !FDestination) {
        States &= ~cstNeedRecalc;
        return;
    }
    TCustomDrawEditor *editor = DiagramEditor();
    const int gx = editor ? editor->Grid().SizeX() : 20;
    const int gy = editor ? editor->Grid().SizeY() : 20;
    const TPoint s = FSource->GetAnchorPoint(FSourceHandle);
    const TPoint d = FDestination->GetAnchorPoint(FDestinationHandle);
    FExtraPoints->Clear();
    // Anchors at most one grid step apart in both directions are joined directly, with no extra
    // points.
    if (std::abs(qint64(s.X) - d.X) <= gx && std::abs(qint64(s.Y) - d.Y) <= gy) {
        States &= ~cstNeedRecalc;
        return;
    }
    // The spans of both shapes, widened by one grid step. A line whose position falls into such a
    // span would cut through the shape or run too close along it.
    const TRange hs = InflateRange(HorzRectToRange(FSource->AsRect()), gx);
    const TRange hd = InflateRange(HorzRectToRange(FDestination->AsRect()), gx);
    const TRange vs = InflateRange(VertRectToRange(FSource->AsRect()), gy);
    const TRange vd = InflateRange(VertRectToRange(FDestination->AsRect()), gy);
    const TRect sr = FSource->AsRect();
    const TRect dr = FDestination->AsRect();

    TAnchorHandle sa = FSourceHandle;
    TAnchorHandle da = FDestinationHandle;
    const TPoint s1 = Stepped(s, sa, gx, gy);
    const TPoint d1 = Stepped(d, da, gx, gy);
    TPoint p1 = s1;
    TPoint p2 = d1;
    // Holds sa and da by reference, so it compares the handles as they are at the time of the
    // call. The detour tests below need the real ones, so the turns must come after them.
    const auto is = [&sa, &da](TAnchorHandle a, TAnchorHandle b) { return sa == a && da == b; };

    if (d1.X >= s1.X && d1.Y >= s1.Y) {
        // Destination right and below. If the way down from p1 would meet the destination, p1 is
        // moved beside it: with dr.Left = 200 and gx = 20 it goes to X = 180. The other tests do
        // the same for the remaining sides.
        if ((is(ahBottom, ahBottom) || is(ahLeft, ahBottom)) && RangeHasPos(hd, p1.X))
            p1.X = dr.Left - gx;
        if ((is(ahTop, ahTop) || is(ahTop, ahRight)) && RangeHasPos(hs, p2.X))
            p2.X = sr.Right + gx;
        if ((is(ahLeft, ahLeft) || is(ahLeft, ahBottom)) && RangeHasPos(vs, p2.Y))
            p2.Y = sr.Bottom + gy;
        if (is(ahTop, ahRight) && RangeHasPos(vd, p1.Y))
            p1.Y = dr.Top - gy;
    } else if (d1.X >= s1.X) {
        if (is(ahBottom, ahBottom) && RangeHasPos(hs, p2.X))
            p2.X = sr.Right + gx;
        if ((is(ahLeft, ahLeft) || is(ahLeft, ahTop)) && RangeHasPos(vs, p2.Y))
            p2.Y = sr.Top - gy;
        sa = TurnLeftUp(sa);
        da = TurnLeftUp(da);
    } else if (d1.Y > s1.Y) {
        if (is(ahBottom, ahBottom) && RangeHasPos(hd, p1.X))
            p1.X = dr.Right + gx;
        if ((is(ahTop, ahTop) || is(ahTop, ahLeft)) && RangeHasPos(hs, p2.X))
            p2.X = sr.Left - gx;
        if (is(ahRight, ahBottom) && RangeHasPos(hd, p1.X))
            p1.X = dr.Right + gx;
        if (is(ahLeft, ahLeft) && RangeHasPos(vd, p1.Y))
            p1.Y = dr.Top - gy;
        if ((is(ahRight, ahRight) || is(ahRight, ahBottom)) && RangeHasPos(vs, p2.Y))
            p2.Y = sr.Bottom + gy;
        sa = TurnRightDown(sa);
        da = TurnRightDown(da);
    } else if (d1.Y < s1.Y) {
        if ((is(ahBottom, ahBottom) || is(ahLeft, ahBottom)) && RangeHasPos(hs, p2.X))
            p2.X = sr.Left - gx;
        if (is(ahRight, ahTop) && RangeHasPos(hd, p1.X))
            p1.X = dr.Right + gx;
        if (is(ahLeft, ahLeft) && RangeHasPos(vd, p1.Y))
            p1.Y = dr.Bottom + gy;
        if ((is(ahRight, ahTop) || is(ahRight, ahRight)) && RangeHasPos(vs, p2.Y))
            p2.Y = sr.Top - gy;
        sa = TurnOpposite(sa);
        da = TurnOpposite(da);
    }

    TPoint m(int((qint64(p1.X) + p2.X) / 2), int((qint64(p1.Y) + p2.Y) / 2));
    // Snaps the middle to the grid unless p1 and p2 share a coordinate. There the snapping could
    // push the line off its axis and add a needless bend.
    if (editor && p1.X != p2.X && p1.Y != p2.Y)
        m = TPoint(editor->Grid().CheckSnapX(m.X), editor->Grid().CheckSnapY(m.Y));

    // Example with gx = 20 and no snapping: s (80, 50) leaves right and d (220, 150) is entered
    // from the left. That gives s1 (100, 50), d1 (200, 150) and m.X = 150. TRoute merges s1 into
    // (150, 50), adds (150, 150) and d1, and TrimTowards removes d1 again, which leaves two
    // corners.
    TRoute route(FExtraPoints.get(), s);
    route.Append(s1);
    route.Append(p1);
    // One corner, vertical part first; the next case takes the horizontal part first. The last two
    // need two corners, with the crossing part at m.X or at m.Y.
    if (is(ahLeft, ahLeft) || is(ahBottom, ahLeft) || is(ahBottom, ahBottom) || is(ahLeft, ahBottom)) {
        route.Append(TPoint(p1.X, p2.Y));
    } else if (is(ahRight, ahTop) || is(ahTop, ahTop) || is(ahRight, ahRight) || is(ahTop, ahRight)) {
        route.Append(TPoint(p2.X, p1.Y));
    } else if (is(ahTop, ahLeft) || is(ahRight, ahLeft) || is(ahTop, ahBottom) || is(ahRight, ahBottom)) {
        route.Append(TPoint(m.X, p1.Y));
        route.Append(TPoint(m.X, p2.Y));
    } else if (is(ahBottom, ahTop) || is(ahLeft, ahTop) || is(ahLeft, ahRight) || is(ahBottom, ahRight)) {
        route.Append(TPoint(p1.X, m.Y));
        route.Append(TPoint(p2.X, m.Y));
    }
    route.Append(p2);
    route.Append(d1);
    route.TrimTowards(d);
    States &= ~cstNeedRecalc;
}
