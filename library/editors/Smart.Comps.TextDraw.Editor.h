#pragma once

#include "PendralGlobal.h"

#include "Smart.Comps.TextDraw.Classes.Standard.h"
#include "SmartFramework.h"

#include <QPointer>

#include <functional>

class QMenu;
class TParagraph;
class TParagraphItem;

// A caret position: the paragraph, the item the caret stands before (the
// item count: after the last one), and a sub-position that travels along.
struct TCursorPos
{
    int Par = 0;
    int Item = 0;
    int SubPos = 0;
    bool operator==(const TCursorPos &) const = default;
};

using TSmartTagEditOnClickEvent = std::function<void(QObject *Sender, TParagraphItem *AClickedItem)>;

// The text-draw control as an editor of item sequences: a caret between
// items, selection by keyboard and mouse, deletion and new paragraphs. It
// types nothing itself: the program inserts the items (words, tiles) and
// reads and writes the clipboard through the copy and paste events.
class PENDRAL_EXPORT TCustomTextDrawEditor : public TCustomTextDraw
{
    Q_OBJECT
public:
    explicit TCustomTextDrawEditor(QWidget *owner = nullptr);
    ~TCustomTextDrawEditor() override;

    int CaretHeightDefault() const;
    int ParagraphHeightDefault() const;

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool AllowParagraphs() const { return FAllowParagraphs; }
    void SetAllowParagraphs(bool value) { FAllowParagraphs = value; }
    // Whether the control still takes the height its text needs.
    bool HeightResizable() const { return FHeightResizable; }
    QMenu *PopupMenu() const { return FPopupMenu.data(); }
    void SetPopupMenu(QMenu *value) { FPopupMenu = value; }

    const TCursorPos &CursorPos() const { return FCursorPos; }
    void SetCursorPos(const TCursorPos &value) { FCursorPos = value; }
    const TCursorPos &SelAnchor() const { return FSelAnchor; }
    const TCursorPos &SelStart() const { return FSelStart; }
    const TCursorPos &SelEnd() const { return FSelEnd; }
    // Where the caret was last drawn; -1 when it must be drawn again.
    TRect CaretRect() const;

    void Clear();
    // Inserts the item at the caret (the editor takes it) and moves the
    // caret past it; raises no change and does not redraw.
    void AddItemToCurrentPos(std::unique_ptr<TParagraphItem> AItem);
    TParagraph *NewParagraph(int AIndex);
    TParagraph *NewParagraphAtCurrentPos();
    TParagraph *CurrentParagraph() const;
    void RefreshSeparators();
    void CopySelection();
    void PasteClipboard();
    void SelectAll();
    void DeSelectAll();
    bool HasSelection() const;
    TParagraphItem *GetItemAtPoint(const TPoint &P) const;
    TParagraphItem *GetParagraphItemByCursorPos(const TCursorPos &Pos) const;

    void DrawCursorAtPos(const TCursorPos &Pos);
    TCursorPos CalcCursorPos(TPoint P) const;
    void IncCursor(int Delta);
    void IncCursorLine();
    void DecCursorLine();
    void MoveCursorToStart(bool AllParagraphs);
    void MoveCursorToEnd(bool AllParagraphs);
    void CalcSelection();
    void UpdateSelection();
    void DeleteSelection();
    void DeleteItem();
    void DeleteItemBack();
    void DoAutoScroll();

    void PaintTo(TCanvas *canvas) override;

    TSmartTagEditOnClickEvent OnItemClick;
    TNotifyEvent OnChange;
    TNotifyEvent OnResize;
    TNotifyEvent OnCopy;
    TNotifyEvent OnPaste;
    TNotifyEvent OnExit;
    std::function<void(QObject *Sender, QKeyEvent *Key)> OnKeyDown;

protected:
    virtual void NotifyOnChange();
    virtual void NotifyOnResize();
    // The automatic height, once a layout has placed the text.
    void LayoutDone() override;

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The caret moved onto a paragraph and item that exist, or (0, 0).
    TCursorPos Normalized(TCursorPos pos) const;
    void DrawCursor() { DrawCursorAtPos(FCursorPos); }
    TPoint CaretPoint() const { return TPoint(FLastCursorX, FLastCursorY); }
    void Redraw();
    bool IsSingleEmptyParagraph() const;
    static bool Before(const TCursorPos &a, const TCursorPos &b);

    TCursorPos FSelAnchor;
    TCursorPos FSelStart;
    TCursorPos FSelEnd;
    int FLastCursorX = -1;
    int FLastCursorY = -1;
    int FLastCursorHeight = -1;
    TCursorPos FCursorPos;
    bool FIsSelecting = false;
    bool FMouseIsSelecting = false;
    bool FReadOnly = false;
    bool FAllowParagraphs = true;
    bool FHeightResizable = true;
    bool FCaretShown = false;
    QPointer<QMenu> FPopupMenu;
};

// The editor as the program places it.
class PENDRAL_EXPORT TTextDrawEditor : public TCustomTextDrawEditor
{
    Q_OBJECT
public:
    using TCustomTextDrawEditor::TCustomTextDrawEditor;
};
