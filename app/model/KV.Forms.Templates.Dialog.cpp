/*
 * Gives dialogs a common look and ties the storing of their placement to whether they can be
 * resized.
 */
#include "KV.Forms.Templates.Dialog.h"

#include "Kestrane.Tools.Viduzav.Global.h"
#include "TSavedFormUnit.h"

TKVFormDialogTemplate::TKVFormDialogTemplate(QWidget *owner) : TCustomDialogTemplate(owner)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Tahoma"));
    // A size in pixels does not follow the screen's DPI setting as one in points would.
    f.setPixelSize(11);
    setFont(f);
    FormStorer->SetSavedArgs(saState | saPosition | saSize);
}

TKVFormDialogTemplate::~TKVFormDialogTemplate() = default;

// A dialog of fixed size opens where the system puts it, every time.
void TKVFormDialogTemplate::LoadPlacement()
{
    if (Sizeable())
        FormStorer->IniLoad(SettingsStore());
}

void TKVFormDialogTemplate::SavePlacement()
{
    // Same condition as in LoadPlacement, so what is saved can also be loaded.
    if (Sizeable())
        FormStorer->IniSave(SettingsStore());
}
