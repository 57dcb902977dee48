/*
 * Keeps each control's help settings as dynamic properties on the widget itself, so one that was
 * never set reads back as 0 or an empty string. The getters accept a null control, while the
 * setters need a real one.
 */
#include "ui/ControlHelp.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

const char *const kContext = "HelpContext";
const char *const kKeyword = "HelpKeyword";

// The guarded pointer does not own the form and turns null by itself when the form is destroyed.
QPointer<QWidget> &MainFormSlot()
{
    static QPointer<QWidget> form;
    return form;
}

} // namespace

namespace ControlHelp {

int HelpContext(const QWidget *control) { return control ? control->property(kContext).toInt() : 0; }

void SetHelpContext(QWidget *control, int context) { control->setProperty(kContext, context); }

QString HelpKeyword(const QWidget *control) { return control ? control->property(kKeyword).toString() : QString(); }

void SetHelpKeyword(QWidget *control, const QString &keyword) { control->setProperty(kKeyword, keyword); }

QWidget *MainForm() { return MainFormSlot().data(); }

void SetMainForm(QWidget *form) { MainFormSlot() = form; }

} // namespace ControlHelp
