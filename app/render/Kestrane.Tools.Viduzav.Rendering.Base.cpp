/*
 * Lays out a list of report items as rectangles on pages and draws those pages. Items measure and
 * draw through two callbacks: texts and rows bind these to their own DoCalc and DoDraw, while
 * AddItem takes them from the caller. ReportRender runs a TPaginator over the list, which turns
 * items into bands, repeats table headers, keeps chained items together and cuts texts taller than
 * a page; DrawReport then replays the bands of one page. Layout must come before drawing, which
 * reads the bands, page count and DPI it left. Bands hold plain pointers, so items must outlive
 * them.
 */
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"

#include "Kestrane.Tools.Viduzav.Rendering.Canvas_p.h"
#include "SmartStreams.h"
#include "rtl/KVMath.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Layout sums are checked: a length that leaves the integer range is an
// error of the design, never a silently wrapped page position.
int Checked(qint64 value)
{
    // The caller has to form the sum in qint64 first: adding two ints would wrap before this test
    // sees the value. As qint64, 2147483647 + 1 arrives intact and throws.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return int(value);
}

bool IsBlank(QChar c) { return c.isSpace(); }

} // namespace

// ---------------------------------------------------------------------------

TFont Rendering::DefaultRenderFont()
{
    TFont f;
    f.Name = QStringLiteral("Tahoma");
    f.Size = 8;
    f.Color = clBlack;
    f.Style = 0;
    return f;
}

void TMarginsEx::SetBounds(int left, int top, int right, int bottom)
{
    FLeft = left;
    FTop = top;
    FRight = right;
    FBottom = bottom;
}

void TMarginsEx::Assign(const TMarginsEx *source)
{
    if (source)
        *this = *source;
}

void TMarginsEx::SaveToStream(TStream *Stream) const
{
    // LoadFromStream reads back in this order, version and then rectangle, so a change to the
    // format has to be made in both methods.
    SmartStreams::WriteSubStreamVersion(Stream, 0);
    SmartStreams::SaveToStream(Stream, AsRect());
}

void TMarginsEx::LoadFromStream(TStream *Stream)
{
    SmartStreams::ReadSubStreamVersion(Stream, 0);
    // Read into a local first: if the stream read throws, the margins keep their old values.
    TRect r;
    SmartStreams::LoadFromStream(Stream, r);
    SetAsRect(r);
}

TRenderDesignAspect::TRenderDesignAspect(const QString &) {}
TRenderDesignAspect::~TRenderDesignAspect() = default;
// Both overloads do nothing here, so a derived aspect overrides just the one for the target it
// styles and has no effect on the other.
void TRenderDesignAspect::AssignTo(TRenderItem *) const {}
void TRenderDesignAspect::AssignTo(TRenderRowCell *) const {}

TRenderTextMeasurer::~TRenderTextMeasurer() = default;

// ---------------------------------------------------------------------------

TRenderItem::TRenderItem(TCustomRenderer *owner) : FOwner(owner) {}

TRenderItem::~TRenderItem() = default;

void TRenderItem::Assign(const TRenderItem *source)
{
    if (!source)
        return;
    // The callbacks are left out on purpose of ownership: a text item's lambdas capture its own
    // this pointer, and a copy would measure and draw the source instead of the target.
    FID = source->FID;
    FTypeID = source->FTypeID;
    FIsVisible = source->FIsVisible;
    FIsSeparator = source->FIsSeparator;
    FMargins = source->FMargins;
    FObj = source->FObj;
}

// ---------------------------------------------------------------------------

TRenderText::TRenderText(TCustomRenderer *owner)
    : TRenderItem(owner)
    , FFont(Rendering::DefaultRenderFont())
    , FBorderEdges {ribLeft, ribTop, ribRight, ribBottom}
{
    // All four edges are set from the start, but with width 0 they draw nothing and take no space
    // until a border width is given.
    FBorder.Color = clBlack;
    FBorder.Width = 0;
    FBrush.Color = clNone;
    FMaxWidth = 0;
    BindOwnCallbacks();
}

// Calls the base setters by qualified name, because the overrides in this class would mark the
// callbacks as foreign. The lambdas hold this, which works because items cannot be copied and stay
// at one heap address in the renderer's list.
void TRenderText::BindOwnCallbacks()
{
    // Virtual dispatch at call time, so rows and tables measure as rows.
    TRenderItem::SetOnDraw(
        [this](int id, int type, const TRect &r, TRenderObject o, TCanvas *c) { DoDraw(id, type, r, o, c); });
    TRenderItem::SetOnCalc(
        [this](int id, int type, int w, TRenderObject o, TCanvas *c) { return DoCalc(id, type, w, o, c); });
    FOwnDraw = true;
    FOwnCalc = true;
}

// A callback set from outside, even an empty one, ends the item's own drawing and with it
// IsSplittable: the pieces of a cut text draw themselves and would bypass the callback.
void TRenderText::SetOnDraw(TOnDrawItem v)
{
    TRenderItem::SetOnDraw(std::move(v));
    FOwnDraw = false;
}

void TRenderText::SetOnCalc(TOnCalcItem v)
{
    TRenderItem::SetOnCalc(std::move(v));
    FOwnCalc = false;
}

// The exact type is compared, not just the base class, because MakePiece builds plain TRenderText
// pieces; a row, separator or other derived item would lose its own behaviour. A positive maximum
// height also rules out cutting, since pieces drop that limit.
bool TRenderText::IsSplittable() const
{
    return FOwnDraw && FOwnCalc && typeid(*this) == typeid(TRenderText) && FMaxHeight <= 0;
}

