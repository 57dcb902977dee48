/*
 * Breaks paragraphs of items into lines, aligns and paints them, finds what lies at a point, and
 * stores the whole tree on a stream. A pass runs from the renderer through its paragraphs to their
 * items: PreFormat and CalcSize let items settle their sizes, Format turns those sizes into boxes,
 * and Draw and the hit tests read the boxes. Format therefore has to run again after a size,
 * margin or width changes. Saving and loading walk the same tree, and each pair must keep the same
 * order of values.
 */
#include "SmartTextDrawClasses.h"

#include "SmartStreams.h"
#include "SmartTextDrawStandardClasses.h"
#include "rtl/Canvas.h"
#include "rtl/Classes.h"
#include "rtl/KVMath.h"

#include <algorithm>

using namespace SmartStreams;

namespace {

constexpr qint32 ItemVersion = 0;
// Both the item list and the paragraph list write this number, so raising it touches two stored
// formats.
constexpr qint32 ListVersion = 0;
constexpr qint32 ParagraphVersion = 0;
// What the smallest stored item and paragraph take at least: headers of the
// name, the object, the versions and the values, 6 bytes each.
constexpr qint64 SmallestItemSize = 6 * 12;
constexpr qint64 SmallestParagraphSize = 6 * 5;

[[noreturn]] void RaiseOutOfRange() { throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range")); }

// Edges included, as a point on a box's right or bottom edge still hits it.
bool HoldsPoint(const TRect &r, const TPoint &p)
{
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

} // namespace

// ---- TParagraphItem ---------------------------------------------------------

TParagraphItem::TParagraphItem() = default;

TParagraphItem::~TParagraphItem() = default;

void TParagraphItem::SaveToStream(TStream *stream)
{
    // The qint32 casts fix the stored width of the numbers, and LoadFromStream reads the same
    // sequence back.
    TStreamObject::SaveToStream(stream);
    WriteSubStreamVersion(stream, ItemVersion);
    SmartStreams::SaveToStream(stream, qint32(FWidth));
    SmartStreams::SaveToStream(stream, qint32(FHeight));
    SmartStreams::SaveToStream(stream, qint32(FBaseLineOffSet));
    SmartStreams::SaveToStream(stream, FIgnoreWhenTail);
    SmartStreams::SaveToStream(stream, qint32(FWrapMode));
    SmartStreams::SaveToStream(stream, qint32(FCalcBounds.Left));
    SmartStreams::SaveToStream(stream, qint32(FCalcBounds.Top));
    SmartStreams::SaveToStream(stream, qint32(FCalcBounds.Right));
    SmartStreams::SaveToStream(stream, qint32(FCalcBounds.Bottom));
}

void TParagraphItem::LoadFromStream(TStream *stream)
{
    TStreamObject::LoadFromStream(stream);
    ReadSubStreamVersion(stream, ItemVersion);
    // Values are gathered in locals and copied to the fields after the last read, so an exception
    // part way leaves the size, wrap mode and box as they were.
    const int width = LoadValue<qint32>(stream);
    const int height = LoadValue<qint32>(stream);
    const int baseLine = LoadValue<qint32>(stream);
    const bool ignoreWhenTail = LoadValue<bool>(stream);
    const qint32 wrapMode = LoadValue<qint32>(stream);
    // The check precedes the cast to TWrapMode. It relies on wmWrapDefault and wmWrapForced being
    // the lowest and highest values of the enum.
    if (wrapMode < wmWrapDefault || wrapMode > wmWrapForced)
        throw EStreamError(QStringLiteral("Unbekannter Umbruch %1 beim Lesen aus Stream gefunden.").arg(wrapMode));
    TRect bounds;
    bounds.Left = LoadValue<qint32>(stream);
    bounds.Top = LoadValue<qint32>(stream);
    bounds.Right = LoadValue<qint32>(stream);
    bounds.Bottom = LoadValue<qint32>(stream);
    FWidth = width;
    FHeight = height;
    FBaseLineOffSet = baseLine;
    FIgnoreWhenTail = ignoreWhenTail;
    FWrapMode = TWrapMode(wrapMode);
    FCalcBounds = bounds;
}

void TParagraphItem::PreFormat(TCanvas *) {}

void TParagraphItem::CalcSize(int) {}

void TParagraphItem::Format(const TPoint &APoint)
{
    // APoint is the top left corner: at (10, 5) an item 40 wide and 12 high gets the box (10, 5,
    // 50, 17). The size stays untouched, so the same item can be formatted again to move it.
    FCalcBounds = TRect(APoint.X, APoint.Y, APoint.X + FWidth, APoint.Y + FHeight);
}

// An all-zero box marks an item as not drawn. CalcLineItemPositions sets it on blanks that end a
// line, and the next Format of the item replaces it.
bool TParagraphItem::CalcVisible() const { return FCalcBounds != TRect(); }

void TParagraphItem::Assign(const TParagraphItem &) {}

void TParagraphItem::Assign(const TFont &) {}

// ---- TParagraphItemList -----------------------------------------------------

TParagraphItemList::TParagraphItemList() = default;

TParagraphItemList::~TParagraphItemList() = default;

// The list keeps ownership; the pointer is good until the item is deleted or the list is loaded
// anew.
TParagraphItem *TParagraphItemList::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseOutOfRange();
    return FParagraphItems[size_t(Index)].get();
}

// Takes ownership. The returned pointer survives later growth of the vector, because the items
// themselves do not move.
TParagraphItem *TParagraphItemList::Add(std::unique_ptr<TParagraphItem> AParagraphItem)
{
    FParagraphItems.push_back(std::move(AParagraphItem));
    return FParagraphItems.back().get();
}

TParagraphItem *TParagraphItemList::Insert(int AIndex, std::unique_ptr<TParagraphItem> AParagraphItem)
{
    // An index equal to Count() is allowed and appends. When the check throws, the item passed in
    // is destroyed with its unique_ptr.
    if (AIndex < 0 || AIndex > Count())
        RaiseOutOfRange();
    return FParagraphItems.insert(FParagraphItems.begin() + AIndex, std::move(AParagraphItem))->get();
}

void TParagraphItemList::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        RaiseOutOfRange();
    FParagraphItems.erase(FParagraphItems.begin() + AIndex);
}

