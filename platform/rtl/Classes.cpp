/*
 * Implements binary streams over memory and files, a list of text lines and a growable bit array.
 * TStream builds exact reads, exact writes, copying and sizing on the Read, Write and Seek of its
 * subclasses, turning short transfers into exceptions. The memory and buffered file streams also
 * offer the bytes after their position through OpenReadWindow; their reads, writes and seeks call
 * SyncPosition first and OfferRest last. File streams open through OpenRegularFile, and the
 * buffered one keeps a single block that serves both reading and writing. The string list treats
 * lines as plain text or as name=value pairs.
 */
#include "rtl/Classes.h"

#include "rtl/AtomicFileWriter.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char *const SReadError = "Stream read error";
const char *const SWriteError = "Stream write error";

// Why a file of this kind is no file to open; empty for a regular file.
QString NotAFileReason(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return QStringLiteral("It is a folder, not a file.");
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a pipe (FIFO), not a file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("It is a device, not a file.");
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a file.");
    return QStringLiteral("It is not a regular file.");
}

// Opens a regular file only. Opening a pipe waits for its other end, and a
// device or a folder is no document, so nothing else is opened at all: the
// open does not wait (O_NONBLOCK), and the kind is checked on what was
// opened, so a file swapped for a pipe after any earlier look is refused
// too. Returns the descriptor, or -1 with the reason.
int OpenRegularFile(const QString &fileName, int flags, QString &reason)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st
    {};
    // A failed stat is not an error yet: the file may be about to be created, and otherwise open
    // reports the cause. Refusing here keeps a pipe or device from being opened at all, since
    // opening alone can have effects.
    if (::stat(path.constData(), &st) == 0 && !(reason = NotAFileReason(st.st_mode)).isEmpty())
        return -1;
    // The 0666 counts only with O_CREAT and is reduced by the process umask. O_CLOEXEC keeps the
    // descriptor out of programs started later, and O_NOCTTY stops a terminal from becoming the
    // controlling one.
    const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !(reason = NotAFileReason(st.st_mode)).isEmpty()) {
        // An empty reason here means fstat itself failed. The errno text is taken before close,
        // which may change errno.
        if (reason.isEmpty())
            reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    // A regular file never blocks; the descriptor goes on as an ordinary one.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
} // namespace

TStream::~TStream() = default;

void TStream::ReadBufferUnbuffered(void *buffer, qint64 count)
{
    if (count <= 0)
        return;
    // A short read throws, but the bytes that did arrive are already in the caller's buffer and
    // the stream has moved past them.
    if (Read(buffer, count) != count)
        throw EReadError(QString::fromLatin1(SReadError));
}

void TStream::WriteBuffer(const void *buffer, qint64 count)
{
    if (count <= 0)
        return;
    if (Write(buffer, count) != count)
        throw EWriteError(QString::fromLatin1(SWriteError));
}

void TStream::CheckRemainingUnbuffered(qint64 count)
{
    // Refuses a negative count as well as one larger than what is left, so a length taken from the
    // data can be tested before it is used.
    if (count < 0 || count > Remaining())
        throw EReadError(QString::fromLatin1(SReadError));
}

qint64 TStream::Size()
{
    // Measures by seeking to the end and back, so the position is unchanged afterwards. Subclasses
    // that know their size override this.
    const qint64 pos = Seek(0, soCurrent);
    const qint64 size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(qint64) { throw EStreamError(QStringLiteral("Stream size cannot be changed")); }

qint64 TStream::CopyFrom(TStream *source, qint64 count)
{
    // A count of 0 means the whole source from its start, wherever it stood. Other counts copy
    // from the source's current position.
    if (count == 0) {
        source->SetPosition(0);
        count = source->Size();
    }
    const qint64 total = count;
    constexpr qint64 chunk = 1024 * 1024;
    // The buffer never exceeds 1 MiB: copying 2.5 MiB takes two full chunks and one of half a MiB.
    // If the source runs out early, ReadBuffer throws and the chunks written so far stay in the
    // target.
    QByteArray buffer(int(std::min(count, chunk)), Qt::Uninitialized);
    while (count > 0) {
        const qint64 n = std::min(count, chunk);
        source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.constData(), n);
        count -= n;
    }
    return total;
}

