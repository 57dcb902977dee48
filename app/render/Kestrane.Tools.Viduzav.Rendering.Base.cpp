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

void TMarginsEx::SetBounds(int ALeft, int ATop, int ARight, int ABottom)
{
    FLeft = ALeft;
    FTop = ATop;
    FRight = ARight;
    FBottom = ABottom;
}

void TMarginsEx::Assign(const TMarginsEx *ASource)
{
    if (ASource)
        *this = *ASource;
}

void TMarginsEx::SaveToStream(TStream *Stream) const
{
    SmartStreams::WriteSubStreamVersion(Stream, 0);
    SmartStreams::SaveToStream(Stream, AsRect());
}

void TMarginsEx::LoadFromStream(TStream *Stream)
{
    SmartStreams::ReadSubStreamVersion(Stream, 0);
    TRect r;
    SmartStreams::LoadFromStream(Stream, r);
    SetAsRect(r);
}

TRenderDesignAspect::TRenderDesignAspect(const QString &) {}
TRenderDesignAspect::~TRenderDesignAspect() = default;
void TRenderDesignAspect::AssignTo(TRenderItem *) const {}
void TRenderDesignAspect::AssignTo(TRenderRowCell *) const {}

TRenderTextMeasurer::~TRenderTextMeasurer() = default;

// ---------------------------------------------------------------------------

TRenderItem::TRenderItem(TCustomRenderer *AOwner) : FOwner(AOwner) {}

TRenderItem::~TRenderItem() = default;

void TRenderItem::Assign(const TRenderItem *ASource)
{
    if (!ASource)
        return;
    FID = ASource->FID;
    FTypeID = ASource->FTypeID;
    FIsVisible = ASource->FIsVisible;
    FIsSeparator = ASource->FIsSeparator;
    FMargins = ASource->FMargins;
    FObj = ASource->FObj;
}

// ---------------------------------------------------------------------------

TRenderText::TRenderText(TCustomRenderer *AOwner)
    : TRenderItem(AOwner)
    , FFont(Rendering::DefaultRenderFont())
    , FBorderEdges {ribLeft, ribTop, ribRight, ribBottom}
{
    FBorder.Color = clBlack;
    FBorder.Width = 0;
    FBrush.Color = clNone;
    FMaxWidth = 0;
    BindOwnCallbacks();
}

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

bool TRenderText::IsSplittable() const
{
    return FOwnDraw && FOwnCalc && typeid(*this) == typeid(TRenderText) && FMaxHeight <= 0;
}

