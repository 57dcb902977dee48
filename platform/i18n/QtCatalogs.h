#pragma once

#include "KVPlatformGlobal.h"

#include <QLocale>

// Qt's own texts (the standard buttons of message boxes, the file, colour
// and print dialogs) come from Qt's catalogs, not the program's: without
// them they are English whatever the interface language.
namespace QtCatalogs {

// Loads Qt's catalogs for the language from Qt's translations folder and
// installs them beside the program's, replacing those of an earlier call.
// False when Qt has none for it: its texts then stay English.
KVPLATFORM_EXPORT bool UseLanguage(const QLocale &locale);

} // namespace QtCatalogs