// A source that is not a text gives its base fields only, and null changes nothing, since
// dynamic_cast of null is null. Alignment is not copied, so MakePiece sets it separately.
void TRenderText::Assign(const TRenderItem *source)
{
    TRenderItem::Assign(source);
    if (const auto *src = dynamic_cast<const TRenderText *>(source)) {
        FText = src->FText;
        FBorder = src->FBorder;
        FFont = src->FFont;
        FBrush = src->FBrush;
        FBorderEdges = src->FBorderEdges;
        FPadding = src->FPadding;
        FMinHeight = src->FMinHeight;
        FMaxHeight = src->FMaxHeight;
    }
}

// The aspect does the work: it receives this item and sets whatever it wants through the item's
// setters. Null leaves the item as it is.
void TRenderText::Assign(const TRenderDesignAspect *source)
{
    if (source)
        source->AssignTo(this);
}

int TRenderText::YP(int size) const
{
    const int dpi = FOwner ? FOwner->DPI() : 96;
    return MulDiv(size, 96, dpi);
}

// Measuring and drawing both go through here; if one used the unscaled font, the measured height
// would no longer match the drawn text.
TFont TRenderText::ScaledFont(const TFont &font) const
{
    TFont f = font;
    f.Size = YP(font.Size);
    return f;
}

static TRenderTextMeasurer *MeasurerOf(const TCustomRenderer *owner)
{
    return owner ? owner->TextMeasurer() : RenderCanvas::DefaultMeasurer();
}

// Stays in 64 bits so that callers can subtract padding before the range check. With width 500,
// border 2 and both side edges set, 496 remains.
qint64 TRenderText::InnerWidth(int width) const
{
    qint64 w = width;
    if (FBorderEdges.Contains(ribLeft))
        w -= BorderWidth();
    if (FBorderEdges.Contains(ribRight))
        w -= BorderWidth();
    return w;
}

// The maximum is applied before the minimum, so the minimum wins when they conflict. Content 30
// with border 1 above and below and padding 2 + 2 gives 36; a maximum of 20 cuts it to 20, and a
// minimum of 25 raises it to 25.
int TRenderText::OuterHeight(qint64 content) const
{
    qint64 h = content;
    if (FBorderEdges.Contains(ribTop))
        h += BorderWidth();
    if (FBorderEdges.Contains(ribBottom))
        h += BorderWidth();
    h += qint64(FPadding.Top()) + FPadding.Bottom();
    if (FMaxHeight > 0)
        h = std::min<qint64>(h, FMaxHeight);
    if (FMinHeight > 0)
        h = std::max<qint64>(h, FMinHeight);
    return Checked(h);
}

// Takes off the same edges and padding as DoDraw. An inset added to one must be added to the
// other, or the text wraps at a different width than was measured.
int TRenderText::DoCalc(int, int, int width, TRenderObject, TCanvas *canvas)
{
    const int w = Checked(InnerWidth(width) - FPadding.Left() - FPadding.Right());
    return OuterHeight(MeasurerOf(FOwner)->TextHeight(canvas, ScaledFont(FFont), FText, w, true));
}

// Fills the item's rectangle when its brush is not "no fill" and draws the
// set border edges; returns the rectangle inside the drawn edges.
static TRect DrawFrame(TCanvas *canvas, const TBrush &brush, const TPen &border, TBorderEdges edges, const TRect &rect)
{
    TRect r = rect;
    if (brush.Color == clNone) {
        RenderCanvas::SetBrushClear(canvas);
    } else {
        // The outline pen takes the brush colour, so filling leaves no frame of its own; the real
        // edges follow with the border pen.
        TPen fillPen;
        fillPen.Color = brush.Color;
        fillPen.Style = psSolid;
        fillPen.Width = 0;
        RenderCanvas::FillAndOutline(canvas, brush, fillPen, TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1));
    }
    RenderCanvas::SetPen(canvas, border);
    const int b = std::max(0, border.Width);
    if (b > 0) {
        // Lines are placed by the untouched rectangle while r shrinks edge by edge. For a
        // rectangle 0, 0, 100, 50 with border 2 and all edges set, 2, 2, 98, 48 is returned.
        const TRect o = r;
        if (edges.Contains(ribLeft)) {
            RenderCanvas::Line(canvas, o.Left, o.Top, o.Left, o.Bottom);
            r.Left += b;
        }
        if (edges.Contains(ribRight)) {
            RenderCanvas::Line(canvas, o.Right - 1, o.Top, o.Right - 1, o.Bottom - 1);
            r.Right -= b;
        }
        if (edges.Contains(ribTop)) {
            RenderCanvas::Line(canvas, o.Left, o.Top, o.Right, o.Top);
            r.Top += b;
        }
        if (edges.Contains(ribBottom)) {
            RenderCanvas::Line(canvas, o.Left, o.Bottom - 1, o.Right, o.Bottom - 1);
            r.Bottom -= b;
        }
    }
    return r;
}

void TRenderText::DoDraw(int, int, const TRect &rect, TRenderObject, TCanvas *canvas)
{
    RenderCanvas::SetFont(canvas, ScaledFont(FFont));
    TRect r = DrawFrame(canvas, FBrush, FBorder, FBorderEdges, rect);
    r.Left += FPadding.Left();
    r.Top += FPadding.Top();
    r.Right -= FPadding.Right();
    r.Bottom -= FPadding.Bottom();
    RenderCanvas::SetBrushClear(canvas);
    RenderCanvas::DrawText(canvas, r, FText, true, FAlignment, false);
}

