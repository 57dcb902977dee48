/*
 * Runs a small dialog for one participant and keeps the contact store in step with it. The
 * initials are the key: leaving their field, pressing the button, or confirming while a lookup is
 * still due all run the same search, which fills the other fields from a stored contact. One flag
 * tells whether that search is still due. On confirmation the person is written to the store, and
 * the caller's contact then takes what the fields hold.
 */
#include "Kestrane.Tools.Viduzav.ContactAdd.Form.h"

#include "GnuGetTextEx.h"
#include "ImagePnls.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"
#include "SmartComps.h"
#include "ui/AlignLayout.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

TRegistryContactProviderMinutes *Provider() { return ContactProviderByClass<TRegistryContactProviderMinutes>(); }

} // namespace

TFormContactAdd::TFormContactAdd(QWidget *owner) : TKVFormDialogTemplate(owner)
{
    resize(440, 330);
    pnlTitle->SetCaption(QStringLiteral("Teilnehmer hinzufügen"));
    auto *content = new QWidget(this);
    TAlignLayout::Of(this)->AddControl(content, alClient);
    auto *form = new QFormLayout(content);
    form->setContentsMargins(16, 12, 16, 8);
    // Told below the title, whose large second line would cut it short.
    auto *note = new QLabel(
        QStringLiteral("Geben Sie das Kürzel des Teilnehmers an. Ergänzen Sie ggf. die fehlenden Angaben."), content);
    note->setObjectName(QStringLiteral("lblDescription"));
    note->setWordWrap(true);
    form->addRow(note);
    auto edit = [this, content](const char *name, int length) {
        auto *line = new QLineEdit(content);
        line->setObjectName(QString::fromLatin1(name));
        // QLineEdit applies the limit to text set by code as well as to typed text, so a stored
        // name of 60 characters shows as its first 50.
        line->setMaxLength(length);
        connect(line, &QLineEdit::textChanged, this, [this, line] { DoSomethingChanged(line); });
        return line;
    };
    edKuerzel = edit("edKuerzel", 5);
    edKuerzel->installEventFilter(this);
    btnLookup = new QPushButton(QStringLiteral("Nachschlagen..."), content);
    btnLookup->setObjectName(QStringLiteral("btnLookup"));
    btnLookup->setFlat(true);
    // Push buttons in a dialog are auto-default unless told otherwise; Enter could then press the
    // lookup instead of the dialog's own default button.
    btnLookup->setAutoDefault(false);
    btnLookup->setCursor(Qt::PointingHandCursor);
    connect(btnLookup, &QPushButton::clicked, this, [this] { LookupKuerzel(); });
    auto *initials = new QWidget(content);
    auto *row = new QHBoxLayout(initials);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edKuerzel);
    row->addWidget(btnLookup);
    row->addStretch(1);
    form->addRow(QStringLiteral("Kürzel:"), initials);
    edName = edit("edName", 50);
    form->addRow(QStringLiteral("Name:"), edName);
    edCompany = edit("edCompany", 50);
    form->addRow(QStringLiteral("Unternehmen:"), edCompany);
    edEMail = edit("edEMail", 50);
    form->addRow(QStringLiteral("E-Mail:"), edEMail);
    edZusatz = edit("edZusatz", 50);
    form->addRow(QStringLiteral("Rolle/Zusatz:"), edZusatz);
}

TFormContactAdd::~TFormContactAdd() = default;

bool TFormContactAdd::eventFilter(QObject *watched, QEvent *event)
{
    // Only notes the focus changes; the event still goes on to the base class, since the field
    // needs it for its caret and selection.
    if (watched == edKuerzel) {
        if (event->type() == QEvent::FocusIn)
            FWasInKuerzel = true;
        else if (event->type() == QEvent::FocusOut && FWasInKuerzel)
            LookupKuerzel();
    }
    return TKVFormDialogTemplate::eventFilter(watched, event);
}

void TFormContactAdd::LookupKuerzel()
{
    // Cleared before the search, whatever its result. If the user then corrects the name that was
    // filled in, OK finds no lookup due and stores the correction instead of overwriting it.
    FWasInKuerzel = false;
    const QString initials = edKuerzel->text().trimmed();
    if (initials.isEmpty())
        return;
    TMinutesContact stored;
    if (!Provider()->SearchFor(cfsInitials, initials, stored))
        return;
    // A hit replaces all four fields, even with empty stored values; without a hit they keep what
    // was typed.
    edName->setText(stored.FullName());
    edCompany->setText(stored.CompanyName());
    edEMail->setText(stored.EMail());
    edZusatz->setText(stored.ExtraText());
}

void TFormContactAdd::UpdateControls() { btnLookup->setEnabled(!edKuerzel->text().isEmpty()); }

bool TFormContactAdd::StoreValues()
{
    // Enter can confirm the dialog while the focus is still in the initials, so no focus-out has
    // run the lookup yet.
    if (FWasInKuerzel)
        LookupKuerzel();
    // The role is this meeting's; the stored contact keeps the person.
    TMinutesContact contact;
    contact.SetKuerzel(edKuerzel->text().trimmed());
    contact.SetFullName(edName->text());
    contact.SetCompanyName(edCompany->text());
    contact.SetEMail(edEMail->text());
    if (!contact.Kuerzel().isEmpty()) {
        try {
            Provider()->StoreContact(contact.Kuerzel(), contact);
        } catch (const std::exception &e) {
            // A failed store is shown to the user but does not count as a failure here: the result
            // stays true, as it does for empty initials, which are not stored at all.
            MsgDlg(e);
        }
    }
    return true;
}

bool ShowContactAddDialog(QWidget *owner, TMinutesContact &contact)
{
    auto dialog = TCustomDialogTemplate::Create<TFormContactAdd>(owner);
    // Setting text sends no focus event, so this does not start a lookup that would replace the
    // caller's values.
    dialog->edKuerzel->setText(contact.Kuerzel());
    dialog->edName->setText(contact.FullName());
    dialog->edCompany->setText(contact.CompanyName());
    dialog->edEMail->setText(contact.EMail());
    dialog->edZusatz->setText(contact.ExtraText());
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    // Trimmed as in StoreValues, so the participant carries the same initials as the key in the
    // store.
    contact.SetKuerzel(dialog->edKuerzel->text().trimmed());
    contact.SetFullName(dialog->edName->text());
    contact.SetCompanyName(dialog->edCompany->text());
    contact.SetEMail(dialog->edEMail->text());
    contact.SetExtraText(dialog->edZusatz->text());
    return true;
}
