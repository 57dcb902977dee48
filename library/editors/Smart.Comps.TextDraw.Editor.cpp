/*
 * Edits a text of paragraphs whose smallest unit is an item, with a caret that stands between
 * items. Keys and mouse change FCursorPos or the paragraph list; a layout then places the items,
 * and DrawCursorAtPos turns the caret position into pixels that PaintTo draws. A selection lives
 * twice: as a flag on each item, which deletion goes by, and as the positions FSelAnchor,
 * FSelStart and FSelEnd. Caret pixels are read from item bounds, so a layout has to run between
 * changing the text and placing the caret.
 */
#include "Smart.Comps.TextDraw.Editor.h"

#include "SmartTextDrawClasses.h"
#include "SmartTextDrawStandardClasses.h"
#include "rtl/Canvas.h"
#include "rtl/KVMath.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

TCustomTextDrawEditor::TCustomTextDrawEditor(QWidget *owner) : TCustomTextDraw(owner)
{
    // Gives the caret a paragraph to stand in from the start. It is added directly, without the
    // left padding and empty height that NewParagraph sets.
    Paragraphs().Add(std::make_unique<TParagraph>());
}

TCustomTextDrawEditor::~TCustomTextDrawEditor() = default;

// Scales 18 pixels at 96 per inch to the control's resolution: at 144 per inch the caret is 27
// high.
int TCustomTextDrawEditor::CaretHeightDefault() const { return MulDiv(18, PixelsPerInch(), 96); }

int TCustomTextDrawEditor::ParagraphHeightDefault() const { return MulDiv(23, PixelsPerInch(), 96); }

// One pixel wide. After a reset all three values are -1, which gives Top -1 and Bottom -2, so test
// for that before using the rectangle as an area.
TRect TCustomTextDrawEditor::CaretRect() const
{
    return TRect(FLastCursorX, FLastCursorY, FLastCursorX + 1, FLastCursorY + FLastCursorHeight);
}

// The handler is tested first because calling an empty std::function throws. A subclass that
// overrides this decides whether OnChange is still raised.
void TCustomTextDrawEditor::NotifyOnChange()
{
    if (OnChange)
        OnChange(this);
}

void TCustomTextDrawEditor::NotifyOnResize()
{
    if (OnResize)
        OnResize(this);
}

// Invalidate also lays the text out, so bounds read after this call are current, except between
// BeginUpdate and EndUpdate, when it does nothing.
void TCustomTextDrawEditor::Redraw() { Invalidate(); }

bool TCustomTextDrawEditor::IsSingleEmptyParagraph() const
{
    // Paragraphs() is not const, hence the cast here and in the other const methods; they only
    // read through it.
    TParagraphList &paragraphs = const_cast<TCustomTextDrawEditor *>(this)->Paragraphs();
    return paragraphs.Count() == 1 && paragraphs.Items(0)->ParagraphItems().Count() == 0;
}

// Orders by paragraph, then item. SubPos is left out although operator== compares it, so two
// positions can be unequal with neither before the other.
bool TCustomTextDrawEditor::Before(const TCursorPos &a, const TCursorPos &b)
{
    return a.Par < b.Par || (a.Par == b.Par && a.Item < b.Item);
}

// ---- Paragraphs and items ---------------------------------------------------

void TCustomTextDrawEditor::Clear()
{
    // Leaves no paragraph at all and does not redraw. The key and mouse handlers do nothing in
    // that state, and AddItemToCurrentPos makes a paragraph when it needs one.
    Paragraphs().Clear();
    FCursorPos = FSelAnchor = FSelStart = FSelEnd = TCursorPos();
    FLastCursorX = FLastCursorY = FLastCursorHeight = -1;
}

// An index outside the list, negative ones included, appends. The list owns the paragraph and the
// returned pointer only borrows it. The caret is not moved, so an insertion at or before its
// paragraph makes FCursorPos.Par point at a different one.
TParagraph *TCustomTextDrawEditor::NewParagraph(int AIndex)
{
    auto paragraph = std::make_unique<TParagraph>();
    paragraph->SetPadding(TRect(2, 0, 0, 0));
    paragraph->SetHeightEmpty(ParagraphHeightDefault());
    TParagraphList &paragraphs = Paragraphs();
    TParagraph *made = AIndex >= 0 && AIndex <= paragraphs.Count() - 1
        ? paragraphs.InsertAt(AIndex, std::move(paragraph))
        : paragraphs.Add(std::move(paragraph));
    RefreshSeparators();
    return made;
}

