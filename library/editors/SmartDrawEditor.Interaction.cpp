/*
 * Turns mouse and key input into selecting, moving, resizing, connecting and text editing of
 * diagram shapes. The Qt event handlers hand client points to MouseDown, MouseMove and MouseUp,
 * where FEditorMode and FActionState together decide what a gesture means. A press records its
 * reference points in FMovingAnchor, FMovingOffset and FMovingLastPos, moves work from them, and
 * the release finishes the gesture and reports the result. While one end of a connector is being
 * re-attached, FConnectingTempConnector owns that connector until it is replaced or put back.
 * KeyDown can start the same connecting gesture, or changes shapes in single grid steps.
 */
#include "SmartDrawEditor.h"

#include "SmartDrawEditor_p.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

using namespace DrawEditorDetail;

namespace {

// Opposite handles share a cursor because they stretch along the same axis: NE and SW lie on the
// rising diagonal, SE and NW on the falling one.
Qt::CursorShape GetShapeHandleCursor(TShapeHandle handle)
{
    switch (handle) {
    case shN:
    case shS: return Qt::SizeVerCursor;
    case shNE:
    case shSW: return Qt::SizeBDiagCursor;
    case shE:
    case shW: return Qt::SizeHorCursor;
    case shSE:
    case shNW: return Qt::SizeFDiagCursor;
    case shNone: break;
    }
    return Qt::ArrowCursor;
}

// The cursor shows the direction of the drag, not of the line: a horizontal segment can only be
// shifted up and down, so it gets the vertical arrows.
Qt::CursorShape GetConnectorHandleCursor(THandleType type)
{
    switch (type) {
    case htHorizontal: return Qt::SizeVerCursor;
    case htVertical: return Qt::SizeHorCursor;
    case htBoth: return Qt::SizeAllCursor;
    }
    return Qt::ArrowCursor;
}

// Rounds down instead of cutting towards zero, so a position just outside the viewport stays
// outside: -0.5 becomes -1, where a plain int conversion would give 0.
TPoint ClientPoint(const QPointF &p) { return TPoint(int(std::floor(p.x())), int(std::floor(p.y()))); }

} // namespace

// --- modes, capture, events -----------------------------------------------

void TCustomDrawEditor::DoStartCapturing() { ++FCapturing; }

// Captures are counted, so each DoStartCapturing needs one call here, while all = true drops every
// level at once. A call with no capture running does nothing, which lets gestures that never
// captured share the same closing code. The cursor is reset even when outer captures remain.
void TCustomDrawEditor::DoEndCapturing(bool all)
{
    if (FCapturing == 0)
        return;
    FCapturing = all ? 0 : FCapturing - 1;
    SetCursorShape(Qt::ArrowCursor);
}

// Raises OnSelectionChanged only if something really was selected, and returns that fact so
// callers can skip a needless repaint.
bool TCustomDrawEditor::UnselectAllNotify()
{
    const bool changed = FShapes->UnselectAll();
    if (changed && OnSelectionChanged)
        OnSelectionChanged(this);
    return changed;
}

// Extra handles are for editing one connector by itself: a selected shape or a second selected
// connector turns them off. Call this after a change of the connector selection, since MouseDown
// ignores connectors whose EnableExtraHandles is off.
void TCustomDrawEditor::UpdateExtraHandles()
{
    FShapes->EnableExtraHandles(FShapes->SelectedConnectorCount() <= 1 && FShapes->SelectedShapeCount() == 0);
}

// The pointer is emptied first, so the handler starts with no connector and whatever it leaves
// there is taken as its choice. If it leaves nothing, a TAutoConnector is made. The shape list is
// set in both cases, so a handler need not do it.
void TCustomDrawEditor::DoConnectorCreate(std::unique_ptr<TConnector> &connector)
{
    connector.reset();
    if (OnConnectorCreated)
        OnConnectorCreated(connector);
    if (!connector)
        connector = std::make_unique<TAutoConnector>(FShapes.get());
    connector->SetShapeList(FShapes.get());
}

// Starts a connection without a mouse press, as for the Ctrl+digit keys. It sets up the same
// fields as a press on an anchor does in MouseDown; the gesture then ends in MouseUp or with
// Escape.
void TCustomDrawEditor::StartConnection(TShape *srcShape, TAnchorHandle srcAnchor)
{
    if (!srcShape)
        return;
    DoSetEditorMode(emConnecting, true);
    // (-1, -1) marks FMovingMouse as unset; MouseMove tests for exactly this value.
    FMovingMouse = TPoint(-1, -1);
    FMovingOffset = FMovingAnchor = FMovingLastPos = srcShape->GetAnchorPoint(srcAnchor);
    FConnectingSourceShape = srcShape;
    FConnectingSourceAnchor = srcAnchor;
    FConnectingViceVersa = false;
    FConnectingOldText.clear();
    DoStartCapturing();
    SetCursorShape(Qt::ArrowCursor);
    FActionState = msSelectingTarget;
    // A made-up move at the present cursor position highlights a target at once, without waiting
    // for the user to move. It has to come after the mode, source and action state are set,
    // because MouseMove chooses its branch by them.
    MouseMove(Qt::NoModifier, ClientPoint(viewport()->mapFromGlobal(QCursor::pos())));
    Invalidate();
}

// Tells whether the duplicate rule lets the moving end land on target. Example: when the source
// end of a connector into A is dragged to B, fixed is A and FConnectingViceVersa is true, so the
// test is whether B is already connected to A.
bool TCustomDrawEditor::CanConnect(TShape *fixed, TShape *target) const
{
    // Duplicates are counted in the connection's direction: from the fixed
    // end to the target, or back when the moving end is the source.
    TShape *source = FConnectingViceVersa ? target : fixed;
    TShape *destination = FConnectingViceVersa ? fixed : target;
    // This is the destination in either direction, so shoNoLinkDuplicates is read from the shape
    // the connector would lead into.
    TShape *end = FConnectingViceVersa ? fixed : target;
    return !(end->HasOption(shoNoLinkDuplicates) && source->IsConnected(destination));
}

