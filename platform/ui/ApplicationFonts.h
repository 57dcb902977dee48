#pragma once

#include "KVPlatformGlobal.h"

#include <QString>
#include <QStringList>

namespace ApplicationFonts {

// Registers every font file (.ttf, .otf) of the folder with the program, so
// fonts the program ships ("Kestrane Symbols") need no installation. Returns
// the families that were added.
KVPLATFORM_EXPORT QStringList RegisterFolder(const QString &folder);

// The folder "fonts" beside the program.
KVPLATFORM_EXPORT QStringList RegisterProgramFonts();

} // namespace ApplicationFonts