// Opens an empty paragraph and puts the caret at its start. Items behind the caret stay where they
// are; the paragraph is not split. Returns null when paragraphs are not allowed.
TParagraph *TCustomTextDrawEditor::NewParagraphAtCurrentPos()
{
    if (!FAllowParagraphs)
        return nullptr;
    // Inserted before the next paragraph, or appended after the last: either
    // way it follows the caret's.
    TParagraph *paragraph = NewParagraph(FCursorPos.Par + 1);
    FCursorPos = TCursorPos {FCursorPos.Par + 1, 0, FCursorPos.SubPos};
    return paragraph;
}

// Null when the caret's paragraph index lies outside the list, which can happen after the program
// sets the position or removes paragraphs.
TParagraph *TCustomTextDrawEditor::CurrentParagraph() const
{
    TParagraphList &paragraphs = const_cast<TCustomTextDrawEditor *>(this)->Paragraphs();
    if (FCursorPos.Par < 0 || FCursorPos.Par >= paragraphs.Count())
        return nullptr;
    return paragraphs.Items(FCursorPos.Par);
}

// Each paragraph but the last shows a separator. Adding or deleting a paragraph can change which
// one is last, so this has to run after both.
void TCustomTextDrawEditor::RefreshSeparators()
{
    TParagraphList &paragraphs = Paragraphs();
    for (int i = 0; i < paragraphs.Count(); ++i)
        paragraphs.Items(i)->SetShowSeparator(i < paragraphs.Count() - 1);
}

void TCustomTextDrawEditor::AddItemToCurrentPos(std::unique_ptr<TParagraphItem> AItem)
{
    // The new item replaces the selection. This comes first because deleting moves the caret to
    // the selection's start, where the item then goes.
    if (HasSelection())
        DeleteSelection();
    FCursorPos.Item = std::max(0, FCursorPos.Item);
    TParagraphList &paragraphs = Paragraphs();
    if (paragraphs.Count() == 0)
        NewParagraph(0);
    FCursorPos.Par = std::clamp(FCursorPos.Par, 0, paragraphs.Count() - 1);
    TParagraph *paragraph = paragraphs.Items(FCursorPos.Par);
    if (FCursorPos.Item < paragraph->ParagraphItems().Count())
        paragraph->Insert(FCursorPos.Item, std::move(AItem));
    else
        paragraph->Add(std::move(AItem));
    // With 3 items and a caret at 9 the item is appended and the caret becomes 10; DrawCursor
    // below brings it back to 4, behind the new item.
    ++FCursorPos.Item;
    // Placed, so that the caret stands behind the new item, but not painted.
    UpdateLayout();
    DrawCursor();
}

void TCustomTextDrawEditor::CopySelection()
{
    if (OnCopy)
        OnCopy(this);
}

// Raises the event only. The change notification comes from the key handler, so a program that
// calls this directly gets no OnChange from it.
void TCustomTextDrawEditor::PasteClipboard()
{
    if (OnPaste)
        OnPaste(this);
}

// Sets the flag on every item, then puts caret and anchor at the start of the text, so a following
// Shift selection extends from there.
void TCustomTextDrawEditor::SelectAll()
{
    TParagraphList &paragraphs = Paragraphs();
    for (int p = 0; p < paragraphs.Count(); ++p) {
        TParagraphItemList &items = paragraphs.Items(p)->ParagraphItems();
        for (int i = 0; i < items.Count(); ++i)
            items.Items(i)->SetSelected(true);
    }
    Redraw();
    FSelStart = TCursorPos();
    if (paragraphs.Count() > 0) {
        const int last = paragraphs.Count() - 1;
        FSelEnd = TCursorPos {last, paragraphs.Items(last)->ParagraphItems().Count() - 1, 0};
    }
    FCursorPos = FSelAnchor = FSelStart;
}

// Clears flags, start and end, but leaves caret and anchor alone, so a Shift click afterwards can
// still extend from the old anchor.
void TCustomTextDrawEditor::DeSelectAll()
{
    TParagraphList &paragraphs = Paragraphs();
    for (int p = 0; p < paragraphs.Count(); ++p) {
        TParagraphItemList &items = paragraphs.Items(p)->ParagraphItems();
        for (int i = 0; i < items.Count(); ++i)
            items.Items(i)->SetSelected(false);
    }
    Redraw();
    FSelStart = FSelEnd = TCursorPos();
}

