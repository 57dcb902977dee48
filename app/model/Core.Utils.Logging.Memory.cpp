#include "Core.Utils.Logging.Memory.h"

#include "SmartUtils.h"
#include "os/KnownFolders.h"

#include <QSaveFile>

TLoggingMemory::TLoggingMemory(TClock clock)
    : TLogger(std::move(clock))
{
}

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
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write((FLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (file.commit())
        SmartUtils::OpenDocument(nullptr, fileName);
}
