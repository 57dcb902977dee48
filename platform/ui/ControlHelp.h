#pragma once

#include "KVPlatformGlobal.h"

#include <QString>

class QWidget;

// The help a control asks for when the user presses F1: a help context (a
// number, 0 for none) and a help keyword, kept on the control; and the
// application's main form, whose help context a form without one takes.
namespace ControlHelp {

KVPLATFORM_EXPORT int HelpContext(const QWidget *control);
KVPLATFORM_EXPORT void SetHelpContext(QWidget *control, int context);
KVPLATFORM_EXPORT QString HelpKeyword(const QWidget *control);
KVPLATFORM_EXPORT void SetHelpKeyword(QWidget *control, const QString &keyword);

// The main form of the application; nullptr before one is set and after it
// is destroyed.
KVPLATFORM_EXPORT QWidget *MainForm();
KVPLATFORM_EXPORT void SetMainForm(QWidget *form);

} // namespace ControlHelp
