#pragma once

#include "KVPlatformGlobal.h"

#include <QString>
#include <QStringList>

#include <functional>

// The printers the system knows and which of them is the default one.
struct KVPLATFORM_EXPORT TPrinterList
{
    QStringList Names;
    QString DefaultName; // empty: no default printer
};

namespace DefaultPrinter {

KVPLATFORM_EXPORT TPrinterList Printers();
// Replaces the printing system's list (tests); an empty function restores it.
KVPLATFORM_EXPORT void SetPrinterSource(std::function<TPrinterList()> source);

} // namespace DefaultPrinter