// Goes by the item flags, not by FSelStart and FSelEnd. A range that covers only empty paragraphs
// therefore counts as no selection.
bool TCustomTextDrawEditor::HasSelection() const
{
    TParagraphList &paragraphs = const_cast<TCustomTextDrawEditor *>(this)->Paragraphs();
    for (int p = 0; p < paragraphs.Count(); ++p) {
        const TParagraphItemList &items = paragraphs.Items(p)->ParagraphItems();
        for (int i = 0; i < items.Count(); ++i) {
            if (items.Items(i)->Selected())
                return true;
        }
    }
    return false;
}

TParagraphItem *TCustomTextDrawEditor::GetItemAtPoint(const TPoint &P) const
{
    TParagraphList &paragraphs = const_cast<TCustomTextDrawEditor *>(this)->Paragraphs();
    TParagraph *paragraph = paragraphs.ItemAtPoint(P);
    return paragraph ? paragraph->ParagraphItems().ItemAtPoint(P) : nullptr;
}

// Pos.Par must be an existing paragraph; only the item is clamped. With 3 items a caret behind the
// last one, at 3, yields item 2. Null for an empty paragraph.
TParagraphItem *TCustomTextDrawEditor::GetParagraphItemByCursorPos(const TCursorPos &Pos) const
{
    TParagraphList &paragraphs = const_cast<TCustomTextDrawEditor *>(this)->Paragraphs();
    const TParagraphItemList &items = paragraphs.Items(Pos.Par)->ParagraphItems();
    if (items.Count() == 0)
        return nullptr;
    return items.Items(std::clamp(Pos.Item, 0, items.Count() - 1));
}

// ---- The caret --------------------------------------------------------------

TCursorPos TCustomTextDrawEditor::Normalized(TCursorPos pos) const
{
    TParagraphList &paragraphs = const_cast<TCustomTextDrawEditor *>(this)->Paragraphs();
    if (paragraphs.Count() == 0 || pos.Par < 0)
        return TCursorPos {0, 0, pos.SubPos};
    // A paragraph past the end becomes the end of the text: Par 7 with 3 paragraphs gives Par 2
    // and its item count. SubPos is kept in every case.
    if (pos.Par >= paragraphs.Count()) {
        pos.Par = paragraphs.Count() - 1;
        pos.Item = paragraphs.Items(pos.Par)->ParagraphItems().Count();
    }
    pos.Item = std::clamp(pos.Item, 0, paragraphs.Items(pos.Par)->ParagraphItems().Count());
    return pos;
}

// Works out the caret's pixels and records them; the drawing itself happens in PaintTo. It reads
// item bounds, so the layout must be current.
void TCustomTextDrawEditor::DrawCursorAtPos(const TCursorPos &Pos)
{
    if (Paragraphs().Count() == 0)
        return;
    const TCursorPos pos = Normalized(Pos);
    // The corrected position is stored only when the caret itself is being placed; for another
    // position FCursorPos stays as it is.
    if (Pos == FCursorPos)
        FCursorPos = pos;
    const TParagraph *paragraph = Paragraphs().Items(pos.Par);
    const TParagraphItemList &items = paragraph->ParagraphItems();
    int x, y, height;
    // With no item to measure, the caret takes a default height near the paragraph's top left.
    if (items.Count() == 0) {
        x = 2;
        y = paragraph->CalcBounds().Top + 2;
        height = CaretHeightDefault();
    } else {
        // Behind the last item the caret uses that item's right edge; elsewhere it uses the left
        // edge of the item it stands before. At a line break it therefore shows at the start of
        // the next line.
        const bool after = pos.Item >= items.Count();
        const TParagraphItem *item = items.Items(after ? items.Count() - 1 : pos.Item);
        const TRect box = item->CalcBounds();
        x = after ? box.Right : box.Left;
        y = box.Top;
        height = item->Height();
        // The caret spans the item without its margins: Top 10, height 24 and margins of 3 above
        // and below give y 13 and height 18.
        if (const auto *custom = dynamic_cast<const TParagraphItemCustom *>(item)) {
            y += custom->Margin().Top;
            height -= custom->Margin().Top + custom->Margin().Bottom;
        }
    }
    // Only a changed place shows the caret and asks for a repaint. That is why focusOutEvent
    // resets the stored values: the next call then counts as a change.
    if ((x != FLastCursorX || y != FLastCursorY || height != FLastCursorHeight) && !ReadOnly()) {
        FCaretShown = true;
        viewport()->update();
    }
    FLastCursorX = x;
    FLastCursorY = y;
    FLastCursorHeight = height;
}

