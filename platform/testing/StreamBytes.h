#pragma once

#include "rtl/Classes.h"

#include <QByteArray>

// The bytes an object writes to a stream, and the object read back from such
// bytes: the two halves of every round trip through a stored format.
template<typename T>
QByteArray SavedBytes(T &value)
{
    TMemoryStream stream;
    value.SaveToStream(&stream);
    return stream.Bytes();
}

template<typename T>
void LoadBytes(T &value, const QByteArray &bytes)
{
    TMemoryStream stream(bytes);
    value.LoadFromStream(&stream);
}
