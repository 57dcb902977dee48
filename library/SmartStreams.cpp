/*
 * Stores values in a tagged binary format and reads them back: a two-byte tag and a four-byte
 * integer, both little endian, then the payload. Fonts, pens, pictures, bit lists and similar
 * compound values are a header followed by further tagged values, so a loader has to read the
 * parts in exactly the order the saver wrote them. Loaders check the tag before they touch the
 * payload and report a mismatch by exception, without moving the stream back. A length that
 * decides how much memory is taken goes through CheckRemaining first. Strings share one loader,
 * which can place their characters in the blocks of a TStringArena.
 */
#include "SmartStreams.h"

#include "rtl/AnsiCodePage.h"
#include "rtl/Extended.h"
#include "rtl/Graphics.h"
#include "rtl/Imaging.h"
#include "rtl/IniFiles.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace SmartStreams {

namespace {

constexpr qint64 CopyChunk = 1024 * 1024;
// Every Boolean value is a header and one byte.
constexpr qint64 BooleanValueSize = 7;

// Pads to four digits, so that a tag of 0x1A appears as 001A in the message.
QString Hex4(quint16 tag) { return QStringLiteral("%1").arg(tag, 4, 16, QLatin1Char('0')).toUpper(); }

[[noreturn]] void RaiseUnexpectedType(quint16 stored, quint16 expected)
{
    throw EStreamError(QStringLiteral("Unerwarteter Typ $%1 statt $%2 beim Lesen aus Stream gefunden.")
                           .arg(Hex4(stored), Hex4(expected)));
}

quint16 ReadTag(TStream *stream)
{
    quint16 le;
    stream->ReadBuffer(&le, 2);
    return qFromLittleEndian(le);
}

qint32 ReadInt32(TStream *stream)
{
    qint32 le;
    stream->ReadBuffer(&le, 4);
    return qFromLittleEndian(le);
}

// A header and its payload laid out as they are stored, so that a value is
// written in one piece rather than three.
template<size_t PayloadSize>
struct StoredValue
{
    // Fills only the six header bytes. The payload from Bytes + 6 on stays uninitialized until the
    // caller sets it, which has to happen before Write.
    StoredValue(quint16 tag, qint32 header)
    {
        qToLittleEndian(tag, Bytes);
        qToLittleEndian(header, Bytes + 2);
    }
    void Write(TStream *stream) const { stream->WriteBuffer(Bytes, sizeof Bytes); }
    uchar Bytes[6 + PayloadSize];
};

// The header's integer is the payload size: a qint32 is stored as its tag, the number 4 and the
// four value bytes, 10 bytes in all.
template<typename T>
void WriteFixed(TStream *stream, quint16 tag, T value)
{
    StoredValue<sizeof(T)> stored(tag, qint32(sizeof(T)));
    qToLittleEndian(value, stored.Bytes + 6);
    stored.Write(stream);
}

// Reads a header of the expected kind whose integer the value does not need.
void SkipHeader(TStream *stream, quint16 tag)
{
    qint32 ignored;
    LoadFromStream(stream, tag, ignored);
}

// The width comes from T and not from the stored size, so T must be the type that WriteFixed was
// given for this tag.
template<typename T>
T ReadFixed(TStream *stream, quint16 tag)
{
    SkipHeader(stream, tag);
    T le;
    stream->ReadBuffer(&le, sizeof(T));
    return qFromLittleEndian(le);
}

// Copies count bytes between streams in bounded chunks.
void CopyBytes(TStream *from, TStream *to, qint64 count)
{
    // The buffer is never larger than one chunk: 2.5 MiB are copied as 1, 1 and 0.5 MiB. A count
    // of 0 copies nothing.
    QByteArray buffer(qsizetype(std::min(count, CopyChunk)), Qt::Uninitialized);
    while (count > 0) {
        const qint64 n = std::min(count, CopyChunk);
        from->ReadBuffer(buffer.data(), n);
        to->WriteBuffer(buffer.constData(), n);
        count -= n;
    }
}

// The picture classes that may be stored, by the names they are stored under.
bool IsAcceptedGraphicClass(const QString &name)
{
    static const char *const names[] = {"TPngImage", "TBitmap",     "TcxBitmap32",  "TJPEGImage",
                                        "TGIFImage", "TdxPNGImage", "TdxSmartImage"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; });
}