// Gives the connector held during a re-attachment back to the list of its source shape, which owns
// it again afterwards, and selects it. Without a held connector nothing happens; one that has lost
// its source has no list to return to and is destroyed.
void TCustomDrawEditor::RestoreHeldConnector(bool atOldPlace)
{
    if (!FConnectingTempConnector)
        return;
    TShape *source = FConnectingTempConnector->Source();
    if (!source) {
        FConnectingTempConnector.reset();
        return;
    }
    TConnector *held = source->Connectors()->Add(std::move(FConnectingTempConnector));
    held->Selected = true;
    if (atOldPlace) {
        TConnectorList *list = source->Connectors();
        // The connector was added at the end, so it is moved from the last index to the one it had
        // when it was taken out. The list may have become shorter meanwhile, hence the clamp:
        // index 5 in a list of 3 becomes 2.
        list->Move(list->Count() - 1, std::clamp(FConnectingTempIndex, 0, list->Count() - 1));
    }
}

// --- mouse ----------------------------------------------------------------

void TCustomDrawEditor::mousePressEvent(QMouseEvent *event)
{
    MouseDown(event->button(), event->modifiers(), ClientPoint(event->position()));
}

void TCustomDrawEditor::mouseMoveEvent(QMouseEvent *event)
{
    MouseMove(event->modifiers(), ClientPoint(event->position()));
}

void TCustomDrawEditor::mouseReleaseEvent(QMouseEvent *event)
{
    MouseUp(event->modifiers(), ClientPoint(event->position()));
}

void TCustomDrawEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Set before the handler runs, so that OnDblClick already sees the double-click state.
    FActionState = msDoubleClick;
    DoEndCapturing(false);
    SetCursorShape(Qt::ArrowCursor);
    if (OnDblClick)
        OnDblClick(this);
    // Set again because the handler may have changed the state. MouseDown looks for this value,
    // clears it and returns; with another value it would treat the second press as the start of a
    // new gesture.
    FActionState = msDoubleClick;
    // The press that belongs to the double click only ends it.
    MouseDown(event->button(), event->modifiers(), ClientPoint(event->position()));
}

