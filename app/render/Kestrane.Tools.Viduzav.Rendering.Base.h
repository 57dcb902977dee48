#pragma once

// The band layout engine behind every printed, previewed and PDF page. A design
// fills a TRenderer with items and header/footer callbacks; ReportRender cuts
// them into bands on pages, DrawReport draws one page onto a canvas. Lengths
// are canvas units (1/100 cm for every caller); font sizes stay in points.

#include "rtl/Graphics.h"
#include "rtl/Types.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TCanvas;
class TStream;
class TCustomRenderer;
class TRenderer;
class TRenderItem;
class TRenderText;
class TRenderRow;
class TRenderRowCell;

// The design's own object handed back to its callbacks; the engine never looks
// at it and does not own it.
using TRenderObject = void *;

using TOnDrawItem = std::function<void(int id, int typeID, const TRect &rect, TRenderObject object, TCanvas *canvas)>;
using TOnCalcItem = std::function<int(int id, int typeID, int width, TRenderObject object, TCanvas *canvas)>;
using TOnBeforeDraw = std::function<void(TRenderItem *item, int pageIndex, int pageItemIndex, int groupItemIndex)>;

enum TRenderItemAlignment { riaLeft, riaRight, riaCenter };
enum TRenderItemVerticalAlignment { rivTop, rivMiddle, rivBottom };
enum TRenderItemBorder { ribLeft, ribTop, ribRight, ribBottom, ribVertical, ribHorizontal };

// A set of TRenderItemBorder; bit n is the edge of ordinal n.
class TBorderEdges
{
public:
    constexpr TBorderEdges() = default;
    constexpr TBorderEdges(std::initializer_list<TRenderItemBorder> edges)
    {
        for (TRenderItemBorder e : edges)
            FBits |= quint8(1u << e);
    }
    static constexpr TBorderEdges FromBits(quint8 bits)
    {
        TBorderEdges s;
        s.FBits = bits & 0x3F;
        return s;
    }

    constexpr bool Contains(TRenderItemBorder e) const { return FBits & (1u << e); }
    constexpr void Include(TRenderItemBorder e) { FBits |= quint8(1u << e); }
    constexpr void Exclude(TRenderItemBorder e) { FBits &= quint8(~(1u << e)); }
    constexpr void Set(TRenderItemBorder e, bool on) { on ? Include(e) : Exclude(e); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr quint8 Bits() const { return FBits; }
    constexpr bool operator==(const TBorderEdges &) const = default;

private:
    quint8 FBits = 0;
};

class TMarginsEx
{
public:
    TMarginsEx() = default;
    TMarginsEx(int left, int top, int right, int bottom) { SetBounds(left, top, right, bottom); }

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Right() const { return FRight; }
    int Bottom() const { return FBottom; }
    void SetLeft(int v) { FLeft = v; }
    void SetTop(int v) { FTop = v; }
    void SetRight(int v) { FRight = v; }
    void SetBottom(int v) { FBottom = v; }
    TRect AsRect() const { return TRect(FLeft, FTop, FRight, FBottom); }
    void SetAsRect(const TRect &r) { SetBounds(r.Left, r.Top, r.Right, r.Bottom); }

    void SetBounds(int left, int top, int right, int bottom);
    void Assign(const TMarginsEx *source);
    // Sub-stream version 0, then the four values as one rectangle.
    void SaveToStream(TStream *Stream) const;
    void LoadFromStream(TStream *Stream);
    bool operator==(const TMarginsEx &) const = default;

private:
    int FLeft = 0;
    int FTop = 0;
    int FRight = 0;
    int FBottom = 0;
};

// The look of a named design part; render items call AssignTo to take it.
class TRenderDesignAspect
{
public:
    explicit TRenderDesignAspect(const QString &name);
    virtual ~TRenderDesignAspect();
    TRenderDesignAspect(const TRenderDesignAspect &) = delete;
    TRenderDesignAspect &operator=(const TRenderDesignAspect &) = delete;

    virtual void AssignTo(TRenderItem *destination) const;
    virtual void AssignTo(TRenderRowCell *destination) const;
};

// Measures text the way DrawText's calculate mode does. The engine's default
// measures on the canvas it is handed; tests inject fixed metrics.
class TRenderTextMeasurer
{
public:
    virtual ~TRenderTextMeasurer();
    // Height of text laid out width units wide in font (size already scaled
    // for the renderer's DPI); wordBreak false lays it out on one line.
    virtual int TextHeight(TCanvas *canvas, const TFont &font, const QString &text, int width, bool wordBreak) = 0;
};

class TRenderItem
{
public:
    explicit TRenderItem(TCustomRenderer *owner);
    virtual ~TRenderItem();
    TRenderItem(const TRenderItem &) = delete;
    TRenderItem &operator=(const TRenderItem &) = delete;

