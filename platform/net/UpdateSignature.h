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

// Why a package is not valid; the program words each for the user.
enum TVerificationFailure {
    vfNone,
    vfKeyUnusable, // the check itself or the release key is not usable
    vfDamaged, // the signature file is not one
    vfOtherKey, // signed, but with another key
    vfUnreadable, // the package cannot be read
    vfMismatch, // the signature is not the package's
    vfCommentChanged, // the signed comment was changed
};

struct KVPLATFORM_EXPORT TVerification
{
    bool Valid = false;
    TVerificationFailure Failure = vfNone;
    // Why it is not valid, for the log.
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