// The separator flag makes pagination drop the item at the top of an empty page. Its height setter
// writes the minimum height, so text or padding can still make it taller.
TRenderSeparator::TRenderSeparator(TCustomRenderer *owner) : TRenderText(owner)
{
    FIsSeparator = true;
    FBorderEdges = TBorderEdges();
}

// ---------------------------------------------------------------------------

TRenderRowCell::TRenderRowCell(TRenderRow *owner)
    : FOwner(owner)
    , FFont(owner ? owner->Font() : Rendering::DefaultRenderFont())
{}

TRenderRowCell::~TRenderRowCell() = default;

// Reuses the item callback's signature with other meanings: the id argument carries the column ID,
// the type argument the tree level, and the object is that of the owning row.
void TRenderRowCell::DoDraw(TCanvas *canvas, const TRect &rect)
{
    if (FOnDraw)
        FOnDraw(FColumnID, FTreeLevel, rect, FOwner ? FOwner->Obj() : nullptr, canvas);
}

void TRenderRowCell::Assign(const TRenderDesignAspect *source)
{
    if (source)
        source->AssignTo(this);
}

TRenderRow::TRenderRow(TCustomRenderer *owner) : TRenderText(owner)
{
    FBorderEdges = TBorderEdges {ribLeft, ribTop, ribRight, ribBottom, ribVertical};
}

TRenderRow::~TRenderRow() = default;

TRenderRowCell *TRenderRow::AddCell(int width, const QString &text)
{
    auto cell = std::make_unique<TRenderRowCell>(this);
    cell->SetWidth(width);
    cell->SetText(text);
    return AddCell(std::move(cell));
}

// The pointer returned stays valid while further cells are added, because the vector moves only
// the owning pointers. The cell's owner is not set here, so a caller must have constructed it with
// this row.
TRenderRowCell *TRenderRow::AddCell(std::unique_ptr<TRenderRowCell> cell)
{
    FCells.push_back(std::move(cell));
    return FCells.back().get();
}

// Cells are rebuilt from width and text alone. The base Assign has to run first, because each new
// cell takes its font from this row when it is constructed.
void TRenderRow::Assign(const TRenderItem *source)
{
    TRenderText::Assign(source);
    if (const auto *src = dynamic_cast<const TRenderRow *>(source)) {
        FCells.clear();
        for (const auto &c : src->FCells)
            AddCell(c->Width(), c->Text());
    }
}

// Widths are weights, not lengths: 10 and 30 in a width of 200 give 50 and 150. Multiplying before
// dividing keeps the precision, and the remainder of the division is left unused: three equal
// cells in 100 get 33 each. Without cells the result is empty and nothing is divided.
std::vector<int> TRenderRow::CellWidths(int width) const
{
    std::vector<int> widths;
    widths.reserve(FCells.size());
    qint64 sum = 0;
    for (const auto &c : FCells)
        sum += c->Width();
    for (const auto &c : FCells) {
        // Truncation as in the platform: (weight * width) div sum.
        const qint64 w = sum != 0 ? qint64(c->Width()) * width / sum : qint64(width) / qint64(FCells.size());
        widths.push_back(Checked(w));
    }
    return widths;
}

// The row is as tall as its tallest cell plus edges and padding. Vertical lines lie between cells,
// so there is one fewer than cells: width 1000 with border 2, three cells and all edges set leaves
// 1000 - 4 - 4 = 992 to share. A row without cells is 0 high, whatever its minimum height.
int TRenderRow::DoCalc(int, int, int width, TRenderObject, TCanvas *canvas)
{
    if (FCells.empty())
        return 0;
    const qint64 v = FBorderEdges.Contains(ribVertical) ? qint64(BorderWidth()) * qint64(FCells.size() - 1) : 0;
    const std::vector<int> widths = CellWidths(Checked(InnerWidth(width) - v));
    TRenderTextMeasurer *m = MeasurerOf(FOwner);
    qint64 content = 0;
    for (size_t i = 0; i < FCells.size(); ++i) {
        const TRenderRowCell &cell = *FCells[i];
        // An empty cell is measured as one unwrapped space, so it still counts as a line of its
        // font. A cell that draws itself is measured by its text too; its callback has no say in
        // the height.
        const QString text = cell.Text().isEmpty() ? QStringLiteral(" ") : cell.Text();
        const int cw = Checked(qint64(widths[i]) - FPadding.Left() - FPadding.Right());
        const int h =
            m->TextHeight(canvas, ScaledFont(cell.Font()), text, cw, cell.WordWrap() && !cell.Text().isEmpty());
        content = std::max<qint64>(content, h);
    }
    return OuterHeight(content);
}

