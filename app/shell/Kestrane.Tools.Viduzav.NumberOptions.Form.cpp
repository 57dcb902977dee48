/*
 * A modal dialog asks for a numbering depth from 0 to 2 and a removal flag. ShowNumberOptions puts
 * the caller's values into the controls, runs the dialog and reads them back after OK. The three
 * radio buttons hold the depth by their position in rbLevel, and a double-click on one chooses it
 * and confirms in one go.
 */
#include "Kestrane.Tools.Viduzav.NumberOptions.Form.h"

#include "ImagePnls.h"
#include "SmartLabel.h"
#include "ui/AlignLayout.h"
#include "ui/ControlHelp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QRadioButton>
#include <QVBoxLayout>

TFormNumberOptions::TFormNumberOptions(QWidget *owner) : TKVFormDialogTemplate(owner)
{
    setObjectName(QStringLiteral("FormNumberOptions"));
    resize(420, 290);
    ControlHelp::SetHelpKeyword(this, QStringLiteral("NumberOptions"));
    pnlTitle->SetCaption(QStringLiteral("Nummerierung einfügen"));

    slOptions = new TSmartLabel(this);
    slOptions->setObjectName(QStringLiteral("slOptions"));
    slOptions->SetCaption(QStringLiteral("Optionen"));
    TAlignLayout *layout = TAlignLayout::Of(this);
    layout->AddControl(slOptions, alClient);
    layout->SetControlMargins(slOptions, {8, 8, 8, 0});

    auto *inner = new QVBoxLayout(slOptions);
    auto *choices = new QButtonGroup(this);
    // The position of a caption is the level its button stands for, so reordering them would
    // change what callers get for 0, 1 and 2.
    const char *const captions[] = {"Überschrift 1", "Überschriften 1 und 2", "Alle Einträge"};
    for (int level = 0; level < 3; ++level) {
        rbLevel[level] = new QRadioButton(QString::fromUtf8(captions[level]), slOptions);
        rbLevel[level]->setObjectName(QStringLiteral("rbLevel") + QString::number(level));
        rbLevel[level]->installEventFilter(this);
        choices->addButton(rbLevel[level], level);
        inner->addWidget(rbLevel[level]);
    }
    inner->addSpacing(8);
    cbRemoveOtherTexts = new QCheckBox(QStringLiteral("Übrige Texte entfernen"), slOptions);
    cbRemoveOtherTexts->setObjectName(QStringLiteral("cbRemoveOtherTexts"));
    inner->addWidget(cbRemoveOtherTexts);
    inner->addStretch(1);
    connect(choices, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *button) { DoSomethingChanged(button); });
}

TFormNumberOptions::~TFormNumberOptions() = default;

void TFormNumberOptions::UpdateControls()
{
    // Numbering every entry leaves no other text to remove; the box keeps
    // its state for the caller all the same.
    cbRemoveOtherTexts->setEnabled(!rbLevel[2]->isChecked());
}

int TFormNumberOptions::Level() const
{
    for (int level = 0; level < 3; ++level)
        if (rbLevel[level]->isChecked())
            return level;
    // Reached when no button is checked; the shallowest depth then counts.
    return 0;
}

// Clamped to the array, so -1 checks button 0 and 7 checks button 2.
void TFormNumberOptions::SetLevel(int level) { rbLevel[qBound(0, level, 2)]->setChecked(true); }

bool TFormNumberOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        for (QRadioButton *choice : rbLevel)
            if (watched == choice) {
                // Checked here because the event is consumed below and does not reach the button,
                // while OK must already find this choice.
                choice->setChecked(true);
                btnOKClick();
                return true;
            }
    return TKVFormDialogTemplate::eventFilter(watched, event);
}

bool ShowNumberOptions(QWidget *owner, int &level, bool &removeOtherTexts)
{
    auto dialog = TCustomDialogTemplate::Create<TFormNumberOptions>(owner);
    dialog->SetLevel(level);
    dialog->cbRemoveOtherTexts->setChecked(removeOtherTexts);
    // On cancel level and removeOtherTexts keep what the caller passed in.
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    level = dialog->Level();
    removeOtherTexts = dialog->cbRemoveOtherTexts->isChecked();
    return true;
}