// Finds what was pressed in a fixed order, and the first match wins: an end of the single selected
// connector, its extra handles, resize handles, connector lines, then shapes. Shape loops run from
// the last index down, so among overlapping shapes the later one is taken. In connecting mode with
// no connection running, only highlighted anchors count after the connector checks.
void TCustomDrawEditor::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers shift, const TPoint &client)
{
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    if (FActionState == msDoubleClick) {
        FActionState = msNothing;
        return;
    }
    const TPoint p = PointToRealPoint(client);
    const int px = p.X;
    const int py = p.Y;
    const bool withShift = shift & Qt::ShiftModifier;

    if ((FEditorMode == emEditing || FEditorMode == emConnecting) && FShapes->SelectedConnectorCount() == 1) {
        TConnector *c = FShapes->SelectedConnector();
        // With a connection already running, this press must not grab an end of the selected
        // connector, as that would overwrite the fields of the running connection.
        const bool connecting = FActionState == msSelectingTarget;
        const bool onSource =
            c->Source() && c->Source()->HasAnchorHandlePoint(px, py, false) == c->SourceHandle() && !connecting;
        const bool onDestination = !onSource && c->Destination() &&
            c->Destination()->HasAnchorHandlePoint(px, py, false) == c->DestinationHandle() && !connecting;
        if (onSource || onDestination) {
            DoSetEditorMode(emConnecting, true);
            FActionState = msSelectingTarget;
            // The end that was not grabbed stays fixed and plays the source during the gesture. If
            // the source end of A to B is grabbed, B becomes FConnectingSourceShape and
            // FConnectingViceVersa records that the finished connector must still lead into B.
            TShape *fixed = onSource ? c->Destination() : c->Source();
            FConnectingSourceShape = fixed;
            FConnectingSourceAnchor = onSource ? c->DestinationHandle() : c->SourceHandle();
            // Text and line style are saved because a successful drop makes a new connector, to
            // which MouseUp copies them.
            FConnectingOldText = c->Text;
            FConnectingOldStyle = c->LineStyle;
            FConnectingViceVersa = onSource;
            FMovingMouse = TPoint(-1, -1);
            FMovingOffset = FMovingAnchor = FMovingLastPos = fixed->GetAnchorPoint(FConnectingSourceAnchor);
            // Grabbing the source end reports the removal right away, and FConnectingTempDeleted
            // remembers this so that Escape can answer it with ckInserted. Grabbing the
            // destination end reports nothing yet.
            if (onSource && OnConnectorChanged)
                OnConnectorChanged(c, ckDeleted);
            FConnectingTempConnector.reset();
            // The index has to be read before Extract takes the connector out of the list; Escape
            // uses it to restore the old order.
            FConnectingTempIndex = c->Source()->Connectors()->IndexOf(c);
            FConnectingTempDeleted = onSource;
            // Extract passes ownership to the editor, so from here on the source shape no longer
            // holds the connector.
            FConnectingTempConnector = c->Source()->Connectors()->Extract(c);
            MouseMove(shift, client);
            return;
        }
        for (int i = FShapes->Count() - 1; i >= 0; --i) {
            TConnectorList *connectors = FShapes->Shapes(i)->Connectors();
            for (int k = 0; k < connectors->Count(); ++k) {
                TConnector *connector = connectors->Connectors(k);
                if (!connector->Selected || !connector->EnableExtraHandles)
                    continue;
                const int handle = connector->HasHandlePoint(px, py);
                if (handle < 0)
                    continue;
                FActionState = msUpdatingConnector;
                FSizingConnectorHandle = handle;
                FMovingMouse = TPoint(-1, -1);
                // Anchor and offset differ by the few pixels between the handle's own point and
                // the spot pressed; MouseMove uses both to keep that distance during the drag.
                FMovingOffset = p;
                FMovingAnchor = FMovingLastPos = connector->GetHandlePoint(handle);
                FShapes->StoreBounds();
                DoStartCapturing();
                SetCursorShape(GetConnectorHandleCursor(connector->GetHandleType(handle)));
                return;
            }
        }
    }

    // Also entered in connecting mode while a target is being chosen. Then the editing parts are
    // skipped, the default case below clears the selection, and the connection itself is completed
    // by the release.
    if (FEditorMode != emConnecting || FActionState == msSelectingTarget) {
        if (FEditorMode == emEditing) {
            for (int i = FShapes->Count() - 1; i >= 0; --i) {
                TShape *shape = FShapes->Shapes(i);
                if (!shape->Selected())
                    continue;
                const TShapeHandle handle = shape->HasShapeHandlePoint(px, py);
                if (handle == shNone)
                    continue;
                FActionState = msResizing;
                FSizingShapeHandle = handle;
                FMovingMouse = TPoint(-1, -1);
                FMovingOffset = p;
                FMovingAnchor = FMovingLastPos = shape->GetShapeHandlePoint(handle);
                // The bounds are stored before anything changes, because MouseUp asks
                // BoundsChanged whether the drag had any effect.
                FShapes->StoreBounds();
                DoStartCapturing();
                SetCursorShape(GetShapeHandleCursor(handle));
                return;
            }
        }
        if (FEditorMode == emBrowsing || FEditorMode == emEditing) {
            for (int i = FShapes->Count() - 1; i >= 0; --i) {
                TConnectorList *connectors = FShapes->Shapes(i)->Connectors();
                for (int k = 0; k < connectors->Count(); ++k) {
                    TConnector *connector = connectors->Connectors(k);
                    if (!connector->HasPoint(px, py))
                        continue;
                    // Shift toggles this connector and keeps the rest of the selection. Without
                    // Shift, a connector that is already selected stays as it is, along with
                    // whatever else is selected.
                    if (withShift) {
                        connector->Selected = !connector->Selected;
                    } else if (!connector->Selected) {
                        UnselectAllNotify();
                        connector->Selected = true;
                    }
                    UpdateExtraHandles();
                    Invalidate();
                    return;
                }
            }
        }
        bool hit = false;
        if (FEditorMode == emInsertShapes) {
            // The press that places inserted shapes switches to editing and counts as a hit. The
            // switch below reads FEditorMode again and so starts moving the selected shapes at
            // once.
            DoSetEditorMode(emEditing, true);
            hit = true;
        } else {
            for (int i = FShapes->Count() - 1; i >= 0; --i) {
                TShape *shape = FShapes->Shapes(i);
                if (shape->HasOption(shoNoSelect) || !shape->HasPoint(px, py))
                    continue;
                if (withShift && MultiSelection) {
                    // The handler gets the wanted state and may change it, so the value is applied
                    // only after the call. Shift without MultiSelection falls to the next branch
                    // and replaces the selection.
                    bool selected = !shape->Selected();
                    if (OnCanShapeSelect)
                        OnCanShapeSelect(shape, selected);
                    shape->SetSelected(selected);
                    if (OnSelectionChanged)
                        OnSelectionChanged(this);
                } else if (!shape->Selected()) {
                    UnselectAllNotify();
                    bool selected = true;
                    if (OnCanShapeSelect)
                        OnCanShapeSelect(shape, selected);
                    shape->SetSelected(selected);
                    if (OnSelectionChanged)
                        OnSelectionChanged(this);
                }
                // Read back from the shape, because a refused or just deselected shape is no hit:
                // in editing mode the press then starts a rubber band instead of a move. The loop
                // stops here anyway, so shapes further down are not tried.
                hit = shape->Selected();
                break;
            }
            UpdateExtraHandles();
            Invalidate();
        }
        switch (FEditorMode) {
        case emBrowsing:
            if (!hit && UnselectAllNotify())
                Invalidate();
            break;
        case emEditing:
            if (hit) {
                FActionState = msMoving;
                if (FShapes->SelectedShapeCount() > 0) {
                    // The rectangle around the whole selection is what gets dragged: its top left
                    // corner is the anchor, and its size lets MouseMove keep the far edges on the
                    // page.
                    FMovingRect = FShapes->SelectedShapeRect();
                    FMovingAnchor = FMovingRect.TopLeft();
                }
                FMovingMouse = TPoint(-1, -1);
                FMovingOffset = p;
                FMovingLastPos = FMovingAnchor;
                FShapes->StoreBounds();
                DoStartCapturing();
                SetCursorShape(Qt::SizeAllCursor);
            } else {
                // With Shift held the present selection is kept, and the band drawn from here adds
                // to it.
                if (!withShift && UnselectAllNotify())
                    Invalidate();
                FMovingMouse = TPoint(-1, -1);
                FMovingOffset = FMovingAnchor = FMovingLastPos = p;
                DoStartCapturing();
                DoSetEditorMode(emSelecting, true);
            }
            break;
        default:
            if (UnselectAllNotify())
                Invalidate();
            break;
        }
        return;
    }

    // Connecting, no connection running: a press on a shape's highlighted
    // anchor starts one.
    for (int i = FShapes->Count() - 1; i >= 0; --i) {
        TShape *shape = FShapes->Shapes(i);
        // SelectedAnchor was set by an earlier MouseMove, so only an anchor already highlighted
        // under the mouse can start a connection.
        if (shape->SelectedAnchor == ahNone || shape->HasAnchorHandlePoint(px, py, true) != shape->SelectedAnchor)
            continue;
        FMovingMouse = TPoint(-1, -1);
        FMovingOffset = FMovingAnchor = FMovingLastPos = shape->GetAnchorPoint(shape->SelectedAnchor);
        FConnectingSourceShape = shape;
        FConnectingSourceAnchor = shape->SelectedAnchor;
        FConnectingViceVersa = false;
        FConnectingOldText.clear();
        FConnectingOldStyle = 0;
        DoStartCapturing();
        SetCursorShape(Qt::ArrowCursor);
        FActionState = msSelectingTarget;
        return;
    }
    // A press beside every highlighted anchor leaves connecting mode.
    DoSetEditorMode(emEditing, true);
}

