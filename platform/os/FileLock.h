#pragma once

#include "KVPlatformGlobal.h"

#include <QString>

// An exclusive advisory lock (flock) on a file, held from Acquire until
// Release or the end of the object. A second holder, in this program or
// another, does not get it; reading and writing the file stay possible for
// everyone. A file replaced by a rename is a new file: the lock stays on the
// old one, so a holder takes it again on the new one.
class KVPLATFORM_EXPORT TFileLock
{
public:
    TFileLock() = default;
    ~TFileLock();
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    // Takes the lock on the regular file of that name without waiting, in
    // place of one held before. False when someone else holds it or the
    // file cannot be opened; no lock is held then.
    bool Acquire(const QString &fileName);
    void Release();
    bool IsLocked() const { return FHandle >= 0; }
    // The lock is held on the file that has this name now.
    bool Holds(const QString &fileName) const;
    void Swap(TFileLock &other) noexcept;

private:
    int FHandle = -1;
};
