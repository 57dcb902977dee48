#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The system clipboard with formats of the program's own. A registered
// format name stands for a MIME type derived from it ("Kestrane - Viduzav"
// becomes "application/x-kestrane-viduzav"), so every running instance that
// registers the same name reads and writes the same data.
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EClipboardException, Exception)

namespace Clipboard {

// Private format numbers start where the platform's registered formats do.
constexpr unsigned FirstPrivateFormat = 0xC000;

// The number of the format with this name, the same for every call with the
// name (compared without regard to case); 0 for an empty name.
KVPLATFORM_EXPORT unsigned RegisterClipboardFormat(const QString &name);
// The MIME type a registered format travels under; empty for a number that
// was never registered.
KVPLATFORM_EXPORT QString FormatMimeType(unsigned format);

KVPLATFORM_EXPORT bool HasFormat(unsigned format);
// Empties the clipboard and leaves the bytes under the format as its only
// content; the clipboard keeps its own copy. Raises EClipboardException for
// a format that was never registered and when the program has no
// clipboard (no application object).
KVPLATFORM_EXPORT void SetAsHandle(unsigned format, const QByteArray &data);
// The bytes the clipboard holds under the format, or nothing when it holds
// none.
KVPLATFORM_EXPORT std::optional<QByteArray> GetAsHandle(unsigned format);

KVPLATFORM_EXPORT bool HasText();
KVPLATFORM_EXPORT QString AsText();
// Empties the clipboard and leaves the text as its only content.
KVPLATFORM_EXPORT void SetAsText(const QString &text);

} // namespace Clipboard
