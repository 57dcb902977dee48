#pragma once

#include "SmartDrawEditor.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

class TStream;

// Helpers that the parts of the diagram editor share.
namespace DrawEditorDetail {

// A 64-bit result kept within the range of an int.
inline int Saturated(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A stored coordinate kept within the diagram's limit.
inline int Coordinate(qint32 value) { return std::clamp(value, -DiagramCoordinateLimit, DiagramCoordinateLimit); }

// One ordinal or set byte of a record; a value above highest is the stream's error.
quint8 ReadByte(TStream *stream, quint8 highest);
void WriteByte(TStream *stream, quint8 value);
qint32 ReadCoordinate(TStream *stream);
[[noreturn]] void RaiseBadValue(qint64 value);

} // namespace DrawEditorDetail
