#pragma once

#include <QIcon>
#include <QStyle>

struct TKVSkinData;

namespace KVSkinXIcons {
// The flat pictures of the message kinds (information, question, warning,
// critical), drawn for the sizes and screen scales message boxes ask for;
// a null icon for any other kind.
QIcon MessageIcon(QStyle::StandardPixmap kind, const TKVSkinData &data);
} // namespace KVSkinXIcons