// Repeats the width arithmetic of DoCalc, so each cell is drawn at the width it was measured for.
// Padding applies left and right within each cell, but top and bottom once for the row.
void TRenderRow::DoDraw(int, int, const TRect &rect, TRenderObject, TCanvas *canvas)
{
    if (FCells.empty())
        return;
    // The edges come after the cells, so that nothing a cell draws covers them.
    DrawFrame(canvas, FBrush, FBorder, TBorderEdges(), rect);
    const TRect o = rect;
    TRect r = rect;
    const int b = BorderWidth();
    if (b > 0) {
        if (FBorderEdges.Contains(ribLeft))
            r.Left += b;
        if (FBorderEdges.Contains(ribTop))
            r.Top += b;
        if (FBorderEdges.Contains(ribRight))
            r.Right -= b;
        if (FBorderEdges.Contains(ribBottom))
            r.Bottom -= b;
    }
    r.Top += FPadding.Top();
    r.Bottom -= FPadding.Bottom();
    RenderCanvas::SetBrushClear(canvas);

    const int v = FBorderEdges.Contains(ribVertical) ? Checked(qint64(b) * qint64(FCells.size() - 1)) : 0;
    const std::vector<int> widths = CellWidths(r.Width() - v);
    int x = 0;
    for (size_t i = 0; i < FCells.size(); ++i) {
        TRenderRowCell &cell = *FCells[i];
        RenderCanvas::SetFont(canvas, ScaledFont(cell.Font()));
        const int cw = widths[i];
        const TRect cr(r.Left + x + FPadding.Left(), r.Top, r.Left + x + cw - FPadding.Right(), r.Bottom);
        if (cell.DrawsItself()) {
            cell.DoDraw(canvas, cr);
        } else {
            const QString text = cell.Text().isEmpty() ? QStringLiteral(" ") : cell.Text();
            RenderCanvas::DrawText(canvas, cr, text, cell.WordWrap() && !cell.Text().isEmpty(), cell.Alignment(), true);
        }
        x += cw;
        // Set again after each cell, because a cell's own drawing may leave another pen selected.
        // The last pass also sets it for the outer edges below.
        RenderCanvas::SetPen(canvas, FBorder);
        if (b > 0 && FBorderEdges.Contains(ribVertical) && i + 1 < FCells.size()) {
            RenderCanvas::Line(canvas, o.Left + x + b / 2, o.Top, o.Left + x + b / 2, o.Bottom);
            x += b;
        }
    }
    if (b > 0) {
        if (FBorderEdges.Contains(ribLeft))
            RenderCanvas::Line(canvas, o.Left, o.Top, o.Left, o.Bottom);
        if (FBorderEdges.Contains(ribRight))
            RenderCanvas::Line(canvas, o.Right - 1, o.Top, o.Right - 1, o.Bottom - 1);
        if (FBorderEdges.Contains(ribTop))
            RenderCanvas::Line(canvas, o.Left, o.Top, o.Right, o.Top);
        if (FBorderEdges.Contains(ribBottom))
            RenderCanvas::Line(canvas, o.Left, o.Bottom - 1, o.Right, o.Bottom - 1);
    }
}

// ---------------------------------------------------------------------------

TRenderTableEx::TRenderTableEx(TCustomRenderer *owner)
    : TRenderText(owner)
    , FTableHeader(std::make_unique<TRenderRow>(owner))
    , FTableFooter(std::make_unique<TRenderRow>(owner))
{
    // Pagination skips meta items, so the table itself takes no space. Its header is not in the
    // renderer's list either; it reaches a page only as the group header of a row.
    FIsMeta = true;
    FTableHeader->SetIsVisible(false);
    FTableFooter->SetIsVisible(false);
}

TRenderTableEx::~TRenderTableEx() = default;

// Must be called before the rows that are to carry the header: AddRow links it only if it is
// visible by then.
TRenderRow *TRenderTableEx::AddHeader()
{
    FTableHeader->SetIsVisible(true);
    return FTableHeader.get();
}

TRenderRow *TRenderTableEx::AddRow()
{
    Q_ASSERT(FOwner); // a table is only ever created by a renderer
    TRenderRow *row = FOwner->Append(std::make_unique<TRenderRow>(FOwner));
    row->SetFont(FFont);
    row->SetBorder(FBorder);
    ++FRowCount;
    TBorderEdges edges;
    // Without automatic borders a row gets no edges and no margins from the table, just its font
    // and pen. With them, the table's top edge goes to the first row and its horizontal edge to
    // the top of each later one.
    if (FAutoBorders) {
        for (TRenderItemBorder e : {ribLeft, ribRight, ribVertical, ribBottom})
            if (FBorderEdges.Contains(e))
                edges.Include(e);
        const bool first = FRowCount == 1;
        if ((first && FBorderEdges.Contains(ribTop)) || (!first && FBorderEdges.Contains(ribHorizontal)))
            edges.Include(ribTop);
        row->Margins().SetLeft(FMargins.Left());
        row->Margins().SetRight(FMargins.Right());
        row->Margins().SetBottom(FMargins.Bottom());
        if (first)
            row->Margins().SetTop(FMargins.Top());
        // The previous row is taken to be the item right before the new one in the renderer's
        // list, so nothing else may be appended between the rows of a table. As bottoms are
        // cleared row by row, a table with margins 5 above and below keeps 5 over its first row
        // and 5 under its last, with the rows touching.
        if (!first && FOwner->ItemCount() >= 2) {
            // Adjacent rows share one line: the previous row gives up its bottom.
            if (auto *prev = dynamic_cast<TRenderText *>(FOwner->Items(FOwner->ItemCount() - 2))) {
                TBorderEdges pe = prev->BorderEdges();
                pe.Exclude(ribBottom);
                prev->SetBorderEdges(pe);
                prev->Margins().SetBottom(0);
            }
        }
    }
    row->SetBorderEdges(edges);
    if (FTableHeader->IsVisible())
        row->SetGroupBegin(FTableHeader.get());
    if (FTableFooter->IsVisible())
        row->SetGroupEnd(FTableFooter.get());
    return row;
}

// ---------------------------------------------------------------------------

TCustomRenderer::TCustomRenderer() = default;
TCustomRenderer::~TCustomRenderer()
{
    // Bands and pieces point at items; drop them first.
    FBands.clear();
    FPieces.clear();
    FItems.clear();
}

