#pragma once

#include "Kestrane.Tools.Viduzav.Classes.h"

// The content of an undo snapshot: the document plus the grid's editing
// state. The four values follow the document stream without a version of
// their own; they are only ever read back by the same program.
class TMinutesDataUndo : public TMinutesData
{
public:
    TMinutesDataUndo();

    void Clear() override;
    // The editing state comes along from a snapshot, as its stream carries it.
    void Assign(const TMinutesData &source) override;
    void SaveToStream(TStream *stream) override;
    void LoadFromStream(TStream *stream) override;
    // How many of a snapshot's bytes are the document stream: the editing
    // state follows it, and the document alone is a minutes document file.
    static qint64 DocumentSize(qint64 snapshotSize);

    // The grid was in edit mode (in-place editor open).
    bool ItemsMode() const { return FItemsMode; }
    void SetItemsMode(bool value) { FItemsMode = value; }
    // Column (X) and row (Y) of the caret cell.
    TPoint ItemsEditorPos() const { return FItemsEditorPos; }
    void SetItemsEditorPos(const TPoint &value) { FItemsEditorPos = value; }
    // Selection start (X) and length (Y) in the editor; (-1, -1) without one.
    TPoint ItemsEditorSel() const { return FItemsEditorSel; }
    void SetItemsEditorSel(const TPoint &value) { FItemsEditorSel = value; }
    // The current grid row.
    int ItemsIndex() const { return FItemsIndex; }
    void SetItemsIndex(int value) { FItemsIndex = value; }

private:
    bool FItemsMode = true;
    TPoint FItemsEditorPos {1, 0};
    TPoint FItemsEditorSel {-1, -1};
    int FItemsIndex = 0;
};