// Finds the caret position nearest to a point in the coordinates of the laid-out bounds. Only
// SubPos is taken from the current caret; paragraph and item come from the point.
TCursorPos TCustomTextDrawEditor::CalcCursorPos(TPoint P) const
{
    P.X = std::min(P.X, width() - 1);
    TParagraphList &paragraphs = const_cast<TCustomTextDrawEditor *>(this)->Paragraphs();
    if (paragraphs.Count() == 0)
        return TCursorPos();
    TCursorPos result;
    result.SubPos = FCursorPos.SubPos;
    result.Par = paragraphs.ItemIndexAtPoint(P);
    if (result.Par < 0) {
        const TParagraph *last = paragraphs.Items(paragraphs.Count() - 1);
        // Below the text the point is pulled up to the last paragraph's lower content edge, so the
        // search ends on its last line. Any other miss falls to the first paragraph.
        if (P.Y > last->CalcBounds().Bottom) {
            result.Par = paragraphs.Count() - 1;
            P.Y = last->CalcBounds().Bottom - last->Padding().Bottom;
        } else {
            result.Par = 0;
        }
    }
    const TParagraph *paragraph = paragraphs.Items(result.Par);
    const TParagraphItemList &items = paragraph->ParagraphItems();
    int index = items.ItemIndexAtPoint(P);
    if (index < 0) {
        // No item was hit, so the last item of the point's line is taken: the one before the first
        // item that starts lower. With items 0 to 2 at Top 0, items 3 to 5 at Top 20 and Y 10,
        // that is item 2.
        if (P.X > paragraph->Padding().Left) {
            index = items.Count() - 1;
            for (int i = 0; i < items.Count(); ++i) {
                if (items.Items(i)->CalcBounds().Top > P.Y) {
                    index = i - 1;
                    break;
                }
            }
        } else {
            index = 0;
        }
    }
    // The index is also negative here when the point lies above the first item.
    if (items.Count() == 0 || index < 0) {
        result.Item = 0;
        return result;
    }
    if (index > items.Count() - 1) {
        result.Item = items.Count() - 1;
        return result;
    }
    result.Item = index;
    const TRect box = items.Items(index)->CalcBounds();
    // The nearer edge decides. For an item from 40 to 60, X 52 puts the caret behind it; X 50 is a
    // tie and leaves it before.
    if (std::abs(box.Right - P.X) < std::abs(P.X - box.Left))
        ++result.Item;
    return result;
}

// The caret must be in an existing paragraph. Leaving a paragraph lands on the neighbour's nearest
// end and drops the surplus: from item 2 of 3, a Delta of 4 goes to item 0 of the next paragraph.
// An item equal to the count is valid, so a paragraph's end and the next one's start are separate
// stops.
void TCustomTextDrawEditor::IncCursor(int Delta)
{
    TParagraphList &paragraphs = Paragraphs();
    const int item = FCursorPos.Item + Delta;
    const int count = paragraphs.Items(FCursorPos.Par)->ParagraphItems().Count();
    if (item > count) {
        if (FCursorPos.Par + 1 < paragraphs.Count())
            FCursorPos = TCursorPos {FCursorPos.Par + 1, 0, FCursorPos.SubPos};
        else
            FCursorPos.Item = count;
    } else if (item < 0) {
        if (FCursorPos.Par > 0) {
            --FCursorPos.Par;
            FCursorPos.Item = paragraphs.Items(FCursorPos.Par)->ParagraphItems().Count();
        } else {
            FCursorPos.Item = 0;
        }
    } else {
        FCursorPos.Item = item;
    }
    DrawCursor();
}

