/*
 * Decides whether a package file may be accepted on the strength of its minisign signature. Verify
 * decodes the public key, then the four signature lines, compares key ids, and only then reads the
 * file and checks two Ed25519 signatures: one over the package, one over the trusted comment. The
 * first step that fails fills Failure and Error and returns, so Valid is set only at the very end.
 * TrustedComment is filled there too, which means that the text VersionOf gets from a valid result
 * has been signed.
 */
#include "net/UpdateSignature.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <sodium.h>

#include <cstring>

namespace {

// The key id and key of a public key line: "Ed", 8 bytes id, 32 bytes key.
struct TPublicKey
{
    QByteArray Id;
    QByteArray Key;
};

bool ParsePublicKey(const QString &text, TPublicKey &key)
{
    // Trimming first removes a final newline; otherwise the last section of a whole key file would
    // be empty.
    QString line = text.trimmed();
    // A whole key file is taken as well: its last line is the key.
    if (line.contains(u'\n'))
        line = line.section(u'\n', -1).trimmed();
    // 2 + 8 + 32 = 42 bytes, so after this size test the slices below are exactly as long as the
    // id and the key must be.
    const QByteArray bytes = QByteArray::fromBase64(line.toLatin1());
    if (bytes.size() != 42 || !bytes.startsWith("Ed"))
        return false;
    key.Id = bytes.mid(2, 8);
    key.Key = bytes.mid(10, 32);
    return true;
}

} // namespace

namespace UpdateSignature {

QString BuiltInPublicKey() { return QStringLiteral("RWRjqQ769O5K5B65Pq2ubCyd6aS4hVbAN3AEGqvZO4aXCvmFeJjn3uxW"); }

QString VersionOf(const QString &trustedComment)
{
    // The first matching word wins: "version:6.0.1 x" gives "6.0.1", as the prefix has 8
    // characters.
    for (const QString &part : trustedComment.split(u' ', Qt::SkipEmptyParts))
        if (part.startsWith(QStringLiteral("version:")))
            return part.mid(8);
    return QString();
}

TVerification Verify(const QString &fileName, const QByteArray &signature, const QString &publicKey)
{
    TVerification result;
    // libsodium must be initialised before its other calls. The static does it once per process,
    // and a failure is remembered; sodium_init returns 1 when already initialised, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        result.Failure = vfKeyUnusable;
        result.Error = QStringLiteral("The signature check is not available.");
        return result;
    }
    TPublicKey key;
    if (!ParsePublicKey(publicKey, key)) {
        result.Failure = vfKeyUnusable;
        result.Error = QStringLiteral("The program's release key is damaged.");
        return result;
    }
    // A closing newline yields a fifth, empty element, so more than four are accepted.
    const QList<QByteArray> lines = signature.split('\n');
    if (lines.size() < 4 || !lines[0].startsWith("untrusted comment:") || !lines[2].startsWith("trusted comment: ")) {
        result.Failure = vfDamaged;
        result.Error = QStringLiteral("The signature of the package is damaged.");
        return result;
    }
    // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature.
    const QByteArray sig = QByteArray::fromBase64(lines[1].trimmed());
    // "trusted comment: " is 17 characters long. Trimming also drops the carriage return of a CRLF
    // file, which would otherwise end up in the signed bytes.
    const QByteArray comment = lines[2].mid(17).trimmed();
    const QByteArray global = QByteArray::fromBase64(lines[3].trimmed());
    if (sig.size() != 74 || global.size() != 64 || (!sig.startsWith("Ed") && !sig.startsWith("ED"))) {
        result.Failure = vfDamaged;
        result.Error = QStringLiteral("The signature of the package is damaged.");
        return result;
    }
    // Comparing ids first lets a foreign key be reported as such and not as a changed package.
    if (sig.mid(2, 8) != key.Id) {
        result.Failure = vfOtherKey;
        result.Error = QStringLiteral("The package is not signed with the release key.");
        return result;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.Failure = vfUnreadable;
        result.Error = QStringLiteral("The package cannot be read: ") + file.errorString();
        return result;
    }
    // "ED" signs the BLAKE2b-512 hash of the file, "Ed" the file itself.
    QByteArray message;
    if (sig.startsWith("ED")) {
        crypto_generichash_state state;
        crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
        // Hashing in 64 KiB blocks keeps a large package out of memory; the "Ed" form needs the
        // whole file at once.
        while (!file.atEnd()) {
            const QByteArray block = file.read(1 << 16);
            crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(block.constData()),
                                      size_t(block.size()));
        }
        message.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(message.data()), size_t(message.size()));
    } else {
        message = file.readAll();
    }
    // libsodium takes no lengths for key and signature: it reads 32 and 64 bytes, which the size
    // tests above guarantee.
    const auto *pk = reinterpret_cast<const unsigned char *>(key.Key.constData());
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig.constData() + 10),
                                    reinterpret_cast<const unsigned char *>(message.constData()),
                                    size_t(message.size()), pk) != 0) {
        result.Failure = vfMismatch;
        result.Error = QStringLiteral("The signature does not match the package.");
        return result;
    }
    // The trusted comment (the version among it) is signed apart, together
    // with the signature.
    const QByteArray signedComment = sig.mid(10) + comment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(global.constData()),
                                    reinterpret_cast<const unsigned char *>(signedComment.constData()),
                                    size_t(signedComment.size()), pk) != 0) {
        result.Failure = vfCommentChanged;
        result.Error = QStringLiteral("The signed comment of the package has been changed.");
        return result;
    }
    result.Valid = true;
    result.TrustedComment = QString::fromUtf8(comment);
    return result;
}

} // namespace UpdateSignature