// Page size, margins, callbacks and the measurer survive; only the content goes. Bands go first
// because they point at items and pieces.
void TCustomRenderer::Clear()
{
    FBands.clear();
    FPieces.clear();
    FItems.clear();
}

void TCustomRenderer::ReportBegin(int, int, TOnDrawItem onDrawHeader, TOnCalcItem onCalcHeader, int,
                                  TOnDrawItem onDrawFooter, TOnCalcItem onCalcFooter, TRenderObject)
{
    // Starts from an empty list, so items appended before ReportBegin are lost.
    Clear();
    FOnDrawHeader = std::move(onDrawHeader);
    FOnCalcHeader = std::move(onCalcHeader);
    FOnDrawFooter = std::move(onDrawFooter);
    FOnCalcFooter = std::move(onCalcFooter);
}

void TCustomRenderer::ReportEnd() {}

// Without onCalc the item is never placed; without onDraw it takes its space but draws nothing.
TRenderItem *TCustomRenderer::AddItem(int id, int typeID, TOnDrawItem onDraw, TOnCalcItem onCalc, TRenderObject object)
{
    auto item = std::make_unique<TRenderItem>(this);
    item->SetID(id);
    item->SetTypeID(typeID);
    item->SetOnDraw(std::move(onDraw));
    item->SetOnCalc(std::move(onCalc));
    item->SetObj(object);
    return Append(std::move(item));
}

// Rounded to whole points: 2.54 cm gives 72.
int TCustomRenderer::YP(double cm) { return int(Round(cm * 72.0 / 2.54)); }

void TCustomRenderer::SetTextMeasurer(std::unique_ptr<TRenderTextMeasurer> measurer)
{
    FTextMeasurer = std::move(measurer);
}

TRenderTextMeasurer *TCustomRenderer::TextMeasurer() const
{
    // Setting a null measurer therefore returns to the canvas default.
    return FTextMeasurer ? FTextMeasurer.get() : RenderCanvas::DefaultMeasurer();
}

// The page less its margins, before the header and footer callbacks take their share. A page 0, 0,
// 2100, 2970 with margins of 200 gives 200, 200, 1900, 2770.
TRect TCustomRenderer::ContentRect() const
{
    return TRect(Checked(qint64(FPageSize.Left) + FMargins.Left()), Checked(qint64(FPageSize.Top) + FMargins.Top()),
                 Checked(qint64(FPageSize.Right) - FMargins.Right()),
                 Checked(qint64(FPageSize.Bottom) - FMargins.Bottom()));
}

// ---------------------------------------------------------------------------
// Pagination

class TCustomRenderer::TPaginator
{
public:
    TPaginator(TCustomRenderer &renderer, TCanvas *canvas) : R(renderer), Canvas(canvas) {}

    void Run();

private:
    // One entry per item holds the latest width only, while Calls keeps counting across widths. A
    // header used by rows of widths 500, 400 and 500 in turn is measured three times.
    struct TMeasure
    {
        int Width;
        int Height;
        int Calls = 0;
    };

    // A positive maximum width can only narrow the item; 0 means no limit.
    int WidthFor(const TRenderItem *item) const
    {
        qint64 w = qint64(C.Width()) - item->Margins().Left() - item->Margins().Right();
        if (item->MaxWidth() > 0 && item->MaxWidth() < w)
            w = item->MaxWidth();
        return Checked(w);
    }

    static qint64 VSpace(const TRenderItem *item) { return qint64(item->Margins().Top()) + item->Margins().Bottom(); }

    // Heights depend on the item and the width only, so each item is
    // measured once per width however often pagination needs the value.
    int Measure(TRenderItem *item, int width)
    {
        auto it = Cache.find(item);
        if (it != Cache.end() && it->second.Width == width)
            return it->second.Height;
        ++R.FMeasureCalls;
        const int h = item->OnCalc()(item->ID(), item->TypeID(), width, item->Obj(), Canvas);
        // The old count is read before the entry is overwritten; a new entry starts at 0.
        TMeasure &m = Cache[item];
        m = TMeasure {width, h, m.Calls + 1};
        R.FMaxItemMeasures = std::max(R.FMaxItemMeasures, m.Calls);
        return h;
    }

    // Height the group header of item adds on this page (0 when its group
    // is already running here).
    qint64 GroupSpace(TRenderItem *item, int width)
    {
        TRenderItem *g = item->GroupBegin();
        if (!g || g == Group || !g->OnCalc())
            return 0;
        return qint64(Measure(g, width)) + VSpace(g);
    }

    // The same, whether or not the group already runs on this page: the
    // space the item needs on a page of its own.
    qint64 FullGroupSpace(TRenderItem *item, int width)
    {
        TRenderItem *g = item->GroupBegin();
        if (!g || !g->OnCalc())
            return 0;
        return qint64(Measure(g, width)) + VSpace(g);
    }

    // Bands are appended in placing order, so those of one page lie together. MoveChain's walk
    // backwards and the clean-up at the end of Run rely on that.
    TRenderBand *NewBand(TRenderItem *item, int width, int height)
    {
        auto band = std::make_unique<TRenderBand>();
        band->FRenderItem = item;
        SetBandRect(*band, width, height);
        band->FPageID = Page;
        R.FBands.push_back(std::move(band));
        return R.FBands.back().get();
    }