    // Copies ID, type ID, visibility, separator flag, margins and object only.
    virtual void Assign(const TRenderItem *source);

    TCustomRenderer *Owner() const { return FOwner; }
    int ID() const { return FID; }
    void SetID(int v) { FID = v; }
    int TypeID() const { return FTypeID; }
    void SetTypeID(int v) { FTypeID = v; }
    bool IsVisible() const { return FIsVisible; }
    void SetIsVisible(bool v) { FIsVisible = v; }
    bool IsSeparator() const { return FIsSeparator; }
    void SetIsSeparator(bool v) { FIsSeparator = v; }
    TMarginsEx &Margins() { return FMargins; }
    const TMarginsEx &Margins() const { return FMargins; }
    const TOnDrawItem &OnDraw() const { return FOnDraw; }
    virtual void SetOnDraw(TOnDrawItem v) { FOnDraw = std::move(v); }
    const TOnCalcItem &OnCalc() const { return FOnCalc; }
    virtual void SetOnCalc(TOnCalcItem v) { FOnCalc = std::move(v); }
    TRenderObject Obj() const { return FObj; }
    void SetObj(TRenderObject v) { FObj = v; }
    bool IsMeta() const { return FIsMeta; }
    void SetIsMeta(bool v) { FIsMeta = v; }
    TRenderItem *GroupBegin() const { return FGroupBegin; }
    void SetGroupBegin(TRenderItem *v) { FGroupBegin = v; }
    TRenderItem *GroupEnd() const { return FGroupEnd; }
    void SetGroupEnd(TRenderItem *v) { FGroupEnd = v; }
    const TOnBeforeDraw &OnBeforeDraw() const { return FOnBeforeDraw; }
    void SetOnBeforeDraw(TOnBeforeDraw v) { FOnBeforeDraw = std::move(v); }
    bool PageBegin() const { return FPageBegin; }
    void SetPageBegin(bool v) { FPageBegin = v; }
    bool BreakBeforeAllowed() const { return FBreakBeforeAllowed; }
    void SetBreakBeforeAllowed(bool v) { FBreakBeforeAllowed = v; }
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int v) { FMaxWidth = v; }

protected:
    TCustomRenderer *FOwner;
    int FID = -1;
    int FTypeID = -1;
    bool FIsVisible = true;
    bool FIsSeparator = false;
    TMarginsEx FMargins;
    TOnDrawItem FOnDraw;
    TOnCalcItem FOnCalc;
    TRenderObject FObj = nullptr;
    bool FIsMeta = false;
    TRenderItem *FGroupBegin = nullptr;
    TRenderItem *FGroupEnd = nullptr;
    TOnBeforeDraw FOnBeforeDraw;
    bool FPageBegin = false;
    bool FBreakBeforeAllowed = true;
    int FMaxWidth = 0;
};

// A text block that measures and draws itself.
class TRenderText : public TRenderItem
{
public:
    explicit TRenderText(TCustomRenderer *owner);

    using TRenderItem::Assign;
    void Assign(const TRenderItem *source) override;
    // A design part styles the item with the values its aspects offer.
    void Assign(const TRenderDesignAspect *source);

    virtual void DoDraw(int id, int typeID, const TRect &rect, TRenderObject object, TCanvas *canvas);
    virtual int DoCalc(int id, int typeID, int width, TRenderObject object, TCanvas *canvas);

    void SetOnDraw(TOnDrawItem v) override;
    void SetOnCalc(TOnCalcItem v) override;

    const QString &Text() const { return FText; }
    void SetText(const QString &v) { FText = v; }
    TPen &Border() { return FBorder; }
    const TPen &Border() const { return FBorder; }
    void SetBorder(const TPen &v) { FBorder = v; }
    TFont &Font() { return FFont; }
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &v) { FFont = v; }
    TBrush &Brush() { return FBrush; }
    const TBrush &Brush() const { return FBrush; }
    void SetBrush(const TBrush &v) { FBrush = v; }
    TBorderEdges BorderEdges() const { return FBorderEdges; }
    void SetBorderEdges(TBorderEdges v) { FBorderEdges = v; }
    TMarginsEx &Padding() { return FPadding; }
    const TMarginsEx &Padding() const { return FPadding; }
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int v) { FMinHeight = v; }
    int MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int v) { FMaxHeight = v; }
    TRenderItemAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TRenderItemAlignment v) { FAlignment = v; }

    // A font size in points scaled for the owner renderer's DPI.
    int YP(int size) const;
    // The font drawn and measured: the item font with the scaled size.
    TFont ScaledFont(const TFont &font) const;
    // Width of the border lines (never negative).
    int BorderWidth() const { return FBorder.Width > 0 ? FBorder.Width : 0; }
    // True while measuring and drawing are the item's own, so pagination may
    // cut an overlong text into pieces of whole lines.
    bool IsSplittable() const;

