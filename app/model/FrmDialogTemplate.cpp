/*
 * Adds grey colours, a font and stored placement to the base dialog. State and position are
 * requested in the constructor and the size is added on showing, while SaveDialogPosition decides
 * whether anything is loaded or saved. The first Show or ShowModal ends the initialising phase.
 */
#include "FrmDialogTemplate.h"

#include "Kestrane.Tools.Viduzav.Global.h"
#include "TSavedFormUnit.h"

TFormDialogTemplate::TFormDialogTemplate(QWidget *owner) : TCustomDialogTemplate(owner)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    pal.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(12);
    setFont(f);
    FormStorer->SetSavedArgs(saState | saPosition);
}

TFormDialogTemplate::~TFormDialogTemplate() = default;

int TFormDialogTemplate::Show()
{
    // Cleared before the base runs PrepareDialog, so change events raised there already see false.
    FIsInitializing = false;
    return TCustomDialogTemplate::Show();
}

int TFormDialogTemplate::ShowModal()
{
    FIsInitializing = false;
    return TCustomDialogTemplate::ShowModal();
}

void TFormDialogTemplate::btnOKClick()
{
    setResult(0);
    TCustomDialogTemplate::btnOKClick();
}

void TFormDialogTemplate::LoadPlacement()
{
    // The border style can still change after construction, so the size is decided here, at
    // showing. SavePlacement later works with the same extended set.
    if (BorderStyle() == bsSizeable || BorderStyle() == bsSizeToolWin)
        FormStorer->SetSavedArgs(FormStorer->SavedArgs() | saSize);
    if (SaveDialogPosition())
        FormStorer->IniLoad(SettingsStore());
}

void TFormDialogTemplate::SavePlacement()
{
    if (SaveDialogPosition())
        FormStorer->IniSave(SettingsStore());
}
