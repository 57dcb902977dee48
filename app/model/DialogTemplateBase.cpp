/*
 * Runs a modal dialog from creation to release through hooks that derived classes override.
 * CreateDialog does the set-up once; ShowModal and Show then prepare the values, refresh the
 * controls and enter the event loop through RunModal. OK closes the dialog only when CanStore and
 * StoreValues both agree, while Cancel goes straight to reject. Both ways end in done, which saves
 * the placement, the counterpart to the loading in showEvent. FInitDone and FDoneDone keep set-up
 * and clean-up from running twice.
 */
#include "DialogTemplateBase.h"

#include "GnuGetTextEx.h"
#include "ImagePnls.h"
#include "SmartComps.h"
#include "TSavedFormUnit.h"
#include "ui/AlignLayout.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

namespace {

constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 23;

} // namespace

TCustomDialogTemplate::TCustomDialogTemplate(QWidget *owner) : TLocForm(owner)
{
    resize(507, 415);
    TAlignLayout *layout = TAlignLayout::Of(this);

    pnlTitle = new TImagePnlEx(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->SetStyle(tpsDEFAULTEX);
    pnlTitle->SetAlignment(taLeftJustify);
    pnlTitle->resize(width(), 65);
    pnlTitle->installEventFilter(this);
    layout->AddControl(pnlTitle, alTop);

    pnlButtons = new TCustomPanel(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->SetBevelOuter(bvNone);
    pnlButtons->SetShowCaption(false);
    pnlButtons->SetColor(TColor(15790320));
    pnlButtons->resize(width(), 50);
    // The buttons on this panel have no layout of their own; eventFilter places them whenever the
    // panel is resized.
    pnlButtons->installEventFilter(this);
    layout->AddControl(pnlButtons, alBottom);

    btnOK = new QPushButton(QStringLiteral("&OK"), pnlButtons);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->resize(ButtonWidth, ButtonHeight);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), pnlButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Push buttons in a QDialog are auto-default, so without this Cancel would take over the Enter
    // key from OK while it has the focus.
    btnCancel->setAutoDefault(false);
    btnCancel->resize(ButtonWidth, ButtonHeight);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    FormStorer = new TSavedForm(this);
    FormStorer->setObjectName(QStringLiteral("FormStorer"));
    FormStorer->SetAutoLoad(false);
}

TCustomDialogTemplate::~TCustomDialogTemplate()
{
    // Freed without the deleter, only the template's own clean-up is left.
    FDoneDone = true;
}

void TCustomDialogTemplate::TDeleter::operator()(TCustomDialogTemplate *dialog) const
{
    if (!dialog)
        return;
    // DoneDialog has to run before the delete: inside the base destructor the derived part is
    // already gone and a virtual call would no longer reach its override. The flag is set first,
    // so the hook runs once at most.
    if (!dialog->FDoneDone) {
        dialog->FDoneDone = true;
        dialog->DoneDialog();
    }
    delete dialog;
}

void TCustomDialogTemplate::CreateDialog()
{
    if (FInitDone)
        return;
    // Set before the hooks, so a nested call returns at once. This work cannot move into the
    // constructor, where the virtual InitDialog would not reach the derived class. Create calls it
    // early; ShowModal and Show call it again for dialogs built without Create.
    FInitDone = true;
    DoCreate();
    InitDialog();
}

void TCustomDialogTemplate::UpdateControls() {}
bool TCustomDialogTemplate::CanStore() { return true; }
void TCustomDialogTemplate::InitDialog() {}
void TCustomDialogTemplate::DoneDialog() {}
void TCustomDialogTemplate::PrepareDialog() {}
bool TCustomDialogTemplate::StoreValues() { return true; }
void TCustomDialogTemplate::RestoreValues() {}

void TCustomDialogTemplate::SetBorderStyle(TFormBorderStyle value)
{
    FBorderStyle = value;
    setSizeGripEnabled(value != bsDialog);
}

int TCustomDialogTemplate::RunModal()
{
    // One dialog object can be shown several times, and each run has to save its placement again.
    FPlacementSaved = false;
    return exec();
}

int TCustomDialogTemplate::ShowModal()
{
    CreateDialog();
    PrepareDialog();
    UpdateControls();
    return RunModal();
}

int TCustomDialogTemplate::Show()
{
    CreateDialog();
    PrepareDialog();
    UpdateControls();
    // The button panel is itself one of these children, so it is set back to usable afterwards;
    // otherwise the view could lose its closing button.
    QList<QObject *> components;
    for (QObject *child : children())
        components << child;
    ComponentsReadOnly(components, true);
    ComponentsReadOnly({pnlButtons}, false);
    btnOK->hide();
    btnCancel->setText(Translate(QStringLiteral("Schließen")));
    return RunModal();
}

void TCustomDialogTemplate::btnOKClick()
{
    // StoreValues runs only after CanStore has accepted the input. A false from either one leaves
    // the dialog open.
    if (CanStore() && StoreValues())
        accept();
}

void TCustomDialogTemplate::DoSomethingChanged(QObject *) { UpdateControls(); }

void TCustomDialogTemplate::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading then would throw away the place the user has given the dialog since.
    if (!event->spontaneous())
        LoadPlacement();
    TLocForm::showEvent(event);
}

void TCustomDialogTemplate::done(int r)
{
    // OK and Cancel end the dialog without a close event.
    if (!FPlacementSaved && isVisible()) {
        FPlacementSaved = true;
        SavePlacement();
    }
    // The base hides the window, so the placement has to be saved before this call, while
    // isVisible still holds.
    TLocForm::done(r);
}

void TCustomDialogTemplate::changeEvent(QEvent *event)
{
    TLocForm::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized))
        return;
    // A modal dialog alone on the task bar would hide the program behind
    // it: minimising the dialog minimises the whole program.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Skipping windows that are already minimised also ends the chain when another dialog of
        // this kind reacts to its own minimising in the same way.
        if (window != this && window->isVisible() && !(window->windowState() & Qt::WindowMinimized))
            window->showMinimized();
    }
}

bool TCustomDialogTemplate::eventFilter(QObject *watched, QEvent *event)
{
    // The press is handed to the window system as a window move and consumed. There is no window
    // handle until the native window exists, hence the check.
    if (watched == pnlTitle && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && windowHandle()) {
            windowHandle()->startSystemMove();
            return true;
        }
    } else if (watched == pnlButtons && event->type() == QEvent::Resize) {
        // Both buttons keep their place at the top right.
        const int right = pnlButtons->width();
        // On a panel 507 wide Cancel starts at 395 and OK at 287, which leaves 12 at the right
        // edge and 8 between them.
        btnCancel->move(right - 12 - ButtonWidth, 14);
        btnOK->move(right - 12 - 2 * ButtonWidth - 8, 14);
    }
    return TLocForm::eventFilter(watched, event);
}
