/*
 * Reads the effective user's name from the password database, else from the USER variable, and the
 * host name through Qt.
 */
#include "SystemNames.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace SystemNames {

QString UserName()
{
    if (const passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QString ComputerName() { return QSysInfo::machineHostName(); }

} // namespace SystemNames