// Scrolls when the mouse is within 25 pixels of an edge or beyond it, by half the depth into that
// margin, so going further out scrolls faster. Examples: Y = 5 gives (5 - 25) / 2 = -10; Y = 390
// in a height of 400 gives (390 + 25 - 400) / 2 = 7.
void TCustomDrawEditor::AutoScroll(const TPoint &client)
{
    constexpr int margin = 25;
    if (client.Y < margin && FVertScrollBar->Position() > 0)
        FVertScrollBar->SetPosition(FVertScrollBar->Position() + (client.Y - margin) / 2);
    else if (client.Y > ClientHeight() - margin)
        FVertScrollBar->SetPosition(FVertScrollBar->Position() + (client.Y + margin - ClientHeight()) / 2);
    if (client.X < margin && FHorzScrollBar->Position() > 0)
        FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + (client.X - margin) / 2);
    else if (client.X > ClientWidth() - margin)
        FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + (client.X + margin - ClientWidth()) / 2);
}

// Advances the running gesture, or updates highlights and cursor when there is none. Target points
// are computed from the press, not from the previous move, so rounding and snapping do not add up.
void TCustomDrawEditor::MouseMove(Qt::KeyboardModifiers shift, const TPoint &client)
{
    const TPoint p = PointToRealPoint(client);
    const int px = p.X;
    const int py = p.Y;
    // q is where the anchor goes if the grip distance is kept; d is the distance from the anchor
    // to the mouse itself. Example: handle at X = 100, pressed at 102, mouse now at 122: q.X = 120
    // and d.X = 22. The sums are done in 64 bits and then limited, so extreme coordinates cannot
    // overflow an int.
    TPoint q(Saturated(qint64(px) + FMovingAnchor.X - FMovingOffset.X),
             Saturated(qint64(py) + FMovingAnchor.Y - FMovingOffset.Y));
    const TPoint d(Saturated(qint64(px) - FMovingAnchor.X), Saturated(qint64(py) - FMovingAnchor.Y));
    q.X = std::max(0, q.X);
    q.Y = std::max(0, q.Y);
    const int maxW = FPageMax->Width();
    const int maxH = FPageMax->Height();
    // A page size of 0 means no limit. When moving, the whole selection must fit, so its size is
    // subtracted: a page 1000 wide and a selection 200 wide allow q.X up to 800. Other gestures
    // only keep the point itself on the page.
    if (FActionState == msMoving) {
        if (maxW != 0)
            q.X = std::min(q.X, maxW - FMovingRect.Width());
        if (maxH != 0)
            q.Y = std::min(q.Y, maxH - FMovingRect.Height());
    } else {
        if (maxW != 0)
            q.X = std::min(q.X, maxW);
        if (maxH != 0)
            q.Y = std::min(q.Y, maxH);
    }
    const TEditorGrid &grid = *FEditorGrid;

    if (FEditorMode == emSelecting) {
        AutoScroll(client);
        Invalidate();
    } else if (FActionState == msResizing) {
        FMovingMouse = TPoint(-1, -1);
        // Nothing is recomputed while the limited point stays the same, for example when the mouse
        // moves on outside the page.
        if (!(q == FMovingLastPos)) {
            const TShapeHandle h = FSizingShapeHandle;
            for (int i = 0; i < FShapes->Count(); ++i) {
                TShape *shape = FShapes->Shapes(i);
                if (!shape->Selected() || shape->HasOption(shoNoResize))
                    continue;
                // Each size is worked out from the bounds in FTempBounds, not from the current
                // ones, since d is the whole distance since the press and would otherwise be
                // applied again with every move.
                const TShapeBounds b = shape->FTempBounds;
                // Left handles move the left edge and keep the right one. With X = 100, width 80
                // and d.X = 15 the new X is 115 and the width 100 + 80 - 115 = 65. The width uses
                // X() as it was really set, so a snapped X still leaves the right edge at 180.
                if (h == shSW || h == shW || h == shNW) {
                    shape->SetX(grid.CheckSnapX(Saturated(qint64(b.X) + d.X)));
                    shape->SetWidth(Saturated(qint64(b.X) + b.Width - shape->X()));
                }
                if (h == shN || h == shNE || h == shNW) {
                    shape->SetY(grid.CheckSnapY(Saturated(qint64(b.Y) + d.Y)));
                    shape->SetHeight(Saturated(qint64(b.Y) + b.Height - shape->Y()));
                }
                // Here the edge is snapped, not the width: with X = 100, width 80 and d.X = 15 the
                // edge is at 195, and if that snaps to 200 the width becomes 100.
                if (h == shNE || h == shE || h == shSE)
                    shape->SetWidth(Saturated(qint64(grid.CheckSnapX(Saturated(qint64(b.X) + b.Width + d.X))) - b.X));
                if (h == shSE || h == shS || h == shSW)
                    shape->SetHeight(Saturated(qint64(grid.CheckSnapY(Saturated(qint64(b.Y) + b.Height + d.Y))) - b.Y));
            }
            // A connector depends on the shapes at both ends, so one selected end is enough to
            // mark it. The marks must be set before RecalcConnectors is called.
            FShapes->ForEachConnector([](TConnector *c) {
                if ((c->Source() && c->Source()->Selected()) || (c->Destination() && c->Destination()->Selected()))
                    c->States |= cstNeedRecalc;
            });
            FShapes->RecalcConnectors(true);
            Invalidate();
        }
    } else if (FActionState == msUpdatingConnector) {
        FMovingMouse = TPoint(-1, -1);
        TConnector *c = FShapes->SelectedConnector();
        // The connector is used only after the count confirms that exactly one is selected, and
        // the handle is checked again against the present number of handles.
        if (!(q == FMovingLastPos) && FShapes->SelectedConnectorCount() == 1 && FSizingConnectorHandle >= 0 &&
            FSizingConnectorHandle < c->GetHandleCount()) {
            // Handle n stands for the segment between extra points n and n + 1, so both points get
            // the same new coordinate and the segment stays straight. Equal X values mean a
            // vertical segment, which moves sideways. Anchor plus d is the mouse position: anchor
            // 40 and mouse 57 give 40 + 17 = 57 before snapping.
            TConnectorPoint *a = c->ExtraPoints()->ConnectorPoints(FSizingConnectorHandle);
            TConnectorPoint *b = c->ExtraPoints()->ConnectorPoints(FSizingConnectorHandle + 1);
            if (a->X == b->X) {
                a->X = b->X = grid.CheckSnapX(Saturated(qint64(FMovingAnchor.X) + d.X));
            } else {
                a->Y = b->Y = grid.CheckSnapY(Saturated(qint64(FMovingAnchor.Y) + d.Y));
            }
            Invalidate();
        }
    } else if (FActionState == msMoving && FShapes->SelectedShapeCount() > 0) {
        // FMovingMouse keeps the first point seen with Shift down and is unset again as soon as
        // Shift is released.
        if (!(shift & Qt::ShiftModifier))
            FMovingMouse = TPoint(-1, -1);
        else if (FMovingMouse == TPoint(-1, -1))
            FMovingMouse = p;
        DoCheckSnapPoint(q);
        if (!(q == FMovingLastPos)) {
            // Move takes a step, not a position, so the step is measured from the last point after
            // snapping. If the last point was 100 and the mouse gives 107, which snaps to 110, the
            // selection moves by 10.
            const int dx = q.X - FMovingLastPos.X;
            const int dy = q.Y - FMovingLastPos.Y;
            AutoScroll(client);
            FShapes->Move(dx, dy);
            Invalidate();
        }
    } else if (FEditorMode == emBrowsing && FActionState == msNothing) {
        Qt::CursorShape cursor = Qt::ArrowCursor;
        for (int i = FShapes->Count() - 1; i >= 0; --i) {
            TShape *shape = FShapes->Shapes(i);
            if (!shape->HasOption(shoNoMove) && shape->HasPoint(px, py)) {
                cursor = Qt::PointingHandCursor;
                break;
            }
        }
        SetCursorShape(cursor);
    } else if (FEditorMode == emEditing && FActionState == msNothing) {
        if (FContextHandles) {
            // The hover continues over the shape's context handles as well as over the shape, so
            // the mouse can travel to a handle without the shape losing its hover state.
            const bool onHover = FHoverShape && FHoverShape->HasState(shsShowContextHandles) &&
                (FHoverShape->HasContextHandlePoint(px, py) != chNone || FHoverShape->HasPoint(px, py));
            if (onHover) {
                TShape *selected = FShapes->SelectedShape();
                if (selected && selected->IsTextEditing())
                    EndTextEditingOf(selected);
                const TContextHandle handle = FHoverShape->HasContextHandlePoint(px, py);
                if (handle != chNone && OnContextHandleSelect)
                    OnContextHandleSelect(FHoverShape, handle);
                FHoverActive = true;
            } else {
                TShape *under = nullptr;
                for (int i = FShapes->Count() - 1; i >= 0 && !under; --i) {
                    TShape *shape = FShapes->Shapes(i);
                    if (!shape->HasOption(shoNoContextHandles) && shape->HasPoint(px, py))
                        under = shape;
                }
                if (under) {
                    // The hover time restarts only on a change of shape; moving about within the
                    // same one lets it run on.
                    if (under != FHoverShape) {
                        FHoverShape = under;
                        FHoverTime = Clock();
                    }
                    FHoverActive = true;
                } else if (FHoverActive) {
                    FHoverActive = false;
                    FHoverTime = Clock();
                }
            }
        }
        // The cursor announces what a press here would grab: with a single selected connector its
        // segments and ends, otherwise resize handles first and shape bodies after them.
        Qt::CursorShape cursor = Qt::ArrowCursor;
        if (FShapes->IsUniqueConnectorSelected(false)) {
            TConnector *c = FShapes->SelectedConnector();
            const int handle = c->HasHandlePoint(px, py);
            if (handle >= 0)
                cursor = GetConnectorHandleCursor(c->GetHandleType(handle));
            else if (c->HasSourceAnchorPoint(px, py) || c->HasDestinationAnchorPoint(px, py))
                cursor = Qt::SizeAllCursor;
        } else {
            bool found = false;
            for (int i = FShapes->Count() - 1; i >= 0 && !found; --i) {
                TShape *shape = FShapes->Shapes(i);
                if (!shape->Selected() || shape->HasOption(shoNoResize))
                    continue;
                const TShapeHandle handle = shape->HasShapeHandlePoint(px, py);
                if (handle != shNone) {
                    cursor = GetShapeHandleCursor(handle);
                    found = true;
                }
            }
            for (int i = FShapes->Count() - 1; i >= 0 && !found; --i) {
                TShape *shape = FShapes->Shapes(i);
                if (!shape->HasOption(shoNoMove) && shape->HasPoint(px, py)) {
                    cursor = shape->Selected() ? Qt::SizeAllCursor : Qt::PointingHandCursor;
                    found = true;
                }
            }
        }
        SetCursorShape(cursor);
    } else if (FEditorMode == emConnecting && (FActionState == msNothing || FActionState == msSelectingTarget)) {
        // Highlights of the previous move are cleared before the shape now under the mouse is
        // looked for.
        FShapes->ClearState(shsShowAnchors);
        for (int i = FShapes->Count() - 1; i >= 0; --i) {
            TShape *shape = FShapes->Shapes(i);
            if (shape == FConnectingSourceShape || shape->HasOption(shoNoLink))
                continue;
            const TAnchorHandle anchor = shape->HasAnchorHandlePoint(px, py, shape->AsRect().Contains(p));
            if (anchor == ahNone)
                continue;
            shape->States |= shsShowAnchors;
            // With no source yet, any linkable anchor is highlighted as a possible start. Once a
            // source exists, the anchor must pass CanConnect and the handler; MouseUp repeats both
            // tests on the drop, so the two places must be kept in step.
            if (!FConnectingSourceShape) {
                shape->SelectedAnchor = anchor;
            } else if (CanConnect(FConnectingSourceShape, shape)) {
                bool allow = true;
                if (OnCanAnchorConnect)
                    OnCanAnchorConnect(FConnectingSourceShape, FConnectingSourceAnchor, shape, anchor, allow);
                if (allow)
                    shape->SelectedAnchor = anchor;
            }
            if (shape->SelectedAnchor != ahNone)
                break;
        }
        if (FConnectingSourceShape) {
            // The source keeps its own anchor highlighted during the whole gesture, but does not
            // show its other anchors.
            FConnectingSourceShape->SelectedAnchor = FConnectingSourceAnchor;
            FConnectingSourceShape->States &= ~shsShowAnchors;
        }
        Invalidate();
    }
    // Stores the point after limits and snapping. The next step in a move is measured from it, so
    // storing the raw mouse point would let the shapes drift away from the mouse.
    FMovingLastPos = q;
}

