#pragma once

#include "KVPlatformGlobal.h"

#include <QString>
#include <QStringList>

namespace ApplicationFonts {

// Registers every font file (.ttf, .otf) of the folder with the program, so
// fonts the program ships ("Kestrane Symbols") need no installation. Returns
// the families of its fonts; a file registered before is not added again.
KVPLATFORM_EXPORT QStringList RegisterFolder(const QString &folder);

// The folder "fonts" beside the program.
KVPLATFORM_EXPORT QStringList RegisterProgramFonts();

} // namespace ApplicationFonts