// Compares addresses, not contents, and gives -1 for an item that is not in this list.
int TParagraphItemList::IndexOf(const TParagraphItem *AParagraphItem) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FParagraphItems[size_t(i)].get() == AParagraphItem)
            return i;
    }
    return -1;
}

// Neighbours on a line share an edge, and a point on it counts for both; the item earlier in the
// list wins.
int TParagraphItemList::ItemIndexAtPoint(const TPoint &APoint) const
{
    for (int i = 0; i < Count(); ++i) {
        if (HoldsPoint(FParagraphItems[size_t(i)]->CalcBounds(), APoint))
            return i;
    }
    return -1;
}

TParagraphItem *TParagraphItemList::ItemAtPoint(const TPoint &APoint) const
{
    const int index = ItemIndexAtPoint(APoint);
    return index < 0 ? nullptr : FParagraphItems[size_t(index)].get();
}

void TParagraphItemList::SaveToStream(TStream *stream)
{
    TStreamObject::SaveToStream(stream);
    WriteSubStreamVersion(stream, ListVersion);
    SmartStreams::SaveToStream(stream, qint32(Count()));
    for (const auto &item : FParagraphItems) {
        // The class name goes ahead of the item's data, since loading must create the right class
        // before it can read the rest.
        SmartStreams::SaveToStream(stream, item->ClassName());
        item->SaveToStream(stream);
    }
}

