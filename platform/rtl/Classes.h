#pragma once

#include "KVPlatformGlobal.h"
#include "SysUtils.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EStreamError, Exception)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EReadError, EStreamError)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EWriteError, EStreamError)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EFileStreamError, EStreamError)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EFCreateError, EFileStreamError)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EFOpenError, EFileStreamError)

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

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

    void ReadBuffer(void *buffer, qint64 count);
    void WriteBuffer(const void *buffer, qint64 count);

    qint64 Position() { return Seek(0, soCurrent); }
    void SetPosition(qint64 position) { Seek(position, soBeginning); }
    virtual qint64 Size();
    virtual void SetSize(qint64 size);
    // Bytes between the position and the end; readers check lengths against it.
    qint64 Remaining() { return Size() - Position(); }

    // Copies count bytes from source's position; count 0 copies the whole
    // source from its beginning, as the class library does.
    qint64 CopyFrom(TStream *source, qint64 count);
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
    void SaveToFile(const QString &fileName);

private:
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

    QByteArray FBuffer;
    qint64 FBufferSize;
    qint64 FBufferStart = 0;  // file offset of FBuffer[0]
    qint64 FBufferPos = 0;    // position inside the buffer
    qint64 FBufferLen = 0;    // valid bytes in the buffer
    bool FModified = false;
    qint64 FFilePosition = 0; // where the underlying file's cursor is
};
