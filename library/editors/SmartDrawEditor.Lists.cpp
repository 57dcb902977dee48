/*
 * Keeps the shapes of a diagram in drawing order, with each shape holding the connectors that
 * start at it, and runs the operations that touch several shapes at once: selection, moving,
 * resizing, z-order and streaming. The position in the list is the z-order, with index 0 at the
 * bottom. Moving and resizing first change the shapes, then mark connectors with cstNeedRecalc,
 * and last let RecalcConnectors renew the marked routes. An editor is optional: without one the
 * same operations work on the data, but nothing is redrawn and no selection handler is asked. In
 * the stream the shapes come first and the connectors follow, their ends written as shape indexes.
 */
#include "SmartDrawEditor.h"

#include "SmartDrawEditor_p.h"
#include "SmartStreams.h"

#include "rtl/Classes.h"

#include <QHash>

using namespace SmartStreams;

// --- TConnectorList -------------------------------------------------------

TConnectorList::TConnectorList(TShapeList *shapeList) : FShapeList(shapeList) {}

TConnectorList::~TConnectorList() = default;

void TConnectorList::SetShapeList(TShapeList *list)
{
    // The pointer is handed on to the connectors already held, so that list and connectors refer
    // to the same shape list.
    FShapeList = list;
    for (int i = 0; i < Count(); ++i)
        Connectors(i)->SetShapeList(list);
}

TConnector *TConnectorList::Add(std::unique_ptr<TConnector> connector)
{
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // list owns the connector; the caller just gets a view of it.
    TConnector *result = connector.get();
    FList.Add(std::move(connector));
    return result;
}

std::unique_ptr<TConnector> TConnectorList::Extract(TConnector *connector)
{
    const int index = IndexOf(connector);
    // A connector that is not in this list gives nullptr and changes nothing. Otherwise ownership
    // passes to the caller. The cast down holds because Add takes connectors and LoadFromStream
    // checks the element type.
    if (index < 0)
        return nullptr;
    return std::unique_ptr<TConnector>(static_cast<TConnector *>(FList.Extract(index).release()));
}

void TConnectorList::ClearStates(TConnectorState state)
{
    for (int i = 0; i < Count(); ++i)
        Connectors(i)->States &= ~state;
}

void TConnectorList::EnableExtraHandles(bool allow)
{
    for (int i = 0; i < Count(); ++i)
        Connectors(i)->EnableExtraHandles = allow;
}

void TConnectorList::SelectAll()
{
    for (int i = 0; i < Count(); ++i)
        Connectors(i)->Selected = true;
}

void TConnectorList::UnselectAll()
{
    for (int i = 0; i < Count(); ++i)
        Connectors(i)->Selected = false;
}

int TConnectorList::SelectedConnectorCount() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        n += Connectors(i)->Selected ? 1 : 0;
    return n;
}

void TConnectorList::Validate(ISmartValidationSummary *summary)
{
    for (int i = 0; i < Count(); ++i)
        Connectors(i)->Validate(summary);
}

void TConnectorList::SaveToStream(TStream *stream)
{
    // The ends of the connectors are not part of this block. TShapeList::SaveToStream writes them
    // directly behind it, since shape indexes are known only there.
    WriteSubStreamVersion(stream, 0);
    FList.SaveToStream(stream);
}

void TConnectorList::LoadFromStream(TStream *stream)
{
    ReadSubStreamVersion(stream, 0);
    // Reading and checking happen on a local list, so an exception leaves FList as it was. After
    // the swap the former connectors are destroyed together with the local list, and the new ones
    // still need their pointer to the shape list.
    TStreamObjectList read;
    read.LoadFromStream(stream);
    read.CheckElements<TConnector>();
    FList.Swap(read);
    SetShapeList(FShapeList);
}

// --- TShapeList -----------------------------------------------------------