    // Positions the band at Y and moves Y past it, margins included. With C.Top 100, Y 50, margins
    // 10 above and 5 below and height 30, the band runs from 160 to 190 and Y becomes 95.
    void SetBandRect(TRenderBand &band, int width, int height)
    {
        const TRenderItem *item = band.FRenderItem;
        const int left = Checked(qint64(C.Left) + item->Margins().Left());
        const int top = Checked(qint64(C.Top) + Y + item->Margins().Top());
        band.FRect = TRect(left, top, Checked(qint64(left) + width), Checked(qint64(top) + height));
        band.FRenderHeight = height;
        Y = Checked(Y + qint64(height) + VSpace(item));
    }

    // Comes before the item it heads, and the caller must already have counted GroupSpace. Setting
    // Group keeps the following rows of the group from adding the header again until the next
    // page.
    void PlaceGroupHeader(TRenderItem *item, int width)
    {
        TRenderItem *g = item->GroupBegin();
        if (!g || g == Group || !g->OnCalc())
            return;
        const int h = Measure(g, width);
        TRenderBand *band = NewBand(g, width, h);
        band->FIsGroupHeader = true;
        PageEmpty = false;
        Group = g;
    }

    void Place(TRenderItem *item, int width, int height)
    {
        NewBand(item, width, height);
        // A page skip standing alone on its page leaves the page empty, so a
        // second skip or a separator right after it is dropped.
        PageEmpty = PageEmpty && item->IsSeparator();
    }

    void BreakPage(TRenderItem *item);
    void MoveChain(int closedPage);
    TRenderItem *PlaceSplit(TRenderItem *item, int width, int height);
    TRenderItem *PlaceOne(TRenderItem *item);
    std::unique_ptr<TRenderText> MakePiece(const TRenderText *source, const QString &text, bool first, bool last);
    qsizetype FitPrefix(const TRenderText *source, int width, qint64 avail, bool forceOne);

    TCustomRenderer &R;
    TCanvas *Canvas;
    // The area for items, with the report header and footer already taken off.
    TRect C;
    // Offset from C.Top to the next free position, not a page coordinate.
    qint64 Y = 0;
    // Y of the page closed last, needed again if the page after it is discarded.
    qint64 YClosed = 0;
    int Page = 0;
    // True until something other than a separator is placed on the current page.
    bool PageEmpty = true;
    // The group header already shown on this page; null after a break, which is what makes headers
    // repeat.
    TRenderItem *Group = nullptr;
    std::unordered_map<const TRenderItem *, TMeasure> Cache;
};

// The state of the new page must be complete before MoveChain runs, since that places bands on it.
// Y is saved first because the reset would lose it.
void TCustomRenderer::TPaginator::BreakPage(TRenderItem *item)
{
    const int closed = Page;
    YClosed = Y;
    ++Page;
    Y = 0;
    PageEmpty = true;
    Group = nullptr;
    if (!item->BreakBeforeAllowed())
        MoveChain(closed);
}

// Takes along the bands an item must not be parted from, back to the nearest one that allows a
// break before it. With A and B allowing a break, C forbidding it and the new item forbidding it
// too, the walk passes C and stops at B: B and C move, A stays.
void TCustomRenderer::TPaginator::MoveChain(int closedPage)
{
    auto &bands = R.FBands;
    qsizetype s = qsizetype(bands.size()) - 1;
    if (s < 0 || bands[size_t(s)]->FPageID != closedPage)
        return; // the closed page holds nothing to take along
    while (s >= 0 && bands[size_t(s)]->FPageID == closedPage && !bands[size_t(s)]->FRenderItem->BreakBeforeAllowed())
        --s;
    if (s < 0 || bands[size_t(s)]->FPageID != closedPage) {
        // Every band of the closed page forbids a break: moving them all
        // would leave a blank page and fit no better on the next one, so the
        // chain is broken here instead.
        return;
    }
    // Goes forward from the start of the chain so that the order is kept and Y grows from the new
    // page's top. The bands are reused, and their heights normally come from the cache.
    for (size_t i = size_t(s); i < bands.size(); ++i) {
        TRenderBand &band = *bands[i];
        TRenderItem *item = band.FRenderItem;
        const int w = WidthFor(item);
        const int h = Measure(item, w);
        SetBandRect(band, w, h);
        band.FPageID = Page;
        PageEmpty = false;
        if (band.FIsGroupHeader)
            Group = item; // its rows that follow need no second header
    }
}

std::unique_ptr<TRenderText> TCustomRenderer::TPaginator::MakePiece(const TRenderText *source, const QString &text,
                                                                    bool first, bool last)
{
    // Builds a text with its own callbacks. The setters below carry over what Assign leaves out.
    // PageBegin is not carried over, so a remainder does not force another page break.
    auto piece = std::make_unique<TRenderText>(&R);
    piece->Assign(source);
    piece->SetText(text);
    piece->SetAlignment(source->Alignment());
    piece->SetMaxWidth(source->MaxWidth());
    piece->SetGroupBegin(source->GroupBegin());
    piece->SetGroupEnd(source->GroupEnd());
    piece->SetOnBeforeDraw(source->OnBeforeDraw());
    // Only the first piece keeps the ban on a break before it; a later one would otherwise pull
    // its own head along to the next page.
    piece->SetBreakBeforeAllowed(first ? source->BreakBeforeAllowed() : true);
    // A minimum height kept here would apply to every piece and inflate short ones.
    piece->SetMinHeight(0);
    piece->SetMaxHeight(0);
    // The outer edges, margins and padding belong to the whole text, so the top ones stay with the
    // first piece and the bottom ones with the last.
    TBorderEdges edges = piece->BorderEdges();
    if (!first) {
        edges.Exclude(ribTop);
        piece->Margins().SetTop(0);
        piece->Padding().SetTop(0);
    }
    if (!last) {
        edges.Exclude(ribBottom);
        piece->Margins().SetBottom(0);
        piece->Padding().SetBottom(0);
    }
    piece->SetBorderEdges(edges);
    return piece;
}

