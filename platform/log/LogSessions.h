#pragma once

#include "KVPlatformGlobal.h"

#include <QString>
#include <QStringList>

#include <memory>

// Named logging sessions. Each unit that logs opens its session by name at
// start; what a session writes goes to the program's log file when one is
// configured and is dropped otherwise, so logging never depends on a sink.
class KVPLATFORM_EXPORT TLogSession
{
public:
    explicit TLogSession(const QString &name);
    ~TLogSession();

    const QString &Name() const { return FName; }
    void LogMessage(const QString &text);
    void LogError(const QString &text);
    void LogValue(const QString &name, const QString &value);

private:
    QString FName;
    struct Private;
    std::unique_ptr<Private> d;
};

namespace LogSessions {

// The session of that name, created on first use; sessions live until exit.
KVPLATFORM_EXPORT TLogSession *Session(const QString &name);

// Sends every session's lines to a file (appending); an empty name stops file
// logging. Returns false when the file cannot be opened.
KVPLATFORM_EXPORT bool SetLogFile(const QString &fileName);

// Keeps the last lines of all sessions in memory ("session: text"), so a
// caller can see what was logged without a file.
KVPLATFORM_EXPORT void SetMemoryCapture(bool on);
KVPLATFORM_EXPORT QStringList CapturedLines();

} // namespace LogSessions