void TRenderText::Assign(const TRenderItem *ASource)
{
    TRenderItem::Assign(ASource);
    if (const auto *src = dynamic_cast<const TRenderText *>(ASource)) {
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

void TRenderText::Assign(const TRenderDesignAspect *ASource)
{
    if (ASource)
        ASource->AssignTo(this);
}

int TRenderText::YP(int ASize) const
{
    const int dpi = FOwner ? FOwner->DPI() : 96;
    return MulDiv(ASize, 96, dpi);
}

TFont TRenderText::ScaledFont(const TFont &AFont) const
{
    TFont f = AFont;
    f.Size = YP(AFont.Size);
    return f;
}

static TRenderTextMeasurer *MeasurerOf(const TCustomRenderer *owner)
{
    return owner ? owner->TextMeasurer() : RenderCanvas::DefaultMeasurer();
}

qint64 TRenderText::InnerWidth(int AWidth) const
{
    qint64 w = AWidth;
    if (FBorderEdges.Contains(ribLeft))
        w -= BorderWidth();
    if (FBorderEdges.Contains(ribRight))
        w -= BorderWidth();
    return w;
}

int TRenderText::OuterHeight(qint64 AContent) const
{
    qint64 h = AContent;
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

int TRenderText::DoCalc(int, int, int AWidth, TRenderObject, TCanvas *ACanvas)
{
    const int w = Checked(InnerWidth(AWidth) - FPadding.Left() - FPadding.Right());
    return OuterHeight(MeasurerOf(FOwner)->TextHeight(ACanvas, ScaledFont(FFont), FText, w, true));
}

// Fills the item's rectangle when its brush is not "no fill" and draws the
// set border edges; returns the rectangle inside the drawn edges.
static TRect DrawFrame(TCanvas *ACanvas, const TBrush &ABrush, const TPen &ABorder, TBorderEdges AEdges,
                       const TRect &ARect)
{
    TRect r = ARect;
    if (ABrush.Color == clNone) {
        RenderCanvas::SetBrushClear(ACanvas);
    } else {
        TPen fillPen;
        fillPen.Color = ABrush.Color;
        fillPen.Style = psSolid;
        fillPen.Width = 0;
        RenderCanvas::FillAndOutline(ACanvas, ABrush, fillPen, TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1));
    }
    RenderCanvas::SetPen(ACanvas, ABorder);
    const int b = std::max(0, ABorder.Width);
    if (b > 0) {
        const TRect o = r;
        if (AEdges.Contains(ribLeft)) {
            RenderCanvas::Line(ACanvas, o.Left, o.Top, o.Left, o.Bottom);
            r.Left += b;
        }
        if (AEdges.Contains(ribRight)) {
            RenderCanvas::Line(ACanvas, o.Right - 1, o.Top, o.Right - 1, o.Bottom - 1);
            r.Right -= b;
        }
        if (AEdges.Contains(ribTop)) {
            RenderCanvas::Line(ACanvas, o.Left, o.Top, o.Right, o.Top);
            r.Top += b;
        }
        if (AEdges.Contains(ribBottom)) {
            RenderCanvas::Line(ACanvas, o.Left, o.Bottom - 1, o.Right, o.Bottom - 1);
            r.Bottom -= b;
        }
    }
    return r;
}

void TRenderText::DoDraw(int, int, const TRect &ARect, TRenderObject, TCanvas *ACanvas)
{
    RenderCanvas::SetFont(ACanvas, ScaledFont(FFont));
    TRect r = DrawFrame(ACanvas, FBrush, FBorder, FBorderEdges, ARect);
    r.Left += FPadding.Left();
    r.Top += FPadding.Top();
    r.Right -= FPadding.Right();
    r.Bottom -= FPadding.Bottom();
    RenderCanvas::SetBrushClear(ACanvas);
    RenderCanvas::DrawText(ACanvas, r, FText, true, FAlignment, false);
}

TRenderSeparator::TRenderSeparator(TCustomRenderer *AOwner) : TRenderText(AOwner)
{
    FIsSeparator = true;
    FBorderEdges = TBorderEdges();
}

// ---------------------------------------------------------------------------

TRenderRowCell::TRenderRowCell(TRenderRow *AOwner)
    : FOwner(AOwner)
    , FFont(AOwner ? AOwner->Font() : Rendering::DefaultRenderFont())
{}

TRenderRowCell::~TRenderRowCell() = default;

void TRenderRowCell::DoDraw(TCanvas *ACanvas, const TRect &ARect)
{
    if (FOnDraw)
        FOnDraw(FColumnID, FTreeLevel, ARect, FOwner ? FOwner->Obj() : nullptr, ACanvas);
}

void TRenderRowCell::Assign(const TRenderDesignAspect *ASource)
{
    if (ASource)
        ASource->AssignTo(this);
}

TRenderRow::TRenderRow(TCustomRenderer *AOwner) : TRenderText(AOwner)
{
    FBorderEdges = TBorderEdges {ribLeft, ribTop, ribRight, ribBottom, ribVertical};
}

TRenderRow::~TRenderRow() = default;

TRenderRowCell *TRenderRow::AddCell(int AWidth, const QString &AText)
{
    auto cell = std::make_unique<TRenderRowCell>(this);
    cell->SetWidth(AWidth);
    cell->SetText(AText);
    return AddCell(std::move(cell));
}

TRenderRowCell *TRenderRow::AddCell(std::unique_ptr<TRenderRowCell> ACell)
{
    FCells.push_back(std::move(ACell));
    return FCells.back().get();
}

void TRenderRow::Assign(const TRenderItem *ASource)
{
    TRenderText::Assign(ASource);
    if (const auto *src = dynamic_cast<const TRenderRow *>(ASource)) {
        FCells.clear();
        for (const auto &c : src->FCells)
            AddCell(c->Width(), c->Text());
    }
}

std::vector<int> TRenderRow::CellWidths(int AWidth) const
{
    std::vector<int> widths;
    widths.reserve(FCells.size());
    qint64 sum = 0;
    for (const auto &c : FCells)
        sum += c->Width();
    for (const auto &c : FCells) {
        // Truncation as in the platform: (weight * width) div sum.
        const qint64 w = sum != 0 ? qint64(c->Width()) * AWidth / sum : qint64(AWidth) / qint64(FCells.size());
        widths.push_back(Checked(w));
    }
    return widths;
}

int TRenderRow::DoCalc(int, int, int AWidth, TRenderObject, TCanvas *ACanvas)
{
    if (FCells.empty())
        return 0;
    const qint64 v = FBorderEdges.Contains(ribVertical) ? qint64(BorderWidth()) * qint64(FCells.size() - 1) : 0;
    const std::vector<int> widths = CellWidths(Checked(InnerWidth(AWidth) - v));
    TRenderTextMeasurer *m = MeasurerOf(FOwner);
    qint64 content = 0;
    for (size_t i = 0; i < FCells.size(); ++i) {
        const TRenderRowCell &cell = *FCells[i];
        const QString text = cell.Text().isEmpty() ? QStringLiteral(" ") : cell.Text();
        const int cw = Checked(qint64(widths[i]) - FPadding.Left() - FPadding.Right());
        const int h =
            m->TextHeight(ACanvas, ScaledFont(cell.Font()), text, cw, cell.WordWrap() && !cell.Text().isEmpty());
        content = std::max<qint64>(content, h);
    }
    return OuterHeight(content);
}

void TRenderRow::DoDraw(int, int, const TRect &ARect, TRenderObject, TCanvas *ACanvas)
{
    if (FCells.empty())
        return;
    // The edges come after the cells, so that nothing a cell draws covers them.
    DrawFrame(ACanvas, FBrush, FBorder, TBorderEdges(), ARect);
    const TRect o = ARect;
    TRect r = ARect;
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
    RenderCanvas::SetBrushClear(ACanvas);

    const int v = FBorderEdges.Contains(ribVertical) ? Checked(qint64(b) * qint64(FCells.size() - 1)) : 0;
    const std::vector<int> widths = CellWidths(r.Width() - v);
    int x = 0;
    for (size_t i = 0; i < FCells.size(); ++i) {
        TRenderRowCell &cell = *FCells[i];
        RenderCanvas::SetFont(ACanvas, ScaledFont(cell.Font()));
        const int cw = widths[i];
        const TRect cr(r.Left + x + FPadding.Left(), r.Top, r.Left + x + cw - FPadding.Right(), r.Bottom);
        if (cell.DrawsItself()) {
            cell.DoDraw(ACanvas, cr);
        } else {
            const QString text = cell.Text().isEmpty() ? QStringLiteral(" ") : cell.Text();
            RenderCanvas::DrawText(ACanvas, cr, text, cell.WordWrap() && !cell.Text().isEmpty(), cell.Alignment(),
                                   true);
        }
        x += cw;
        RenderCanvas::SetPen(ACanvas, FBorder);
        if (b > 0 && FBorderEdges.Contains(ribVertical) && i + 1 < FCells.size()) {
            RenderCanvas::Line(ACanvas, o.Left + x + b / 2, o.Top, o.Left + x + b / 2, o.Bottom);
            x += b;
        }
    }
    if (b > 0) {
        if (FBorderEdges.Contains(ribLeft))
            RenderCanvas::Line(ACanvas, o.Left, o.Top, o.Left, o.Bottom);
        if (FBorderEdges.Contains(ribRight))
            RenderCanvas::Line(ACanvas, o.Right - 1, o.Top, o.Right - 1, o.Bottom - 1);
        if (FBorderEdges.Contains(ribTop))
            RenderCanvas::Line(ACanvas, o.Left, o.Top, o.Right, o.Top);
        if (FBorderEdges.Contains(ribBottom))
            RenderCanvas::Line(ACanvas, o.Left, o.Bottom - 1, o.Right, o.Bottom - 1);
    }
}

// ---------------------------------------------------------------------------

TRenderTableEx::TRenderTableEx(TCustomRenderer *AOwner)
    : TRenderText(AOwner)
    , FTableHeader(std::make_unique<TRenderRow>(AOwner))
    , FTableFooter(std::make_unique<TRenderRow>(AOwner))
{
    FIsMeta = true;
    FTableHeader->SetIsVisible(false);
    FTableFooter->SetIsVisible(false);
}

TRenderTableEx::~TRenderTableEx() = default;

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

void TCustomRenderer::Clear()
{
    FBands.clear();
    FPieces.clear();
    FItems.clear();
}

void TCustomRenderer::ReportBegin(int, int, TOnDrawItem AOnDrawHeader, TOnCalcItem AOnCalcHeader, int,
                                  TOnDrawItem AOnDrawFooter, TOnCalcItem AOnCalcFooter, TRenderObject)
{
    Clear();
    FOnDrawHeader = std::move(AOnDrawHeader);
    FOnCalcHeader = std::move(AOnCalcHeader);
    FOnDrawFooter = std::move(AOnDrawFooter);
    FOnCalcFooter = std::move(AOnCalcFooter);
}

void TCustomRenderer::ReportEnd() {}

TRenderItem *TCustomRenderer::AddItem(int AID, int ATypeID, TOnDrawItem AOnDraw, TOnCalcItem AOnCalc,
                                      TRenderObject AObject)
{
    auto item = std::make_unique<TRenderItem>(this);
    item->SetID(AID);
    item->SetTypeID(ATypeID);
    item->SetOnDraw(std::move(AOnDraw));
    item->SetOnCalc(std::move(AOnCalc));
    item->SetObj(AObject);
    return Append(std::move(item));
}

int TCustomRenderer::YP(double ACm) { return int(Round(ACm * 72.0 / 2.54)); }

void TCustomRenderer::SetTextMeasurer(std::unique_ptr<TRenderTextMeasurer> AMeasurer)
{
    FTextMeasurer = std::move(AMeasurer);
}

TRenderTextMeasurer *TCustomRenderer::TextMeasurer() const
{
    return FTextMeasurer ? FTextMeasurer.get() : RenderCanvas::DefaultMeasurer();
}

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
    TPaginator(TCustomRenderer &ARenderer, TCanvas *ACanvas) : R(ARenderer), Canvas(ACanvas) {}

    void Run();

private:
    struct TMeasure
    {
        int Width;
        int Height;
        int Calls = 0;
    };

    int WidthFor(const TRenderItem *AItem) const
    {
        qint64 w = qint64(C.Width()) - AItem->Margins().Left() - AItem->Margins().Right();
        if (AItem->MaxWidth() > 0 && AItem->MaxWidth() < w)
            w = AItem->MaxWidth();
        return Checked(w);
    }

    static qint64 VSpace(const TRenderItem *AItem)
    {
        return qint64(AItem->Margins().Top()) + AItem->Margins().Bottom();
    }

    // Heights depend on the item and the width only, so each item is
    // measured once per width however often pagination needs the value.
    int Measure(TRenderItem *AItem, int AWidth)
    {
        auto it = Cache.find(AItem);
        if (it != Cache.end() && it->second.Width == AWidth)
            return it->second.Height;
        ++R.FMeasureCalls;
        const int h = AItem->OnCalc()(AItem->ID(), AItem->TypeID(), AWidth, AItem->Obj(), Canvas);
        TMeasure &m = Cache[AItem];
        m = TMeasure {AWidth, h, m.Calls + 1};
        R.FMaxItemMeasures = std::max(R.FMaxItemMeasures, m.Calls);
        return h;
    }

    // Height the group header of AItem adds on this page (0 when its group
    // is already running here).
    qint64 GroupSpace(TRenderItem *AItem, int AWidth)
    {
        TRenderItem *g = AItem->GroupBegin();
        if (!g || g == Group || !g->OnCalc())
            return 0;
        return qint64(Measure(g, AWidth)) + VSpace(g);
    }

    // The same, whether or not the group already runs on this page: the
    // space the item needs on a page of its own.
    qint64 FullGroupSpace(TRenderItem *AItem, int AWidth)
    {
        TRenderItem *g = AItem->GroupBegin();
        if (!g || !g->OnCalc())
            return 0;
        return qint64(Measure(g, AWidth)) + VSpace(g);
    }

    TRenderBand *NewBand(TRenderItem *AItem, int AWidth, int AHeight)
    {
        auto band = std::make_unique<TRenderBand>();
        band->FRenderItem = AItem;
        SetBandRect(*band, AWidth, AHeight);
        band->FPageID = Page;
        R.FBands.push_back(std::move(band));
        return R.FBands.back().get();
    }

    void SetBandRect(TRenderBand &ABand, int AWidth, int AHeight)
    {
        const TRenderItem *item = ABand.FRenderItem;
        const int left = Checked(qint64(C.Left) + item->Margins().Left());
        const int top = Checked(qint64(C.Top) + Y + item->Margins().Top());
        ABand.FRect = TRect(left, top, Checked(qint64(left) + AWidth), Checked(qint64(top) + AHeight));
        ABand.FRenderHeight = AHeight;
        Y = Checked(Y + qint64(AHeight) + VSpace(item));
    }

    void PlaceGroupHeader(TRenderItem *AItem, int AWidth)
    {
        TRenderItem *g = AItem->GroupBegin();
        if (!g || g == Group || !g->OnCalc())
            return;
        const int h = Measure(g, AWidth);
        TRenderBand *band = NewBand(g, AWidth, h);
        band->FIsGroupHeader = true;
        PageEmpty = false;
        Group = g;
    }

    void Place(TRenderItem *AItem, int AWidth, int AHeight)
    {
        NewBand(AItem, AWidth, AHeight);
        // A page skip standing alone on its page leaves the page empty, so a
        // second skip or a separator right after it is dropped.
        PageEmpty = PageEmpty && AItem->IsSeparator();
    }

    void BreakPage(TRenderItem *AItem);
    void MoveChain(int AClosedPage);
    TRenderItem *PlaceSplit(TRenderItem *AItem, int AWidth, int AHeight);
    TRenderItem *PlaceOne(TRenderItem *AItem);
    std::unique_ptr<TRenderText> MakePiece(const TRenderText *ASource, const QString &AText, bool AFirst, bool ALast);
    qsizetype FitPrefix(const TRenderText *ASource, int AWidth, qint64 AAvail, bool AForceOne);

    TCustomRenderer &R;
    TCanvas *Canvas;
    TRect C;
    qint64 Y = 0;
    qint64 YClosed = 0;
    int Page = 0;
    bool PageEmpty = true;
    TRenderItem *Group = nullptr;
    std::unordered_map<const TRenderItem *, TMeasure> Cache;
};

void TCustomRenderer::TPaginator::BreakPage(TRenderItem *AItem)
{
    const int closed = Page;
    YClosed = Y;
    ++Page;
    Y = 0;
    PageEmpty = true;
    Group = nullptr;
    if (!AItem->BreakBeforeAllowed())
        MoveChain(closed);
}

void TCustomRenderer::TPaginator::MoveChain(int AClosedPage)
{
    auto &bands = R.FBands;
    qsizetype s = qsizetype(bands.size()) - 1;
    if (s < 0 || bands[size_t(s)]->FPageID != AClosedPage)
        return; // the closed page holds nothing to take along
    while (s >= 0 && bands[size_t(s)]->FPageID == AClosedPage && !bands[size_t(s)]->FRenderItem->BreakBeforeAllowed())
        --s;
    if (s < 0 || bands[size_t(s)]->FPageID != AClosedPage) {
        // Every band of the closed page forbids a break: moving them all
        // would leave a blank page and fit no better on the next one, so the
        // chain is broken here instead.
        return;
    }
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

std::unique_ptr<TRenderText> TCustomRenderer::TPaginator::MakePiece(const TRenderText *ASource, const QString &AText,
                                                                    bool AFirst, bool ALast)
{
    auto piece = std::make_unique<TRenderText>(&R);
    piece->Assign(ASource);
    piece->SetText(AText);
    piece->SetAlignment(ASource->Alignment());
    piece->SetMaxWidth(ASource->MaxWidth());
    piece->SetGroupBegin(ASource->GroupBegin());
    piece->SetGroupEnd(ASource->GroupEnd());
    piece->SetOnBeforeDraw(ASource->OnBeforeDraw());
    piece->SetBreakBeforeAllowed(AFirst ? ASource->BreakBeforeAllowed() : true);
    piece->SetMinHeight(0);
    piece->SetMaxHeight(0);
    TBorderEdges edges = piece->BorderEdges();
    if (!AFirst) {
        edges.Exclude(ribTop);
        piece->Margins().SetTop(0);
        piece->Padding().SetTop(0);
    }
    if (!ALast) {
        edges.Exclude(ribBottom);
        piece->Margins().SetBottom(0);
        piece->Padding().SetBottom(0);
    }
    piece->SetBorderEdges(edges);
    return piece;
}

// Length of the longest head of ASource's text, cut where a word starts,
// whose piece fits AAvail; 0 when none fits and AForceOne is false. A single
// word longer than the space is cut between characters.
qsizetype TCustomRenderer::TPaginator::FitPrefix(const TRenderText *ASource, int AWidth, qint64 AAvail, bool AForceOne)
{
    const QString &text = ASource->Text();
    std::vector<qsizetype> cuts;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (IsBlank(text[i - 1]) && !IsBlank(text[i]))
            cuts.push_back(i);
    auto fits = [&](qsizetype n) {
        auto piece = MakePiece(ASource, text.left(n), true, false);
        return piece->DoCalc(piece->ID(), piece->TypeID(), AWidth, piece->Obj(), Canvas) <= AAvail;
    };
    auto longest = [&](const std::vector<qsizetype> &cands) -> qsizetype {
        // Heights grow with the head, so the longest fitting head is found by bisection.
        qsizetype lo = 0, hi = qsizetype(cands.size());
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
    std::vector<qsizetype> chars;
    for (qsizetype i = 1; i < firstWordEnd; ++i)
        if (!text[i].isLowSurrogate())
            chars.push_back(i);
    n = longest(chars);
    if (n > 0)
        return n;
    if (!AForceOne)
        return 0;
    if (!cuts.empty())
        return cuts.front();
    return chars.empty() ? 0 : chars.front();
}

// Places the head of an overlong text on this page and returns the rest as
// a new piece, so that no line is lost below the page bottom.
TRenderItem *TCustomRenderer::TPaginator::PlaceSplit(TRenderItem *AItem, int AWidth, int AHeight)
{
    auto *text = static_cast<TRenderText *>(AItem);
    if (AItem->PageBegin())
        BreakPage(AItem);
    auto avail = [&]() {
        return qint64(C.Bottom) - (qint64(C.Top) + Y) - AItem->Margins().Top() - GroupSpace(AItem, AWidth);
    };
    qsizetype n = FitPrefix(text, AWidth, avail(), PageEmpty);
    if (n == 0) {
        BreakPage(AItem);
        n = FitPrefix(text, AWidth, avail(), true);
    }
    PlaceGroupHeader(AItem, AWidth);
    if (n == 0) {
        // Nothing to cut at (a single character): it overflows as a whole.
        Place(AItem, AWidth, AHeight);
        return nullptr;
    }
    QString head = text->Text().left(n);
    while (!head.isEmpty() && IsBlank(head.back()))
        head.chop(1);
    auto piece = MakePiece(text, head, true, false);
    const int h = piece->DoCalc(piece->ID(), piece->TypeID(), AWidth, piece->Obj(), Canvas);
    TRenderItem *placed = piece.get();
    R.FPieces.push_back(std::move(piece));
    Place(placed, AWidth, h);
    auto rest = MakePiece(text, text->Text().mid(n), false, true);
    TRenderItem *restItem = rest.get();
    R.FPieces.push_back(std::move(rest));
    return restItem;
}

TRenderItem *TCustomRenderer::TPaginator::PlaceOne(TRenderItem *AItem)
{
    if ((PageEmpty && AItem->IsSeparator()) || AItem->IsMeta() || !AItem->OnCalc())
        return nullptr;
    const int w = WidthFor(AItem);
    const int h = Measure(AItem, w);
    const qint64 g = GroupSpace(AItem, w);
    const qint64 need = qint64(h) + VSpace(AItem) + g;

    auto *text = dynamic_cast<TRenderText *>(AItem);
    if (text && text->IsSplittable() && qint64(h) + VSpace(AItem) + FullGroupSpace(AItem, w) > C.Height() &&
        h > text->MinHeight() && text->Text().size() > 1)
        return PlaceSplit(AItem, w, h);

    if ((qint64(C.Top) + Y + need > C.Bottom && !PageEmpty) || AItem->PageBegin())
        BreakPage(AItem);
    PlaceGroupHeader(AItem, w);
    Place(AItem, w, h);
    return nullptr;
}

void TCustomRenderer::TPaginator::Run()
{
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
        --Page;
        Y = YClosed;
    }
    R.FPageCount = Page + 1;
    R.FPosY = Checked(Y);
}

void TCustomRenderer::ReportRender(TCanvas *ACanvas, const TRect &APageSize, int DPI, int YRes)
{
    FBands.clear();
    FPieces.clear();
    FDPI = DPI;
    FYRes = YRes;
    FPageSize = APageSize;
    FMeasureCalls = 0;
    FMaxItemMeasures = 0;
    FPageCount = 1;
    FPosY = 0;
    TPaginator(*this, ACanvas).Run();
}

void TCustomRenderer::DrawReport(TCanvas *ACanvas, int APage)
{
    RenderCanvas::SetBrushColor(ACanvas, clWhite);
    RenderCanvas::SetBrushClear(ACanvas);
    const TRect c = ContentRect();
    if (FOnCalcHeader && FOnDrawHeader) {
        const int h = FOnCalcHeader(FPageCount, APage + 1, c.Width(), nullptr, ACanvas);
        FOnDrawHeader(FPageCount, APage + 1, TRect(c.Left, c.Top, c.Right, Checked(qint64(c.Top) + h)), nullptr,
                      ACanvas);
    }
    int n = 0;
    for (const auto &band : FBands) {
        if (band->FPageID != APage)
            continue;
        TRenderItem *item = band->FRenderItem;
        if (!item->OnDraw())
            continue;
        if (item->OnBeforeDraw())
            item->OnBeforeDraw()(item, APage, n, n);
        item->OnDraw()(item->ID(), item->TypeID(), band->FRect, item->Obj(), ACanvas);
        ++n;
    }
    if (FOnCalcFooter && FOnDrawFooter) {
        const int f = FOnCalcFooter(FPageCount, APage + 1, c.Width(), nullptr, ACanvas);
        FOnDrawFooter(FPageCount, APage + 1, TRect(c.Left, Checked(qint64(c.Bottom) - f), c.Right, c.Bottom), nullptr,
                      ACanvas);
    }
}

// ---------------------------------------------------------------------------

TRenderer::TRenderer() { DefaultFontsInit(); }

TRenderer::~TRenderer() = default;

void TRenderer::DefaultFontsInit()
{
    FDefaultFont = Rendering::DefaultRenderFont();
    FDefaultFontE1 = FDefaultFont;
    FDefaultFontE2 = FDefaultFont;
    FDefaultFont2 = FDefaultFont;
    FDefaultFontH2 = FDefaultFont;
    FDefaultFontH1 = FDefaultFont;
}

TRenderText *TRenderer::AddText(const QString &AText)
{
    auto item = std::make_unique<TRenderText>(this);
    item->SetFont(FDefaultFont);
    item->SetText(AText);
    return Append(std::move(item));
}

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
    skip->SetPageBegin(true);
    skip->SetHeight(0);
    return skip;
}