// Ends the gesture that MouseDown or StartConnection began. The rubber band and the connection are
// handled first and return; the other gestures are told apart by FActionState.
void TCustomDrawEditor::MouseUp(Qt::KeyboardModifiers, const TPoint &client)
{
    const TPoint p = PointToRealPoint(client);
    if (FEditorMode == emSelecting) {
        // The band may be drawn in any direction, so the corners are sorted: from (80, 60) to (20,
        // 90) gives the rectangle 20, 60, 80, 90. Shapes in it are added, and none is deselected.
        const TRect band(std::min(FMovingAnchor.X, p.X), std::min(FMovingAnchor.Y, p.Y), std::max(FMovingAnchor.X, p.X),
                         std::max(FMovingAnchor.Y, p.Y));
        for (int i = 0; i < FShapes->Count(); ++i) {
            TShape *shape = FShapes->Shapes(i);
            if (!shape->HasOption(shoNoSelect) && shape->InRect(band))
                shape->SetSelected(true);
        }
        DoSetEditorMode(emEditing, true);
        DoEndCapturing(false);
        Invalidate();
        return;
    }
    if (FEditorMode == emConnecting && FActionState == msSelectingTarget && FConnectingSourceShape) {
        bool connected = false;
        for (int i = FShapes->Count() - 1; i >= 0; --i) {
            TShape *shape = FShapes->Shapes(i);
            if (shape == FConnectingSourceShape || shape->HasOption(shoNoLink))
                continue;
            const TAnchorHandle anchor = shape->HasAnchorHandlePoint(p.X, p.Y, shape->AsRect().Contains(p));
            if (anchor == ahNone)
                continue;
            if (CanConnect(FConnectingSourceShape, shape)) {
                bool allow = true;
                if (OnCanAnchorConnect)
                    OnCanAnchorConnect(FConnectingSourceShape, FConnectingSourceAnchor, shape, anchor, allow);
                if (allow) {
                    std::unique_ptr<TConnector> made;
                    DoConnectorCreate(made);
                    // A re-attached source end swaps the roles: if A to B is dragged by its source
                    // end onto C, the fixed shape is B and the new connector runs from C to B.
                    TConnector *connector = FConnectingViceVersa
                        ? TConnector::Connect(std::move(made), shape, anchor, FConnectingSourceShape,
                                              FConnectingSourceAnchor)
                        : TConnector::Connect(std::move(made), FConnectingSourceShape, FConnectingSourceAnchor, shape,
                                              anchor);
                    connector->Text = FConnectingOldText;
                    connector->LineStyle = FConnectingOldStyle;
                    connector->RecalcPoints();
                    connector->Selected = true;
                    shape->SelectedAnchor = ahNone;
                    // The old connector is given up only now that its replacement exists. The
                    // handler is called before the reset, because it receives a pointer to the
                    // connector about to be destroyed.
                    if (FConnectingTempConnector) {
                        if (OnConnectorChanged)
                            OnConnectorChanged(FConnectingTempConnector.get(), ckDeleted);
                        FConnectingTempConnector.reset();
                    }
                    if (OnConnectorChanged)
                        OnConnectorChanged(connector, ckInserted);
                    connected = true;
                }
            }
            // Only the first shape with an anchor under the mouse is considered; if it is refused,
            // no shape beneath it is tried.
            break;
        }
        // A failed drop returns the held connector to its source, at the end of the list and not
        // at its old index. If none was held, as with a brand new connection, this does nothing.
        if (!connected)
            RestoreHeldConnector(false);
        FConnectingSourceShape->SelectedAnchor = ahNone;
        FConnectingSourceShape = nullptr;
        FConnectingSourceAnchor = ahNone;
        DoSetEditorMode(emEditing, true);
        Invalidate();
        FActionState = msNothing;
        SetCursorShape(Qt::ArrowCursor);
        DoEndCapturing(false);
        return;
    }
    switch (FActionState) {
    case msMoving:
    case msResizing:
        FActionState = msNothing;
        DoEndCapturing(false);
        // A press and release without a drag leaves the bounds as they were, so no change is
        // reported. The null shape in the event names no single shape, since several may have
        // moved.
        if (FShapes->BoundsChanged()) {
            if (OnShapeChanged)
                OnShapeChanged(nullptr, ckChanged);
            RecalcRange();
        }
        break;
    case msUpdatingConnector:
        FActionState = msNothing;
        DoEndCapturing(false);
        if (OnConnectorChanged)
            OnConnectorChanged(nullptr, ckChanged);
        break;
    case msDoubleClick:
        FActionState = msNothing;
        DoEndCapturing(false);
        break;
    default: break;
    }
}