protected:
    void BindOwnCallbacks();
    // width less the left and right border lines that are set.
    qint64 InnerWidth(int width) const;
    // A content height with the top and bottom lines and paddings added,
    // kept to the minimum and maximum height.
    int OuterHeight(qint64 content) const;

    QString FText;
    TPen FBorder;
    TFont FFont;
    TBrush FBrush;
    TBorderEdges FBorderEdges;
    TMarginsEx FPadding;
    int FMinHeight = 0;
    int FMaxHeight = 0;
    TRenderItemAlignment FAlignment = riaLeft;

private:
    bool FOwnDraw = true;
    bool FOwnCalc = true;
};

class TRenderSeparator : public TRenderText
{
public:
    explicit TRenderSeparator(TCustomRenderer *owner);
    int Height() const { return FMinHeight; }
    void SetHeight(int v) { FMinHeight = v; }
};

class TRenderRowCell
{
public:
    explicit TRenderRowCell(TRenderRow *owner);
    virtual ~TRenderRowCell();
    TRenderRowCell(const TRenderRowCell &) = delete;
    TRenderRowCell &operator=(const TRenderRowCell &) = delete;

    virtual void DoDraw(TCanvas *canvas, const TRect &rect);
    // Only a design part styles a cell.
    virtual void Assign(const TRenderDesignAspect *source);
    // True when the cell is drawn by DoDraw instead of as text; cells of
    // classes that draw themselves override it.
    virtual bool DrawsItself() const { return bool(FOnDraw); }

    TRenderRow *Owner() const { return FOwner; }
    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v; }
    const QString &Text() const { return FText; }
    void SetText(const QString &v) { FText = v; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v) { FWordWrap = v; }
    TFont &Font() { return FFont; }
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &v) { FFont = v; }
    TRenderItemAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TRenderItemAlignment v) { FAlignment = v; }
    const TOnDrawItem &OnDraw() const { return FOnDraw; }
    void SetOnDraw(TOnDrawItem v) { FOnDraw = std::move(v); }
    int ColumnID() const { return FColumnID; }
    void SetColumnID(int v) { FColumnID = v; }
    int TreeLevel() const { return FTreeLevel; }
    void SetTreeLevel(int v) { FTreeLevel = v; }

protected:
    TRenderRow *FOwner;
    int FWidth = 10;
    QString FText;
    bool FWordWrap = true;
    TFont FFont;
    TRenderItemAlignment FAlignment = riaLeft;
    TOnDrawItem FOnDraw;
    int FColumnID = 0;
    int FTreeLevel = 0;
};

class TRenderRow : public TRenderText
{
public:
    explicit TRenderRow(TCustomRenderer *owner);
    ~TRenderRow() override;

    TRenderRowCell *AddCell(int width, const QString &text);
    TRenderRowCell *AddCell(std::unique_ptr<TRenderRowCell> cell);
    TRenderRowCell *GetCells(int Index) const { return FCells.at(size_t(Index)).get(); }
    TRenderRowCell *Cells(int Index) const { return GetCells(Index); }
    int CellCount() const { return int(FCells.size()); }

    using TRenderText::Assign;
    void Assign(const TRenderItem *source) override;
    void DoDraw(int id, int typeID, const TRect &rect, TRenderObject object, TCanvas *canvas) override;
    int DoCalc(int id, int typeID, int width, TRenderObject object, TCanvas *canvas) override;

    // Width of each cell in a row width units wide (vertical lines taken
    // off). Cells share by weight; when the weights add up to 0 they share
    // equally instead of dividing by zero.
    std::vector<int> CellWidths(int width) const;

private:
    std::vector<std::unique_ptr<TRenderRowCell>> FCells;
};

// A table is a meta item: its rows are ordinary items of the renderer's list,
// and the table only carries font, border and margins for them.
class TRenderTableEx : public TRenderText
{
public:
    explicit TRenderTableEx(TCustomRenderer *owner);
    ~TRenderTableEx() override;

    TRenderRow *AddHeader();
    TRenderRow *AddRow();

    TRenderRow *TableHeader() const { return FTableHeader.get(); }
    TRenderRow *TableFooter() const { return FTableFooter.get(); }
    int RowCount() const { return FRowCount; }
    bool AutoBorders() const { return FAutoBorders; }
    void SetAutoBorders(bool v) { FAutoBorders = v; }

private:
    std::unique_ptr<TRenderRow> FTableHeader;
    std::unique_ptr<TRenderRow> FTableFooter;
    int FRowCount = 0;
    bool FAutoBorders = false;
};

