/*
 * Extends the minutes document with the grid's editing state and stores that state as a fixed-size
 * tail behind the document stream. Saving and loading must keep one order: document, mode,
 * position, selection, index. DocumentSize relies on this layout to tell how long the document
 * part is.
 */
#include "Kestrane.Tools.Viduzav.Classes.Undo.h"

#include "SmartStreams.h"

// The base constructor runs only its own Clear, so the editing state needs this call.
TMinutesDataUndo::TMinutesDataUndo() { Clear(); }

void TMinutesDataUndo::Clear()
{
    TMinutesData::Clear();
    FItemsMode = true;
    FItemsEditorPos = TPoint(1, 0);
    FItemsEditorSel = TPoint(-1, -1);
    FItemsIndex = 0;
}

void TMinutesDataUndo::Assign(const TMinutesData &source)
{
    TMinutesData::Assign(source);
    // A plain document as source leaves the editing state here unchanged.
    if (const auto *snapshot = dynamic_cast<const TMinutesDataUndo *>(&source)) {
        FItemsMode = snapshot->FItemsMode;
        FItemsEditorPos = snapshot->FItemsEditorPos;
        FItemsEditorSel = snapshot->FItemsEditorSel;
        FItemsIndex = snapshot->FItemsIndex;
    }
}

namespace {

void SaveEditingState(TStream *stream, bool mode, const TPoint &pos, const TPoint &sel, int index)
{
    SmartStreams::SaveToStream(stream, mode);
    SmartStreams::SaveToStream(stream, pos);
    SmartStreams::SaveToStream(stream, sel);
    SmartStreams::SaveToStream(stream, qint32(index));
}

} // namespace

void TMinutesDataUndo::SaveToStream(TStream *stream)
{
    TMinutesData::SaveToStream(stream);
    SaveEditingState(stream, FItemsMode, FItemsEditorPos, FItemsEditorSel, FItemsIndex);
}

qint64 TMinutesDataUndo::DocumentSize(qint64 snapshotSize)
{
    // The editing state is values of fixed size, whatever they hold.
    static const qint64 stateSize = [] {
        // Measured by writing a sample, so the size follows SaveEditingState when a value is added
        // there.
        TMemoryStream state;
        SaveEditingState(&state, true, TPoint(), TPoint(), 0);
        return state.Size();
    }();
    return qMax<qint64>(0, snapshotSize - stateSize);
}

void TMinutesDataUndo::LoadFromStream(TStream *stream)
{
    TMinutesData::LoadFromStream(stream);
    bool mode = true;
    TPoint pos, sel;
    qint32 index = 0;
    SmartStreams::LoadFromStream(stream, mode);
    SmartStreams::LoadFromStream(stream, pos);
    SmartStreams::LoadFromStream(stream, sel);
    SmartStreams::LoadFromStream(stream, index);
    // Set only after all four reads, so the values change together.
    FItemsMode = mode;
    FItemsEditorPos = pos;
    FItemsEditorSel = sel;
    FItemsIndex = index;
}
