#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstring>
#include <memory>
#include <vector>

KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EStreamError, Exception)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EReadError, EStreamError)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EWriteError, EStreamError)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EFileStreamError, EStreamError)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EFCreateError, EFileStreamError)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EFOpenError, EFileStreamError)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EStringListError, EListError)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EBitsError, Exception)

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// The states a component passes through, as flags of a set.
enum TComponentStateFlag {
    csLoading = 1 << 0,
    csReading = 1 << 1,
    csWriting = 1 << 2,
    csDestroying = 1 << 3,
    csDesigning = 1 << 4,
    csAncestor = 1 << 5,
    csUpdating = 1 << 6,
    csFixups = 1 << 7,
    csFreeNotification = 1 << 8,
    csInline = 1 << 9,
    csDesignInstance = 1 << 10,
};
using TComponentState = int; // a set of TComponentStateFlag

// A seekable byte stream. Read and Write move as many bytes as they can and
// return the count; ReadBuffer and WriteBuffer move exactly the count or raise.
class KVPLATFORM_EXPORT TStream
{
public:
    TStream() = default;
    TStream(const TStream &) = delete;
    TStream &operator=(const TStream &) = delete;
    virtual ~TStream();

    virtual qint64 Read(void *buffer, qint64 count) = 0;
    virtual qint64 Write(const void *buffer, qint64 count) = 0;
    virtual qint64 Seek(qint64 offset, TSeekOrigin origin) = 0;

    void ReadBuffer(void *buffer, qint64 count)
    {
        if (count > 0 && count <= FReadEnd - FReadNext) {
            std::memcpy(buffer, FReadNext, size_t(count));
            FReadNext += count;
            return;
        }
        ReadBufferUnbuffered(buffer, count);
    }
    void WriteBuffer(const void *buffer, qint64 count);
    // The next count bytes when they are at hand in memory, else nullptr, for
    // readers that take a value in place; Skip then moves past them.
    const char *Peek(qint64 count) const { return count >= 0 && count <= FReadEnd - FReadNext ? FReadNext : nullptr; }
    void Skip(qint64 count)
    {
        Q_ASSERT(count >= 0 && count <= FReadEnd - FReadNext); // only what Peek has offered
        FReadNext += count;
    }

    qint64 Position() { return Seek(0, soCurrent); }
    void SetPosition(qint64 position) { Seek(position, soBeginning); }
    virtual qint64 Size();
    virtual void SetSize(qint64 size);
    // Bytes between the position and the end; readers check lengths against it.
    qint64 Remaining() { return Size() - Position(); }
    // Raises the read error when fewer than count bytes remain (or count is
    // negative), before a reader allocates room for them.
    void CheckRemaining(qint64 count)
    {
        if (count < 0 || count > FReadEnd - FReadNext)
            CheckRemainingUnbuffered(count);
    }

    // Copies count bytes from source's position; count 0 copies the whole
    // source from its beginning, as the class library does.
    qint64 CopyFrom(TStream *source, qint64 count);

protected:
    // A stream whose next bytes already lie in memory offers them as a read
    // window, so the many small reads of the tagged value format cost no
    // virtual call. Every virtual member of such a stream first takes the
    // window back with CloseReadWindow, which returns how many bytes were
    // read from it, and may open a new one when it is done. (A subclass that
    // overrides Read of a stream offering a window is not called for the
    // bytes in the window.)
    void OpenReadWindow(const char *begin, const char *end)
    {
        FReadStart = FReadNext = begin;
        FReadEnd = end;
    }
    qint64 CloseReadWindow()
    {
        const qint64 taken = FReadNext - FReadStart;
        FReadStart = FReadNext = FReadEnd = nullptr;
        return taken;
    }

private:
    void ReadBufferUnbuffered(void *buffer, qint64 count);
    void CheckRemainingUnbuffered(qint64 count);

    const char *FReadStart = nullptr;
    const char *FReadNext = nullptr;
    const char *FReadEnd = nullptr;
};

// A stream over a growable byte buffer.
class KVPLATFORM_EXPORT TMemoryStream : public TStream
{
public:
    TMemoryStream() = default;
    explicit TMemoryStream(const QByteArray &bytes);

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override { return FData.size(); }
    void SetSize(qint64 size) override;