TShapeList::TShapeList(TCustomDrawEditor *digramEditor) : FDiagramEditor(digramEditor) {}

TShapeList::~TShapeList()
{
    // Connectors of one shape point at others: the shapes go in one piece,
    // with nobody drawing in between.
    FList.Clear();
}

void TShapeList::Redraw() const
{
    if (FDiagramEditor)
        FDiagramEditor->Invalidate();
}

bool TShapeList::OfferSelection(TShape *shape, bool selected) const
{
    // Callers apply the returned value and not their own wish. Without an editor or a handler the
    // wish comes back unchanged.
    if (FDiagramEditor && FDiagramEditor->OnCanShapeSelect)
        FDiagramEditor->OnCanShapeSelect(shape, selected);
    return selected;
}

int TShapeList::Add(std::unique_ptr<TShape> shape)
{
    TShape *added = shape.get();
    // Both back pointers are set before the shape enters the list, so the selection handler below
    // already sees a shape that can reach its editor. Without an editor the shape keeps the
    // selection state it came with.
    added->SetShapeList(this);
    added->Connectors()->SetShapeList(this);
    const int index = FList.Add(std::move(shape));
    if (FDiagramEditor) {
        added->SetSelected(OfferSelection(added, false));
        Redraw();
    }
    return index;
}

void TShapeList::Delete(int index)
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    TShape *shape = Shapes(index);
    // Connectors of other shapes that end at this one have to go first, or their Destination()
    // would point at a destroyed shape. The shape's own connectors need no step here, as they are
    // destroyed with it.
    for (int i = 0; i < Count(); ++i) {
        TShape *other = Shapes(i);
        if (other == shape)
            continue;
        // Counting down keeps the remaining indexes valid. If connectors 1 and 2 both ended here,
        // counting up would delete 1, move 2 into its place and then skip it.
        for (int c = other->Connectors()->Count() - 1; c >= 0; --c)
            if (other->Connectors()->Connectors(c)->Destination() == shape)
                other->Connectors()->Delete(c);
    }
    // This has to happen while the shape still exists; FList.Delete destroys it.
    if (FDiagramEditor)
        FDiagramEditor->ClearHoverShape(shape);
    FList.Delete(index);
}

void TShapeList::Clear()
{
    if (FDiagramEditor)
        FDiagramEditor->ClearHoverShape(nullptr);
    FList.Clear();
}

void TShapeList::Assign(TShapeList &source)
{
    if (&source == this)
        return;
    // The copy goes through a stream, so it consists of new objects whose connectors point at the
    // copied shapes and not at those of the source. What SaveToStream does not write is not
    // copied. The position is set back because writing leaves it at the end.
    TMemoryStream stream;
    source.SaveToStream(&stream);
    stream.SetPosition(0);
    LoadFromStream(&stream);
}

void TShapeList::ForEachConnector(const std::function<void(TConnector *)> &f) const
{
    // A connector is held by one list, that of its source, so it is visited once. The callback
    // must not remove connectors: the next one would move into the freed index and be skipped.
    for (int i = 0; i < Count(); ++i) {
        TConnectorList *connectors = Shapes(i)->Connectors();
        for (int c = 0; c < connectors->Count(); ++c)
            f(connectors->Connectors(c));
    }
}

// --- selection ------------------------------------------------------------

void TShapeList::SelectAll()
{
    for (int i = 0; i < Count(); ++i) {
        TShape *shape = Shapes(i);
        // Shapes with shoNoSelect keep the state they have, and the handler is not asked about
        // them. Connectors are left alone.
        if (!shape->HasOption(shoNoSelect))
            shape->SetSelected(OfferSelection(shape, true));
    }
}

