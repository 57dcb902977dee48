/*
 * Prepares a test of the task export: a data module with an active user, one contact in the
 * settings-backed provider, and a document with topic, date and three participants. SetUp leaves
 * the document without entries, so a test adds its own through Entry or takes the ready list of
 * TenTasks. Document and Shell are made anew with each test object, whereas the provider belongs
 * to the program's list and is merely borrowed. The base class sets the clock to 14 March 2031,
 * two days after the document's date of 12 March.
 */
#pragma once

#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.ExportToOutlook.Form.h"
#include "rtl/DateUtils.h"
#include "testing/RecordingShell.h"

#include <memory>

// A saved document of tasks with owners and due phrases, its participants,
// a stored contact, the program user and the stored contacts' provider, for
// the export wizard.
class ExportWizardFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Module = std::make_unique<TKestraneMinutesDataModule>();
        Module->ActiveUser()->SetKuerzel(QStringLiteral("US"));
        Module->ActiveUser()->SetFullName(QStringLiteral("Uwe Selbst"));
        // Differs from the address of participant US in case alone, so the two match only where
        // case is ignored.
        Module->ActiveUser()->SetEMail(QStringLiteral("User@Example.org"));
        // A missing provider is reported by an exception. The first test of the process registers
        // one and later tests find it; adding without looking would leave one more in the list per
        // test.
        try {
            Provider = ContactProviderByClass<TRegistryContactProviderMinutes>();
        } catch (const EContactProviderException &) {
            Provider = static_cast<TRegistryContactProviderMinutes *>(
                ContactProviders().Add(std::make_unique<TRegistryContactProviderMinutes>()));
        }
        // Done outside the try block, so a provider found in the list is connected as well as a
        // new one.
        Provider->ConnectTo(&SettingsStore);
        // KS is stored with the provider but is no participant, so an owner "KS" can't be resolved
        // from the document alone.
        TMinutesContact stored;
        stored.SetKuerzel(QStringLiteral("KS"));
        stored.SetFullName(QStringLiteral("Karl Stein"));
        stored.SetEMail(QStringLiteral("karl@example.org"));
        Provider->StoreContact(QStringLiteral("KS"), stored);

        Document.SetTopic(QStringLiteral("Bau, Planung"));
        Document.SetAppointmentDate(EncodeDate(2031, 3, 12));
        // Three cases: AB is complete, US shares the initials of the active user, CD has no
        // address.
        Participant(QStringLiteral("AB"), QStringLiteral("Anna Berg"), QStringLiteral("anna@example.org"));
        Participant(QStringLiteral("US"), QStringLiteral("Uwe Selbst"), QStringLiteral("user@example.org"));
        Participant(QStringLiteral("CD"), QStringLiteral("Clara Dorn"), QString());
    }
    void TearDown() override
    {
        // Provider is not released here, as the list holds it.
        Module.reset();
        ShellFixture::TearDown();
    }

    void Participant(const QString &initials, const QString &name, const QString &mail)
    {
        TMinutesContact *contact = Document.Contacts()->Add();
        contact->SetKuerzel(initials);
        contact->SetFullName(name);
        contact->SetEMail(mail);
    }
    // Appends an entry to Document and returns it for further changes. Owner, due phrase and
    // number may be left out and are then set empty.
    TMinutesItem *Entry(const QString &kind, const QString &text, const QString &owner = QString(),
                        const QString &due = QString(), const QString &number = QString())
    {
        TMinutesItem *item = Document.Items()->Add();
        item->SetKind(kind);
        item->SetText(text);
        item->SetOwner(owner);
        item->SetDueDate(due);
        item->SetNumber(number);
        item->NeedGUID();
        return item;
    }
    // Ten tasks under two headlines, owners and due phrases of every sort.
    void TenTasks()
    {
        // The numbers nest: 1 holds 1.1 with three tasks and 1.2 with seven.
        Entry(ikHeadline1, QStringLiteral("Rohbau"), QString(), QString(), QStringLiteral("1"));
        Entry(ikHeadline2, QStringLiteral("Keller"), QString(), QString(), QStringLiteral("1.1"));
        Entry(ikTask, QStringLiteral("Angebot für den Aushub einholen"), QStringLiteral("AB"), QStringLiteral("morgen"),
              QStringLiteral("1.1.1"));
        Entry(ikTask, QStringLiteral("Statik prüfen lassen"), QStringLiteral("AB, KS"), QStringLiteral("KW 12"),
              QStringLiteral("1.1.2"));
        // No task and without a number, so the next task goes on with 1.1.3.
        Entry(ikFinding, QStringLiteral("Der Boden ist lehmig"));
        // The owner carries a remark in brackets behind the initials.
        Entry(ikTask, QStringLiteral("Bodengutachten verteilen"), QStringLiteral("KS (bis Montag)"),
              QStringLiteral("ende des monats"), QStringLiteral("1.1.3"));
        Entry(ikHeadline2, QStringLiteral("Dach"), QString(), QString(), QStringLiteral("1.2"));
        Entry(ikTask, QStringLiteral("Ziegel bemustern"), QStringLiteral("CD"), QStringLiteral("mitte april"),
              QStringLiteral("1.2.1"));
        Entry(ikTask, QStringLiteral("Dachdecker anfragen"), QStringLiteral("US"), QStringLiteral("in 2 wochen"),
              QStringLiteral("1.2.2"));
        // XY is set up neither as participant nor as contact here, and the due phrase names no
        // day.
        Entry(ikTask, QStringLiteral("Gerüst bestellen"), QStringLiteral("XY"), QStringLiteral("irgendwann"),
              QStringLiteral("1.2.3"));
        // The initials are in lower case, and the due date is a full date that doesn't depend on
        // today.
        Entry(ikTask, QStringLiteral("Termine abstimmen"), QStringLiteral("ab"), QStringLiteral("12.04.2031"),
              QStringLiteral("1.2.4"));
        Entry(ikTask, QStringLiteral("Protokoll verteilen"), QString(), QStringLiteral("heute"),
              QStringLiteral("1.2.5"));
        Entry(ikTask, QStringLiteral("Baustrom beantragen"), QStringLiteral("AB, CD"), QStringLiteral("nächste woche"),
              QStringLiteral("1.2.6"));
        Entry(ikTask, QStringLiteral("Nachbarn informieren"), QStringLiteral("KS"), QStringLiteral("bis ende märz"),
              QStringLiteral("1.2.7"));
    }

    std::unique_ptr<TKestraneMinutesDataModule> Module;
    TRegistryContactProviderMinutes *Provider = nullptr;
    TMinutesData Document;
    TRecordingShell Shell;
};