// ---------------------------------------------------------------------------

TMemoryStream::TMemoryStream(const QByteArray &bytes) : FData(bytes) { OfferRest(); }

void TMemoryStream::OfferRest()
{
    // The window points straight into FData's storage, which a resize may move. Methods that
    // change FData therefore call SyncPosition or CloseReadWindow before touching it. At or past
    // the end there is nothing to offer.
    if (FPosition < FData.size())
        OpenReadWindow(FData.constData() + FPosition, FData.constData() + FData.size());
}

qint64 TMemoryStream::Read(void *buffer, qint64 count)
{
    SyncPosition();
    if (count <= 0 || FPosition >= FData.size())
        return 0;
    const qint64 n = std::min<qint64>(count, FData.size() - FPosition);
    std::memcpy(buffer, FData.constData() + FPosition, size_t(n));
    FPosition += n;
    OfferRest();
    return n;
}

qint64 TMemoryStream::Write(const void *buffer, qint64 count)
{
    SyncPosition();
    if (count <= 0) {
        OfferRest();
        return 0;
    }
    // The position may lie beyond the end. With 4 bytes stored and the position at 10, writing 2
    // gives an end of 12: bytes 4 to 9 become zeros and the new data takes 10 and 11.
    const qint64 end = FPosition + count;
    if (end > FData.size()) {
        // Many small writes append to the stream. QByteArray's own growth is
        // not always geometric, so they would copy it again and again.
        if (end > FData.capacity())
            FData.reserve(std::max<qint64>(end, FData.capacity() * 2));
        const qint64 oldSize = FData.size();
        FData.resize(end);
        if (FPosition > oldSize) // a gap left by seeking past the end reads as zeros
            std::memset(FData.data() + oldSize, 0, size_t(FPosition - oldSize));
    }
    std::memcpy(FData.data() + FPosition, buffer, size_t(count));
    FPosition = end;
    OfferRest();
    return count;
}

qint64 TMemoryStream::Seek(qint64 offset, TSeekOrigin origin)
{
    SyncPosition();
    qint64 pos = offset;
    if (origin == soCurrent)
        pos = FPosition + offset;
    else if (origin == soEnd)
        pos = FData.size() + offset;
    // Clamped at zero only. A position past the end is kept, so that a later Write can extend the
    // data from there, while Read returns 0.
    FPosition = std::max<qint64>(0, pos);
    OfferRest();
    return FPosition;
}

void TMemoryStream::SetSize(qint64 size)
{
    SyncPosition();
    // Growth is filled with zeros. Shrinking below the position pulls the position back to the new
    // end.
    FData.resize(std::max<qint64>(0, size), '\0');
    FPosition = std::min<qint64>(FPosition, FData.size());
    OfferRest();
}

void TMemoryStream::Clear()
{
    // The position is reset anyway, so the window is simply closed, and that before the bytes it
    // points into are released.
    CloseReadWindow();
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream *stream)
{
    CloseReadWindow();
    // Loads the source from its beginning regardless of its position, and leaves this stream at
    // its own start.
    stream->SetPosition(0);
    const qint64 size = stream->Size();
    FData.resize(size);
    FPosition = 0;
    stream->ReadBuffer(FData.data(), size);
    OfferRest();
}

void TMemoryStream::SaveToStream(TStream *stream) { stream->WriteBuffer(FData.constData(), FData.size()); }