// Maps the seven accepted names, in any letter case, onto four picture classes. An unknown name
// gives null, which the caller turns into an exception.
std::unique_ptr<TGraphic> GraphicForStoredClass(const QString &name)
{
    auto is = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("TPngImage") || is("TdxPNGImage"))
        return std::make_unique<TPngImage>();
    if (is("TBitmap") || is("TcxBitmap32"))
        return std::make_unique<TBitmap>();
    if (is("TJPEGImage") || is("TdxSmartImage"))
        return std::make_unique<TJPEGImage>();
    if (is("TGIFImage"))
        return std::make_unique<TGIFImage>();
    return nullptr;
}

[[noreturn]] void RaiseUnknownGraphic(const QString &name)
{
    throw EStreamException(QStringLiteral("UNBEKANNTES GRAFIKFORMAT: ") + name);
}

// Reads a blob value into a fresh memory stream positioned at its start.
std::unique_ptr<TMemoryStream> ReadBlobToMemory(TStream *stream)
{
    auto data = std::make_unique<TMemoryStream>();
    // The blob loader leaves the new stream positioned behind the copied bytes, so it has to be
    // rewound before a picture can be decoded from it.
    LoadFromStream(stream, data.get());
    data->SetPosition(0);
    return data;
}

// The range is checked before the cast, so no value outside the enumeration gets through. Callers
// pass the last enumerator plus one as count; with a count of 5, the values 0 to 4 are accepted.
template<typename E>
E ReadOrdinal(TStream *stream, int count, const char *what)
{
    qint32 v;
    LoadFromStream(stream, v);
    if (v < 0 || v >= count)
        throw EStreamException(QStringLiteral("Invalid %1 %2 in stream").arg(QLatin1String(what)).arg(v));
    return E(v);
}

} // namespace

// Handlers are added through the returned reference. The picture loader asks them in list order,
// before its built-in classes, and stops at the first one that returns true.
QList<TOnLoadImageHandler> &ExternalImageHandlers()
{
    static QList<TOnLoadImageHandler> handlers;
    return handlers;
}

// --- header ----------------------------------------------------------------

void SaveToStream(TStream *stream, quint16 tag, qint32 value) { StoredValue<0>(tag, value).Write(stream); }

// Every failure is an exception, so the result is always true. By the time a wrong tag is reported
// its two bytes have been consumed, so a caller cannot simply try another type at the same place.
bool LoadFromStream(TStream *stream, quint16 tag, qint32 &value)
{
    value = 0;
    quint16 stored = ReadTag(stream);
    // The two old tags are read as their present-day counterparts, which keeps older streams
    // loadable; the savers here write only the new ones.
    if (stored == TagOldDateTime)
        stored = TagDateTime;
    else if (stored == TagOldBlob)
        stored = TagBlob;
    if (stored != tag)
        RaiseUnexpectedType(stored, tag);
    value = ReadInt32(stream);
    return true;
}

// --- strings ---------------------------------------------------------------

void SaveToStream(TStream *stream, const QByteArray &value)
{
    SaveToStream(stream, TagAnsiString, qint32(value.size()));
    stream->WriteBuffer(value.constData(), value.size());
}

