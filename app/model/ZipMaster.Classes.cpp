/*
 * Presets a relative library directory and unattended operation on construction.
 */
#include "ZipMaster.Classes.h"

TKVZipMaster::TKVZipMaster()
{
    DLLDirectory = QStringLiteral(".");
    Unattended = true;
}
