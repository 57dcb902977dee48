#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QString>

class TStream;

KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EZipMaster, Exception)

// In-memory compression of one stream, in the ZIP component's stream form:
// a 16-bit method (8 deflate, 0 stored), the CRC-32 of the plain data, then
// the raw deflate data (no zlib or gzip wrapper), all little-endian.
class KVPLATFORM_EXPORT TZipMaster
{
public:
    TZipMaster() = default;
    virtual ~TZipMaster();

    // Where the component would look for its helper libraries, and whether
    // it may ask the user anything; kept for the callers' presets.
    QString DLLDirectory;
    bool Unattended = false;
    // Deflate level for additions, 0 to 9.
    int AddCompLevel = 9;
    // Extraction stops with an error beyond this many bytes of output, so a
    // small damaged or hostile block cannot grow without bound.
    qint64 MaxExtractSize = qint64(256) * 1024 * 1024;

    // The whole of source, from its beginning, compressed into dest at its
    // position.
    void AddStreamToStream(TStream *source, TStream *dest) const;
    // The whole of source, from its beginning, expanded into dest at its
    // position. An unknown method, damaged data, a CRC mismatch or too much
    // output raise EZipMaster; dest is then left untouched.
    void ExtractStreamToStream(TStream *source, TStream *dest) const;

    QByteArray Compress(const QByteArray &plain) const;
    QByteArray Extract(const QByteArray &packed) const;
};