void TParagraphItemList::LoadFromStream(TStream *stream)
{
    TStreamObject::LoadFromStream(stream);
    ReadSubStreamVersion(stream, ListVersion);
    const qint32 count = LoadValue<qint32>(stream);
    // The count is held against the rest of the stream before any item is created: 1000 items ask
    // for at least 72000 bytes. Widening to qint64 first keeps the product from overflowing an
    // int.
    stream->CheckRemaining(qint64(count) * SmallestItemSize);
    std::vector<std::unique_ptr<TParagraphItem>> items;
    for (qint32 i = 0; i < count; ++i) {
        const QString className = LoadValue<QString>(stream);
        std::unique_ptr<TParagraphItem> item = SmartTextDraw::CreateParagraphItem(className);
        if (!item)
            throw Exception(QStringLiteral("Unregistered Class \"%1\"").arg(className));
        item->LoadFromStream(stream);
        items.push_back(std::move(item));
    }
    // The old items are replaced once all new ones have loaded. If a read fails or a class name is
    // unknown, the list keeps its former items and the partly loaded ones are freed.
    FParagraphItems = std::move(items);
}

// ---- TParagraph -------------------------------------------------------------

TParagraph::TParagraph() : FParagraphItems(std::make_unique<TParagraphItemList>()) {}

TParagraph::~TParagraph() = default;

void TParagraph::SaveToStream(TStream *stream)
{
    TStreamObject::SaveToStream(stream);
    WriteSubStreamVersion(stream, ParagraphVersion);
    FParagraphItems->SaveToStream(stream);
}

void TParagraph::LoadFromStream(TStream *stream)
{
    TStreamObject::LoadFromStream(stream);
    ReadSubStreamVersion(stream, ParagraphVersion);
    FParagraphItems->LoadFromStream(stream);
}

TParagraphItem *TParagraph::Add(std::unique_ptr<TParagraphItem> AParagraphItem)
{
    return FParagraphItems->Add(std::move(AParagraphItem));
}

TParagraphItem *TParagraph::Insert(int AIndex, std::unique_ptr<TParagraphItem> AParagraphItem)
{
    return FParagraphItems->Insert(AIndex, std::move(AParagraphItem));
}

// Copies layout settings alone; the items of this paragraph stay, and so do its padding and
// colours.
void TParagraph::Assign(const TParagraph &AObject)
{
    FMargin = AObject.FMargin;
    FLineFactor = AObject.FLineFactor;
    FAlignment = AObject.FAlignment;
    FFirstLineIndentLeft = AObject.FFirstLineIndentLeft;
}

void TParagraph::Assign(const TParagraphItem &AObject)
{
    for (int i = 0; i < FParagraphItems->Count(); ++i)
        FParagraphItems->Items(i)->Assign(AObject);
}

void TParagraph::Assign(const TFont &AObject)
{
    for (int i = 0; i < FParagraphItems->Count(); ++i)
        FParagraphItems->Items(i)->Assign(AObject);
}

// Items may leave their own font on the canvas; TTextRenderer::PreFormat puts the former one back,
// so a direct caller has to do that itself.
void TParagraph::PreFormat(TCanvas *ACanvas)
{
    for (int i = 0; i < FParagraphItems->Count(); ++i)
        FParagraphItems->Items(i)->PreFormat(ACanvas);
}

void TParagraph::CalcSize(int AParWidth)
{
    // Items are told the width between the side margins: 400 with margins of 10 and 20 gives 370.
    const int width = AParWidth - FMargin.Left - FMargin.Right;
    for (int i = 0; i < FParagraphItems->Count(); ++i)
        FParagraphItems->Items(i)->CalcSize(width);
}

