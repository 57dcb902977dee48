#pragma once

#include "KVPlatformGlobal.h"

#include <QByteArray>
#include <QString>

// The check of a downloaded update package: a detached Ed25519 signature in
// minisign form over the file, made with the maker's release key, whose
// public half is built into the program.
namespace UpdateSignature {

// The release key as minisign prints it ("RW..."), without its comment line.
KVPLATFORM_EXPORT QString BuiltInPublicKey();

struct KVPLATFORM_EXPORT TVerification
{
    bool Valid = false;
    // Why it is not valid, for the user.
    QString Error;
    // The signed comment of a valid signature ("version:6.0.1 ...").
    QString TrustedComment;
};

// Checks the file against the signature text (the ".minisig" file's lines)
// with the public key (the "RW..." line).
KVPLATFORM_EXPORT TVerification Verify(const QString &fileName, const QByteArray &signature,
                                       const QString &publicKey = BuiltInPublicKey());

// The value of "version:" in a trusted comment; empty when it has none.
KVPLATFORM_EXPORT QString VersionOf(const QString &trustedComment);

} // namespace UpdateSignature