void TCustomTextDrawEditor::IncCursorLine()
{
    // Refreshes the stored pixels first, since they are -1 after a loss of focus and the target
    // point is derived from them.
    DrawCursor();
    TParagraphList &paragraphs = Paragraphs();
    const TParagraph *paragraph = paragraphs.Items(FCursorPos.Par);
    TPoint p = CaretPoint();
    // The lower edge of a line as high as the caret just beneath it: Y 10 and height 18 give 46.
    // If the paragraph reaches further down, the target is Y 47; otherwise the first line of the
    // next paragraph is aimed at.
    const int below = p.Y + 2 * FLastCursorHeight;
    if (below < paragraph->CalcBounds().Bottom) {
        p.Y = below + 1;
    } else if (FCursorPos.Par + 1 < paragraphs.Count()) {
        const TParagraph *next = paragraphs.Items(FCursorPos.Par + 1);
        p.Y = next->CalcBounds().Top + next->Padding().Top + 1;
        ++FCursorPos.Par;
    } else if (FCursorPos.Item < paragraph->ParagraphItems().Count()) {
        // On the last line of the text, Down moves to the end of the text.
        p.X = paragraph->ParagraphItems().Items(paragraph->ParagraphItems().Count() - 1)->CalcBounds().Right;
    }
    // X is the caret's current one; no column is remembered over several moves, so passing a short
    // line can shift the caret sideways.
    FCursorPos = CalcCursorPos(p);
    DrawCursor();
}

void TCustomTextDrawEditor::DecCursorLine()
{
    DrawCursor();
    TParagraphList &paragraphs = Paragraphs();
    const TParagraph *paragraph = paragraphs.Items(FCursorPos.Par);
    TPoint p = CaretPoint();
    // Y 50 and height 18 give 32; if that is still inside the paragraph, the target is Y 31, just
    // above the current line. Otherwise the last line of the previous paragraph is aimed at.
    const int above = p.Y - FLastCursorHeight;
    if (above >= paragraph->CalcBounds().Top) {
        p.Y = above - 1;
    } else if (FCursorPos.Par > 0) {
        --FCursorPos.Par;
        const TParagraph *previous = paragraphs.Items(FCursorPos.Par);
        p.Y = previous->CalcBounds().Bottom - previous->Padding().Bottom - FLastCursorHeight - 1;
    } else {
        FCursorPos = TCursorPos {0, 0, FCursorPos.SubPos};
        // On the first line of the text, Up moves before the first item.
        if (paragraph->ParagraphItems().Count() > 0)
            p.X = paragraph->ParagraphItems().Items(0)->CalcBounds().Left;
    }
    FCursorPos = CalcCursorPos(p);
    DrawCursor();
}

// Without AllParagraphs this is the start of the paragraph, not of the wrapped line.
void TCustomTextDrawEditor::MoveCursorToStart(bool AllParagraphs)
{
    FCursorPos.Item = 0;
    if (AllParagraphs)
        FCursorPos.Par = 0;
    DrawCursor();
}

// Needs at least one paragraph, as the index would otherwise become -1.
void TCustomTextDrawEditor::MoveCursorToEnd(bool AllParagraphs)
{
    if (AllParagraphs)
        FCursorPos.Par = Paragraphs().Count() - 1;
    FCursorPos.Item = Paragraphs().Items(FCursorPos.Par)->ParagraphItems().Count();
    DrawCursor();
}

// ---- Selection and deleting -------------------------------------------------

void TCustomTextDrawEditor::CalcSelection()
{
    // All flags are cleared first because UpdateSelection only sets them; without this a shrinking
    // selection would leave items marked.
    TParagraphList &paragraphs = Paragraphs();
    for (int p = 0; p < paragraphs.Count(); ++p) {
        TParagraphItemList &items = paragraphs.Items(p)->ParagraphItems();
        for (int i = 0; i < items.Count(); ++i)
            items.Items(i)->SetSelected(false);
    }
    if (FSelAnchor == FCursorPos)
        return;
    // The caret may lie on either side of the anchor. Anchor (1, 2) and caret (0, 3) give start
    // (0, 3) and end (1, 2).
    FSelStart = Before(FSelAnchor, FCursorPos) ? FSelAnchor : FCursorPos;
    FSelEnd = Before(FSelAnchor, FCursorPos) ? FCursorPos : FSelAnchor;
    UpdateSelection();
}