// Fills lines greedily, group by group, and returns the paragraph's box, whose Bottom is where the
// next paragraph starts. The bottom of ABoundRect does not limit the text.
TRect TParagraph::Format(const TRect &ABoundRect)
{
    TRect r(ABoundRect.Left + FMargin.Left, ABoundRect.Top + FMargin.Top, ABoundRect.Right - FMargin.Right,
            ABoundRect.Bottom);
    FCalcBounds = TRect(r.Left, r.Top, r.Right, ABoundRect.Bottom);
    const int count = FParagraphItems->Count();
    if (count == 0) {
        // Without items there is no line to give a height, so FHeightEmpty stands in for it.
        FCalcBounds.Bottom = FCalcBounds.Top + FHeightEmpty;
        return FCalcBounds;
    }

    // The first line's indent counts as width already used: with 200 available and an indent of
    // 20, 180 remain. A negative indent gives the first line more room.
    int used = FFirstLineIndentLeft; // the line's width so far
    int lineFirst = 0;
    int lineLast = -1;
    int group = 0; // the pending group of items no line may end within
    // The group's width up to its last item that still counts at a line's end. A word of 40 and a
    // blank of 5 make a group of 45 but need just 40 to fit.
    int groupWithoutTail = 0;
    int groupLast = -1;
    bool firstLine = true;

    // Places items lineFirst to lineLast and moves r.Top below them. A height of 20 with a line
    // factor of 0.5 advances by 30. The indent applies to the first call alone, hence used
    // restarts at 0.
    auto emitLine = [&](bool isLastLine) {
        const TRect line = firstLine ? TRect(r.Left + FFirstLineIndentLeft, r.Top, r.Right, r.Bottom) : r;
        const int height = CalcLineItemPositions(lineFirst, lineLast, isLastLine, line).Height();
        r.Top += int(Round(height * (1 + FLineFactor)));
        firstLine = false;
        used = 0;
        lineFirst = lineLast + 1;
    };

    for (int i = 0; i < count; ++i) {
        const TParagraphItem *item = FParagraphItems->Items(i);
        group += item->Width();
        if (!item->IgnoreWhenTail())
            groupWithoutTail = group;
        groupLast = i;
        // The last item closes its group even when it forbids a wrap, otherwise the group would
        // never reach a line.
        if (item->WrapMode() == wmWrapNone && i < count - 1)
            continue;
        // The test comes before lineLast moves, so the line closes in front of this group. A group
        // wider than a full line is not split: it gets a line to itself and runs past the edge. If
        // no items were waiting, the line closed first is empty and has no height.
        if (r.Width() < used + groupWithoutTail)
            emitLine(false);
        used += group;
        lineLast = groupLast;
        group = 0;
        groupWithoutTail = 0;
        if (item->WrapMode() == wmWrapForced)
            emitLine(false);
    }
    // Places what is left. After a forced break on the last item the range is empty and adds no
    // height.
    emitLine(true);
    // Items of all lines are shifted down by the same top padding, so it is added once here and
    // not per line.
    FCalcBounds.Bottom = r.Top + FMargin.Bottom + FPadding.Top + FPadding.Bottom;
    return FCalcBounds;
}

// Positions one line's items and returns its size as a rectangle at the origin; the caller uses
// the height.
TRect TParagraph::CalcLineItemPositions(int first, int last, bool isLastLine, const TRect &line)
{
    // A blank that ends the line takes no room there and is not drawn.
    while (last >= first && FParagraphItems->Items(last)->IgnoreWhenTail()) {
        FParagraphItems->Items(last)->SetCalcBounds(TRect());
        --last;
    }
    // An empty line, or one made of tail blanks alone, has height 0, so the next line starts at
    // the same top.
    if (last < first)
        return TRect();

    // BaseLineOffSet is measured up from an item's bottom. Heights 20 and 12 with offsets 4 and 2
    // give ascents 16 and 10 and a line height of 20; the smaller item starts 6 lower, so both
    // baselines lie at 16.
    int descent = 0;
    int ascent = 0;
    for (int i = first; i <= last; ++i) {
        const TParagraphItem *item = FParagraphItems->Items(i);
        descent = std::max(descent, item->BaseLineOffSet());
        ascent = std::max(ascent, item->Height() - item->BaseLineOffSet());
    }
    int x = 0;
    for (int i = first; i <= last; ++i) {
        TParagraphItem *item = FParagraphItems->Items(i);
        item->Format(TPoint(FPadding.Left + line.Left + x,
                            FPadding.Top + line.Top + ascent - (item->Height() - item->BaseLineOffSet())));
        x += item->Width();
    }

    // Can be negative when a group is wider than the line.
    const int free = line.Width() - x;
    auto shiftFrom = [&](int from, int shift) {
        // Moves one item relative to its present box, so the left-aligned pass above must have run
        // first.
        TParagraphItem *item = FParagraphItems->Items(from);
        item->Format(TPoint(item->CalcBounds().Left + shift, item->CalcBounds().Top));
    };
    switch (FAlignment) {
    case paLeft: break;
    case paRight:
    case paCenter: {
        const int shift = FAlignment == paRight ? free : int(Round(free / 2.0));
        if (shift != 0) {
            for (int i = first; i <= last; ++i)
                shiftFrom(i, shift);
        }
        break;
    }
    case paBlock: {
        // The closing line of a justified paragraph stays left-aligned.
        if (isLastLine)
            break;
        // Each gap takes the space left divided by the gaps left, so that the
        // last item ends at the line's right edge.
        int gaps = last - first;
        // With 10 free and three gaps the shares are 3, 3 and 4, and the items after the first
        // move by 3, 6 and 10. A single item has no gap, so the loop does not run and nothing is
        // divided by zero.
        int left = free;
        int shift = 0;
        for (int i = first + 1; i <= last; ++i, --gaps) {
            const int share = left / gaps;
            left -= share;
            shift += share;
            shiftFrom(i, shift);
        }
        break;
    }
    }
    return TRect(0, 0, x, ascent + descent);
}

