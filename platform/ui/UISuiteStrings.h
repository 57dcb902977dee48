#pragma once

#include "KVPlatformGlobal.h"

#include <QString>

// The texts the UI controls show of their own accord (relative date words,
// filter captions, ribbon commands), by their resource name. The program
// puts them into the interface language at start; a text never set is empty.
namespace UISuiteStrings {
KVPLATFORM_EXPORT QString Text(const QString &name);
KVPLATFORM_EXPORT void SetText(const QString &name, const QString &text);
} // namespace UISuiteStrings