bool TShapeList::UnselectAll()
{
    // The result is true if something was selected before and no shape is selected now. One
    // selected connector and no shape gives true; a shape that the handler keeps selected gives
    // false. Connectors are unselected without asking.
    const bool before = IsSelected();
    for (int i = 0; i < Count(); ++i) {
        TShape *shape = Shapes(i);
        shape->SetSelected(OfferSelection(shape, false));
        shape->Connectors()->UnselectAll();
    }
    return before && SelectedShapeCount() == 0;
}

TShape *TShapeList::SelectedShape() const
{
    TShape *found = nullptr;
    for (int i = 0; i < Count(); ++i) {
        if (!Shapes(i)->Selected())
            continue;
        // A second selected shape ends the search with nullptr, so a result means that exactly one
        // shape is selected.
        if (found)
            return nullptr;
        found = Shapes(i);
    }
    return found;
}

void TShapeList::SetSelectedShape(TShape *value)
{
    // Nothing is changed if value is already the single selected shape. Otherwise value alone
    // becomes selected, and nullptr unselects all shapes. OnCanShapeSelect is not asked here, and
    // selected connectors stay selected.
    if (!(value && value->Selected() && SelectedShapeCount() == 1))
        for (int i = 0; i < Count(); ++i)
            Shapes(i)->SetSelected(Shapes(i) == value);
    Redraw();
}

int TShapeList::SelectedShapeCount() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        n += Shapes(i)->Selected() ? 1 : 0;
    return n;
}

int TShapeList::SelectedConnectorCount() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        n += Shapes(i)->Connectors()->SelectedConnectorCount();
    return n;
}

TConnector *TShapeList::SelectedConnector() const
{
    // With several selected connectors the first one in z-order of the shapes is returned. Callers
    // that need a single one have to ask IsUniqueConnectorSelected as well.
    for (int i = 0; i < Count(); ++i) {
        TConnectorList *connectors = Shapes(i)->Connectors();
        for (int c = 0; c < connectors->Count(); ++c)
            if (connectors->Connectors(c)->Selected)
                return connectors->Connectors(c);
    }
    return nullptr;
}

bool TShapeList::IsSelected() const { return SelectedShapeCount() > 0 || SelectedConnectorCount() > 0; }

bool TShapeList::IsTextEditing() const
{
    for (int i = 0; i < Count(); ++i)
        if (Shapes(i)->IsTextEditing())
            return true;
    return false;
}

bool TShapeList::IsUniqueShapeSelected(bool ignoreSelectedConnector) const
{
    return SelectedShapeCount() == 1 && (ignoreSelectedConnector || SelectedConnectorCount() == 0);
}

bool TShapeList::IsUniqueConnectorSelected(bool ignoreSelectedShapes) const
{
    return SelectedConnectorCount() == 1 && (ignoreSelectedShapes || SelectedShapeCount() == 0);
}

TRect TShapeList::SelectedShapeRect() const
{
    // Without this exit the start values of the search below would come back as if they were a
    // rectangle.
    if (SelectedShapeCount() == 0)
        return TRect();
    // Left and Top start at the highest int, so the first shape replaces them; Right and Bottom
    // grow from 0. One shape at (10, 20) with size 30 x 40 gives 10, 20, 40, 60.
    TRect r(2147483647, 2147483647, 0, 0);
    const auto widen = [&r](int x, int y, int right, int bottom) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, right);
        r.Bottom = std::max(r.Bottom, bottom);
    };
    for (int i = 0; i < Count(); ++i) {
        const TShape *shape = Shapes(i);
        if (shape->Selected())
            widen(shape->X(), shape->Y(), shape->X() + shape->Width(), shape->Y() + shape->Height());
    }
    ForEachConnector([&widen](TConnector *connector) {
        // Extra points count only if both ends of the connector are selected, as these are the
        // routes that travel with the selection.
        if (!connector->Source() || !connector->Destination() || !connector->Source()->Selected() ||
            !connector->Destination()->Selected())
            return;
        for (int p = 0; p < connector->ExtraPoints()->Count(); ++p) {
            const TConnectorPoint *point = connector->ExtraPoints()->ConnectorPoints(p);
            widen(point->X, point->Y, point->X, point->Y);
        }
    });
    return r;
}