// Needs the boxes from Format. The background is filled first, so separator and items lie on top
// of it; pen and brush are not restored for the caller.
void TParagraph::Draw(TCanvas *ACanvas)
{
    ACanvas->Pen.Color = FColor;
    ACanvas->Brush.Color = FColor;
    ACanvas->Brush.Style = bsSolid;
    ACanvas->Rectangle(FCalcBounds);
    if (FShowSeparator) {
        const TColor penColor = ACanvas->Pen.Color;
        ACanvas->Pen.Color = clBlack;
        // One pixel above Bottom, because a following paragraph without a top margin starts at
        // Bottom and would paint over the line.
        ACanvas->MoveTo(FCalcBounds.Left, FCalcBounds.Bottom - 1);
        ACanvas->LineTo(FCalcBounds.Right, FCalcBounds.Bottom - 1);
        ACanvas->Pen.Color = penColor;
    }
    for (int i = 0; i < FParagraphItems->Count(); ++i) {
        TParagraphItem *item = FParagraphItems->Items(i);
        if (item->CalcVisible())
            item->Draw(ACanvas);
    }
}

// ---- TParagraphList ---------------------------------------------------------

TParagraphList::TParagraphList() = default;

TParagraphList::~TParagraphList() { Clear(); }

TParagraph *TParagraphList::GetItems(int Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseOutOfRange();
    return FParagraphs[size_t(Index)];
}

TParagraph *TParagraphList::Add(std::unique_ptr<TParagraph> AParagraph)
{
    // The vector holds raw pointers; from here on FOwnsObjects decides whether Delete and Clear
    // free the paragraph.
    FParagraphs.push_back(AParagraph.release());
    return FParagraphs.back();
}

TParagraph *TParagraphList::InsertAt(int Index, std::unique_ptr<TParagraph> AParagraph)
{
    if (Index < 0 || Index > Count())
        RaiseOutOfRange();
    return *FParagraphs.insert(FParagraphs.begin() + Index, AParagraph.release());
}

void TParagraphList::Delete(int AIndex)
{
    // GetItems also does the range check. The entry leaves the vector before the paragraph is
    // deleted, so the list never holds a dangling pointer.
    TParagraph *paragraph = GetItems(AIndex);
    FParagraphs.erase(FParagraphs.begin() + AIndex);
    if (FOwnsObjects)
        delete paragraph;
}

void TParagraphList::Clear()
{
    std::vector<TParagraph *> paragraphs;
    // The list is emptied before the first paragraph is destroyed.
    paragraphs.swap(FParagraphs);
    if (FOwnsObjects) {
        for (TParagraph *paragraph : paragraphs)
            delete paragraph;
    }
}