// One placed item.
class TRenderBand
{
public:
    TRenderItem *RenderItem() const { return FRenderItem; }
    int RenderHeight() const { return FRenderHeight; }
    const TRect &Rect() const { return FRect; }
    int PageID() const { return FPageID; }

private:
    friend class TCustomRenderer;
    TRenderItem *FRenderItem = nullptr;
    int FRenderHeight = 0;
    TRect FRect;
    int FPageID = -1;
    bool FIsGroupHeader = false; // placed as the repeated header of its group
};

class TCustomRenderer
{
public:
    TCustomRenderer();
    virtual ~TCustomRenderer();
    TCustomRenderer(const TCustomRenderer &) = delete;
    TCustomRenderer &operator=(const TCustomRenderer &) = delete;

    void Clear();
    void ReportBegin(int id, int headerTypeID, TOnDrawItem onDrawHeader, TOnCalcItem onCalcHeader, int footerTypeID,
                     TOnDrawItem onDrawFooter, TOnCalcItem onCalcFooter, TRenderObject object);
    virtual void ReportEnd();
    TRenderItem *AddItem(int id, int typeID, TOnDrawItem onDraw, TOnCalcItem onCalc, TRenderObject object);
    // Appends an item the caller created for this renderer; returns it.
    template<class T>
    T *Append(std::unique_ptr<T> item)
    {
        T *p = item.get();
        FItems.push_back(std::move(item));
        return p;
    }

    void PreInitPageSize(const TRect &size) { FPageSize = size; }
    void SetPageSize(const TRect &rect) { FPageSize = rect; }
    const TRect &PageSize() const { return FPageSize; }

    void ReportRender(TCanvas *canvas, const TRect &pageSize, int DPI, int YRes);
    void DrawReport(TCanvas *canvas, int page);

    // Centimetres to points.
    static int YP(double cm);

    int PageCount() const { return FPageCount; }
    TMarginsEx &Margins() { return FMargins; }
    const TMarginsEx &Margins() const { return FMargins; }
    int PositionOnLastage() const { return FPosY; }
    int DPI() const { return FDPI; }
    int YRes() const { return FYRes; }

    int ItemCount() const { return int(FItems.size()); }
    TRenderItem *Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    int BandCount() const { return int(FBands.size()); }
    const TRenderBand *Bands(int Index) const { return FBands.at(size_t(Index)).get(); }

    // How self-measuring items measure text; the default measures on the
    // canvas handed to ReportRender.
    void SetTextMeasurer(std::unique_ptr<TRenderTextMeasurer> measurer);
    TRenderTextMeasurer *TextMeasurer() const;

    // How many times the last ReportRender called item height callbacks
    // (header and footer not counted); the layout caches by item and width.
    int MeasureCalls() const { return FMeasureCalls; }
    // The most calls any one item's height callback got in the last layout.
    int MaxItemMeasures() const { return FMaxItemMeasures; }

private:
    class TPaginator;
    friend class TPaginator;

    TRect ContentRect() const;

    std::vector<std::unique_ptr<TRenderItem>> FItems;
    std::vector<std::unique_ptr<TRenderBand>> FBands;
    // Pieces of texts too tall for one page, cut at line boundaries while
    // paginating; they live until the next layout.
    std::vector<std::unique_ptr<TRenderItem>> FPieces;
    TMarginsEx FMargins;
    TOnDrawItem FOnDrawHeader;
    TOnCalcItem FOnCalcHeader;
    TOnDrawItem FOnDrawFooter;
    TOnCalcItem FOnCalcFooter;
    TRect FPageSize;
    int FPageCount = 1;
    int FDPI = 96;
    int FYRes = 96;
    int FPosY = 0;
    int FMeasureCalls = 0;
    int FMaxItemMeasures = 0;
    std::unique_ptr<TRenderTextMeasurer> FTextMeasurer;
};

class TRenderer : public TCustomRenderer
{
public:
    TRenderer();
    ~TRenderer() override;

    void DefaultFontsInit();
    TRenderText *AddText(const QString &text);
    TRenderRow *AddRow();
    TRenderTableEx *AddTable();
    TRenderSeparator *AddSeparator();
    TRenderSeparator *AddPageSkip();

    TFont &DefaultFont() { return FDefaultFont; }
    TFont &DefaultFont2() { return FDefaultFont2; }
    TFont &DefaultFontE1() { return FDefaultFontE1; }
    TFont &DefaultFontE2() { return FDefaultFontE2; }
    TFont &DefaultFontH1() { return FDefaultFontH1; }
    TFont &DefaultFontH2() { return FDefaultFontH2; }

private:
    TFont FDefaultFont;
    TFont FDefaultFontE1;
    TFont FDefaultFontE2;
    TFont FDefaultFont2;
    TFont FDefaultFontH2;
    TFont FDefaultFontH1;
};

namespace Rendering {
// The engine's built-in text font: "Tahoma", 8 pt, black.
TFont DefaultRenderFont();
} // namespace Rendering