// --- keys -----------------------------------------------------------------

void TCustomDrawEditor::keyPressEvent(QKeyEvent *event)
{
    // Other modifier bits, such as the one Qt sets for keypad keys, are removed because KeyDown
    // compares the modifiers for equality. Keys for which it returns false go on to the scroll
    // area.
    if (!KeyDown(event->key(), event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        QAbstractScrollArea::keyPressEvent(event);
}

// Connects the selected shape with its neighbour in the arrow's direction, joining the sides that
// face each other, such as right to left. The search reaches 20 grid steps sideways but 10 up or
// down: with a step of 8 that is 160 and 80.
void TCustomDrawEditor::ConnectNearest(int key)
{
    TShape *shape = FShapes->SelectedShape();
    if (!shape)
        return;
    const int gx = FEditorGrid->SizeX();
    TShapeDirection direction = sdNone;
    TAnchorHandle from = ahNone;
    TAnchorHandle to = ahNone;
    int radius = 0;
    switch (key) {
    case Qt::Key_Left: direction = sdLeft, from = ahLeft, to = ahRight, radius = 20 * gx; break;
    case Qt::Key_Up: direction = sdTop, from = ahTop, to = ahBottom, radius = 10 * gx; break;
    case Qt::Key_Right: direction = sdRight, from = ahRight, to = ahLeft, radius = 20 * gx; break;
    case Qt::Key_Down: direction = sdBottom, from = ahBottom, to = ahTop, radius = 10 * gx; break;
    default: return;
    }
    TShape *other = shape->FindNextShape(direction, radius);
    // FindNextShape hands back the shape itself when it finds no other. An existing connection
    // from this shape to the neighbour is not doubled.
    if (other == shape || shape->IsConnected(other) || shape->HasOption(shoNoLink) || other->HasOption(shoNoLink))
        return;
    TConnector *connector =
        TConnector::Connect(std::make_unique<TAutoConnector>(FShapes.get()), shape, from, other, to);
    connector->RecalcPoints();
    if (OnConnectorChanged)
        OnConnectorChanged(connector, ckInserted);
    Invalidate();
}

// Returns true when the key is used up and must not reach the scroll area. Several branches act
// and still return false, so the result does not tell whether something changed.
bool TCustomDrawEditor::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    const bool isArrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    if (key == Qt::Key_Escape) {
        if (FShapes->IsTextEditing()) {
            if (TShape *selected = FShapes->SelectedShape(); selected && selected->IsTextEditing())
                EndTextEditingOf(selected);
            Invalidate();
        } else if (FEditorMode == emBrowsing || FEditorMode == emEditing) {
            UnselectAllNotify();
            DoEndCapturing(true);
            DoSetEditorMode(FEditorMode, true);
            FActionState = msNothing;
            Invalidate();
        } else if (FEditorMode == emConnecting) {
            // A connector whose end was being re-attached goes back as it was.
            if (FConnectingTempConnector) {
                TConnector *held = FConnectingTempConnector.get();
                // ckInserted is sent only if ckDeleted was reported when the end was grabbed, so
                // that listeners hear the two as a pair.
                const bool announced = FConnectingTempDeleted;
                RestoreHeldConnector(true);
                if (announced && OnConnectorChanged)
                    OnConnectorChanged(held, ckInserted);
            }
            if (FConnectingSourceShape)
                FConnectingSourceShape->SelectedAnchor = ahNone;
            FConnectingSourceShape = nullptr;
            FConnectingSourceAnchor = ahNone;
            FShapes->ClearState(shsShowAnchors);
            DoEndCapturing(true);
            FActionState = msNothing;
            Invalidate();
        }
    }
    // In the remaining modes every key is swallowed. Escape during connecting also ends here, as
    // that branch drops the connection but does not change the mode.
    if (FEditorMode != emBrowsing && FEditorMode != emEditing)
        return true;

    const bool noModifier = shift == Qt::NoModifier;
    const bool onlyShift = shift == Qt::ShiftModifier;
    const bool onlyCtrl = shift == Qt::ControlModifier;
    const bool shiftCtrl = shift == (Qt::ShiftModifier | Qt::ControlModifier);
    const bool shiftAlt = shift == (Qt::ShiftModifier | Qt::AltModifier);
    const int gx = FEditorGrid->SizeX();
    const int gy = FEditorGrid->SizeY();
    const bool editing = FEditorMode == emEditing;

    if (key == Qt::Key_PageUp)
        FVertScrollBar->SetPosition(FVertScrollBar->Position() - ClientHeight());
    else if (key == Qt::Key_PageDown)
        FVertScrollBar->SetPosition(FVertScrollBar->Position() + ClientHeight());

    // With nothing selected, Tab takes the first shape and back-tab the last. Qt usually delivers
    // Shift+Tab as Key_Backtab, but Tab with the Shift modifier is accepted too.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !FShapes->IsSelected() && FShapes->Count() > 0) {
        const bool back = key == Qt::Key_Backtab || onlyShift;
        FShapes->SetSelectedShape(FShapes->Shapes(back ? FShapes->Count() - 1 : 0));
        if (OnSelectionChanged)
            OnSelectionChanged(this);
    } else if ((key == Qt::Key_Tab || key == Qt::Key_Backtab || isArrow) && FShapes->IsUniqueShapeSelected(false) &&
               (noModifier || ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && onlyShift))) {
        TShapeDirection direction = sdTab;
        // Shift alone can only mean Shift+Tab here, because the condition above admits arrows only
        // without modifiers.
        if (key == Qt::Key_Backtab || onlyShift)
            direction = sdTabBack;
        else if (key == Qt::Key_Left)
            direction = sdLeft;
        else if (key == Qt::Key_Up)
            direction = sdTop;
        else if (key == Qt::Key_Right)
            direction = sdRight;
        else if (key == Qt::Key_Down)
            direction = sdBottom;
        TShape *current = FShapes->SelectedShape();
        // The largest int as radius means the search has no practical limit on distance. If there
        // is no further shape, the current one comes back and the selection stays.
        TShape *next = current->FindNextShape(direction, 2147483647);
        if (next != current) {
            FShapes->SetSelectedShape(next);
            if (OnSelectionChanged)
                OnSelectionChanged(this);
        }
    } else if (key == Qt::Key_F2 && editing && !FShapes->IsTextEditing() && FShapes->SelectedShapeCount() == 1) {
        FShapes->SelectedShape()->BeginTextEditing();
        return true;
    } else if (onlyCtrl && key >= Qt::Key_1 && key <= Qt::Key_4 && editing && FShapes->SelectedShapeCount() == 1) {
        TShape *shape = FShapes->SelectedShape();
        if (!shape->HasOption(shoNoLink)) {
            // The digits go clockwise from the top: Ctrl+3 gives index 2, which is ahBottom. Key_1
            // to Key_4 are consecutive, so the subtraction stays within the four entries.
            static constexpr TAnchorHandle anchors[] = {ahTop, ahRight, ahBottom, ahLeft};
            StartConnection(shape, anchors[key - Qt::Key_1]);
            return true;
        }
    } else if (shiftAlt && isArrow && editing && FShapes->SelectedShapeCount() == 1) {
        ConnectNearest(key);
        return true;
    } else if (onlyCtrl && isArrow && editing) {
        const TRect r = FShapes->SelectedShapeRect();
        const int maxW = FPageMax->Width();
        const int maxH = FPageMax->Height();
        int dx = 0;
        int dy = 0;
        // Only whole grid steps are made. With a step of 8 and a left edge at 6 the selection
        // stays put, and on a page 1000 wide a step right needs a right edge of at most 992.
        if (key == Qt::Key_Left && r.Left >= gx)
            dx = -gx;
        else if (key == Qt::Key_Up && r.Top >= gy)
            dy = -gy;
        else if (key == Qt::Key_Right && (maxW == 0 || maxW - gx >= r.Right))
            dx = gx;
        else if (key == Qt::Key_Down && (maxH == 0 || maxH - gy >= r.Bottom))
            dy = gy;
        // Has to come before Move, as BoundsChanged below decides whether the step is reported.
        FShapes->StoreBounds();
        if (dx != 0 || dy != 0)
            FShapes->Move(dx, dy);
        if (FShapes->BoundsChanged()) {
            if (OnShapeChanged)
                OnShapeChanged(nullptr, ckChanged);
            RecalcRange();
            Invalidate();
        }
    } else if ((shiftCtrl || onlyShift) && isArrow && editing) {
        FShapes->StoreBounds();
        // Both variants change the size by one grid step, but the vertical signs are opposite: Up
        // passes -gy with Ctrl+Shift and +gy with Shift alone, matching the different last
        // argument.
        if (shiftCtrl) {
            FShapes->Inflate(key == Qt::Key_Left        ? -gx
                                 : key == Qt::Key_Right ? gx
                                                        : 0,
                             key == Qt::Key_Up         ? -gy
                                 : key == Qt::Key_Down ? gy
                                                       : 0,
                             false);
        } else {
            FShapes->Inflate(key == Qt::Key_Left        ? -gx
                                 : key == Qt::Key_Right ? gx
                                                        : 0,
                             key == Qt::Key_Up         ? gy
                                 : key == Qt::Key_Down ? -gy
                                                       : 0,
                             true);
        }
        if (FShapes->BoundsChanged()) {
            Invalidate();
            if (OnShapeChanged)
                OnShapeChanged(nullptr, ckChanged);
        }
    }
    return false;
}