int TParagraphList::ItemIndexAtPoint(const TPoint &APoint) const
{
    for (int i = 0; i < Count(); ++i) {
        const TParagraph *paragraph = FParagraphs[size_t(i)];
        TRect box = paragraph->CalcBounds();
        // A negative indent makes the first line start left of the box: with Left 20 and an indent
        // of -15 the hit area begins at 5. A positive indent does not narrow it.
        box.Left += std::min(0, paragraph->FirstLineIntentLeft());
        if (HoldsPoint(box, APoint))
            return i;
    }
    return -1;
}

TParagraph *TParagraphList::ItemAtPoint(const TPoint &APoint) const
{
    const int index = ItemIndexAtPoint(APoint);
    return index < 0 ? nullptr : FParagraphs[size_t(index)];
}

void TParagraphList::SaveToStream(TStream *stream)
{
    TStreamObject::SaveToStream(stream);
    WriteSubStreamVersion(stream, ListVersion);
    SmartStreams::SaveToStream(stream, qint32(Count()));
    for (TParagraph *paragraph : FParagraphs)
        paragraph->SaveToStream(stream);
}

void TParagraphList::LoadFromStream(TStream *stream)
{
    TStreamObject::LoadFromStream(stream);
    ReadSubStreamVersion(stream, ListVersion);
    const qint32 count = LoadValue<qint32>(stream);
    stream->CheckRemaining(qint64(count) * SmallestParagraphSize);
    std::vector<std::unique_ptr<TParagraph>> paragraphs;
    for (qint32 i = 0; i < count; ++i) {
        auto paragraph = std::make_unique<TParagraph>();
        paragraph->LoadFromStream(stream);
        paragraphs.push_back(std::move(paragraph));
    }
    // The present paragraphs go once all new ones have been read, so a failed load leaves the list
    // as it was.
    Clear();
    for (auto &paragraph : paragraphs)
        Add(std::move(paragraph));
}

// ---- TTextRenderer ----------------------------------------------------------

TTextRenderer::TTextRenderer() : FParagraphList(std::make_unique<TParagraphList>()) {}

TTextRenderer::~TTextRenderer() = default;

void TTextRenderer::PreFormat(TCanvas *ACanvas)
{
    // Words measure themselves in their fonts on the canvas; its own font
    // comes back once, after all of them.
    const TFont font = ACanvas->Font;
    for (int i = 0; i < FParagraphList->Count(); ++i)
        FParagraphList->Items(i)->PreFormat(ACanvas);
    ACanvas->Font = font;
}

void TTextRenderer::CalcSize(int AParWidth)
{
    for (int i = 0; i < FParagraphList->Count(); ++i)
        FParagraphList->Items(i)->CalcSize(AParWidth);
}

void TTextRenderer::Assign(const TTextRenderer &) {}

void TTextRenderer::Assign(const TParagraphItem &AObject)
{
    for (int i = 0; i < FParagraphList->Count(); ++i)
        FParagraphList->Items(i)->Assign(AObject);
}

void TTextRenderer::Assign(const TFont &AObject)
{
    for (int i = 0; i < FParagraphList->Count(); ++i)
        FParagraphList->Items(i)->Assign(AObject);
}

// Stacks the paragraphs, each starting at the Bottom of the one before. The result ends where the
// last one ends, above or below the given bottom; without paragraphs it is ABoundRect itself.
TRect TTextRenderer::Format(const TRect &ABoundRect)
{
    FCalcBounds = ABoundRect;
    int top = ABoundRect.Top;
    for (int i = 0; i < FParagraphList->Count(); ++i) {
        top = FParagraphList->Items(i)->Format(TRect(ABoundRect.Left, top, ABoundRect.Right, ABoundRect.Bottom)).Bottom;
        FCalcBounds.Bottom = top;
    }
    return FCalcBounds;
}

void TTextRenderer::Draw(TCanvas *ACanvas)
{
    // Drawn with whatever pen and brush the caller has set, before the paragraphs switch to their
    // own colours.
    ACanvas->Rectangle(FCalcBounds);
    for (int i = 0; i < FParagraphList->Count(); ++i)
        FParagraphList->Items(i)->Draw(ACanvas);
}
