#pragma once

#include "PendralGlobal.h"

#include "rtl/Classes.h"
#include "rtl/Types.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstring>

class TBitmap;
class TFont;
class TMemIniFile;
class TPen;
class TPicture;

KV_DECLARE_EXCEPTION(PENDRAL_EXPORT, EStreamException, Exception)
KV_DECLARE_EXCEPTION(PENDRAL_EXPORT, EStreamOutdatedException, EStreamException)

// Tagged values on a byte stream: every value is a 2-byte type tag, a 32-bit
// header integer (a length, a size, a presence flag or 0) and its payload, all
// little-endian. A record is a sub-stream version followed by its values;
// readers expect the values in exactly the order they were written and raise
// on a value of another kind. Writers append at the stream's position, readers
// leave it just behind the value they read. Every length read is checked
// against the bytes that remain before anything is allocated.
namespace SmartStreams {

enum : quint16 {
    TagAnsiString = 0x1000,
    TagBoolean = 0x1001,
    TagUnicodeString = 0x1010,
    TagInteger = 0x2001,
    TagInt64 = 0x2002,
    TagDateTime = 0x2010,
    TagDouble = 0x2020,
    TagExtended = 0x2021,
    TagIniFile = 0x3000,
    TagOldBlob = 0x3100, // read as a blob
    TagOldDateTime = 0x3200, // read as a TDateTime
    TagPen = 0x4000,
    TagPoint = 0x5000,
    TagRect = 0x5100,
    TagBlob = 0x6000,
    TagStreamObject = 0x7100,
    TagBitmap = 0x7200,
    TagPicture = 0x7300,
    TagFont = 0x7400,
    TagBits = 0x7500,
    TagRawBuffer = 0x9900,
};

// Offered a stored picture before the built-in classes are: the stored class
// name, the stream holding the graphic's data (at its start) and the target.
// Returns true when it has loaded the picture.
using TOnLoadImageHandler = bool (*)(const QString &className, TStream *data, TPicture *picture);
// The program-wide list of handlers, created on first use; empty unless
// someone adds to it.
PENDRAL_EXPORT QList<TOnLoadImageHandler> &ExternalImageHandlers();

// Strings read by one reader share large blocks of memory instead of taking
// an allocation each, which is most of the cost of reading a document of many
// entries. Every string is an ordinary QString: it may be copied, changed and
// kept beyond the arena (a change copies it out first, as for any shared
// string), and a block is freed with the last string in it. A string that
// stays long keeps its whole block, so arenas serve readers of records, not
// of single values.
class PENDRAL_EXPORT TStringArena
{
public:
    TStringArena() = default;
    ~TStringArena();
    TStringArena(const TStringArena &) = delete;
    TStringArena &operator=(const TStringArena &) = delete;

    // A string of count code units whose contents the caller fills in.
    QString NewString(qsizetype count)
    {
        if (count > 0 && count < FEnd - FNext) {
            char16_t *chars = FNext;
            chars[count] = u'\0'; // a QString's characters are always followed by a null
            FNext += count + 1;
            ++FHandedOut;
            return QString(QStringPrivate(FBlock, chars, count));
        }
        return NewStringInNewBlock(count);
    }

private:
    QString NewStringInNewBlock(qsizetype count);
    void ReleaseBlock();