// --- bounds and routes ----------------------------------------------------

void TShapeList::StoreBounds()
{
    // This sets the reference for BoundsChanged, RestoreBounds, Inflate and
    // RecalcConnectorsByChangedBounds. It has to run before a change, since a later call would
    // take the changed bounds as the reference.
    for (int i = 0; i < Count(); ++i)
        Shapes(i)->StoreBounds();
}

void TShapeList::RestoreBounds()
{
    for (int i = 0; i < Count(); ++i)
        Shapes(i)->RestoreBounds();
}

bool TShapeList::BoundsChanged() const
{
    for (int i = 0; i < Count(); ++i)
        if (Shapes(i)->BoundsChanged())
            return true;
    return false;
}

namespace {

bool EndSelected(const TShape *shape) { return shape && shape->Selected(); }

} // namespace

void TShapeList::Move(int dx, int dy)
{
    for (int i = 0; i < Count(); ++i) {
        TShape *shape = Shapes(i);
        if (shape->Selected() && !shape->HasOption(shoNoMove))
            shape->Move(dx, dy);
    }
    ForEachConnector([dx, dy](TConnector *connector) {
        const bool source = EndSelected(connector->Source());
        const bool destination = EndSelected(connector->Destination());
        // With one selected end the distance between the ends changes, so the route is marked to
        // be calculated anew. With both ends selected and movable the route is shifted as a whole
        // and keeps its form. With no selected end it is not touched.
        if (source != destination)
            connector->States |= cstNeedRecalc;
        else if (source && !connector->Source()->HasOption(shoNoMove) &&
                 !connector->Destination()->HasOption(shoNoMove))
            connector->Move(dx, dy);
    });
    // Only marked connectors are recalculated; the shifted ones above would otherwise lose the
    // points they just got.
    RecalcConnectors(true);
}

void TShapeList::Inflate(int dx, int dy, bool centered)
{
    for (int i = 0; i < Count(); ++i) {
        TShape *shape = Shapes(i);
        if (shape->Selected() && !shape->HasOption(shoNoResize))
            shape->Inflate(dx, dy, centered);
    }
    ForEachConnector([](TConnector *connector) {
        TShape *source = connector->Source();
        TShape *destination = connector->Destination();
        if (!EndSelected(source) && !EndSelected(destination))
            return;
        // The comparison is with the bounds of the last StoreBounds, not with those before this
        // call. A shape that its minimum size holds at the stored bounds therefore marks nothing.
        if ((source && source->BoundsChanged()) || (destination && destination->BoundsChanged()))
            connector->States |= cstNeedRecalc;
    });
    RecalcConnectors(true);
}

void TShapeList::RecalcConnectors(bool onlyNeeded)
{
    ForEachConnector([onlyNeeded](TConnector *connector) {
        // With onlyNeeded false each route is recalculated, whatever its flag says.
        // TShape::StoreBounds takes the flag away from the shape's connectors.
        if (!onlyNeeded || (connector->States & cstNeedRecalc))
            connector->RecalcPoints();
    });
}

bool TShapeList::RecalcConnectorsByChangedBounds()
{
    // Connectors are only marked here; the caller has to follow with RecalcConnectors(true). The
    // result tells whether there is anything to do.
    bool marked = false;
    for (int i = 0; i < Count(); ++i) {
        TShape *shape = Shapes(i);
        if (!shape->BoundsChanged())
            continue;
        TConnectorList *own = shape->Connectors();
        for (int c = 0; c < own->Count(); ++c) {
            own->Connectors(c)->States |= cstNeedRecalc;
            marked = true;
        }
        for (int j = 0; j < Count(); ++j) {
            TShape *other = Shapes(j);
            // Other shapes with changed bounds are skipped, because all their own connectors are
            // marked when their turn comes in the outer loop. What remains are connectors that
            // lead from an unchanged shape to this one.
            if (other == shape || other->BoundsChanged())
                continue;
            TConnectorList *connectors = other->Connectors();
            for (int c = 0; c < connectors->Count(); ++c)
                if (connectors->Connectors(c)->Destination() == shape) {
                    connectors->Connectors(c)->States |= cstNeedRecalc;
                    marked = true;
                }
        }
    }
    return marked;
}

