#include "net/UpdateSignature.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// A signature file as a server may send it, damaged or made up, checked
// against a fixed package and the release key: it must be refused with a
// reason, never crash or read past its lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const QString package = [] {
        const QString name = folder.filePath(QStringLiteral("update.msi"));
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write("the package");
        return name;
    }();
    const QByteArray signature(reinterpret_cast<const char *>(data), qsizetype(size));
    const UpdateSignature::TVerification result = UpdateSignature::Verify(package, signature);
    if (result.Valid == result.Error.isEmpty())
        UpdateSignature::VersionOf(result.TrustedComment);
    else
        __builtin_trap();
    return 0;
}
