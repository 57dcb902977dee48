/*
 * Connects a grid control to the entries of a minutes document, one TMinutesItem per row and one
 * of its fields per column. RestoreItems fills the rows with copies of a document's entries and
 * StoreItems copies them back, so the grid edits its own items and not the document's. In between,
 * the grid calls the handlers set in the constructor to measure, draw and edit cells, and these
 * share GetCellText, GetCellSkinItem and HasShownTaskLink so that measured, drawn and edited text
 * agree. The document mode selects captions, column widths and the kind of new entries.
 */
#include "Kestrane.Tools.Viduzav.Main.Grid.h"

#include "Kestrane.Tools.Viduzav.Classes.Undo.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Grid.Painter.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "LocUtils.h"
#include "SmartGraphics.h"
#include "SmartSkins.h"
#include "ui/HeaderControl.h"
#include "ui/PopupMenu.h"

#include <QVBoxLayout>

namespace {

constexpr int ScreenPPI = 96;
constexpr TColor PlaceholderColor = 255;
constexpr TColor HatchColor = 0x808080;

// The kind symbol: one character of the symbol font, in the middle.
constexpr unsigned SymbolFormat = DT_CENTER | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX;
// The texts, for drawing and measuring alike.
constexpr unsigned TextFormat =
    DT_LEFT | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_NOPREFIX;

// Starting widths for document mode 0, 990 in total, which AdjustColumnWidths then fits to the
// grid's real width.
const int MinutesWidths[TMainGridBinding::ColumnCount] = {60, 80, 400, 125, 125, 200};

// "<…>" and "[…]": a form field still to be filled in.
bool IsPlaceholder(const QString &text)
{
    return (text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>'))) ||
        (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')));
}

} // namespace

// The grid reaches this object only through the handlers set here. SetDocumentMode comes after
// them and after SetColCount, because it writes a caption and a width for each of the columns.
TMainGridBinding::TMainGridBinding(QWidget *parent, TKestraneMinutesDataModule *dataModule)
    : QObject(parent)
    , FDataModule(dataModule)
    , skiHelper(std::make_unique<TSmartSkinItem>())
{
    FPanel = new QWidget(parent);
    FPanel->setObjectName(QStringLiteral("pnlProtokollMain"));
    auto *layout = new QVBoxLayout(FPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    gridHeader = new THeaderControl(FPanel);
    gridHeader->setObjectName(QStringLiteral("gridHeader"));
    gridHeader->SetSectionSizing(false);
    // The header only displays the captions: disabled, it takes no mouse input, and the widths
    // come from AdjustColumnWidths alone.
    gridHeader->setEnabled(false);
    layout->addWidget(gridHeader);
    FGrid = new TSmartGrid(FPanel);
    FGrid->setObjectName(QStringLiteral("gridProtokoll"));
    layout->addWidget(FGrid, 1);

    popMenuGrid = new TPopupMenu(FGrid);
    popMenuGrid->setObjectName(QStringLiteral("popMenuGrid"));
    popMenuGridEdit = new TPopupMenu(FGrid);
    popMenuGridEdit->setObjectName(QStringLiteral("popMenuGridEdit"));

    FGrid->VertScrollBar()->SetTracking(true);
    FGrid->VertScrollBar()->SetSmooth(true);
    FGrid->setFocusPolicy(Qt::StrongFocus);
    FGrid->SetBorderStyle(bsNone);
    FGrid->SetShowBorder(false);
    FGrid->SetColor(0xFFFFFF);
    FGrid->SetFixedColCount(1);
    FGrid->SetColCount(ColumnCount);

    FGrid->OnResize = [this](QObject *) { AdjustColumnWidths(); };
    FGrid->OnGetRowHeight = [this](int row) { return GridGetRowHeight(row); };
    FGrid->OnDrawCell = [this](TCustomSmartGrid *s, int r, int c, const TRect &rect) { GridDrawCell(s, r, c, rect); };
    FGrid->OnBeforeEditCell = [this](TCustomSmartGrid *s, int r, int c, TRect &rect) {
        GridBeforeEditCell(s, r, c, rect);
    };
    FGrid->OnAfterEditCell = [this](QObject *s, int r, int c, bool &leave) { GridAfterEditCell(s, r, c, leave); };
    FGrid->OnCreateRow = [this](TCustomSmartGrid *s) { return GridCreateRow(s); };
    // The member OnSelectionChanged is looked up on each call, so it may be set or replaced after
    // construction.
    FGrid->OnSelectionChanged = [this](QObject *) {
        if (OnSelectionChanged)
            OnSelectionChanged();
    };
    FGrid->OnMouseMove = [this](QObject *, TShiftState, int, int) { FGrid->setCursor(Qt::ArrowCursor); };
    FGrid->OnContextPopup = [this](QObject *, const TPoint &pos, bool &handled) {
        ShowMenu(popMenuGrid, FGrid->viewport(), pos, handled);
    };
    FGrid->OnEditContextPopup = [this](QObject *sender, const TPoint &pos, bool &handled) {
        // The position is relative to whichever widget was clicked, so the editor's own viewport
        // is used to map it when the sender is the inplace editor.
        auto *editor = qobject_cast<TInplaceEdit *>(sender);
        ShowMenu(popMenuGridEdit, editor ? editor->viewport() : FGrid->viewport(), pos, handled);
    };

    SetDocumentMode(0);
    FGrid->SetGridMode(gmEdit);
}

TMainGridBinding::~TMainGridBinding() = default;

// Gives null for a row outside the grid, and the cell methods rely on this instead of checking the
// range themselves. The row keeps ownership, so the pointer must not be held beyond the row's
// life.
TMinutesItem *TMainGridBinding::Item(int row) const
{
    if (row < 0 || row >= FGrid->RowCount())
        return nullptr;
    return FGrid->RowObjects(row).As<TMinutesItem>();
}

// --- columns ------------------------------------------------------------------------

void TMainGridBinding::SetDocumentMode(int kind)
{
    FDocumentMode = kind;
    if (kind == 0) {
        const QString captions[ColumnCount] = {QString(),
                                               QStringLiteral("#/!"),
                                               Translate(QStringLiteral("WAS?")),
                                               Translate(QStringLiteral("WER?")),
                                               Translate(QStringLiteral("WANN?")),
                                               Translate(QStringLiteral("STATUS / KOMMENTAR"))};
        for (int c = 0; c < ColumnCount; ++c)
            FGrid->SetHeaderCaptions(c, captions[c]);
    } else if (kind == 1) {
        // The audit report's captions are the same in every language.
        const char *captions[ColumnCount] = {"", "#/!", "WAS?", "WO? / WER?", "WANN?", "WARUM?"};
        for (int c = 0; c < ColumnCount; ++c)
            FGrid->SetHeaderCaptions(c, QString::fromUtf8(captions[c]));
    } else {
        return;
    }
    AdjustColumnWidths();
}

void TMainGridBinding::AdjustColumnWidths()
{
    // The old widths are noted before anything is set, to find out at the end whether the rows
    // must be measured again.
    int before[ColumnCount];
    for (int c = 0; c < ColumnCount; ++c)
        before[c] = FGrid->ColWidths(c);
    const int width = FGrid->width();
    if (FDocumentMode == 0) {
        for (int c = 0; c < ColumnCount; ++c) {
            FGrid->SetColWidths(c, MinutesWidths[c]);
            FGrid->SetColFixedWidths(c, c == 0);
        }
        // The same 22 is held back here and in the other layout, where 287 is 60 + 80 + 125 + 22.
        FGrid->ColWidthOptimize(width - 22);
    } else {
        FGrid->SetColWidths(0, 60);
        FGrid->SetColWidths(1, 80);
        FGrid->SetColWidths(4, 125);
        // A window narrower than the fixed columns leaves the others empty
        // rather than giving them negative widths.
        const int w = qMax(0, width - 287);
        FGrid->SetColWidths(3, w / 3);
        FGrid->SetColWidths(5, w / 3);
        // The text column takes what the division by three leaves over, so the three widths add up
        // to w exactly. A grid 1000 wide gives w = 713, thus 237 for columns 3 and 5 and 239 for
        // column 2.
        FGrid->SetColWidths(2, w - 2 * (w / 3));
    }
    FGrid->AssignHeader(gridHeader);
    // The rows' heights follow the column widths alone: the same widths (a
    // new caption, the same kind of document opened again) keep every row
    // measured.
    for (int c = 0; c < ColumnCount; ++c)
        if (FGrid->ColWidths(c) != before[c]) {
            FGrid->RefreshGrid();
            break;
        }
    FGrid->Invalidate();
}

// --- cells --------------------------------------------------------------------------

QString TMainGridBinding::GetCellText(int row, int col) const
{
    const TMinutesItem *item = Item(row);
    if (!item)
        return QString();
    switch (col) {
    case 0: return QString(item->KindAsSymbol());
    case 1: return item->Number();
    case 2: return item->Text();
    case 3: return item->Owner();
    case 4: return item->DueDate();
    case 5: return item->Status();
    default: return QString();
    }
}

// The current row shows only in column 0, where the focus skin is used; the last column has its
// own skin for each kind of entry. The result belongs to the data module and is shared by many
// cells, so callers must not change it. Without an item or a data module it is null.
TSmartSkinItem *TMainGridBinding::GetCellSkinItem(int row, int col) const
{
    const TMinutesItem *item = Item(row);
    if (!item || !FDataModule)
        return nullptr;
    const TKestraneMinutesDataModule &dm = *FDataModule;
    const bool current = row == FGrid->Row();
    TSmartSkinItem *skin;
    if (item->IsHeadline1())
        skin = col == 0 ? (current ? dm.skHead1LeftFocus : dm.skHead1Left) : dm.skHead1Middle;
    else if (item->IsHeadline2())
        skin = col == 0 ? (current ? dm.skHead2LeftFocus : dm.skHead2Left) : dm.skHead2Middle;
    else
        skin = col == 0 ? (current ? dm.skItemLeftFocus : dm.skItemLeft) : dm.skItemMiddle;
    if (col == FGrid->ColCount() - 1)
        skin = item->IsHeadline1() ? dm.skHead1Right : item->IsHeadline2() ? dm.skHead2Right : dm.skItemRight;
    return skin;
}

// A missing list, an unusable one or an unset TaskStateShown callback all count as not visible.
bool TMainGridBinding::TaskStateVisible() const
{
    TTaskItemLinkList *links = TaskLinks ? TaskLinks->TaskTrackingList() : nullptr;
    return links && links->CanUsed() && TaskStateShown && TaskStateShown();
}

// The output is cleared first, so a caller reads a defined value on every return. Only entries of
// the kind ikTask can have a link, and it counts only while the task state is visible; that check
// also ensures TaskLinks and its list exist before they are used below.
bool TMainGridBinding::HasShownTaskLink(const TMinutesItem *item, bool *completed) const
{
    if (completed)
        *completed = false;
    if (!item || item->Kind() != ikTask || !TaskStateVisible())
        return false;
    TTaskItemLink *link = TaskLinks->TaskTrackingList()->FindByGUID(item->GUID());
    if (link && completed)
        *completed = link->Completed();
    return link != nullptr;
}

void TMainGridBinding::GridDrawCell(TCustomSmartGrid *Sender, int row, int col, const TRect &rect)
{
    TSmartSkinItem *skin = GetCellSkinItem(row, col);
    if (!skin)
        return;
    TGridCanvas *canvas = Sender->Canvas();
    // Colour and style are changed on this copy, because the skin itself is shared and the change
    // would show in other cells. Assigning it again for each cell also drops what the previous
    // cell changed.
    skiHelper->Assign(skin);
    skiHelper->Draw(canvas, rect, ScreenPPI);

    const QString text = GetCellText(row, col);
    if (IsPlaceholder(text))
        skiHelper->Font().Color = PlaceholderColor;
    // The hatch goes over the skin's background but under the text, so this has to stay between
    // Draw and TextRect.
    if (Sender->GridMode() == gmSelect && Sender->IsSelected(row)) {
        canvas->Pen.Style = psClear;
        canvas->Brush.Color = HatchColor;
        canvas->Brush.Style = bsBDiagonal;
        canvas->FillRect(rect);
    }
    bool completed = false;
    if (col >= 1 && col <= 5 && HasShownTaskLink(Item(row), &completed) && completed)
        skiHelper->Font().Style |= fsStrikeOut;
    skiHelper->TextRect(canvas, rect, text, col == 0 ? SymbolFormat : TextFormat, ScreenPPI);
}

// The height is that of the tallest text in columns 1 to 5 at the present column widths, plus room
// for the task badge and 2 more. Column 0 is not measured, so moving the current row, which
// changes only that column's skin, leaves the heights valid. A row of 40 with a shown link becomes
// 40 + BadgeRoom + 2.
int TMainGridBinding::GridGetRowHeight(int row)
{
    TMinutesItem *item = Item(row);
    if (!item)
        return 2;
    TCustomCellBadges *badges = FGrid->RowBadges(row);
    // The badge is created the first time a row is measured and found again afterwards, so
    // repeated measuring adds no second one.
    auto *badge = badges->FindByClass<TTaskBadge>();
    if (!badge)
        badge = static_cast<TTaskBadge *>(badges->AddBadge(std::make_unique<TTaskBadge>(StatusColumn)));
    badge->SetMainForm(TaskLinks);
    for (const auto &each : *badges)
        each->Update();

    TGridCanvas *canvas = FGrid->Canvas();
    const bool taskLink = HasShownTaskLink(item);
    // The badge is hidden first and shown only for a linked task, so a link that has gone since
    // the last measuring leaves no badge behind.
    badge->SetVisible(false);
    int height = 0;
    for (int c = 1; c <= 5; ++c) {
        QString text = GetCellText(row, c);
        if (c == 1 && text.isEmpty())
            text = QStringLiteral("!"); // every row is at least one line high
        if (text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char(' '); // the empty last line counts
        TSmartSkinItem *skin = GetCellSkinItem(row, c);
        if (!skin)
            continue;
        height =
            qMax(height,
                 skin->CalcTextRect(canvas, TRect(0, 0, FGrid->ColWidths(c), 0), text, TextFormat, ScreenPPI).Height());
    }
    if (taskLink) {
        badge->SetVisible(true);
        height += BadgeRoom;
    }
    return height + 2;
}

// Makes the editor look like the cell under it: same text, padding, font and strike-out. The
// rectangle is changed in place, and the grid receives it back through the reference.
void TMainGridBinding::GridBeforeEditCell(TCustomSmartGrid *Sender, int row, int col, TRect &rect)
{
    TInplaceEdit *editor = Sender->InplaceEditor();
    TSmartSkinItem *skin = GetCellSkinItem(row, col);
    editor->SetText(GetCellText(row, col));
    if (skin) {
        rect = skin->PaddingDecreased(rect, ScreenPPI);
        TFont font = skin->Font();
        SmartGraphics::NormalizeFontSize(font, ScreenPPI);
        bool completed = false;
        if (col >= 1 && col <= 5 && HasShownTaskLink(Item(row), &completed)) {
            // The badge lies in the status column, so the editor gives up the strip that
            // GridGetRowHeight added for it.
            if (col == StatusColumn)
                rect.Bottom -= BadgeRoom;
            if (completed)
                font.Style |= fsStrikeOut;
        }
        editor->SetEditFont(font);
        editor->SetEditColor(skin->Color() == clNone ? TColor(0xFFFFFF) : skin->Color());
    }
    editor->SetMaxLength(MaxTextLength);
}

// Only columns 1 to 5 are written back; column 0 shows the symbol of the kind and has no text to
// edit. OnModified follows after the item holds the new text, and is not raised when nothing
// changed.
void TMainGridBinding::GridAfterEditCell(QObject *Sender, int row, int col, bool &)
{
    auto *editor = qobject_cast<TInplaceEdit *>(Sender);
    TMinutesItem *item = Item(row);
    if (!editor || !item || col < 1 || col > 5)
        return;
    const QString text = editor->Text();
    const QString field = GetCellText(row, col);
    // Another form of the same line breaks (LF from a file of our own) is
    // no change of the text.
    if (text == field || editor->ShowsText(field))
        return;
    switch (col) {
    case 1: item->SetNumber(text); break;
    case 2: item->SetText(text); break;
    case 3: item->SetOwner(text); break;
    case 4: item->SetDueDate(text); break;
    case 5: item->SetStatus(text); break;
    }
    if (OnModified)
        OnModified();
}

TRowObject TMainGridBinding::GridCreateRow(TCustomSmartGrid *)
{
    auto item = std::make_unique<TMinutesItem>();
    item->SetKind(FDocumentMode == 1 ? QString(ikObservation) : QString(ikFinding));
    // A new entry gets its identity at once, since task links are looked up by GUID.
    item->NeedGUID();
    return TRowObject(std::move(item));
}

void TMainGridBinding::ShowMenu(TPopupMenu *menu, QWidget *origin, const TPoint &mousePos, bool &Handled)
{
    // Until the window has put its commands into a menu, the editor keeps
    // its own.
    if (!menu || menu->actions().isEmpty())
        return;
    menu->PopupAt(origin->mapToGlobal(QPoint(mousePos.X, mousePos.Y)));
    Handled = true;
}

// --- documents ----------------------------------------------------------------------

void TMainGridBinding::StoreItems(TMinutesData *document)
{
    if (auto *undo = dynamic_cast<TMinutesDataUndo *>(document)) {
        TInplaceEdit *editor = FGrid->InplaceEditor();
        undo->SetItemsMode(FGrid->GridMode() == gmEdit);
        undo->SetItemsEditorPos(TPoint(FGrid->Col(), FGrid->Row()));
        if (editor && editor->isVisible() && FGrid->InplaceRow() >= 0) {
            int start = 0, length = 0;
            editor->GetSelection(start, length);
            undo->SetItemsEditorSel(TPoint(start, length));
        } else {
            // A start of -1 means that no editor was open; RestoreItems sets a selection only when
            // the start is 0 or more.
            undo->SetItemsEditorSel(TPoint(-1, -1));
        }
        undo->SetItemsIndex(FGrid->Row());
    }
    // Text still being typed is in the editor and not yet in the item, so it has to be stored
    // before the rows are copied.
    if (FGrid->GridMode() == gmEdit)
        FGrid->StoreEditor();
    std::vector<const TMinutesItem *> entries;
    entries.reserve(size_t(FGrid->RowCount()));
    for (int i = 0; i < FGrid->RowCount(); ++i)
        if (const TMinutesItem *item = Item(i)) {
            // The row gets its GUID before it is copied: a GUID made for the
            // copy while it is written would differ in every snapshot, and an
            // undo would hand the entry a new identity each time.
            item->NeedGUID();
            entries.push_back(item);
        }
    document->Items()->AddCopies(entries);
}

// Replaces all rows with copies of the document's entries. A snapshot also brings back its cell,
// mode and selection, while another document starts at row 0. All of it runs between BeginUpdate
// and EndUpdate, which must stay paired.
void TMainGridBinding::RestoreItems(TMinutesData *document, bool readOnly)
{
    FGrid->BeginUpdate();
    // The rows go away with the editor: what it showed was written back when
    // it changed, and the restored document replaces it.
    const auto afterEdit = std::exchange(FGrid->OnAfterEditCell, nullptr);
    FGrid->HideEditor();
    FGrid->OnAfterEditCell = afterEdit;
    FGrid->ClearRows();
    // The mode is set before any row is added, as GridCreateRow chooses the kind of a new entry by
    // it. Captions are left to SetDocumentMode.
    FDocumentMode = document->ProtocolKind();
    FGrid->SetReadOnly(readOnly);

    TMinutesItemsList *items = document->Items();
    for (int i = 0; i < items->Count(); ++i) {
        // The entry gets its GUID before it is copied, so that the row and
        // the document (a template's entries come without one) name it alike.
        items->Items(i)->NeedGUID();
        auto copy = std::make_unique<TMinutesItem>();
        copy->Assign(*items->Items(i));
        FGrid->AddRow(std::move(copy));
    }

    const int count = FGrid->RowCount();
    if (auto *undo = dynamic_cast<TMinutesDataUndo *>(document); undo && count > 0) {
        // A snapshot comes from this program, but its cell is still kept
        // inside the rows and columns there are.
        const int row = qBound(0, undo->ItemsIndex(), count - 1);
        const int col = qBound(FGrid->FixedColCount(), undo->ItemsEditorPos().X, ColumnCount - 1);
        FGrid->SetRow(row);
        FGrid->SetCol(col);
        FGrid->SetRowAnchor(row);
        if (undo->ItemsMode()) {
            FGrid->SetGridMode(gmEdit);
            // The editor has to be open before the selection can be set, and it opens on the cell
            // chosen above.
            FGrid->ShowEditor();
            const TPoint sel = undo->ItemsEditorSel();
            if (sel.X >= 0 && FGrid->InplaceEditor())
                FGrid->InplaceEditor()->SetSelection(sel.X, qMax(0, sel.Y));
        } else {
            FGrid->SetGridMode(gmSelect);
        }
    } else if (count > 0) {
        FGrid->SetRow(0);
        FGrid->SetRowAnchor(0);
        if (FGrid->Col() < FGrid->FixedColCount())
            FGrid->SetCol(TextColumn);
    }
    // An empty document still gets one row with its text cell selected, so there is a place to
    // type. This applies to an empty snapshot as well.
    if (count == 0) {
        FGrid->AddRow();
        FGrid->SelectCell(0, TextColumn);
        FGrid->SetGridMode(gmEdit);
    }
    FGrid->RefreshGrid();
    FGrid->EndUpdate();
}