void TShapeList::ClearState(TShapeState state)
{
    for (int i = 0; i < Count(); ++i) {
        TShape *shape = Shapes(i);
        shape->States &= ~state;
        // The selected anchor is meaningful only while anchors are shown, so it goes with that
        // state. The test is for equality: a combination of states does not reset it.
        if (state == shsShowAnchors)
            shape->SelectedAnchor = ahNone;
    }
}

void TShapeList::EnableExtraHandles(bool allow)
{
    for (int i = 0; i < Count(); ++i)
        Shapes(i)->Connectors()->EnableExtraHandles(allow);
}

// --- z-order --------------------------------------------------------------

bool TShapeList::TopZOrder()
{
    bool moved = false;
    // Walking down and moving each selected shape behind the ones already
    // moved keeps their order.
    int end = Count() - 1;
    // With A, B, C, D and A and C selected, C moves to the end (A, B, D, C) and A directly before
    // it (B, D, A, C). A move changes only positions from i upwards, so the indexes still to be
    // visited stay valid.
    for (int i = Count() - 1; i >= 0; --i) {
        if (!Shapes(i)->Selected())
            continue;
        // A selected shape that is already in place is not moved, so a call without effect returns
        // false and does not redraw.
        if (i != end) {
            FList.Move(i, end);
            moved = true;
        }
        --end;
    }
    if (moved)
        Redraw();
    return moved;
}

bool TShapeList::BottomZOrder()
{
    bool moved = false;
    int start = 0;
    // This mirrors TopZOrder: with B and D selected in A, B, C, D the first step gives B, A, C, D
    // and the second B, D, A, C.
    for (int i = 0; i < Count(); ++i) {
        if (!Shapes(i)->Selected())
            continue;
        if (i != start) {
            FList.Move(i, start);
            moved = true;
        }
        ++start;
    }
    if (moved)
        Redraw();
    return moved;
}

bool TShapeList::IncZOrder()
{
    bool moved = false;
    // The loop starts below the topmost shape, which has nothing to change places with. It runs
    // downwards so that a raised shape lands on an index already visited. With A selected in A, B,
    // C the result is B, A, C; running upwards would carry A to the top in one call.
    for (int i = Count() - 2; i >= 0; --i)
        if (Shapes(i)->Selected()) {
            FList.Exchange(i, i + 1);
            moved = true;
        }
    if (moved)
        Redraw();
    return moved;
}

bool TShapeList::DecZOrder()
{
    bool moved = false;
    // The direction is the reverse of IncZOrder for the same reason: a lowered shape must not be
    // met again in the same pass.
    for (int i = 1; i < Count(); ++i)
        if (Shapes(i)->Selected()) {
            FList.Exchange(i, i - 1);
            moved = true;
        }
    if (moved)
        Redraw();
    return moved;
}

