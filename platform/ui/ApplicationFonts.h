#pragma once

#include "KVPlatformGlobal.h"

#include <QString>
#include <QStringList>

namespace ApplicationFonts {

// Registers every font file (.ttf, .otf) of the folder with the program, so
// fonts the program ships ("Kestrane Symbols") need no installation. Returns
// the families of its fonts; a file registered before is not added again.
KVPLATFORM_EXPORT QStringList RegisterFolder(const QString &folder);

// The folder "fonts" beside the program, then the substitutes of the fonts
// the program's texts name (see RegisterSubstitutes).
KVPLATFORM_EXPORT QStringList RegisterProgramFonts();

// The fonts the program's texts name ("Segoe UI", "Tahoma", "Arial", ...)
// are not installed here. Each is given the family with the closest metrics
// Debian has, for widgets as for the canvas, so that texts take about the
// room they were laid out for: a metric-compatible font where a package has
// one (Tahoma from fonts-wine, which lives outside fontconfig's folders and
// is registered here), else the nearest in width. Returns the families of
// the files registered.
KVPLATFORM_EXPORT QStringList RegisterSubstitutes();

} // namespace ApplicationFonts
