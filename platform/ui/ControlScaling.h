#pragma once

#include "KVPlatformGlobal.h"

class QWidget;

// Widgets work at 96 logical dpi and Qt scales them to the screen. A form
// that lays itself out for another resolution (the localised forms' screen
// scaling) records it here; controls that scale their 96-dpi lengths ask
// their form.
KVPLATFORM_EXPORT void SetFormPixelsPerInch(QWidget *form, int ppi);
// The resolution the control's form is scaled to; 96 when it is not scaled.
KVPLATFORM_EXPORT int FormPixelsPerInch(const QWidget *control);