    QTypedArrayData<char16_t> *FBlock = nullptr;
    char16_t *FNext = nullptr;
    char16_t *FEnd = nullptr;
    int FHandedOut = 0; // strings made from the current block
};

// A bare header.
PENDRAL_EXPORT void SaveToStream(TStream *stream, quint16 tag, qint32 value);
// Reads a header whose tag must be the expected one (older aliases accepted)
// and returns true with its integer; another tag raises EStreamError.
PENDRAL_EXPORT bool LoadFromStream(TStream *stream, quint16 tag, qint32 &value);

PENDRAL_EXPORT void SaveToStream(TStream *stream, const QByteArray &value); // AnsiString
PENDRAL_EXPORT void SaveToStream(TStream *stream, const QString &value);
PENDRAL_EXPORT void SaveToStream(TStream *stream, bool value);
PENDRAL_EXPORT void SaveToStream(TStream *stream, qint32 value);
PENDRAL_EXPORT void SaveToStream(TStream *stream, qint64 value);
PENDRAL_EXPORT void SaveToStream(TStream *stream, TDateTime value);
// A string literal would silently become a Boolean; name the kind instead.
void SaveToStream(TStream *stream, const char *value) = delete;
PENDRAL_EXPORT void SaveToStream(TStream *stream, const TBitmap *value); // nullptr: absent
PENDRAL_EXPORT void SaveToStream(TStream *stream, const TPicture *value);
PENDRAL_EXPORT void SaveToStream(TStream *stream, const TFont &value);
PENDRAL_EXPORT void SaveToStream(TStream *stream, const TMemIniFile &value);
PENDRAL_EXPORT void SaveToStream(TStream *stream, const TPoint &value);
PENDRAL_EXPORT void SaveToStream(TStream *stream, const TPen &value);
PENDRAL_EXPORT void SaveToStream(TStream *stream, const TRect &value);
PENDRAL_EXPORT void SaveToStream(TStream *stream, const TBits &value);
// A blob: the whole of source, from its beginning whatever its position.
PENDRAL_EXPORT void SaveToStream(TStream *stream, TStream *source);
PENDRAL_EXPORT void SaveToStreamD(TStream *stream, double value);
PENDRAL_EXPORT void SaveToStreamE(TStream *stream, double value);
PENDRAL_EXPORT void SaveToStreamX(TStream *stream, const void *buffer, qint32 size);
PENDRAL_EXPORT void SaveToStreamColor(TStream *stream, TColor value);
PENDRAL_EXPORT void WriteSubStreamVersion(TStream *stream, qint32 version);

PENDRAL_EXPORT void LoadFromStream(TStream *stream, QByteArray &value); // AnsiString
// Also reads an AnsiString value, converted through the ANSI code page.
PENDRAL_EXPORT void LoadFromStream(TStream *stream, QString &value);
// The same, the string made in the arena.
PENDRAL_EXPORT void LoadFromStreamUsing(TStream *stream, QString &value, TStringArena &arena);
inline void LoadFromStream(TStream *stream, QString &value, TStringArena &arena)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // A string whose bytes are all at hand is taken in place: a reader of many
    // records spends most of its time here.
    constexpr qint64 HeaderSize = 6;
    if (const char *header = stream->Peek(HeaderSize)) {
        quint16 tag;
        qint32 count;
        std::memcpy(&tag, header, 2);
        std::memcpy(&count, header + 2, 4);
        const qint64 size = HeaderSize + qint64(count) * 2;
        if (tag == TagUnicodeString && count >= 0 && stream->Peek(size)) {
            if (count == 0) {
                value.clear();
                stream->Skip(size);
                return;
            }
            QString text = arena.NewString(count);
            std::memcpy(text.data_ptr().data(), header + HeaderSize, size_t(count) * 2);
            stream->Skip(size);
            value = std::move(text);
            return;
        }
    }
#endif
    LoadFromStreamUsing(stream, value, arena);
}
PENDRAL_EXPORT void LoadFromStream(TStream *stream, bool &value);
PENDRAL_EXPORT void LoadFromStream(TStream *stream, qint32 &value);
PENDRAL_EXPORT void LoadFromStream(TStream *stream, qint64 &value);
// TDateTime, TDate and TTime alike.
PENDRAL_EXPORT void LoadFromStream(TStream *stream, TDateTime &value);
// nullptr consumes and drops the stored bitmap.
PENDRAL_EXPORT void LoadFromStream(TStream *stream, TBitmap *value);
PENDRAL_EXPORT void LoadFromStream(TStream *stream, TPicture *value);
PENDRAL_EXPORT void LoadFromStream(TStream *stream, TFont &value);
PENDRAL_EXPORT void LoadFromStream(TStream *stream, TMemIniFile &value);
PENDRAL_EXPORT void LoadFromStream(TStream *stream, TPoint &value);
PENDRAL_EXPORT void LoadFromStream(TStream *stream, TPen &value);
PENDRAL_EXPORT void LoadFromStream(TStream *stream, TRect &value);
PENDRAL_EXPORT void LoadFromStream(TStream *stream, TBits &value);

// The next value of the kind T, returned: for readers that take a record's
// values one after the other into locals or fields.
template<typename T>
T LoadValue(TStream *stream)
{
    T value {};
    LoadFromStream(stream, value);
    return value;
}
// A blob, appended to target at its position; target is neither cleared nor
// moved first.
PENDRAL_EXPORT void LoadFromStream(TStream *stream, TStream *target);
PENDRAL_EXPORT void LoadFromStreamD(TStream *stream, double &value);
PENDRAL_EXPORT void LoadFromStreamE(TStream *stream, double &value);
// Raises EStreamException when the stored size is not size.
PENDRAL_EXPORT void LoadFromStreamX(TStream *stream, void *buffer, qint32 size);
PENDRAL_EXPORT void LoadFromStreamColor(TStream *stream, TColor &value);
// Returns the stored version; one above maxVersion raises
// EStreamOutdatedException, unless maxVersion is negative.
PENDRAL_EXPORT qint32 ReadSubStreamVersion(TStream *stream, qint32 maxVersion);

} // namespace SmartStreams