void TMemoryStream::LoadFromFile(const QString &fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TMemoryStream::SaveToFile(const QString &fileName, QFileDevice::Permissions permissions)
{
    // The target is written through the atomic writer and needs the final Commit. An exception
    // from Write leaves this function before Commit is reached.
    TAtomicFileWriter file(fileName, permissions);
    file.Write(FData.constData(), FData.size());
    file.Commit();
}

// ---------------------------------------------------------------------------

TFileStream::TFileStream(const QString &fileName, quint16 mode) : TFileStream(fileName, mode, {}) {}

TFileStream::TFileStream(const QString &fileName, quint16 mode, QIODevice::OpenMode extra)
    : FFileName(fileName)
    , FFile(fileName)
{
    const bool create = mode == fmCreate || (mode & 0xFF00) == fmCreate;
    QIODevice::OpenMode open = QIODevice::ReadOnly;
    int flags = O_RDONLY;
    if (create) {
        open = QIODevice::ReadWrite; // the descriptor is truncated already
        flags = O_RDWR | O_CREAT | O_TRUNC;
    } else if ((mode & 3) == fmOpenWrite) {
        open = QIODevice::WriteOnly | QIODevice::ExistingOnly;
        flags = O_WRONLY;
    } else if ((mode & 3) == fmOpenReadWrite) {
        open = QIODevice::ReadWrite | QIODevice::ExistingOnly;
        flags = O_RDWR;
    }
    QString reason;
    const int fd = OpenRegularFile(fileName, flags, reason);
    // The checked descriptor is handed to QFile instead of the name, so the file examined is the
    // file used. AutoCloseHandle makes QFile close it along with itself.
    if (fd < 0 || !FFile.open(fd, open | extra, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            reason = FFile.errorString();
            ::close(fd);
        }
        const QString path = QFileInfo(fileName).absoluteFilePath();
        if (create)
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    }
}

TFileStream::~TFileStream() = default;

qint64 TFileStream::Read(void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 n = FFile.read(static_cast<char *>(buffer), count);
    // A failed read counts as zero bytes, the same as the end of the file. Callers that need a
    // full count go through the exact-read methods, which throw on a shortfall.
    return n < 0 ? 0 : n;
}

qint64 TFileStream::Write(const void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 n = FFile.write(static_cast<const char *>(buffer), count);
    return n < 0 ? 0 : n;
}

qint64 TFileStream::Seek(qint64 offset, TSeekOrigin origin)
{
    qint64 pos = offset;
    if (origin == soCurrent)
        pos = FFile.pos() + offset;
    else if (origin == soEnd)
        pos = FFile.size() + offset;
    // Returns the position the file really has afterwards, not the one asked for, so a failed seek
    // shows in the result.
    FFile.seek(std::max<qint64>(0, pos));
    return FFile.pos();
}

qint64 TFileStream::Size() { return FFile.size(); }

void TFileStream::SetSize(qint64 size)
{
    if (!FFile.resize(size))
        throw EStreamError(FFile.errorString());
}

// ---------------------------------------------------------------------------

TBufferedFileStream::TBufferedFileStream(const QString &fileName, quint16 mode, qint64 bufferSize)
    // The device's own buffer would only copy every byte once more.
    : TFileStream(fileName, mode, QIODevice::Unbuffered)
    , FBufferSize(std::max<qint64>(bufferSize, 16))
{
    // The minimum of 16 bytes matters: with an empty buffer the loop in Write would copy nothing
    // per round and never end.
    FBuffer.resize(FBufferSize);
}

TBufferedFileStream::~TBufferedFileStream()
{
    // A destructor cannot report a failed write; callers that need to know
    // call FlushBuffer themselves before the stream goes away.
    try {
        FlushBuffer();
    } catch (const EWriteError &) {}
}

void TBufferedFileStream::FlushBuffer()
{
    // The buffer mirrors the file from FBufferStart on: FBufferLen bytes are valid, FBufferPos is
    // the stream position within them, and FFilePosition is where the file itself stands. Only a
    // modified buffer is written.
    if (!FModified)
        return;
    // Sequential writing finds the file already in place and skips the seek.
    if (FFilePosition != FBufferStart)
        TFileStream::Seek(FBufferStart, soBeginning);
    // Writes the whole valid part, including bytes that were only read. They go back to the
    // offsets they came from.
    const qint64 written = TFileStream::Write(FBuffer.constData(), FBufferLen);
    FFilePosition = FBufferStart + std::max<qint64>(written, 0);
    if (FFileSize >= 0)
        FFileSize = std::max(FFileSize, FFilePosition);
    // Cleared before the throw, so a later flush, such as the destructor's, does not write the
    // same bytes again.
    FModified = false;
    if (written != FBufferLen)
        throw EWriteError(QString::fromLatin1(SWriteError));
}

bool TBufferedFileStream::FillBuffer()
{
    // Must come before FBufferStart moves, because the flush writes to the old offset.
    FlushBuffer();
    // The next block starts at the current position. With a start of 0 and 16 bytes consumed, it
    // loads from offset 16.
    FBufferStart += FBufferPos;
    FBufferPos = 0;
    if (FFilePosition != FBufferStart)
        TFileStream::Seek(FBufferStart, soBeginning);
    FBufferLen = TFileStream::Read(FBuffer.data(), FBufferSize);
    FFilePosition = FBufferStart + FBufferLen;
    if (FBufferLen < FBufferSize)
        FFileSize = -1; // at the end: the file may have grown meanwhile
    return FBufferLen > 0;
}

void TBufferedFileStream::OfferRest()
{
    if (FBufferPos < FBufferLen)
        OpenReadWindow(FBuffer.constData() + FBufferPos, FBuffer.constData() + FBufferLen);
}

qint64 TBufferedFileStream::Read(void *buffer, qint64 count)
{
    SyncPosition();
    char *out = static_cast<char *>(buffer);
    qint64 done = 0;
    while (done < count) {
        if (FBufferPos >= FBufferLen && !FillBuffer())
            break;
        // Takes what the buffer still holds, then loops to refill, so one call can span several
        // blocks. It comes up short only when FillBuffer gets nothing more.
        const qint64 n = std::min(count - done, FBufferLen - FBufferPos);
        std::memcpy(out + done, FBuffer.constData() + FBufferPos, size_t(n));
        FBufferPos += n;
        done += n;
    }
    OfferRest();
    return done;
}

qint64 TBufferedFileStream::Write(const void *buffer, qint64 count)
{
    SyncPosition();
    const char *in = static_cast<const char *>(buffer);
    qint64 done = 0;
    while (done < count) {
        // A full buffer is written out only when more data arrives. The new block starts right
        // behind it and is not loaded from the file first.
        if (FBufferPos >= FBufferSize) {
            FlushBuffer();
            FBufferStart += FBufferPos;
            FBufferPos = 0;
            FBufferLen = 0;
        }
        const qint64 n = std::min(count - done, FBufferSize - FBufferPos);
        std::memcpy(FBuffer.data() + FBufferPos, in + done, size_t(n));
        FBufferPos += n;
        // Overwriting inside loaded data keeps the valid length; only writing past it extends it.
        FBufferLen = std::max(FBufferLen, FBufferPos);
        FModified = true;
        done += n;
    }
    OfferRest();
    return done;
}

qint64 TBufferedFileStream::Seek(qint64 offset, TSeekOrigin origin)
{
    SyncPosition();
    const qint64 current = FBufferStart + FBufferPos;
    qint64 target = offset;
    if (origin == soCurrent)
        target = current + offset;
    else if (origin == soEnd)
        target = Size() + offset;
    target = std::max<qint64>(0, target);
    // A target inside the valid bytes, or just behind them, only moves FBufferPos and keeps
    // unwritten changes in memory. With a start of 100 and 50 valid bytes, targets 100 to 150
    // qualify.
    if (target >= FBufferStart && target <= FBufferStart + FBufferLen) {
        FBufferPos = target - FBufferStart;
        OfferRest();
        return target;
    }
    // The file itself is not moved here. The next fill or flush sees that FFilePosition differs
    // from FBufferStart and seeks then.
    FlushBuffer();
    FBufferStart = target;
    FBufferPos = 0;
    FBufferLen = 0;
    return target;
}

qint64 TBufferedFileStream::Size()
{
    // A negative FFileSize means the size is unknown and must be asked for. The maximum counts
    // bytes still waiting in the buffer: a file of 100 with 10 appended but not flushed gives 110.
    if (FFileSize < 0)
        FFileSize = TFileStream::Size();
    return std::max(FFileSize, FBufferStart + FBufferLen);
}

void TBufferedFileStream::SetSize(qint64 size)
{
    SyncPosition();
    // Pending bytes go out first so that the resize can cut them too. The buffer is then dropped,
    // since it may hold data beyond the new end, and the position is limited to the new size.
    FlushBuffer();
    TFileStream::SetSize(size);
    FFileSize = size;
    FBufferStart = std::min(FBufferStart + FBufferPos, size);
    FBufferPos = 0;
    FBufferLen = 0;
}

// ---------------------------------------------------------------------------

void TStringList::CheckIndex(int index, int limit) const
{
    if (index < 0 || index >= limit)
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

const QString &TStringList::Get(int index) const
{
    CheckIndex(index, Count());
    return FLines[index];
}

void TStringList::Put(int index, const QString &line)
{
    CheckIndex(index, Count());
    FLines[index] = line;
}

int TStringList::Add(const QString &line)
{
    FLines.append(line);
    return Count() - 1;
}

void TStringList::Insert(int index, const QString &line)
{
    // The limit is one higher than elsewhere, so an index equal to Count() is valid and appends.
    CheckIndex(index, Count() + 1);
    FLines.insert(index, line);
}

void TStringList::Delete(int index)
{
    CheckIndex(index, Count());
    FLines.removeAt(index);
}

int TStringList::IndexOf(const QString &line) const
{
    for (int i = 0; i < Count(); ++i)
        if (FLines[i].compare(line, Sensitivity()) == 0)
            return i;
    return -1;
}

QString TStringList::Text() const
{
    qsizetype length = 0;
    // Reserves two extra characters per line for the line break, which the last line gets as well.
    // The result is thus built without reallocating.
    for (const QString &line : FLines)
        length += line.size() + 2;
    QString result;
    result.reserve(length);
    for (const QString &line : FLines) {
        result += line;
        result += QLatin1String("\r\n");
    }
    return result;
}

void TStringList::SetText(const QString &text)
{
    FLines.clear();
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    while (p < end) {
        const QChar *start = p;
        while (p < end && *p != u'\r' && *p != u'\n')
            ++p;
        FLines.append(QString(start, p - start));
        // CR LF, a lone CR and a lone LF each end one line. "a\r\n\nb" gives "a", an empty line
        // and "b", while a break at the very end adds no empty line.
        if (p < end && *p == u'\r')
            ++p;
        if (p < end && *p == u'\n')
            ++p;
    }
}

QString TStringList::Names(int index) const
{
    const QString &line = Get(index);
    // Splits at the first equals sign, so "a=b=c" has the name "a" and the value "b=c". A line
    // without one has an empty name.
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString &line = Get(index);
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

int TStringList::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString &line = FLines[i];
        const qsizetype eq = line.indexOf(u'=');
        // Lines without an equals sign never match, not even an empty name. With duplicate names
        // the first line wins.
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Sensitivity()) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString &name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValues(const QString &name, const QString &value)
{
    const int i = IndexOfName(name);
    // An empty value removes the line, so setting a name to nothing and deleting it are the same.
    // Otherwise the first match is rewritten with the name as spelled in this call, or a new line
    // is appended.
    if (value.isEmpty()) {
        if (i >= 0)
            FLines.removeAt(i);
        return;
    }
    if (i >= 0)
        FLines[i] = name + u'=' + value;
    else
        FLines.append(name + u'=' + value);
}

// ---------------------------------------------------------------------------

namespace {
[[noreturn]] void RaiseBitsError() { throw EBitsError(QStringLiteral("Bits index out of range")); }
} // namespace

void TBits::SetSize(int size)
{
    if (size < 0)
        RaiseBitsError();
    FBits.resize(size_t(size), false);
}

bool TBits::Bits(int index) const
{
    if (index < 0 || index >= Size())
        RaiseBitsError();
    return FBits[size_t(index)];
}

void TBits::SetBits(int index, bool value)
{
    if (index < 0)
        RaiseBitsError();
    // Setting past the end grows the array, with the bits in between false, whereas reading past
    // the end throws.
    if (index >= Size())
        FBits.resize(size_t(index) + 1, false);
    FBits[size_t(index)] = value;
}

int TBits::OpenBit() const
{
    for (int i = 0; i < Size(); ++i)
        if (!FBits[size_t(i)])
            return i;
    // With no clear bit left, the result is the first index past the end, which SetBits accepts by
    // growing.
    return Size();
}