void TShapeList::MakeSelectionVisible(bool /*showComplete*/)
{
    if (!FDiagramEditor || !IsSelected())
        return;
    const TRect r = SelectedShapeRect();
    const int left = FDiagramEditor->TransformW(r.Left);
    const int top = FDiagramEditor->TransformH(r.Top);
    const int right = FDiagramEditor->TransformW(r.Right);
    const int bottom = FDiagramEditor->TransformH(r.Bottom);
    TCustomScrollBar *horz = FDiagramEditor->HorzScrollBar();
    TCustomScrollBar *vert = FDiagramEditor->VertScrollBar();
    // The near edge is checked first and the far edge against the position this may have set. If
    // the selection is wider than the window, the far edge wins. With a client width of 400,
    // position 0 and a right edge at 650, the position becomes 250.
    if (left < horz->Position())
        horz->SetPosition(left);
    if (FDiagramEditor->ClientWidth() + horz->Position() < right)
        horz->SetPosition(std::max(0, right - FDiagramEditor->ClientWidth()));
    if (top < vert->Position())
        vert->SetPosition(top);
    if (FDiagramEditor->ClientHeight() + vert->Position() < bottom)
        vert->SetPosition(std::max(0, bottom - FDiagramEditor->ClientHeight()));
}

void TShapeList::Validate(ISmartValidationSummary *summary)
{
    for (int i = 0; i < Count(); ++i)
        Shapes(i)->Validate(summary);
}

// --- the diagram stream ---------------------------------------------------

void TShapeList::SaveToStream(TStream *stream)
{
    WriteSubStreamVersion(stream, 0);
    FList.SaveToStream(stream);
    // The table turns pointers into indexes without searching the list for each end. An end that
    // is not in this list is written as -1.
    QHash<const TShape *, int> indexes;
    indexes.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        indexes.insert(Shapes(i), i);
    // The connectors follow after all shapes, because an end may be a shape further back in the
    // list. On loading all shapes then exist before the first index is looked up.
    for (int i = 0; i < Count(); ++i) {
        TConnectorList *connectors = Shapes(i)->Connectors();
        connectors->SaveToStream(stream);
        for (int c = 0; c < connectors->Count(); ++c) {
            const TConnector *connector = connectors->Connectors(c);
            SmartStreams::SaveToStream(stream, qint32(indexes.value(connector->Source(), -1)));
            SmartStreams::SaveToStream(stream, qint32(indexes.value(connector->Destination(), -1)));
        }
    }
}

void TShapeList::LoadFromStream(TStream *stream)
{
    ReadSubStreamVersion(stream, 0);
    // Everything is read aside first, so that a damaged stream leaves the
    // diagram as it was.
    TStreamObjectList read;
    read.LoadFromStream(stream);
    read.CheckElements<TShape>();
    const int count = read.Count();
    const auto shapeAt = [&read](int i) { return static_cast<TShape *>(read.Items(i)); };
    // The pointers must be set before the connectors are read, because
    // TConnectorList::LoadFromStream passes its own shape list on to the connectors it has loaded.
    for (int i = 0; i < count; ++i) {
        TShape *shape = shapeAt(i);
        shape->SetShapeList(this);
        shape->Connectors()->SetShapeList(this);
    }
    for (int i = 0; i < count; ++i) {
        TConnectorList *connectors = shapeAt(i)->Connectors();
        connectors->LoadFromStream(stream);
        for (int c = 0; c < connectors->Count(); ++c) {
            // Source and destination come in the order in which SaveToStream wrote them, one pair
            // for each connector of the list just read.
            const qint32 source = LoadValue<qint32>(stream);
            const qint32 destination = LoadValue<qint32>(stream);
            // A connector lives in the list of its source, and both of its
            // ends are shapes of this diagram.
            if (source != i)
                DrawEditorDetail::RaiseBadValue(source);
            if (destination < 0 || destination >= count)
                DrawEditorDetail::RaiseBadValue(destination);
            // The ends point at shapes still held by the local list. They stay valid, as the swap
            // below exchanges the lists and not the shapes.
            connectors->Connectors(c)->SetEnds(shapeAt(i), shapeAt(destination));
        }
    }
    // After the swap the former shapes belong to the local list and are destroyed at the end of
    // this method, so the editor has to let go of its hover shape first.
    if (FDiagramEditor)
        FDiagramEditor->ClearHoverShape(nullptr);
    FList.Swap(read);
    Redraw();
}
