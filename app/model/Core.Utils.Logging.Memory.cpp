#include "Core.Utils.Logging.Memory.h"

#include "SmartUtils.h"
#include "os/KnownFolders.h"
#include "rtl/Classes.h"

TLoggingMemory::TLoggingMemory(TClock clock) : TLogger(std::move(clock)) {}

QString TLoggingMemory::LogFileName()
{
    // The log can hold names and texts of the minutes, so it lives in the
    // user's own temporary folder, not in the shared one.
    return KnownFolders::UserTempFolder() + QStringLiteral("kestrane.logging.txt");
}

void TLoggingMemory::VerboseOut()
{
    if (FLines.isEmpty())
        return;
    const QString fileName = LogFileName();
    try {
        TMemoryStream((FLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8())
            .SaveToFile(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const EStreamError &) {
        return; // the log is a help for looking into a fault, never one itself
    }
    SmartUtils::OpenDocument(nullptr, fileName);
}