    void Clear();
    const QByteArray &Bytes() const { return FData; }
    const char *Memory() const { return FData.constData(); }
    void LoadFromStream(TStream *stream);
    void SaveToStream(TStream *stream);
    void LoadFromFile(const QString &fileName);
    // The one way the system saves a file: the bytes are written beside it
    // and take its place only when all of them are on the disk, so a failed
    // save raises and leaves the old file whole (see TAtomicFileWriter).
    // Without permissions the file keeps those of the file it replaces.
    void SaveToFile(const QString &fileName, QFileDevice::Permissions permissions = {});

private:
    // Takes back the read window, so that FPosition is where reading stands.
    void SyncPosition() { FPosition += CloseReadWindow(); }
    // Offers the bytes from FPosition to the end as the read window.
    void OfferRest();

    QByteArray FData;
    qint64 FPosition = 0;
};

// File open modes of the class library. The share flags are accepted for the
// callers' sake; exclusive opening is a separate lock (see the os layer).
enum : quint16 {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

class KVPLATFORM_EXPORT TFileStream : public TStream
{
public:
    TFileStream(const QString &fileName, quint16 mode);
    ~TFileStream() override;

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override;
    void SetSize(qint64 size) override;

    const QString &FileName() const { return FFileName; }
    QFile &File() { return FFile; }

protected:
    // For streams that buffer the file themselves: extra opens the device
    // with further flags (QIODevice::Unbuffered).
    TFileStream(const QString &fileName, quint16 mode, QIODevice::OpenMode extra);

private:
    QString FFileName;
    QFile FFile;
};

// A file stream with a read and write buffer in front of the file, for the
// many small reads and writes of the tagged value format.
class KVPLATFORM_EXPORT TBufferedFileStream : public TFileStream
{
public:
    TBufferedFileStream(const QString &fileName, quint16 mode, qint64 bufferSize = 32768);
    ~TBufferedFileStream() override;

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override;
    void SetSize(qint64 size) override;
    // Writes pending bytes to the file; raises EWriteError when that fails.
    void FlushBuffer();

private:
    bool FillBuffer();
    // Takes back the read window, so that FBufferPos is where reading stands.
    void SyncPosition() { FBufferPos += CloseReadWindow(); }
    // Offers the buffered bytes behind FBufferPos as the read window.
    void OfferRest();

    QByteArray FBuffer;
    qint64 FBufferSize;
    qint64 FBufferStart = 0; // file offset of FBuffer[0]
    qint64 FBufferPos = 0; // position inside the buffer
    qint64 FBufferLen = 0; // valid bytes in the buffer
    bool FModified = false;
    qint64 FFilePosition = 0; // where the underlying file's cursor is
    // The file's size as last asked, -1 when it must be asked again: readers
    // check lengths against the size for every value, and asking the file
    // system each time would cost more than the read itself.
    qint64 FFileSize = -1;
};

// An ordered list of text lines. Its text form joins the lines with CR LF and
// ends the last one with CR LF too; reading a text splits at CR, LF and CR LF.
// Lines of the form name=value can be addressed by name, compared without
// regard to case unless CaseSensitive is set.
class KVPLATFORM_EXPORT TStringList
{
public:
    TStringList() = default;
    explicit TStringList(const QStringList &lines) : FLines(lines) {}

    int Count() const { return int(FLines.size()); }
    const QString &operator[](int index) const { return Get(index); }
    const QString &Get(int index) const;
    void Put(int index, const QString &line);
    int Add(const QString &line);
    void Insert(int index, const QString &line);
    void Delete(int index);
    void Clear() { FLines.clear(); }
    int IndexOf(const QString &line) const;
    void Assign(const TStringList &source) { FLines = source.FLines; }
    void AddStrings(const TStringList &source) { FLines += source.FLines; }

    QString Text() const;
    void SetText(const QString &text);

    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    int IndexOfName(const QString &name) const;
    QString Values(const QString &name) const;
    // An empty value removes the line, as the class library does.
    void SetValues(const QString &name, const QString &value);

    const QStringList &Lines() const { return FLines; }
    QStringList &Lines() { return FLines; }
    bool operator==(const TStringList &other) const { return FLines == other.FLines; }

    bool CaseSensitive = false;

private:
    void CheckIndex(int index, int limit) const;
    Qt::CaseSensitivity Sensitivity() const { return CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive; }

    QStringList FLines;
};
using TStrings = TStringList;

// A growable set of bits. Reading outside the size raises EBitsError; setting a
// bit outside it grows the set first.
class KVPLATFORM_EXPORT TBits
{
public:
    int Size() const { return int(FBits.size()); }
    void SetSize(int size);
    bool Bits(int index) const;
    void SetBits(int index, bool value);
    // The index of the first clear bit (Size when all are set).
    int OpenBit() const;
    bool operator==(const TBits &other) const { return FBits == other.FBits; }

private:
    std::vector<bool> FBits;
};