// Length of the longest head of source's text, cut where a word starts,
// whose piece fits avail; 0 when none fits and forceOne is false. A single
// word longer than the space is cut between characters.
qsizetype TCustomRenderer::TPaginator::FitPrefix(const TRenderText *source, int width, qint64 avail, bool forceOne)
{
    const QString &text = source->Text();
    std::vector<qsizetype> cuts;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (IsBlank(text[i - 1]) && !IsBlank(text[i]))
            cuts.push_back(i);
    // Measures a real first piece, so that edges and padding count just as they will when placed.
    // This calls DoCalc directly, past the cache and the call counters.
    auto fits = [&](qsizetype n) {
        auto piece = MakePiece(source, text.left(n), true, false);
        return piece->DoCalc(piece->ID(), piece->TypeID(), width, piece->Obj(), Canvas) <= avail;
    };
    auto longest = [&](const std::vector<qsizetype> &cands) -> qsizetype {
        // Heights grow with the head, so the longest fitting head is found by bisection.
        qsizetype lo = 0, hi = qsizetype(cands.size());
        // lo counts the candidates known to fit. With eight candidates of which five fit, index 4
        // fits (lo = 5), 6 and then 5 do not, and the fifth is returned.
        while (lo < hi) {
            const qsizetype mid = (lo + hi) / 2;
            if (fits(cands[size_t(mid)]))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo == 0 ? 0 : cands[size_t(lo - 1)];
    };
    qsizetype n = longest(cuts);
    if (n > 0)
        return n;
    // Not even the first word fits: cut inside it, between characters.
    const qsizetype firstWordEnd = cuts.empty() ? text.size() : cuts.front();
    // A low surrogate is never a cut position, so a character made of two code units stays whole.
    std::vector<qsizetype> chars;
    for (qsizetype i = 1; i < firstWordEnd; ++i)
        if (!text[i].isLowSurrogate())
            chars.push_back(i);
    n = longest(chars);
    if (n > 0)
        return n;
    // With forceOne something must be taken even though it overflows: the whole first word, or one
    // character if the text is a single word. This guarantees progress on an empty page.
    if (!forceOne)
        return 0;
    if (!cuts.empty())
        return cuts.front();
    return chars.empty() ? 0 : chars.front();
}

// Places the head of an overlong text on this page and returns the rest as
// a new piece, so that no line is lost below the page bottom.
TRenderItem *TCustomRenderer::TPaginator::PlaceSplit(TRenderItem *item, int width, int height)
{
    // The cast holds because PlaceOne calls this only for items that pass IsSplittable.
    auto *text = static_cast<TRenderText *>(item);
    if (item->PageBegin())
        BreakPage(item);
    // Evaluated anew at each use, because BreakPage changes both Y and Group. The bottom margin is
    // left out, since a head piece has none.
    auto avail = [&]() {
        return qint64(C.Bottom) - (qint64(C.Top) + Y) - item->Margins().Top() - GroupSpace(item, width);
    };
    qsizetype n = FitPrefix(text, width, avail(), PageEmpty);
    // Not even a small head fits below what is already here, so a fresh page is opened and a cut
    // is forced there.
    if (n == 0) {
        BreakPage(item);
        n = FitPrefix(text, width, avail(), true);
    }
    PlaceGroupHeader(item, width);
    if (n == 0) {
        // Nothing to cut at (a single character): it overflows as a whole.
        Place(item, width, height);
        return nullptr;
    }
    // Blanks at the cut would only hang at the end of the head; the rest starts with a word, or in
    // mid-word if one had to be cut.
    QString head = text->Text().left(n);
    while (!head.isEmpty() && IsBlank(head.back()))
        head.chop(1);
    auto piece = MakePiece(text, head, true, false);
    const int h = piece->DoCalc(piece->ID(), piece->TypeID(), width, piece->Obj(), Canvas);
    TRenderItem *placed = piece.get();
    R.FPieces.push_back(std::move(piece));
    Place(placed, width, h);
    // The rest goes back to Run, which passes it through PlaceOne like any item, so a very long
    // text is cut again page by page. Each rest is shorter than the one before, so this ends.
    auto rest = MakePiece(text, text->Text().mid(n), false, true);
    TRenderItem *restItem = rest.get();
    R.FPieces.push_back(std::move(rest));
    return restItem;
}

// Returns what is still to be placed, or null when the item is done or skipped.
TRenderItem *TCustomRenderer::TPaginator::PlaceOne(TRenderItem *item)
{
    if ((PageEmpty && item->IsSeparator()) || item->IsMeta() || !item->OnCalc())
        return nullptr;
    const int w = WidthFor(item);
    const int h = Measure(item, w);
    const qint64 g = GroupSpace(item, w);
    const qint64 need = qint64(h) + VSpace(item) + g;

    // Cutting is for texts that would not fit even a page of their own, with the group header
    // repeated there. With 2000 units of content height, a text needing 2500 is cut, while one of
    // 1900 at Y = 300 moves whole to the next page. A height that comes from the minimum height is
    // no reason to cut.
    auto *text = dynamic_cast<TRenderText *>(item);
    if (text && text->IsSplittable() && qint64(h) + VSpace(item) + FullGroupSpace(item, w) > C.Height() &&
        h > text->MinHeight() && text->Text().size() > 1)
        return PlaceSplit(item, w, h);

    // On an empty page an item that is too tall is placed anyway and overflows; breaking would
    // just leave a blank page before it.
    if ((qint64(C.Top) + Y + need > C.Bottom && !PageEmpty) || item->PageBegin())
        BreakPage(item);
    PlaceGroupHeader(item, w);
    Place(item, w, h);
    return nullptr;
}

void TCustomRenderer::TPaginator::Run()
{
    // Header and footer reserve space only if both of their callbacks are set. They are measured
    // here with 0, 0, but DrawReport passes page count and page number, so their height must not
    // depend on those values.
    C = R.ContentRect();
    if (R.FOnCalcHeader && R.FOnDrawHeader)
        C.Top = Checked(qint64(C.Top) + R.FOnCalcHeader(0, 0, C.Width(), nullptr, Canvas));
    if (R.FOnCalcFooter && R.FOnDrawFooter)
        C.Bottom = Checked(qint64(C.Bottom) - R.FOnCalcFooter(0, 0, C.Width(), nullptr, Canvas));

    for (size_t i = 0; i < R.FItems.size(); ++i) {
        TRenderItem *item = R.FItems[i].get();
        while (item)
            item = PlaceOne(item);
    }

    if (PageEmpty && Page > 0) {
        // A trailing page skip opened a page nothing else came to.
        while (!R.FBands.empty() && R.FBands.back()->FPageID == Page)
            R.FBands.pop_back();
        // Goes back to the closed page, so the page count and the end position describe the last
        // page with content.
        --Page;
        Y = YClosed;
    }
    R.FPageCount = Page + 1;
    R.FPosY = Checked(Y);
}

// May be repeated for another page size or DPI, since the items stay and just bands and pieces are
// rebuilt. The DPI has to be stored before the layout, because font scaling reads it while
// measuring.
void TCustomRenderer::ReportRender(TCanvas *canvas, const TRect &pageSize, int DPI, int YRes)
{
    FBands.clear();
    FPieces.clear();
    FDPI = DPI;
    FYRes = YRes;
    FPageSize = pageSize;
    FMeasureCalls = 0;
    FMaxItemMeasures = 0;
    FPageCount = 1;
    FPosY = 0;
    TPaginator(*this, canvas).Run();
}

// The page index starts at 0, while the header and footer callbacks receive the page count and a
// page number starting at 1.
void TCustomRenderer::DrawReport(TCanvas *canvas, int page)
{
    RenderCanvas::SetBrushColor(canvas, clWhite);
    RenderCanvas::SetBrushClear(canvas);
    const TRect c = ContentRect();
    if (FOnCalcHeader && FOnDrawHeader) {
        const int h = FOnCalcHeader(FPageCount, page + 1, c.Width(), nullptr, canvas);
        FOnDrawHeader(FPageCount, page + 1, TRect(c.Left, c.Top, c.Right, Checked(qint64(c.Top) + h)), nullptr, canvas);
    }
    // Counts drawn bands only: one without a draw callback is skipped and does not raise the index
    // given to OnBeforeDraw.
    int n = 0;
    for (const auto &band : FBands) {
        if (band->FPageID != page)
            continue;
        TRenderItem *item = band->FRenderItem;
        if (!item->OnDraw())
            continue;
        if (item->OnBeforeDraw())
            item->OnBeforeDraw()(item, page, n, n);
        item->OnDraw()(item->ID(), item->TypeID(), band->FRect, item->Obj(), canvas);
        ++n;
    }
    if (FOnCalcFooter && FOnDrawFooter) {
        const int f = FOnCalcFooter(FPageCount, page + 1, c.Width(), nullptr, canvas);
        FOnDrawFooter(FPageCount, page + 1, TRect(c.Left, Checked(qint64(c.Bottom) - f), c.Right, c.Bottom), nullptr,
                      canvas);
    }
}

// ---------------------------------------------------------------------------

TRenderer::TRenderer() { DefaultFontsInit(); }

TRenderer::~TRenderer() = default;

// The fonts are independent copies, so changing one later leaves the others alone.
void TRenderer::DefaultFontsInit()
{
    FDefaultFont = Rendering::DefaultRenderFont();
    FDefaultFontE1 = FDefaultFont;
    FDefaultFontE2 = FDefaultFont;
    FDefaultFont2 = FDefaultFont;
    FDefaultFontH2 = FDefaultFont;
    FDefaultFontH1 = FDefaultFont;
}

// The default font is copied when the item is added; a later change affects only items added after
// it.
TRenderText *TRenderer::AddText(const QString &text)
{
    auto item = std::make_unique<TRenderText>(this);
    item->SetFont(FDefaultFont);
    item->SetText(text);
    return Append(std::move(item));
}

// Cells copy the row's font when they are created, so a different row font has to be set before
// AddCell.
TRenderRow *TRenderer::AddRow()
{
    auto item = std::make_unique<TRenderRow>(this);
    item->SetFont(FDefaultFont);
    return Append(std::move(item));
}

TRenderTableEx *TRenderer::AddTable()
{
    auto item = std::make_unique<TRenderTableEx>(this);
    item->SetFont(FDefaultFont);
    return Append(std::move(item));
}

TRenderSeparator *TRenderer::AddSeparator() { return Append(std::make_unique<TRenderSeparator>(this)); }

TRenderSeparator *TRenderer::AddPageSkip()
{
    TRenderSeparator *skip = Append(std::make_unique<TRenderSeparator>(this));
    // Forces the break, while the item itself asks for no height. On a page that is still empty
    // the skip is dropped, so two in a row open one page, not two.
    skip->SetPageBegin(true);
    skip->SetHeight(0);
    return skip;
}