void TCustomTextDrawEditor::UpdateSelection()
{
    // The end is exclusive. From (0, 3) to (1, 2), with 5 items in paragraph 0, this marks its
    // items 3 and 4 and items 0 and 1 of paragraph 1.
    TParagraphList &paragraphs = Paragraphs();
    const int lastPar = std::min(FSelEnd.Par, paragraphs.Count() - 1);
    for (int p = std::max(0, FSelStart.Par); p <= lastPar; ++p) {
        TParagraphItemList &items = paragraphs.Items(p)->ParagraphItems();
        const int from = p == FSelStart.Par ? std::max(0, FSelStart.Item) : 0;
        const int to = p == FSelEnd.Par ? std::min(FSelEnd.Item, items.Count()) : items.Count();
        for (int i = from; i < to; ++i)
            items.Items(i)->SetSelected(true);
    }
}

void TCustomTextDrawEditor::DeleteSelection()
{
    if (!HasSelection())
        return;
    // Items before the start are not part of the range, so this position stays valid while the
    // items behind it go.
    FCursorPos = FSelStart;
    IncCursor(0);
    TParagraphList &paragraphs = Paragraphs();
    for (int p = 0; p < paragraphs.Count(); ++p) {
        TParagraphItemList &items = paragraphs.Items(p)->ParagraphItems();
        // Runs backwards so that a deletion does not shift the items still to be checked.
        for (int i = items.Count() - 1; i >= 0; --i) {
            if (items.Items(i)->Selected())
                items.Delete(i);
        }
    }
    // Every paragraph deleted here lies behind the caret's, so the caret's
    // index stays right.
    for (int p = std::min(FSelEnd.Par, paragraphs.Count() - 1); p >= std::max(0, FSelStart.Par); --p) {
        // The caret's paragraph stays even when emptied, so at least one remains. A last paragraph
        // that keeps items is not joined to the first.
        if (p != FCursorPos.Par && paragraphs.Count() > 1 && paragraphs.Items(p)->ParagraphItems().Count() == 0)
            paragraphs.Delete(p);
    }
    // The handler runs before the new layout, so item bounds are still the old ones at this point.
    NotifyOnChange();
    RefreshSeparators();
    Redraw();
}

// Deletes the item behind the caret, or an empty paragraph if others remain. At the end of a
// paragraph with items nothing is deleted; paragraphs are not joined.
void TCustomTextDrawEditor::DeleteItem()
{
    TParagraphList &paragraphs = Paragraphs();
    TParagraphItemList &items = paragraphs.Items(FCursorPos.Par)->ParagraphItems();
    if (FCursorPos.Item >= 0 && FCursorPos.Item < items.Count()) {
        items.Delete(FCursorPos.Item);
        NotifyOnChange();
    } else if (items.Count() == 0 && paragraphs.Count() > 1) {
        paragraphs.Delete(FCursorPos.Par);
        NotifyOnChange();
        // The caret's index now names the paragraph that followed. Only if the last one was
        // deleted does the caret have to step back.
        if (FCursorPos.Par > paragraphs.Count() - 1)
            FCursorPos = TCursorPos {paragraphs.Count() - 1, 0, FCursorPos.SubPos};
    }
    RefreshSeparators();
    Redraw();
}

// The counterpart of DeleteItem for the item before the caret. At the start of a paragraph with
// items it deletes nothing.
void TCustomTextDrawEditor::DeleteItemBack()
{
    TParagraphList &paragraphs = Paragraphs();
    TParagraphItemList &items = paragraphs.Items(FCursorPos.Par)->ParagraphItems();
    if (FCursorPos.Item > 0 && FCursorPos.Item <= items.Count()) {
        items.Delete(FCursorPos.Item - 1);
        --FCursorPos.Item;
        NotifyOnChange();
    } else if (FCursorPos.Item <= 0 && items.Count() == 0 && paragraphs.Count() > 1) {
        // The reference items belongs to this paragraph and must not be used from here on.
        paragraphs.Delete(FCursorPos.Par);
        NotifyOnChange();
        if (FCursorPos.Par > 0) {
            --FCursorPos.Par;
            FCursorPos.Item = paragraphs.Items(FCursorPos.Par)->ParagraphItems().Count();
        } else {
            FCursorPos = TCursorPos {0, 0, FCursorPos.SubPos};
        }
    }
    RefreshSeparators();
    Redraw();
}

