#include "Kestrane.Tools.Viduzav.Classes.Undo.h"

#include "SmartStreams.h"

TMinutesDataUndo::TMinutesDataUndo()
{
    Clear();
}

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
    if (const auto *snapshot = dynamic_cast<const TMinutesDataUndo *>(&source)) {
        FItemsMode = snapshot->FItemsMode;
        FItemsEditorPos = snapshot->FItemsEditorPos;
        FItemsEditorSel = snapshot->FItemsEditorSel;
        FItemsIndex = snapshot->FItemsIndex;
    }
}

void TMinutesDataUndo::SaveToStream(TStream *stream)
{
    TMinutesData::SaveToStream(stream);
    SmartStreams::SaveToStream(stream, FItemsMode);
    SmartStreams::SaveToStream(stream, FItemsEditorPos);
    SmartStreams::SaveToStream(stream, FItemsEditorSel);
    SmartStreams::SaveToStream(stream, qint32(FItemsIndex));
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
    FItemsMode = mode;
    FItemsEditorPos = pos;
    FItemsEditorSel = sel;
    FItemsIndex = index;
}