// --- in-place text editing ------------------------------------------------

void TCustomDrawEditor::PostEndTextEditing(TShape *shape)
{
    // The end is queued: it runs after the memo's own event. The shape may
    // be gone by then (deleted, or the diagram read anew), and it takes its
    // memo with it; the call only finds the shape again through the memo.
    QPointer<QPlainTextEdit> memo = shape->InplaceEdit();
    // Passing this as context makes Qt drop the queued call if the editor is destroyed first. If
    // editing was already ended some other way, the memo may still exist, but no shape refers to
    // it and the loop finds nothing.
    QMetaObject::invokeMethod(
        this,
        [this, memo] {
            if (!memo)
                return;
            for (int i = 0; i < FShapes->Count(); ++i)
                if (FShapes->Shapes(i)->InplaceEdit() == memo) {
                    EndTextEditingOf(FShapes->Shapes(i));
                    return;
                }
        },
        Qt::QueuedConnection);
}

// Ends editing and disposes of the memo; for a shape that is not being edited it does nothing, so
// a repeated call is harmless.
void TCustomDrawEditor::EndTextEditingOf(TShape *shape)
{
    if (!shape->IsTextEditing())
        return;
    shape->EndTextEditing();
    QPlainTextEdit *memo = shape->FInplaceEdit;
    // The shape lets go of the memo before it is hidden, because hiding can move the focus and run
    // other handlers, which then no longer find it on the shape.
    shape->FInplaceEdit = nullptr;
    memo->hide();
    // Deletion waits for the event loop, since this may be running inside an event that the memo
    // is still handling.
    memo->deleteLater();
    Invalidate();
}