void TCustomTextDrawEditor::DoAutoScroll()
{
    // Lays the text out first, so that the caret's pixels below reflect the latest change.
    Redraw();
    if (!CurrentParagraph())
        return;
    DrawCursor();
    TCustomScrollBar &bar = VertScrollBar();
    // Scrolls just far enough to leave 2 pixels beside the caret. Y -30 at position 100 gives 68;
    // Y 310 and height 18 in a client height of 300 add 30, which puts the caret's lower edge at
    // 298.
    if (FLastCursorY < 0)
        bar.SetPosition(bar.Position() + FLastCursorY - 2);
    else if (FLastCursorY + FLastCursorHeight > ClientHeight())
        bar.SetPosition(bar.Position() + FLastCursorY + FLastCursorHeight - (ClientHeight() - 2));
    // Scrolling moves the placed text, so layout and caret pixels are taken again.
    Redraw();
    DrawCursor();
}

// ---- Painting and the automatic height --------------------------------------

void TCustomTextDrawEditor::PaintTo(TCanvas *canvas)
{
    TCustomTextDraw::PaintTo(canvas);
    // Drawn after the text so that it lies on top. The height test keeps out the reset value of
    // -1.
    if (hasFocus() && FCaretShown && !ReadOnly() && FLastCursorHeight > 0) {
        canvas->Pen.Color = clWindowText;
        canvas->Pen.Style = psSolid;
        canvas->MoveTo(FLastCursorX, FLastCursorY);
        canvas->LineTo(FLastCursorX, FLastCursorY + FLastCursorHeight);
    }
}

void TCustomTextDrawEditor::LayoutDone()
{
    TParagraphList &paragraphs = Paragraphs();
    // From here the control takes the height of its text. The difference of two bounds cancels the
    // scroll offset: top -40, bottom 260 and a frame of 1 give 302.
    if (!FHeightResizable || paragraphs.Count() == 0)
        return;
    // The control's frame is outside the text.
    const int needed = paragraphs.Items(paragraphs.Count() - 1)->CalcBounds().Bottom -
        paragraphs.Items(0)->CalcBounds().Top + 2 * frameWidth();
    // Also ends the recursion, since the resize below can lead to another layout.
    if (needed == height())
        return;
    int target = std::max(needed, minimumHeight());
    // QWIDGETSIZE_MAX is Qt's value for no maximum.
    if (maximumHeight() < QWIDGETSIZE_MAX)
        target = std::min(target, maximumHeight());
    if (target == height())
        return;
    resize(width(), target);
    // If the height was not taken, something else governs it. Automatic sizing then stops for
    // good, as no method sets the flag again, and this avoids asking anew after each layout.
    if (height() == target)
        NotifyOnResize();
    else
        FHeightResizable = false;
}

// ---- Keys and mouse ---------------------------------------------------------

void TCustomTextDrawEditor::keyPressEvent(QKeyEvent *event)
{
    // The program sees each key before the editor acts on it, bare Ctrl and Shift included.
    if (OnKeyDown)
        OnKeyDown(this, event);
    const int key = event->key();
    if (key == Qt::Key_Control || key == Qt::Key_Shift)
        return;
    // Without paragraphs there is nothing a key could work on; a caret the
    // program left behind changed paragraphs is brought back onto the text.
    if (Paragraphs().Count() == 0)
        return;
    FCursorPos = Normalized(FCursorPos);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;

    // Copying is the one command here that also works when the editor is read-only.
    if (ctrl && key == Qt::Key_C)
        CopySelection();
    if (ctrl && key == Qt::Key_A && !ReadOnly())
        SelectAll();
    if (!ReadOnly()) {
        if (ctrl && key == Qt::Key_X && HasSelection()) {
            CopySelection();
            DeleteSelection();
        }
        if (ctrl && key == Qt::Key_V) {
            if (HasSelection())
                DeleteSelection();
            // Inserting items raises no change by itself, so it is raised here, whether or not the
            // handler inserted something.
            PasteClipboard();
            NotifyOnChange();
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            NewParagraphAtCurrentPos();
        if (key == Qt::Key_Delete) {
            if (HasSelection())
                DeleteSelection();
            else
                DeleteItem();
        }
        if (key == Qt::Key_Backspace) {
            if (HasSelection())
                DeleteSelection();
            else
                DeleteItemBack();
        }
        // The anchor must be fixed before the switch below moves the caret, or the first step
        // would not be selected.
        if (shift && !FIsSelecting && !HasSelection()) {
            FSelAnchor = FCursorPos;
            FIsSelecting = true;
        }
        // Comes after Delete and Backspace, which still need the selection. Ctrl keeps it, so that
        // Ctrl+A is not undone at once.
        if (!shift && !ctrl) {
            DeSelectAll();
            FIsSelecting = false;
        }
        switch (key) {
        // Ctrl widens Home and End from the paragraph to the whole text.
        case Qt::Key_Home: MoveCursorToStart(ctrl); break;
        case Qt::Key_End: MoveCursorToEnd(ctrl); break;
        case Qt::Key_Right: IncCursor(1); break;
        case Qt::Key_Left: IncCursor(-1); break;
        case Qt::Key_Down: IncCursorLine(); break;
        case Qt::Key_Up: DecCursorLine(); break;
        default: break;
        }
        if (shift)
            CalcSelection();
    }
    Redraw();
    DoAutoScroll();
}

void TCustomTextDrawEditor::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        FIsSelecting = false;
    // When Tab moves the focus here, its press went to the widget left behind and only the release
    // arrives.
    if (event->key() == Qt::Key_Tab) {
        setFocus();
        viewport()->update();
    }
    TCustomTextDraw::keyReleaseEvent(event);
}

