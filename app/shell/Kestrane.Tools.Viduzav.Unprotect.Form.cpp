/*
 * Asks for a password in a modal dialog and accepts it only when its check value matches the one
 * handed in. ShowProtocolUnprotect creates the dialog, gives it the check value and runs it;
 * CanStore then decides about the entry. The caller gets back a plain yes or no, and changing the
 * document is left to it.
 */
#include "Kestrane.Tools.Viduzav.Unprotect.Form.h"

#include "GnuGetTextEx.h"
#include "ImagePnls.h"
#include "Kestrane.Tools.Viduzav.Protect.Form.h"
#include "SmartComps.h"
#include "SmartLabel.h"
#include "ui/AlignLayout.h"
#include "ui/ControlHelp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TFormProtocolUnprotect::TFormProtocolUnprotect(QWidget *owner) : TKVFormDialogTemplate(owner)
{
    setObjectName(QStringLiteral("FormProtocolUnprotect"));
    resize(470, 330);
    ControlHelp::SetHelpKeyword(this, QStringLiteral("funktionen-sperren"));
    pnlTitle->SetCaption(QStringLiteral("Protokollschutz aufheben"));

    slPassword = new TSmartLabel(this);
    slPassword->setObjectName(QStringLiteral("slPassword"));
    slPassword->SetCaption(QStringLiteral("Passwort erforderlich"));
    TAlignLayout *layout = TAlignLayout::Of(this);
    layout->AddControl(slPassword, alClient);
    layout->SetControlMargins(slPassword, {8, 8, 8, 0});

    edPassword = CreatePasswordField(slPassword, QStringLiteral("edPassword"));
    auto *question = new QLabel(QStringLiteral("Möchten Sie den Schutz für dieses Protokolls aufheben? Geben Sie dazu "
                                               "das Passwort ein, mit dem dieses Protokoll geschützt wurde:"),
                                slPassword);
    question->setWordWrap(true);
    auto *warning = new QLabel(
        QStringLiteral("ACHTUNG: Die Inhalte des Protokolls können dann anschließend wieder verändert werden!"),
        slPassword);
    warning->setWordWrap(true);
    auto *inner = new QGridLayout(slPassword);
    inner->addWidget(question, 0, 0, 1, 2);
    inner->addWidget(new QLabel(QStringLiteral("Passwort eingeben:"), slPassword), 1, 0);
    inner->addWidget(edPassword, 1, 1);
    inner->addWidget(warning, 2, 0, 1, 2);
    // Row 3 is empty and takes all the spare height, so the three rows above stay together at the
    // top.
    inner->setRowStretch(3, 1);
}

TFormProtocolUnprotect::~TFormProtocolUnprotect() = default;

// The one thing to do here is to type the password.
void TFormProtocolUnprotect::PrepareDialog() { edPassword->setFocus(); }

// The typed text is turned into a check value, and the two values are compared without regard to
// case, so the case of stored letters does not matter. An empty field is refused before any check
// value is computed.
bool TFormProtocolUnprotect::CanStore()
{
    const QString password = edPassword->text();
    if (password.isEmpty() || ProtectionCheckValue(password).compare(FPasswordHash, Qt::CaseInsensitive) != 0) {
        ComponentErrorDlg(edPassword, Translate(QStringLiteral("Geben Sie das korrekte Passwort ein!")), true);
        return false;
    }
    return true;
}

bool ShowProtocolUnprotect(QWidget *owner, const QString &passwordHash)
{
    auto dialog = TCustomDialogTemplate::Create<TFormProtocolUnprotect>(owner);
    // Has to be set before ShowModal, since CanStore reads it while the dialog runs.
    dialog->FPasswordHash = passwordHash;
    return dialog->ShowModal() == QDialog::Accepted;
}