void SaveToStream(TStream *stream, const QString &value)
{
    // The header counts UTF-16 units, not bytes: a string of 5 units has the integer 5 and is
    // followed by 10 bytes.
    SaveToStream(stream, TagUnicodeString, qint32(value.size()));
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // constData, not utf16: that would copy a literal to give it a null.
    stream->WriteBuffer(value.constData(), qint64(value.size()) * 2);
#else
    QByteArray le(value.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(value.utf16(), value.size(), le.data());
    stream->WriteBuffer(le.constData(), le.size());
#endif
}

void LoadFromStream(TStream *stream, QByteArray &value)
{
    qint32 length;
    LoadFromStream(stream, TagAnsiString, length);
    // Comes before the allocation, so that a damaged length is caught by the bytes really left in
    // the stream and not by an attempt to reserve that much memory.
    stream->CheckRemaining(length);
    QByteArray bytes(length, Qt::Uninitialized);
    stream->ReadBuffer(bytes.data(), length);
    value = std::move(bytes);
}

// --- the string arena --------------------------------------------------------

namespace {
// 64 KiB blocks; a string of more than an eighth of one gets its own memory,
// so the room left unused at a block's end stays small.
constexpr qsizetype ArenaBlockChars = 32 * 1024;
// This is 4096 characters, or 8 KiB.
constexpr qsizetype ArenaLargestString = ArenaBlockChars / 8;
} // namespace

TStringArena::~TStringArena() { ReleaseBlock(); }

// A new block is given a reference for every string it could possibly hold,
// besides the arena's own, so that making a string costs no atomic operation;
// the references not handed out are given back together when the arena is
// done with the block.
void TStringArena::ReleaseBlock()
{
    if (!FBlock)
        return;
    // A block starts with 32769 references. After 3 strings, 32766 were not handed out, the
    // arena's own included.
    const int unused = int(ArenaBlockChars) - FHandedOut + 1;
    // The call returns the count before the subtraction. If it equals the unused references, no
    // string is left and the block is freed here. If one of the 3 strings still lives, the count
    // was 32767 and drops to 1, and that last string frees the block when it goes.
    if (FBlock->ref_.fetchAndAddOrdered(-unused) == unused)
        QTypedArrayData<char16_t>::deallocate(FBlock);
    FBlock = nullptr;
    FNext = FEnd = nullptr;
}

// Empty strings take no room, and strings above the limit get their own memory without giving up
// the current block. Otherwise the old block is released, which leaves strings already made from
// it valid through their own references.
QString TStringArena::NewStringInNewBlock(qsizetype count)
{
    if (count <= 0)
        return QString();
    if (count > ArenaLargestString)
        return QString(count, Qt::Uninitialized);
    ReleaseBlock();
    auto [block, chars] = QTypedArrayData<char16_t>::allocate(ArenaBlockChars);
    Q_CHECK_PTR(block);
    // Every string from the arena takes at least one character, so a block can hold at most
    // ArenaBlockChars strings and the count cannot run out.
    block->ref_.storeRelaxed(int(ArenaBlockChars) + 1);
    FBlock = block;
    FNext = chars;
    FEnd = chars + ArenaBlockChars;
    FHandedOut = 0;
    // Count is at most 4096 here, so it fits into the fresh block of 32768 characters.
    return NewString(count);
}

namespace {

// Accepts both string kinds, so a value once stored as an ANSI string can still be read into a
// QString. Only Unicode strings use the arena; a null arena gives each string its own memory. The
// target is replaced only after all bytes have been read, so a failed read leaves it as it was.
void LoadString(TStream *stream, QString &value, TStringArena *arena)
{
    const quint16 tag = ReadTag(stream);
    if (tag == TagAnsiString) {
        const qint32 length = ReadInt32(stream);
        stream->CheckRemaining(length);
        QByteArray bytes(length, Qt::Uninitialized);
        stream->ReadBuffer(bytes.data(), length);
        value = AnsiToString(bytes);
        return;
    }
    if (tag != TagUnicodeString)
        RaiseUnexpectedType(tag, TagUnicodeString);
    const qint32 count = ReadInt32(stream);
    if (count == 0) {
        value.clear();
        return;
    }
    // The multiplication is done in 64 bits, because a damaged count of 2^30 or more would
    // overflow 32 bits when doubled.
    stream->CheckRemaining(qint64(count) * 2);
    QString text = arena ? arena->NewString(count) : QString(count, Qt::Uninitialized);
    // Written through the private pointer: data() would copy an arena string
    // out of its shared block first.
    char16_t *chars = text.data_ptr().data();
    stream->ReadBuffer(chars, qint64(count) * 2);
#if Q_BYTE_ORDER != Q_LITTLE_ENDIAN
    qFromLittleEndian<quint16>(chars, count, chars);
#endif
    value = std::move(text);
}

} // namespace

void LoadFromStream(TStream *stream, QString &value) { LoadString(stream, value, nullptr); }

void LoadFromStreamUsing(TStream *stream, QString &value, TStringArena &arena) { LoadString(stream, value, &arena); }

// --- numbers ---------------------------------------------------------------

void SaveToStream(TStream *stream, bool value) { WriteFixed(stream, TagBoolean, quint8(value ? 1 : 0)); }

void LoadFromStream(TStream *stream, bool &value) { value = ReadFixed<quint8>(stream, TagBoolean) != 0; }

void SaveToStream(TStream *stream, qint32 value) { WriteFixed(stream, TagInteger, value); }

void LoadFromStream(TStream *stream, qint32 &value) { value = ReadFixed<qint32>(stream, TagInteger); }

void SaveToStream(TStream *stream, qint64 value) { WriteFixed(stream, TagInt64, value); }

void LoadFromStream(TStream *stream, qint64 &value) { value = ReadFixed<qint64>(stream, TagInt64); }

namespace {
// Moves the bit pattern without converting the number, so every double comes back bit for bit and
// the byte order can be handled as for an integer.
quint64 DoubleBits(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    return bits;
}
double BitsDouble(quint64 bits)
{
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}
} // namespace

void SaveToStream(TStream *stream, TDateTime value) { WriteFixed(stream, TagDateTime, DoubleBits(value)); }

void LoadFromStream(TStream *stream, TDateTime &value) { value = BitsDouble(ReadFixed<quint64>(stream, TagDateTime)); }

// The payload has the same eight bytes as a date value, but the tag differs, so a double cannot be
// read back as a TDateTime or the other way round.
void SaveToStreamD(TStream *stream, double value) { WriteFixed(stream, TagDouble, DoubleBits(value)); }

void LoadFromStreamD(TStream *stream, double &value) { value = BitsDouble(ReadFixed<quint64>(stream, TagDouble)); }

// Stored as a ten-byte extended number, hence the 10 in the header; it is converted from and back
// to double on the way.
void SaveToStreamE(TStream *stream, double value)
{
    const TExtended80 e = DoubleToExtended(value);
    SaveToStream(stream, TagExtended, 10);
    stream->WriteBuffer(e.Bytes, 10);
}

void LoadFromStreamE(TStream *stream, double &value)
{
    SkipHeader(stream, TagExtended);
    TExtended80 e;
    stream->ReadBuffer(e.Bytes, 10);
    value = ExtendedToDouble(e);
}

// A colour has no tag of its own and looks like any other integer in the stream; only the reading
// order tells them apart.
void SaveToStreamColor(TStream *stream, TColor value) { SaveToStream(stream, qint32(value)); }

void LoadFromStreamColor(TStream *stream, TColor &value)
{
    qint32 v;
    LoadFromStream(stream, v);
    value = TColor(v);
}

void WriteSubStreamVersion(TStream *stream, qint32 version) { SaveToStream(stream, version); }

qint32 ReadSubStreamVersion(TStream *stream, qint32 maxVersion)
{
    qint32 version;
    LoadFromStream(stream, version);
    // A negative maxVersion switches the check off. With a maxVersion of 2, version 2 is returned
    // and version 3 raises the exception.
    if (maxVersion < 0 || version <= maxVersion)
        return version;
    throw EStreamOutdatedException(
        QStringLiteral("Streamversion %1 ist nicht zulässig, da höchstens Version %2 unterstützt wird.")
            .arg(version)
            .arg(maxVersion));
}

// --- raw buffer and blob ---------------------------------------------------

void SaveToStreamX(TStream *stream, const void *buffer, qint32 size)
{
    Q_ASSERT(size >= 0); // a size the caller computed, never one read from outside
    SaveToStream(stream, TagRawBuffer, size);
    stream->WriteBuffer(buffer, size);
}

void LoadFromStreamX(TStream *stream, void *buffer, qint32 size)
{
    qint32 stored;
    LoadFromStream(stream, TagRawBuffer, stored);
    // The size must match exactly and is compared before the read, so the caller's buffer is never
    // filled beyond the size it announced.
    if (stored != size)
        throw EStreamException(QStringLiteral("LoadFromStreamX: Unexpected Data Size"));
    stream->ReadBuffer(buffer, size);
}

// Stores the whole source whatever its position was, and leaves it at its end. The size limit is
// tested before the header is written, because the header holds the size in 32 bits.
void SaveToStream(TStream *stream, TStream *source)
{
    const qint64 size = source->Size();
    if (size > std::numeric_limits<qint32>::max())
        throw EWriteError(QStringLiteral("Stream write error: a blob of %1 bytes does not fit the format").arg(size));
    SaveToStream(stream, TagBlob, qint32(size));
    source->SetPosition(0);
    CopyBytes(source, stream, size);
}

// The bytes go to the target's current position; the target is neither emptied before nor rewound
// afterwards.
void LoadFromStream(TStream *stream, TStream *target)
{
    qint32 size;
    LoadFromStream(stream, TagBlob, size);
    // A negative size is damage, not an empty blob.
    stream->CheckRemaining(size);
    CopyBytes(stream, target, size);
}

// --- graphics --------------------------------------------------------------

void SaveToStream(TStream *stream, const TBitmap *value)
{
    if (!value) {
        SaveToStream(stream, TagBitmap, 0);
        return;
    }
    SaveToStream(stream, TagBitmap, 1);
    TMemoryStream data;
    value->SaveToStream(&data);
    // The bitmap is encoded into memory first because the blob header needs its size before the
    // bytes.
    SaveToStream(stream, &data);
}

void LoadFromStream(TStream *stream, TBitmap *value)
{
    qint32 present;
    LoadFromStream(stream, TagBitmap, present);
    if (present <= 0)
        return;
    // The blob is read even when value is null, so the stream still ends up behind the bitmap and
    // the next value can be loaded. With no bitmap stored, value keeps what it had.
    std::unique_ptr<TMemoryStream> data = ReadBlobToMemory(stream);
    if (value)
        value->LoadFromStream(data.get());
}

void SaveToStream(TStream *stream, const TPicture *value)
{
    const TGraphic *graphic = value ? value->Graphic() : nullptr;
    if (!graphic) {
        SaveToStream(stream, TagPicture, 0);
        return;
    }
    // Checked before anything is written, so a refused picture leaves no
    // half value behind.
    const QString className = graphic->ClassName();
    if (!IsAcceptedGraphicClass(className))
        RaiseUnknownGraphic(className);
    TMemoryStream data;
    graphic->SaveToStream(&data);
    SaveToStream(stream, TagPicture, 1);
    SaveToStream(stream, className);
    SaveToStream(stream, &data);
}

void LoadFromStream(TStream *stream, TPicture *value)
{
    qint32 present;
    LoadFromStream(stream, TagPicture, present);
    if (present <= 0)
        return;
    QString className;
    LoadFromStream(stream, className);
    std::unique_ptr<TMemoryStream> data = ReadBlobToMemory(stream);
    // The name and blob have been consumed by now, so the stream is at the next value whichever
    // handler or class takes the picture.
    for (TOnLoadImageHandler handler : ExternalImageHandlers())
        if (handler(className, data.get(), value))
            return;
    std::unique_ptr<TGraphic> graphic = GraphicForStoredClass(className);
    if (!graphic)
        RaiseUnknownGraphic(className);
    // A handler that declined may have read part of the data, so decoding starts again from the
    // beginning.
    data->SetPosition(0);
    try {
        graphic->LoadFromStream(data.get());
    } catch (const Exception &) {
        // That name was given to GIF files as well as JPEG ones.
        if (className.compare(QLatin1String("TdxSmartImage"), Qt::CaseInsensitive) != 0)
            throw;
        graphic = std::make_unique<TGIFImage>();
        data->SetPosition(0);
        graphic->LoadFromStream(data.get());
    }
    // Set only after decoding has succeeded, so an exception from the built-in decoders leaves the
    // old picture in place.
    if (value)
        value->SetGraphic(graphic.get());
}

// --- font, pen, geometry ---------------------------------------------------

void SaveToStream(TStream *stream, const TFont &value)
{
    // The header carries no information beyond the tag; name, size, colour and four Booleans
    // follow, and the loader depends on this order.
    SaveToStream(stream, TagFont, 0);
    SaveToStream(stream, value.Name);
    SaveToStream(stream, qint32(value.Size));
    SaveToStreamColor(stream, value.Color);
    SaveToStream(stream, (value.Style & fsBold) != 0);
    SaveToStream(stream, (value.Style & fsItalic) != 0);
    SaveToStream(stream, (value.Style & fsUnderline) != 0);
    SaveToStream(stream, (value.Style & fsStrikeOut) != 0);
}

void LoadFromStream(TStream *stream, TFont &value)
{
    SkipHeader(stream, TagFont);
    LoadFromStream(stream, value.Name);
    qint32 size;
    LoadFromStream(stream, size);
    value.Size = size;
    LoadFromStreamColor(stream, value.Color);
    // Cleared first because the loop only adds flags. The flags are listed in the order they were
    // saved: true, false, true, false gives bold and underline.
    value.Style = 0;
    for (TFontStyle flag : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) {
        bool on;
        LoadFromStream(stream, on);
        if (on)
            value.Style |= flag;
    }
}

void SaveToStream(TStream *stream, const TPen &value)
{
    SaveToStream(stream, TagPen, 0);
    SaveToStreamColor(stream, value.Color);
    // Mode and style are stored as enumerator numbers, so reordering either enumeration would
    // change the meaning of pens already stored.
    SaveToStream(stream, qint32(value.Mode));
    SaveToStream(stream, qint32(value.Style));
    SaveToStream(stream, qint32(value.Width));
}

void LoadFromStream(TStream *stream, TPen &value)
{
    SkipHeader(stream, TagPen);
    LoadFromStreamColor(stream, value.Color);
    value.Mode = ReadOrdinal<TPenMode>(stream, pmNotXor + 1, "pen mode");
    value.Style = ReadOrdinal<TPenStyle>(stream, psAlternate + 1, "pen style");
    qint32 width;
    LoadFromStream(stream, width);
    value.Width = width;
}

void SaveToStream(TStream *stream, const TPoint &value)
{
    SaveToStream(stream, TagPoint, 0);
    SaveToStream(stream, qint32(value.X));
    SaveToStream(stream, qint32(value.Y));
}

void LoadFromStream(TStream *stream, TPoint &value)
{
    SkipHeader(stream, TagPoint);
    LoadFromStream(stream, value.X);
    LoadFromStream(stream, value.Y);
}

// Stores the four edges, not a width and height. With 6 bytes for the header and 10 for each
// integer, a rectangle takes 46 bytes.
void SaveToStream(TStream *stream, const TRect &value)
{
    SaveToStream(stream, TagRect, 0);
    SaveToStream(stream, qint32(value.Left));
    SaveToStream(stream, qint32(value.Top));
    SaveToStream(stream, qint32(value.Right));
    SaveToStream(stream, qint32(value.Bottom));
}

void LoadFromStream(TStream *stream, TRect &value)
{
    SkipHeader(stream, TagRect);
    LoadFromStream(stream, value.Left);
    LoadFromStream(stream, value.Top);
    LoadFromStream(stream, value.Right);
    LoadFromStream(stream, value.Bottom);
}

// --- bits and ini ----------------------------------------------------------

void SaveToStream(TStream *stream, const TBits &value)
{
    SaveToStream(stream, TagBits, 0);
    SaveToStream(stream, qint32(value.Size()));
    for (int i = 0; i < value.Size(); ++i)
        SaveToStream(stream, value.Bits(i));
}

void LoadFromStream(TStream *stream, TBits &value)
{
    SkipHeader(stream, TagBits);
    qint32 count;
    LoadFromStream(stream, count);
    // For 10 bits, 70 bytes must remain. This comes before SetSize, so a damaged count fails
    // before the list is resized, and the 64-bit product cannot overflow.
    stream->CheckRemaining(qint64(count) * BooleanValueSize);
    value.SetSize(count);
    for (int i = 0; i < count; ++i) {
        bool on;
        LoadFromStream(stream, on);
        value.SetBits(i, on);
    }
}

// The file is stored as a single string holding all its lines, so its contents are rebuilt from
// text on loading.
void SaveToStream(TStream *stream, const TMemIniFile &value)
{
    SaveToStream(stream, TagIniFile, 0);
    TStringList lines;
    value.GetStrings(lines);
    SaveToStream(stream, lines.Text());
}

void LoadFromStream(TStream *stream, TMemIniFile &value)
{
    SkipHeader(stream, TagIniFile);
    QString text;
    LoadFromStream(stream, text);
    TStringList lines;
    lines.SetText(text);
    value.SetStrings(lines);
}

} // namespace SmartStreams
