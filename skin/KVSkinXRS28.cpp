#include "KVSkinX.h"

#include <QtCore/qglobal.h>

// The package's two routines: the skin registry runs the first after it has
// loaded the package and the second before it unloads it.
extern "C" Q_DECL_EXPORT void KVRegisterSkins() { KVSkinX::RegisterPainters(); }

extern "C" Q_DECL_EXPORT void KVUnregisterSkins() { KVSkinX::UnregisterPainters(); }
