#pragma once

#include "Kestrane.Tools.Viduzav.Grid.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class IFormMainTaskLinks;
class QWidget;
class TKestraneMinutesDataModule;
class THeaderControl;
class TMinutesData;
class TMinutesItem;
class TPopupMenu;
class TSmartSkinItem;

// The main window's side of the minutes grid: one row per entry (each row
// holds a copy of the document's entry), which text each column shows, which
// skin paints each cell, how high a row is, how the editor is filled and how
// its text goes back into the entry, and which kind a new row gets. The
// window owns it, copies documents in and out through the rows' share, and
// records the undo steps of the changes the binding reports.
class TMainGridBinding : public QObject
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 6;
    static constexpr int TextColumn = 2;
    static constexpr int StatusColumn = 5;
    static constexpr int MaxTextLength = 1250;
    // Room left below the status text for a task badge.
    static constexpr int BadgeRoom = 15;

    // Builds the header and the grid in a panel of their own (see Panel) on
    // the parent. The data module gives the cell skins.
    TMainGridBinding(QWidget *parent, TKestraneMinutesDataModule *dataModule);
    ~TMainGridBinding() override;

    // The panel holding header and grid, for the window's client area.
    QWidget *Panel() const { return FPanel; }
    TSmartGrid *Grid() const { return FGrid; }
    THeaderControl *Header() const { return gridHeader; }
    TPopupMenu *GridMenu() const { return popMenuGrid; }
    TPopupMenu *EditMenu() const { return popMenuGridEdit; }

    // The entry of a row; none for a row without entry.
    TMinutesItem *Item(int row) const;

    int DocumentMode() const { return FDocumentMode; }
    // Column captions and widths of minutes (0) and audit reports (1); the
    // other kinds keep the columns as they are.
    void SetDocumentMode(int kind);
    void AdjustColumnWidths();

    QString GetCellText(int row, int col) const;
    TSmartSkinItem *GetCellSkinItem(int row, int col) const;

    // The rows' share of copying the window into a document: the editing
    // state of an undo snapshot, the editor's text taken back, a copy of
    // every row's entry appended in row order.
    void StoreItems(TMinutesData *document);
    // The rows' share of filling the window from a document: rows replaced
    // by copies of its entries, the editing state of an undo snapshot, one
    // new row in edit mode for a document without entries.
    void RestoreItems(TMinutesData *document, bool readOnly);

    // The grid's events.
    void GridDrawCell(TCustomSmartGrid *Sender, int row, int col, const TRect &rect);
    int GridGetRowHeight(int row);
    void GridBeforeEditCell(TCustomSmartGrid *Sender, int row, int col, TRect &rect);
    void GridAfterEditCell(QObject *Sender, int row, int col, bool &CanLeave);
    TRowObject GridCreateRow(TCustomSmartGrid *Sender);

    // The window: its task-link list for the badges, and whether task states
    // are shown.
    IFormMainTaskLinks *TaskLinks = nullptr;
    std::function<bool()> TaskStateShown;
    // A text was changed: one undo step, and the document is modified.
    std::function<void()> OnModified;
    // Current row or selection changed: the status position.
    std::function<void()> OnSelectionChanged;

private:
    bool TaskStateVisible() const;
    // The task link of a task entry while task states are shown.
    bool HasShownTaskLink(const TMinutesItem *item, bool *completed = nullptr) const;
    void ShowMenu(TPopupMenu *menu, QWidget *origin, const TPoint &mousePos, bool &Handled);

    TKestraneMinutesDataModule *FDataModule;
    QWidget *FPanel = nullptr;
    THeaderControl *gridHeader = nullptr;
    TSmartGrid *FGrid = nullptr;
    TPopupMenu *popMenuGrid = nullptr;
    TPopupMenu *popMenuGridEdit = nullptr;
    // Receives a copy of each cell's skin, so that one cell's colour and
    // style leave the shared skins alone.
    std::unique_ptr<TSmartSkinItem> skiHelper;
    int FDocumentMode = 0;
};
