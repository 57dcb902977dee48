#pragma once

#include "PendralGlobal.h"
#include "Smart.Validators.h"
#include "SmartClasses.h"
#include "SmartScrollBar.h"
#include "SmartStreamsEx.h"

#include "rtl/Graphics.h"
#include "rtl/Imaging.h"
#include "rtl/Types.h"

#include <QAbstractScrollArea>
#include <QPainterPath>
#include <QPointer>
#include <QVector>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QTimer;
class TBitmap;
class TCanvas;
class TConnector;
class TConnectorList;
class TCustomDrawEditor;
class TShape;
class TShapeList;

// The diagram editor's model and control: shapes in page units with their
// handles, anchors and text, connectors between the anchors with their routes,
// the lists that hold both and their stream, and the control that shows and
// edits them. Page units become screen pixels through the editor's zoom
// factor and scroll position, which every drawing call passes in a
// TShapeDrawHelper.

enum TAnchorHandle : quint8 { ahNone, ahCenter, ahTop, ahRight, ahBottom, ahLeft };
enum TShapeHandle { shNone, shN, shNE, shE, shSE, shS, shSW, shW, shNW };
enum TContextHandle { chNone, chCenter, chTop, chRight, chBottom, chLeft };
enum TShapeDirection { sdTop, sdRight, sdBottom, sdLeft, sdTab, sdTabBack, sdNone, sdUnknown };

// Sets are bit masks, bit n for the n-th value, as they are stored.
enum TShapeState : quint8 { shsShowAnchors = 1, shsShowContextHandles = 2 };
using TShapeStates = quint8;
enum TShapeOption : quint8 {
    shoNoMove = 1,
    shoNoResize = 2,
    shoNoSelect = 4,
    shoNoLink = 8,
    shoNoLinkDuplicates = 16,
    shoNoContextHandles = 32,
    shoNoTextEditing = 64,
    shoNoCursorSelection = 128,
};
using TShapeOptions = quint8;

enum TConnectorState : quint8 { cstNeedRecalc = 1 };
using TConnectorStates = quint8;
enum THandleType { htHorizontal, htVertical, htBoth };
enum TConnectorStartStyle { cssNone, cssDiamond };
enum TConnectorEndStyle { cesNone, cesArrowFull, cesArrow };

enum TEditorMode { emBrowsing, emEditing, emZooming, emConnecting, emInsertShapes, emSelecting };
enum TMovingState {
    msNothing,
    msMoving,
    msResizing,
    msUpdatingConnector,
    msSelection,
    msHover,
    msDoubleClick,
    msSelectingTarget
};
enum TChangeKind { ckInserted, ckDeleted, ckChanged, ckChangedText };

struct TShapeBounds
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    void Clear() { *this = TShapeBounds(); }
    bool operator==(const TShapeBounds &) const = default;
};
inline TShapeBounds ShapeBounds(int x, int y, int width, int height) { return {x, y, width, height}; }
inline bool EqualShapeBounds(const TShapeBounds &a, const TShapeBounds &b) { return a == b; }

// Page units per screen pixel.
struct TFactors
{
    double X = 1;
    double Y = 1;
};

// Stored coordinates are kept within this many page units of the origin, so
// that sums of a position and a size, or of two positions, stay integers.
constexpr int DiagramCoordinateLimit = 1 << 28;

// The drawing context of one painting, hit test or export: the canvas and the
// mapping from page units to its pixels. While a path is being recorded, the
// X* calls add to the path instead of drawing.
class PENDRAL_EXPORT TShapeDrawHelper
{
public:
    TShapeDrawHelper(TCanvas *canvas, TCustomDrawEditor *editor, TPoint offset = {}, TFactors zoom = {});

    TCanvas *Canvas() const { return FCanvas; }
    TCustomDrawEditor *Editor() const { return FEditor; }
    TPoint Offset() const { return FOffset; }
    void SetOffset(const TPoint &offset) { FOffset = offset; }
    TFactors Zoom() const { return FZoom; }

    int TransformX(int ax) const;
    int TransformY(int ay) const;
    TPoint TransformPoint(const TPoint &p) const;
    TRect TransformRect(const TRect &r) const;
    int TransformW(int aw) const;
    int TransformH(int ah) const;
    int TransformFontSize(int size) const;

