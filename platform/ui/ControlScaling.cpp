/*
 * Stores a form's resolution as a property and reads it back through the control's window, with 96
 * replacing a missing or non-positive value.
 */
#include "ControlScaling.h"

#include <QVariant>
#include <QWidget>

namespace {
const char *const PpiProperty = "kvPixelsPerInch";
}

void SetFormPixelsPerInch(QWidget *form, int ppi)
{
    if (form)
        form->setProperty(PpiProperty, ppi > 0 ? ppi : 96);
}

int FormPixelsPerInch(const QWidget *control)
{
    if (!control)
        return 96;
    const int ppi = control->window()->property(PpiProperty).toInt();
    return ppi > 0 ? ppi : 96;
}
