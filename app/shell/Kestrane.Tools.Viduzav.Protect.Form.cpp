/*
 * Asks whether a document is to be protected with or without a password and turns the password
 * into a check value. UpdateControls enables the two password fields to match the radio buttons.
 * CanStore validates them and leaves the result in FPasswordHash, which ShowProtocolProtect hands
 * to the caller after OK.
 */
#include "Kestrane.Tools.Viduzav.Protect.Form.h"

#include "GnuGetTextEx.h"
#include "ImagePnls.h"
#include "SmartComps.h"
#include "SmartLabel.h"
#include "UtilsCRC.h"
#include "ui/AlignLayout.h"
#include "ui/ControlHelp.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Every protected document was checked against this text before its
// password; changing it would lock every one of them for good.
const QString kProtectionKeyText = QStringLiteral("vevivav.durozovi.key");
// A lower limit would keep users from entering a longer password they chose earlier.
constexpr int PasswordLength = 50;

QLabel *Note(QWidget *parent, const QString &text)
{
    // Wraps, so that a long hint grows in height instead of widening the dialog.
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The key text comes first and nothing separates it from the password; another order or a
// separator would give other values than those already stored in documents. Case and spaces count,
// since the password is taken as it stands.
QString ProtectionCheckValue(const QString &password) { return StringCRC32AsText(kProtectionKeyText + password); }

QLineEdit *CreatePasswordField(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(PasswordLength);
    // A masked field offers no copy, and nothing else may keep its text.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    return field;
}

TFormProtocolProtect::TFormProtocolProtect(QWidget *owner) : TKVFormDialogTemplate(owner)
{
    setObjectName(QStringLiteral("FormProtocolProtect"));
    resize(470, 400);
    ControlHelp::SetHelpKeyword(this, QStringLiteral("funktionen-sperren"));
    pnlTitle->SetCaption(QStringLiteral("Protokollschutz "));

    slProtect = new TSmartLabel(this);
    slProtect->setObjectName(QStringLiteral("slProtect"));
    slProtect->SetCaption(QStringLiteral("Protokoll schützen"));
    TAlignLayout *layout = TAlignLayout::Of(this);
    layout->AddControl(slProtect, alClient);
    layout->SetControlMargins(slProtect, {8, 8, 8, 0});

    // Tab order follows creation, so the controls are made from top to bottom before the layout
    // places them.
    rbWithoutPassword = new QRadioButton(QStringLiteral("Protokoll ohne Passwort schützen"), slProtect);
    rbWithoutPassword->setObjectName(QStringLiteral("rbWithoutPassword"));
    rbWithPassword = new QRadioButton(QStringLiteral("Protokoll mit Passwort schützen"), slProtect);
    rbWithPassword->setObjectName(QStringLiteral("rbWithPassword"));
    auto *choices = new QButtonGroup(this);
    choices->addButton(rbWithoutPassword);
    choices->addButton(rbWithPassword);
    // One button is checked from the start, so CanStore finds a definite choice.
    rbWithoutPassword->setChecked(true);
    edPassword = CreatePasswordField(slProtect, QStringLiteral("edPassword"));
    edPasswordConfirm = CreatePasswordField(slProtect, QStringLiteral("edPasswordConfirm"));

    auto *inner = new QVBoxLayout(slProtect);
    // Told below the title, whose large second line would cut it short.
    inner->addWidget(Note(slProtect, QStringLiteral("Schützen Sie das Protokoll gegen unerwünschte Veränderungen.")));
    inner->addSpacing(4);
    inner->addWidget(rbWithoutPassword);
    inner->addWidget(Note(slProtect,
                          QStringLiteral("Hinweis: Der Protokollschutz kann jederzeit wieder aufgehoben "
                                         "werden.")));
    inner->addSpacing(8);
    inner->addWidget(rbWithPassword);
    auto *fields = new QGridLayout;
    // The left indent of 20 sets the fields beneath the button they belong to.
    fields->setContentsMargins(20, 0, 0, 0);
    fields->addWidget(new QLabel(QStringLiteral("Passwort eingeben:"), slProtect), 0, 0);
    fields->addWidget(edPassword, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Passwort bestätigen:"), slProtect), 1, 0);
    fields->addWidget(edPasswordConfirm, 1, 1);
    inner->addLayout(fields);
    inner->addWidget(Note(slProtect,
                          QStringLiteral("Hinweis: Der Protokollschutz kann später nur mit diesem "
                                         "Passwort wieder aufgehoben werden.")));
    inner->addStretch(1);

    connect(choices, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *button) {
        // Reported before the focus moves: a disabled field takes no focus, and it is
        // UpdateControls that enables edPassword for the new choice.
        DoSomethingChanged(button);
        if (button == rbWithPassword)
            edPassword->setFocus();
    });
}

TFormProtocolProtect::~TFormProtocolProtect() = default;

void TFormProtocolProtect::UpdateControls()
{
    // Text already typed stays in the disabled fields; CanStore does not look at it unless
    // rbWithPassword is checked.
    const bool withPassword = rbWithPassword->isChecked();
    edPassword->setEnabled(withPassword);
    edPasswordConfirm->setEnabled(withPassword);
}

bool TFormProtocolProtect::CanStore()
{
    if (!rbWithPassword->isChecked()) {
        // Drops a value left by an earlier pass with a password.
        FPasswordHash.clear();
        return true;
    }
    const QString password = edPassword->text();
    // Checked before the comparison, so "abc" with an empty confirmation is reported as empty and
    // not as a mismatch. The texts are not trimmed, so a single space counts as a password.
    if (password.isEmpty() || edPasswordConfirm->text().isEmpty()) {
        ComponentErrorDlg(edPassword, Translate(QStringLiteral("Leere Passwörter sind nicht zulässig!")), true);
        return false;
    }
    if (password != edPasswordConfirm->text()) {
        ComponentErrorDlg(edPassword, Translate(QStringLiteral("Die beiden Passwörter stimmen nicht überein!")), true);
        return false;
    }
    FPasswordHash = ProtectionCheckValue(password);
    return true;
}

bool ShowProtocolProtect(QWidget *owner, QString &passwordHash)
{
    auto dialog = TCustomDialogTemplate::Create<TFormProtocolProtect>(owner);
    // On cancel passwordHash is left alone. After OK an empty value still means protection, so
    // callers must go by the return value, not by the text.
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    passwordHash = dialog->FPasswordHash;
    return true;
}