    void XMoveTo(int x, int y);
    void XLineTo(int x, int y);
    void XRectangle(int x1, int y1, int x2, int y2);
    void XRectangle(const TRect &r) { XRectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void XRoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void XArc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void XEllipse(int x1, int y1, int x2, int y2);
    void XPolygon(const QVector<TPoint> &points);
    void XPolyline(const QVector<TPoint> &points);
    // A raised square handle and a diamond handle in the shades of the base
    // colour, at a page point, with half sizes in pixels.
    void XDrawHandle(const TPoint &point, int aw, TColor baseColor, int ah);
    void XDrawCrossHandle(const TPoint &point, int aw, TColor baseColor, int ah);

    // The page area that painting shows; what lies outside it need not be
    // drawn. Everything counts as visible unless an area is set.
    void SetVisibleArea(const TRect &pageArea)
    {
        FVisibleArea = pageArea;
        FHasVisibleArea = true;
    }
    bool IsVisible(const TRect &pageRect) const
    {
        return !FHasVisibleArea ||
            (pageRect.Left <= FVisibleArea.Right && pageRect.Right >= FVisibleArea.Left &&
             pageRect.Top <= FVisibleArea.Bottom && pageRect.Bottom >= FVisibleArea.Top);
    }

    // Records the X* calls until EndPath, which returns what they outlined.
    void BeginPath();
    QPainterPath EndPath();
    bool RecordingPath() const { return FPath != nullptr; }
    // Clips the canvas to the path until the next RestoreClip; on a canvas
    // without a device nothing is clipped.
    void ClipToPath(const QPainterPath &path);
    void RestoreClip();

private:
    TCanvas *FCanvas;
    TCustomDrawEditor *FEditor;
    TPoint FOffset;
    TFactors FZoom;
    std::unique_ptr<QPainterPath> FPath;
    TRect FVisibleArea;
    bool FHasVisibleArea = false;
};

class PENDRAL_EXPORT TShapeGradient
{
public:
    TColor EndColor = clGray;
    bool IsVertical = false;
    bool Visible = false;
    TColor StartColor = clSilver;
    void SaveToStream(TStream *stream) const;
    void LoadFromStream(TStream *stream);
};

class PENDRAL_EXPORT TShapeShadow
{
public:
    TColor Color = RGB(230, 230, 230);
    bool Visible = false;
    int VOffset = 2;
    int HOffset = 2;
    void SaveToStream(TStream *stream) const;
    void LoadFromStream(TStream *stream);
};

class PENDRAL_EXPORT TTextPadding
{
public:
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    void SetPadding(int left, int top, int right, int bottom)
    {
        Left = left;
        Top = top;
        Right = right;
        Bottom = bottom;
    }
};

// A shape of the diagram: bounds in page units, text, fill, gradient and
// shadow, the connectors that start at it, and the handles, anchors and
// context handles through which the editor works on it. The base class draws
// no outline; TRectangleShape draws a rectangle.
class PENDRAL_EXPORT TShape : public TStreamObject,
                              public ISmartOwnedByWinControl,
                              public ISmartCaption,
                              public ISmartValidatable
{
public:
    explicit TShape(TShapeList *shapeList = nullptr);
    ~TShape() override;

    static QString ClassSubStreamName() { return QStringLiteral("Kestrane.TSmartDrawEditor.TShape"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
    void SaveToStream(TStream *stream) override;
    void LoadFromStream(TStream *stream) override;

    TShapeList *ShapeList() const { return FShapeList; }
    void SetShapeList(TShapeList *list) { FShapeList = list; }
    TCustomDrawEditor *DiagramEditor() const;
    QWidget *OwnerWinControl() override;

    int X() const { return FX; }
    int Y() const { return FY; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetX(int value);
    void SetY(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    TPoint Center() const { return TPoint(FX + FWidth / 2, FY + FHeight / 2); }
    TRect AsRect() const { return TRect(FX, FY, FX + FWidth, FY + FHeight); }
    void SetAsRect(const TRect &r);
    TShapeBounds AsBounds() const { return {FX, FY, FWidth, FHeight}; }
    void SetAsBounds(const TShapeBounds &b);

    bool Selected() const { return FSelected; }
    void SetSelected(bool value) { FSelected = value; }
    TConnectorList *Connectors() const { return FConnectors.get(); }

    virtual QString GetText() const { return FText; }
    virtual void SetText(const QString &value);
    QString Text() const { return GetText(); }
    QString GetCaption() override { return GetText(); }
    virtual QString GetObjectCaption() { return GetText(); }
    virtual QString GetRenameText() { return GetText(); }
    virtual void SetRenameText(const QString &value) { SetText(value); }

    TPen Pen;
    TFont Font;
    TColor Color = clWhite;
    TColor SelColor = clNavy; // stored, not drawn
    TShapeGradient Gradient;
    TShapeShadow Shadow;
    TTextPadding TextPadding; // not stored
    int Tag = 0;
    int DataInt = 0;
    int TempTag = 0;
    bool ClipText = true;
    bool Transparent = false;
    bool WrapText = true;
    int TextOffsetX = 0;
    int TextOffsetY = 0;
    TAlignment Alignment = taCenter;
    TVerticalAlignment VertAlign = taVerticalCenter;
    TShapeStates States = 0;
    TAnchorHandle SelectedAnchor = ahNone;
    TShapeOptions Options = 0;

    bool HasOption(TShapeOption option) const { return (Options & option) != 0; }
    bool HasState(TShapeState state) const { return (States & state) != 0; }

    virtual TRect GetTextRect() const { return AsRect(); }
    // Width and height at least one grid cell, when the shape is in an editor.
    virtual void CheckConstraints();
    void Move(int dx, int dy);
    void Inflate(int dx, int dy, bool centered);
    virtual bool SnapToGrid();
    void StoreBounds();
    void RestoreBounds();
    bool BoundsChanged() const;
    bool IsConnected(const TShape *dstShape) const;

    int ZOrder() const;
    void SetZOrder(int index);
    bool TopZOrder();
    bool BottomZOrder();
    void Invalidate();

    // Drawing, with the editor's mapping in the helper.
    virtual void Draw(TShapeDrawHelper *drawInfo);
    virtual void DrawShape(TShapeDrawHelper *drawInfo);
    virtual void DrawOutlinePrepare(TShapeDrawHelper *drawInfo);
    virtual void DrawOutline(TShapeDrawHelper *drawInfo);
    virtual void DrawHandles(TShapeDrawHelper *drawInfo);
    virtual void DrawAnchors(TShapeDrawHelper *drawInfo);
    virtual void DrawContextHandles(TShapeDrawHelper *drawInfo);
    virtual void DrawBeforeText(TShapeDrawHelper *drawInfo);
    virtual void DrawText(TShapeDrawHelper *drawInfo);
    virtual void DrawAfterText(TShapeDrawHelper *drawInfo);
    virtual void DrawShadow(TShapeDrawHelper *drawInfo);

    // Hit tests in page units.
    bool HasPoint(int x, int y);
    TShapeHandle HasShapeHandlePoint(int x, int y) const;
    TAnchorHandle HasAnchorHandlePoint(int x, int y, bool guessIt) const;
    bool HasAnchorPoint(TAnchorHandle anchor, int x, int y) const;
    virtual TContextHandle HasContextHandlePoint(int x, int y) const;
    bool InRect(const TRect &r) const;
    virtual TPoint GetAnchorPoint(TAnchorHandle anchor) const;
    virtual TPoint GetShapeHandlePoint(TShapeHandle handle) const;

    virtual TShapeDirection DirectionTo(const TShape *dstShape) const;
    TShape *FindNextShape(TShapeDirection direction, int maxRadius);

    // In-place text editing.
    void BeginTextEditing();
    void EndTextEditing();
    void CancelTextEditing();
    bool IsTextEditing() const { return FInplaceEdit != nullptr; }
    QPlainTextEdit *InplaceEdit() const { return FInplaceEdit; }

    void Validate(ISmartValidationSummary *summary) override;

    TShapeBounds FTempBounds;
    TShapeBounds FOldBounds;

private:
    friend class TShapeList;
    friend class TCustomDrawEditor;
    TShapeList *FShapeList;
    bool FSelected = false;
    std::unique_ptr<TConnectorList> FConnectors;
    QString FText;
    int FX = 100;
    int FY = 100;
    int FWidth = 200;
    int FHeight = 200;
    QPlainTextEdit *FInplaceEdit = nullptr; // a child of the editor while editing
};

class PENDRAL_EXPORT TRectangleShape : public TShape
{
public:
    using TShape::TShape;
    void DrawShape(TShapeDrawHelper *drawInfo) override;
};

PENDRAL_EXPORT TShapeDirection AnchorHandleToShapeDirection(TAnchorHandle anchor);

class PENDRAL_EXPORT TConnectorPoint : public TStreamObject
{
public:
    TConnectorPoint() = default;
    TConnectorPoint(int x, int y) : X(x), Y(y) {}
    static QString ClassSubStreamName() { return QStringLiteral("Kestrane.TSmartDrawEditor.TConnectorPoint"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
    void SaveToStream(TStream *stream) override;
    void LoadFromStream(TStream *stream) override;
    TPoint AsPoint() const { return TPoint(X, Y); }
    int X = 0;
    int Y = 0;
};

class PENDRAL_EXPORT TConnectorPointList
{
public:
    TConnectorPointList();
    ~TConnectorPointList();
    TConnectorPoint *Add(int x, int y);
    void Add(std::unique_ptr<TConnectorPoint> point);
    void Assign(const TConnectorPointList &source);
    void Clear() { FList.Clear(); }
    void Delete(int index) { FList.Delete(index); }
    TConnectorPoint *ConnectorPoints(int index) const { return static_cast<TConnectorPoint *>(FList.Items(index)); }
    int Count() const { return FList.Count(); }
    void SaveToStream(TStream *stream);
    void LoadFromStream(TStream *stream);

private:
    TStreamObjectList FList;
};

// A line from an anchor of its source shape through its extra points to an
// anchor of its destination shape. The connector belongs to the connector
// list of its source.
class PENDRAL_EXPORT TConnector : public TStreamObject, public ISmartCaption, public ISmartValidatable
{
public:
    explicit TConnector(TShapeList *shapeList = nullptr);
    ~TConnector() override;

    static QString ClassSubStreamName() { return QStringLiteral("Kestrane.TSmartDrawEditor.TConnector"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
    void SaveToStream(TStream *stream) override;
    void LoadFromStream(TStream *stream) override;

    TShapeList *ShapeList() const { return FShapeList; }
    void SetShapeList(TShapeList *list) { FShapeList = list; }
    TCustomDrawEditor *DiagramEditor() const;

    TShape *Source() const { return FSource; }
    TShape *Destination() const { return FDestination; }
    TAnchorHandle SourceHandle() const { return FSourceHandle; }
    TAnchorHandle DestinationHandle() const { return FDestinationHandle; }
    TConnectorPointList *ExtraPoints() const { return FExtraPoints.get(); }
    // Moves the connector into the new source's list and sets both ends; the
    // route is not recomputed.
    void Connect(TShape *source, TAnchorHandle sourceHandle, TShape *destination, TAnchorHandle destinationHandle);
    // The same for a connector that belongs to no list yet: the source's list
    // takes it.
    static TConnector *Connect(std::unique_ptr<TConnector> connector, TShape *source, TAnchorHandle sourceHandle,
                               TShape *destination, TAnchorHandle destinationHandle);
    // Sets the ends without moving the connector between lists (for reading).
    void SetEnds(TShape *source, TShape *destination)
    {
        FSource = source;
        FDestination = destination;
    }

    bool Selected = false;
    bool EnableExtraHandles = true;
    TConnectorStates States = cstNeedRecalc;
    bool AutoTextAlign = true;
    TAlignment Alignment = taCenter;
    TVerticalAlignment VertAlign = taVerticalCenter;
    TPen Pen;
    TFont Font;
    QString Text;
    bool WrapText = false;
    int TextOffsetX = 4;
    int TextOffsetY = 2;
    int LineStyle = 0; // not stored

    QString GetCaption() override { return Text; }
    virtual QString GetObjectCaption() { return Text; }

    // Source anchor, extra points and destination anchor, in page units.
    QVector<TPoint> LinePoints() const;
    // The smallest rectangle round those points.
    TRect PointsRect() const;
    int GetHandleCount() const { return ExtraPoints()->Count() - 1; }
    TPoint GetHandlePoint(int index) const;
    virtual THandleType GetHandleType(int index) const;
    int HasHandlePoint(int x, int y) const;
    bool HasSourceAnchorPoint(int x, int y) const;
    bool HasDestinationAnchorPoint(int x, int y) const;
    bool HasPoint(int x, int y) const;
    void Move(int dx, int dy);

    virtual void Draw(TShapeDrawHelper *drawInfo);
    virtual void DrawText(TShapeDrawHelper *drawInfo);
    virtual void DrawHandles(TShapeDrawHelper *drawInfo);
    // Only clears cstNeedRecalc: the points stay as they are.
    virtual void RecalcPoints();
    void Validate(ISmartValidationSummary *) override {}

protected:
    TShapeList *FShapeList;
    TShape *FDestination = nullptr;
    TShape *FSource = nullptr;
    TAnchorHandle FDestinationHandle = ahNone;
    TAnchorHandle FSourceHandle = ahNone;
    std::unique_ptr<TConnectorPointList> FExtraPoints;

    friend class TCustomDrawEditor;
};

// The connector the editor makes: its route leaves and enters the shapes
// perpendicular to the anchored sides and goes round them in right angles.
class PENDRAL_EXPORT TAutoConnector : public TConnector
{
public:
    using TConnector::TConnector;
    static QString ClassSubStreamName() { return QStringLiteral("Kestrane.TSmartDrawEditor.TAutoConnector"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
    void RecalcPoints() override;
};

// Plain holders of a pen, a brush and a style; drawing goes by the line style.
class PENDRAL_EXPORT TConnectorStart
{
public:
    TPen *Pen = nullptr;
    TBrush *Brush = nullptr;
    TConnectorStartStyle Style = cssNone;
};
class PENDRAL_EXPORT TConnectorEnd
{
public:
    TPen *Pen = nullptr;
    TBrush *Brush = nullptr;
    TConnectorEndStyle Style = cesNone;
};

// The connectors that start at one shape; it owns them.
class PENDRAL_EXPORT TConnectorList : public TObjectEx, public ISmartValidatable
{
public:
    explicit TConnectorList(TShapeList *shapeList);
    ~TConnectorList() override;

    TShapeList *ShapeList() const { return FShapeList; }
    void SetShapeList(TShapeList *list);
    TConnector *Connectors(int index) const { return static_cast<TConnector *>(FList.Items(index)); }
    int Count() const { return FList.Count(); }
    int IndexOf(const TConnector *connector) const { return FList.IndexOf(connector); }
    TConnector *Add(std::unique_ptr<TConnector> connector);
    void Clear() { FList.Clear(); }
    void Delete(int index) { FList.Delete(index); }
    void Move(int from, int to) { FList.Move(from, to); }
    // Takes the connector out without freeing it; none when it is not here.
    std::unique_ptr<TConnector> Extract(TConnector *connector);
    void ClearStates(TConnectorState state);
    void EnableExtraHandles(bool allow);
    void SelectAll();
    void UnselectAll();
    int SelectedConnectorCount() const;
    void Validate(ISmartValidationSummary *summary) override;
    // The connectors only; the diagram stream adds their ends by index.
    void SaveToStream(TStream *stream);
    void LoadFromStream(TStream *stream);

private:
    TStreamObjectList FList;
    TShapeList *FShapeList;
};

// The diagram: the shapes in drawing order (the last on top), the selection
// and the bulk operations of the editor, and the diagram stream, in which
// connectors name their shapes by index.
class PENDRAL_EXPORT TShapeList : public TObjectEx, public ISmartValidatable
{
public:
    explicit TShapeList(TCustomDrawEditor *digramEditor = nullptr);
    ~TShapeList() override;

    TCustomDrawEditor *DiagramEditor() const { return FDiagramEditor; }
    TShape *Shapes(int index) const { return static_cast<TShape *>(FList.Items(index)); }
    int Count() const { return FList.Count(); }
    int IndexOf(const TShape *shape) const { return FList.IndexOf(shape); }

    int Add(std::unique_ptr<TShape> shape);
    template<typename T>
    T *Add()
    {
        auto shape = std::make_unique<T>(this);
        T *result = shape.get();
        Add(std::move(shape));
        return result;
    }
    void Delete(int index);
    void Delete(TShape *shape) { Delete(IndexOf(shape)); }
    void Clear();
    void Assign(TShapeList &source);
    // Moves a shape to another place in the drawing order.
    void MoveShape(int from, int to) { FList.Move(from, to); }

    void SelectAll();
    bool UnselectAll();
    TShape *SelectedShape() const;
    void SetSelectedShape(TShape *value);
    int SelectedShapeCount() const;
    int SelectedConnectorCount() const;
    TConnector *SelectedConnector() const;
    bool IsSelected() const;
    bool IsTextEditing() const;
    bool IsUniqueShapeSelected(bool ignoreSelectedConnector) const;
    bool IsUniqueConnectorSelected(bool ignoreSelectedShapes) const;
    TRect SelectedShapeRect() const;

    void StoreBounds();
    void RestoreBounds();
    bool BoundsChanged() const;
    void Move(int dx, int dy);
    void Inflate(int dx, int dy, bool centered);
    void RecalcConnectors(bool onlyNeeded);
    bool RecalcConnectorsByChangedBounds();
    void ClearState(TShapeState state);
    void EnableExtraHandles(bool allow);
    bool TopZOrder();
    bool BottomZOrder();
    bool IncZOrder();
    bool DecZOrder();
    void MakeSelectionVisible(bool showComplete);
    void Validate(ISmartValidationSummary *summary) override;

    // Every connector of every shape, in order.
    void ForEachConnector(const std::function<void(TConnector *)> &f) const;

    void SaveToStream(TStream *stream);
    // A damaged stream raises and leaves the diagram as it was.
    void LoadFromStream(TStream *stream);

private:
    bool OfferSelection(TShape *shape, bool selected) const;
    void Redraw() const;

    TStreamObjectList FList;
    TCustomDrawEditor *FDiagramEditor;
};

// The grid of the editor in page units; it snaps only when Snap is set.
class PENDRAL_EXPORT TPageProperty
{
public:
    explicit TPageProperty(TCustomDrawEditor *owner, int width = 0, int height = 0);
    virtual ~TPageProperty();
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int value);
    void SetHeight(int value);
    void Assign(const TPageProperty &source);
    TPen Pen; // drawn for a page limit

private:
    friend class TCustomDrawEditor;
    void Changed();
    TCustomDrawEditor *FOwner;
    int FWidth;
    int FHeight;
};

// A page limit in grid cells.
class PENDRAL_EXPORT TPageLimit : public TPageProperty
{
public:
    using TPageProperty::TPageProperty;
    bool IsUsed() const { return Width() > 0 || Height() > 0; }
};

class PENDRAL_EXPORT TEditorGrid
{
public:
    explicit TEditorGrid(TCustomDrawEditor *owner);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool Snap = false;
    int SizeX() const { return FSizeX; }
    int SizeY() const { return FSizeY; }
    // A size below 1 would divide by zero in every snap: it counts as 1.
    void SetSizeX(int value);
    void SetSizeY(int value);
    const TPen &Pen() const { return FPen; }
    void SetPen(const TPen &pen);
    TPageLimit &Limit() { return FPageLimit; }
    const TPageLimit &Limit() const { return FPageLimit; }
    void Assign(const TEditorGrid &source);

    int SnapX(int ax) const;
    int SnapY(int ay) const;
    TPoint SnapPoint(const TPoint &p) const { return TPoint(SnapX(p.X), SnapY(p.Y)); }
    int CheckSnapX(int ax) const { return Snap ? SnapX(ax) : ax; }
    int CheckSnapY(int ay) const { return Snap ? SnapY(ay) : ay; }
    TPoint CheckSnapPoint(const TPoint &p) const { return Snap ? SnapPoint(p) : p; }

private:
    TCustomDrawEditor *FOwner;
    bool FVisible = false;
    TPen FPen;
    int FSizeX = 20;
    int FSizeY = 20;
    TPageLimit FPageLimit;
};

// The diagram editor control.
class PENDRAL_EXPORT TCustomDrawEditor : public QAbstractScrollArea, public TScrollAreaBarHost, public ISmartValidatable
{
    Q_OBJECT

public:
    explicit TCustomDrawEditor(QWidget *parent = nullptr);
    ~TCustomDrawEditor() override;

    using TPaintEvent = std::function<void(TShapeDrawHelper *drawInfo)>;
    using TNotifyEvent = std::function<void(TCustomDrawEditor *sender)>;

    std::function<void(TPoint &point)> OnCheckSnapPointEvent;
    TPaintEvent OnBeforePaint;
    TPaintEvent OnAfterPaint;
    TPaintEvent OnAfterPaintConnectorLines;
    std::function<void(TShape *shape, bool &selected)> OnCanShapeSelect;
    std::function<void(TShape *shape, TChangeKind kind)> OnShapeChanged;
    std::function<void(TConnector *connector, TChangeKind kind)> OnConnectorChanged;
    TNotifyEvent OnEditorModeChanged;
    std::function<bool(TShape *shape, TContextHandle handle)> OnContextHandleSelect;
    std::function<void(TShape *srcShape, TAnchorHandle srcAnchor, TShape *dstShape, TAnchorHandle dstAnchor,
                       bool &allow)>
        OnCanAnchorConnect;
    std::function<void(std::unique_ptr<TConnector> &connector)> OnConnectorCreated;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnEndTextEditing;
    TNotifyEvent OnAfterTextEditing;
    TNotifyEvent OnDblClick;
    // Milliseconds of a steady clock for the hover's times; tests set their own.
    std::function<qint64()> Clock;

    TShapeList *Shapes() const { return FShapes.get(); }
    TEditorGrid &Grid() { return *FEditorGrid; }
    const TEditorGrid &Grid() const { return *FEditorGrid; }
    TPageProperty &Page() { return *FPage; }
    TPageProperty &PageInc() { return *FPageInc; }
    TPageProperty &PageMin() { return *FPageMin; }
    TPageProperty &PageMax() { return *FPageMax; }
    const TPageProperty &Page() const { return *FPage; }
    const TPageProperty &PageMax() const { return *FPageMax; }
    TCustomScrollBar *HorzScrollBar() const { return FHorzScrollBar.get(); }
    TCustomScrollBar *VertScrollBar() const { return FVertScrollBar.get(); }
    TPicture &Picture() { return FPicture; }
    void SetPicture(const TPicture &picture);
    TColor Color = clWhite;

    TEditorMode EditorMode() const { return FEditorMode; }
    void SetEditorMode(TEditorMode mode);
    TMovingState ActionState() const { return FActionState; }
    bool MultiSelection = true;
    bool ContextHandles() const { return FContextHandles; }
    void SetContextHandles(bool value);
    TShape *HoverShape() const { return FHoverShape; }
    void ClearHoverShape(const TShape *shape);
    // The connector held out of the diagram while one of its ends is re-attached.
    TConnector *ConnectingTempConnector() const { return FConnectingTempConnector.get(); }

    int Zoom() const { return FZoom; }
    void SetZoom(int value);
    // Page units per screen pixel.
    double ZoomFactor();
    int PixelsPerInch() const { return 96; }
    TPoint Transform(const TPoint &p);
    TPoint PointToRealPoint(const TPoint &p);
    int TransformW(int v);
    int TransformH(int v);
    int OriginalW(int v);
    int OriginalH(int v);
    // The hit tolerance of six screen pixels in page units.
    int HitTolerance();

    void SetRange();
    TRect GetRealRect(bool supportFullPicture) const;
    void RecalcRange();
    void SetMinimumSize(int ax, int ay, bool supportFullPicture);
    void DoCheckSnapPoint(TPoint &point);

    void BeginUpdate() { ++FInvalidateLevel; }
    void EndUpdate();
    void Invalidate();
    void Validate(ISmartValidationSummary *summary) override;

    void AsBitmap(TBitmap &bitmap);
    void DrawToCanvas(TCanvas *canvas, double zoomFactor);
    // Draws the diagram as painting does.
    virtual void Draw(TShapeDrawHelper *drawInfo);
    QString GetCursor() const;

    void StartConnection(TShape *srcShape, TAnchorHandle srcAnchor);
    void DoSetEditorMode(TEditorMode mode, bool notify);

    // TScrollBarHost
    void UpdateScrollBars() override { UpdateBars(FHorzScrollBar.get(), FVertScrollBar.get()); }
    void RepaintNow() override;

protected:
    virtual void DoConnectorCreate(std::unique_ptr<TConnector> &connector);
    virtual void DrawPicture(TShapeDrawHelper *drawInfo);
    virtual void DrawGrid(TShapeDrawHelper *drawInfo);
    virtual void DrawConnectorDummy(TShapeDrawHelper *drawInfo);
    virtual void DrawSelectionRect(TShapeDrawHelper *drawInfo);

    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TShape;
    void ScrollMessage(TScrollBarKind kind, int scrollCode, int thumbPos);
    void BarAction(TScrollBarKind kind, int action);
    void HoverTimer();
    void DoStartCapturing();
    void DoEndCapturing(bool all);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const TPoint &client);
    void MouseMove(Qt::KeyboardModifiers shift, const TPoint &client);
    void MouseUp(Qt::KeyboardModifiers shift, const TPoint &client);
    bool KeyDown(int key, Qt::KeyboardModifiers shift);
    void AutoScroll(const TPoint &client);
    bool UnselectAllNotify();
    void UpdateExtraHandles();
    void SetCursorShape(Qt::CursorShape shape);
    void ConnectNearest(int key);
    bool CanConnect(TShape *fixed, TShape *target) const;
    // Ends a running text edit from the queue, when the shape still edits.
    void PostEndTextEditing(TShape *shape);
    void EndTextEditingOf(TShape *shape);
    // Puts the held connector back into its source's list, selected: at its
    // old place, or at the end.
    void RestoreHeldConnector(bool atOldPlace);

    int FInvalidateLevel = 0;
    TPicture FPicture;
    int FAutoRangeCount = 0;
    std::unique_ptr<TCustomScrollBar> FHorzScrollBar;
    TPoint FPanPoint;
    std::unique_ptr<TCustomScrollBar> FVertScrollBar;
    int FZoom = 100;
    std::unique_ptr<TShapeList> FShapes;
    TEditorMode FEditorMode = emBrowsing;
    TMovingState FActionState = msNothing;
    TPoint FMovingMouse {-1, -1};
    TPoint FMovingAnchor;
    TRect FMovingRect;
    TPoint FMovingOffset;
    TPoint FMovingLastPos;
    TShape *FConnectingSourceShape = nullptr;
    TAnchorHandle FConnectingSourceAnchor = ahNone;
    QString FConnectingOldText;
    int FConnectingOldStyle = 0;
    bool FConnectingViceVersa = false;
    std::unique_ptr<TConnector> FConnectingTempConnector;
    int FConnectingTempIndex = 0; // its place in its source's list
    bool FConnectingTempDeleted = false; // its removal was announced
    TShapeHandle FSizingShapeHandle = shNone;
    int FSizingConnectorHandle = -1;
    TShape *FHoverShape = nullptr;
    qint64 FHoverTime = 0;
    bool FHoverActive = false;
    std::unique_ptr<TEditorGrid> FEditorGrid;
    int FCapturing = 0;
    QTimer *FTimer;
    bool FContextHandles = false;
    std::unique_ptr<TPageProperty> FPageMin;
    std::unique_ptr<TPageProperty> FPageMax;
    std::unique_ptr<TPageProperty> FPage;
    std::unique_ptr<TPageProperty> FPageInc;
    Qt::CursorShape FCursor = Qt::ArrowCursor;
};

class PENDRAL_EXPORT TDrawEditor : public TCustomDrawEditor
{
    Q_OBJECT
public:
    using TCustomDrawEditor::TCustomDrawEditor;
};