bool TCustomTextDrawEditor::focusNextPrevChild(bool next)
{
    // Tab still leaves the editor, as dialogs expect.
    return TCustomTextDraw::focusNextPrevChild(next);
}

void TCustomTextDrawEditor::mousePressEvent(QMouseEvent *event)
{
    TCustomTextDraw::mousePressEvent(event);
    if (Paragraphs().Count() == 0)
        return;
    const TPoint point(event->position().toPoint().x(), event->position().toPoint().y());
    // A selection begun with Shift and the keyboard is kept, so that a click can extend it.
    if (!FIsSelecting)
        DeSelectAll();
    FCursorPos = IsSingleEmptyParagraph() ? TCursorPos() : CalcCursorPos(point);
    DrawCursor();
    setFocus(Qt::MouseFocusReason);
    // Shift extends from the existing anchor; a plain click sets a new one, from which dragging
    // then selects.
    if (event->modifiers() & Qt::ShiftModifier)
        CalcSelection();
    else
        FSelAnchor = FCursorPos;
    FMouseIsSelecting = true;
    DoAutoScroll();
}

void TCustomTextDrawEditor::mouseMoveEvent(QMouseEvent *event)
{
    TCustomTextDraw::mouseMoveEvent(event);
    if (!FMouseIsSelecting || Paragraphs().Count() == 0)
        return;
    const TPoint point(event->position().toPoint().x(), event->position().toPoint().y());
    FCursorPos = CalcCursorPos(point);
    if (FCursorPos.Par >= 0 && FCursorPos.Item >= 0) {
        // Rebuilt from the fixed anchor on every move, so dragging back also shrinks the
        // selection.
        CalcSelection();
        UpdateSelection();
    }
    Redraw();
    DoAutoScroll();
}

void TCustomTextDrawEditor::mouseReleaseEvent(QMouseEvent *event)
{
    TCustomTextDraw::mouseReleaseEvent(event);
    const TPoint point(event->position().toPoint().x(), event->position().toPoint().y());
    // Raised on every release, after a drag too; the item is null when the point hits none.
    if (OnItemClick)
        OnItemClick(this, GetItemAtPoint(point));
    FMouseIsSelecting = false;
}

void TCustomTextDrawEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // The QPointer turns null when the menu is destroyed elsewhere, and the base class then
    // handles the event.
    if (!FPopupMenu) {
        TCustomTextDraw::contextMenuEvent(event);
        return;
    }
    DeSelectAll();
    // popup returns at once; the chosen action runs later, with the selection already dropped.
    FPopupMenu->popup(event->globalPos());
}

void TCustomTextDrawEditor::focusOutEvent(QFocusEvent *event)
{
    TCustomTextDraw::focusOutEvent(event);
    // Only the pixels are reset. FCursorPos stays, so the caret comes back at the same position
    // when it is next placed.
    FLastCursorX = FLastCursorY = FLastCursorHeight = -1;
    FCaretShown = false;
    viewport()->update();
    if (OnExit)
        OnExit(this);
}
