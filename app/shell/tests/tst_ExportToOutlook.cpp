/*
 * Drives the wizard that exports a document's tasks to Outlook, from the owner page to the
 * summary, with an in-memory store standing where Outlook would be. Tests fill Document with
 * entries, build a wizard on it, step through its pages with GoNext and then read back the
 * widgets, the recorded messages and the store. The export asks a question on leaving the
 * confirmation page, so Answers has to be filled before that step. What links a document item to
 * its Outlook task is the item's GUID, which is how a repeated export recognises earlier tasks and
 * how the main window later finds them for its badges.
 */
#include "ExportWizardFixture.h"

#include "Core.Utils.Logging.Memory.h"
#include "KV.Utils.DateTime.h"
#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Tools.Viduzav.Grid.Painter.h"
#include "Kestrane.Tools.Viduzav.Grid.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Export.OwnerEdit.Form.h"
#include "outlook/OutlookMemoryBackend.h"
#include "rtl/Threads.h"
#include "testing/ExceptionText.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TWizard = TFormMinutesTaskManagementExportToOutlook;

// Swaps the process-wide Outlook backend for the memory one during a test and puts the former one
// back afterwards. The test keeps a shared handle to the store, since the backend itself is handed
// over to OutlookAutomation.
class ExportWizardTest : public ExportWizardFixture
{
protected:
    void SetUp() override
    {
        ExportWizardFixture::SetUp();
        auto backend = std::make_unique<TOutlookMemoryBackend>();
        // The store has to be fetched before the move in the next statement, which leaves backend
        // null.
        Store = backend->Store();
        FPrevious = OutlookAutomation::SetBackend(std::move(backend));
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: the former backend returns first, while the base
        // fixture is still set up.
        OutlookAutomation::SetBackend(std::move(FPrevious));
        ExportWizardFixture::TearDown();
    }
    // Builds the wizard and runs PrepareOwners, which fills the owner rows and the person list;
    // without that call there is nothing to step through. PrepareOwners may throw, which the test
    // without the contacts provider relies on. The wizard holds a pointer to Document, so it sees
    // the fixture's own entries and not a copy made here.
    std::unique_ptr<TWizard> Wizard()
    {
        auto wizard = std::make_unique<TWizard>(nullptr, &Document, QStringLiteral("/docs/Sitzung.mnkt"));
        wizard->PrepareOwners();
        return wizard;
    }
    // Renders the person list as text in list order, with " [x]" behind a checked name, so that
    // one comparison covers names, order and check marks: a checked Anna reads "Anna Berg (AB)
    // [x]", an unchecked one "Anna Berg (AB)".
    static QStringList PersonList(const TWizard &wizard)
    {
        QStringList names;
        for (int i = 0; i < wizard.Persons()->count(); ++i)
            names << wizard.Persons()->item(i)->text() +
                    (wizard.Persons()->item(i)->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QString());
        return names;
    }
    // The object stays in the wizard's grid and is merely lent out; callers must not delete it or
    // keep it beyond the wizard.
    static TContactRecommendations *Row(const TWizard &wizard, int row)
    {
        return wizard.Grid()->RowObjects(row).As<TContactRecommendations>();
    }
    static QStringList Persons(const TContactRecommendations *row)
    {
        QStringList names;
        for (const TContactInfoItem *person : row->Items())
            names << person->DisplayName();
        return names;
    }
    // Runs the wizard to its summary, answering the question with answer.
    void Export(TWizard &wizard, int answer = mrYes)
    {
        // The first two steps lead from the owners over the tasks to the confirmation page. The
        // third one asks the question, so the answer is queued just before it. This counts on a
        // wizard that still stands on its first page.
        wizard.GoNext();
        wizard.GoNext();
        Answers = {answer};
        wizard.GoNext();
    }
    // Returns the first task with this subject, or null when there is none. The pointer leads into
    // the list passed in, so that list must outlive its use; with a temporary list the result may
    // be used within the same expression and no further.
    const TOutlookTaskRecord *TaskNamed(const QList<TOutlookTaskRecord> &tasks, const QString &subject)
    {
        for (const TOutlookTaskRecord &task : tasks)
            if (task.Subject == subject)
                return &task;
        return nullptr;
    }

    // Shared with the backend, so faults can be injected and tasks read while OutlookAutomation
    // owns the backend.
    std::shared_ptr<TOutlookMemoryStore> Store;
    // The backend found by SetUp, held here until TearDown gives it back.
    std::unique_ptr<IOutlookBackend> FPrevious;
};

} // namespace

// Owner rows are keyed by the exact owner text. The ten tasks and the extra one give nine rows:
// "AB" occurs twice and shares a row, and "Protokoll verteilen" has no owner and so gets none. The
// person list, in contrast, is keyed by person, which is why Anna Berg stands in four rows but
// once in the list.
TEST_F(ExportWizardTest, OwnerRowsPerOwnerTextWithTheirKnownAndUnknownPersons)
{
    TenTasks();
    // A second task of the same owner text shares the row.
    Entry(ikTask, QStringLiteral("Noch einmal"), QStringLiteral("AB"));
    auto wizard = Wizard();
    QStringList rows;
    for (int row = 0; row < wizard->Grid()->RowCount(); ++row)
        rows << Row(*wizard, row)->ContactText() + QStringLiteral(" -> ") + Persons(Row(*wizard, row)).join(u'|');
    EXPECT_EQ(rows,
              QStringList({
                  "AB -> Anna Berg (AB)",
                  "AB, KS -> Anna Berg (AB)|Karl Stein (KS)",
                  "KS (bis Montag) -> Karl Stein (KS)",
                  "CD -> Clara Dorn (CD)",
                  "US -> Uwe Selbst (US)",
                  "XY -> XY UNBEKANNT",
                  "ab -> Anna Berg (AB)", // differs in case: a row of its own
                  "AB, CD -> Anna Berg (AB)|Clara Dorn (CD)",
                  "KS -> Karl Stein (KS)",
              }));
    // Known persons once each, by name, all checked; "ab" is Anna Berg too.
    EXPECT_EQ(PersonList(*wizard),
              QStringList({"Anna Berg (AB) [x]", "Clara Dorn (CD) [x]", "Karl Stein (KS) [x]", "Uwe Selbst (US) [x]"}));
    EXPECT_TRUE(wizard->AssignRestToMe()->isChecked());
    EXPECT_TRUE(wizard->Persons()->isEnabled());
    EXPECT_EQ(wizard->Grid()->Row(), 0);
}

// Checks both ways of opening: calling PrepareOwners directly lets the exception through to the
// caller, while a wizard that is merely shown handles it itself and closes.
TEST_F(ExportWizardTest, WithoutTheStoredContactsProviderTheWizardDoesNotOpen)
{
    TenTasks();
    QList<TContactProvider *> providers;
    // Copied into a list of its own first, because Extract changes the collection and must not run
    // while that is being iterated.
    for (TContactProvider *provider : ContactProviders())
        providers << provider;
    for (TContactProvider *provider : providers)
        ContactProviders().Extract(provider);
    const QString message = MessageOf([this] { Wizard(); });
    // Shown without its routine, it tells the error and closes.
    TWizard shown(nullptr, &Document, QString());
    shown.show();
    // The closing happens through the event loop, so pending events have to be processed before
    // the visibility is looked at.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.isVisible());
    // Put back in the old order before the message is compared. The checks up to here do not end
    // the test, so a failing one cannot leave later tests without providers.
    for (TContactProvider *provider : providers)
        ContactProviders().Add(provider);
    EXPECT_EQ(message,
              QStringLiteral("EContactProviderException: ContactProvider not found for "
                             "TRegistryContactProviderMinutes"));
}

// Walks the pages with a table that holds the expected state of each. The loop steps on at its
// end, so a row is checked before the wizard moves to the next one.
TEST_F(ExportWizardTest, PagesCaptionsAndButtonsFollowTheSteps)
{
    TenTasks();
    auto wizard = Wizard();
    // clang-format off
    const struct { int Page; const char *Description; bool Back; bool Next; const char *NextText; const char *Cancel; } steps[] = {
        {TWizard::pgOwners,       "Schritt 1 von 3: Teilnehmer angeben",  false, true,  "Weiter >",     "Abbrechen"},
        {TWizard::pgTasks,        "Schritt 2 von 3: Aufgaben überprüfen", true,  true,  "Weiter >",     "Abbrechen"},
        {TWizard::pgConfirmation, "Schritt 3 von 3: Bestätigung",         true,  true,  "Exportieren!", "Abbrechen"},
        {TWizard::pgSummary,      "Zusammenfassung",                      false, false, "Exportieren!", "Schließen"},
    };
    // clang-format on
    Answers = {mrYes};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Description);
        // Ends the test on a wrong page, since the remaining expectations of the row would then
        // describe another page.
        ASSERT_EQ(wizard->Page(), step.Page);
        EXPECT_EQ(wizard->Description()->text(), QString::fromUtf8(step.Description));
        EXPECT_EQ(wizard->btnBack()->isEnabled(), step.Back);
        EXPECT_EQ(wizard->btnNext()->isEnabled(), step.Next);
        EXPECT_EQ(wizard->btnNext()->text(), QString::fromUtf8(step.NextText));
        EXPECT_EQ(wizard->btnCancel()->text(), QString::fromUtf8(step.Cancel));
        EXPECT_FALSE(wizard->btnLog()->isVisible());
        // Leaving the confirmation page uses up the queued mrYes. The step after the last row is
        // made on the summary and must have no effect, which the check behind the loop confirms.
        wizard->GoNext();
    }
    EXPECT_EQ(wizard->Page(), TWizard::pgSummary);
}

// Shows how the choices on the owner page decide which tasks reach the grid, and that going back
// and changing them builds the grid anew.
TEST_F(ExportWizardTest, TheTaskGridShowsTheChosenTasksWithOwnersAndDueDates)
{
    TenTasks();
    auto wizard = Wizard();
    // Karl Stein receives nothing, and the rest is not the user's: the tasks
    // of KS alone and of the unknown XY are left out.
    wizard->Persons()->item(2)->setCheckState(Qt::Unchecked);
    // With the rest given to nobody, a task needs at least one checked person to stay. Of the ten
    // tasks six do: the two of KS alone, the one of XY and the one without an owner drop out,
    // while "AB, KS" stays with Anna Berg alone.
    wizard->AssignRestToMe()->setChecked(false);
    wizard->GoNext();
    ASSERT_EQ(wizard->Page(), TWizard::pgTasks);
    QStringList rows;
    for (int row = 0; row < wizard->TaskGrid()->RowCount(); ++row) {
        QStringList cells;
        // Columns 1 to 7 are number, subject, owner text, persons, due text, due date and a last
        // one that is empty here. Several persons stand on lines of their own in a cell; the "+"
        // keeps the row on one line.
        for (int col = 1; col < 8; ++col)
            cells << wizard->TaskCellText(row, col).replace(u'\n', u'+');
        rows << cells.join(u'|');
    }
    // The due dates as smart texts of the screen: today is 14 March 2031.
    const auto due = [](int month, int day) {
        return UTC::FormatSmartDate(DefaultLocContext(), EncodeDate(2031, month, day));
    };
    // Pins the current day the texts depend on. The due texts themselves count from another day:
    // "morgen" gives 13 March and "in 2 wochen" 26 March, so both start from 12 March, although
    // today is the 14th.
    EXPECT_EQ(due(3, 13), QStringLiteral("gestern"));
    // Joined into one std::string so that a failure prints readable text and not a list of QString
    // objects.
    EXPECT_EQ(rows.join(u'\n').toStdString(),
              QStringList({
                              "1.1.1|Angebot für den Aushub einholen|AB|Anna Berg (AB)|morgen|" + due(3, 13) + "|",
                              "1.1.2|Statik prüfen lassen|AB, KS|Anna Berg (AB)|KW 12|" + due(3, 17) + "|",
                              "1.2.1|Ziegel bemustern|CD|Clara Dorn (CD)|mitte april|" + due(4, 15) + "|",
                              "1.2.2|Dachdecker anfragen|US|Uwe Selbst (US)|in 2 wochen|" + due(3, 26) + "|",
                              "1.2.4|Termine abstimmen|ab|Anna Berg (AB)|12.04.2031|" + due(4, 12) + "|",
                              "1.2.6|Baustrom beantragen|AB, CD|Anna Berg (AB)+Clara Dorn (CD)|nächste woche|" +
                                  due(3, 17) + "|",
                          })
                  .join(u'\n')
                  .toStdString());
    EXPECT_EQ(wizard->TaskCount(), 6);
    // The task of Uwe Selbst is in the grid but does not count here: this number covers tasks that
    // fall to the user as the rest, not those where the user is a chosen person.
    EXPECT_EQ(wizard->TaskCountOwner(), 0);

    // With the rest given to the user, the other four come back as "Ich".
    wizard->GoBack();
    wizard->AssignRestToMe()->setChecked(true);
    wizard->GoNext();
    EXPECT_EQ(wizard->TaskCount(), 10);
    EXPECT_EQ(wizard->TaskCountOwner(), 4);
    // Row 5 counts from zero and is the sixth task, "Gerüst bestellen" of the unknown XY. It had
    // no row before, so its presence also shows that the rest takes its place in document order
    // and is not appended.
    EXPECT_EQ(wizard->TaskCellText(5, 4), QStringLiteral("Ich"));
    EXPECT_EQ(wizard->TaskCellText(5, 6), QString()); // "irgendwann" is no date

    wizard->GoNext();
    // Karl Stein is missing from the names because he is still unchecked. The ten tasks split into
    // six for the three people listed and four that stay with the user.
    EXPECT_EQ(wizard->ConfirmationText()->toPlainText(),
              QStringLiteral("Wählen Sie nun \"Exportieren!\", um 10 Aufgaben in Ihrem MS Outlook zu erstellen.\n\n\n"
                             "Die Aufgaben werden dabei den folgenden Personen / Organisationseinheiten zugewiesen:\n\n"
                             "● Anna Berg (AB)\n● Clara Dorn (CD)\n● Uwe Selbst (US)\n\n"
                             "4 Aufgaben davon verbleiben direkt bei Ihnen."));
}

// The sole owner, XY, is unknown, so the person list has nobody to check and is disabled. With the
// rest switched off as well, no task is left.
TEST_F(ExportWizardTest, NothingToExportIsSaidAndTheExportCannotStart)
{
    Entry(ikTask, QStringLiteral("Gerüst bestellen"), QStringLiteral("XY"));
    auto wizard = Wizard();
    EXPECT_FALSE(wizard->Persons()->isEnabled());
    wizard->AssignRestToMe()->setChecked(false);
    wizard->GoNext();
    EXPECT_EQ(wizard->TaskGrid()->RowCount(), 0);
    wizard->GoNext();
    EXPECT_EQ(wizard->ConfirmationText()->toPlainText(),
              QStringLiteral("Bei der aktuellen Zuordnung können keine Aufgaben exportiert werden.\n\n"
                             "Prüfen Sie die Verantwortungen und ordnen Sie die Aufgaben ggf. entsprechend zu."));
    EXPECT_FALSE(wizard->btnNext()->isEnabled());
    // GoNext is called directly and so gets past the disabled button. The method itself has to
    // refuse the step, and it has to do so before asking, as the empty message list shows.
    wizard->GoNext();
    EXPECT_EQ(wizard->Page(), TWizard::pgConfirmation);
    EXPECT_TRUE(Messages.isEmpty());
}

// Follows a complete export: the questions and summary texts, one task in full detail, the tasks
// that are saved without being sent, and a second run that must add nothing.
TEST_F(ExportWizardTest, TheExportCreatesEveryTaskSavedOrSentToItsOwners)
{
    TenTasks();
    auto wizard = Wizard();
    Export(*wizard);
    ASSERT_EQ(wizard->Page(), TWizard::pgSummary);
    EXPECT_EQ(Messages, QStringList({"Möchten Sie die Aufgaben jetzt wirklich in MS Outlook erstellen?"}));
    EXPECT_EQ(wizard->ExportedTaskCount(), 10);
    EXPECT_EQ(wizard->SummaryText()->toPlainText(),
              QStringLiteral("Es wurden insgesamt 10 Aufgaben in MS Outlook erstellt.\n\n\n"));

    // Kept in a local variable because the pointers from TaskNamed below lead into this list.
    const QList<TOutlookTaskRecord> tasks = Store->Tasks();
    ASSERT_EQ(tasks.size(), 10);
    const TOutlookTaskRecord *statik = TaskNamed(tasks, QStringLiteral("Statik prüfen lassen"));
    ASSERT_NE(statik, nullptr);
    // Item 3 is the second task, as two headlines, the area and its topic, come before the first
    // one. The stored GUID is what later exports compare with.
    EXPECT_EQ(statik->UserProperties.value(OutlookAutomation::ItemGuidPropertyName()),
              Document.Items()->Items(3)->GUID());
    // A topic's commas would part categories.
    EXPECT_EQ(statik->Categories, QStringLiteral("Bau  Planung [Kestrane Viduzav]"));
    // "KW 12" is a calendar week and becomes its Monday, 17 March 2031.
    EXPECT_EQ(DateTimeToQDate(statik->DueDate), QDate(2031, 3, 17));
    EXPECT_TRUE(statik->Sent);
    EXPECT_TRUE(statik->Assigned);
    // Both owners have an address, so the one task goes out to both of them and is not created
    // once per person.
    EXPECT_EQ(statik->Recipients, QStringList({"anna@example.org", "karl@example.org"}));
    // Just the start, the end and the advertising sentence are compared, which leaves the text in
    // between open. The numbers 1, 1.1 and 1.1.2 are those of the area, the topic and the task.
    EXPECT_TRUE(statik->Body.startsWith(QStringLiteral("BEREICH 1:\nRohbau\n\nTHEMA 1.1:\nKeller\n\n"
                                                       "AUFGABE 1.1.2:\nStatik prüfen lassen\n\n"
                                                       "WER:\nAB, KS\n\nWANN:\nKW 12\n\n"
                                                       "PROTOKOLL:\nBau, Planung\n")))
        << statik->Body.toStdString();
    EXPECT_TRUE(statik->Body.endsWith(QStringLiteral(" !")));
    EXPECT_TRUE(statik->Body.contains(
        QStringLiteral("\n\nNutzen Sie schon Kestrane Viduzav um Ihre Besprechungen einfach zu dokumentieren? "
                       "Weitere Informationen und kostenloser Download unter ")));

    // Only the user, a person without an address, an unknown one or nobody:
    // saved, sent to no one.
    for (const char *subject : {"Dachdecker anfragen", "Ziegel bemustern", "Gerüst bestellen", "Protokoll verteilen"}) {
        SCOPED_TRACE(subject);
        const TOutlookTaskRecord *task = TaskNamed(tasks, QString::fromUtf8(subject));
        ASSERT_NE(task, nullptr);
        EXPECT_FALSE(task->Sent);
        EXPECT_FALSE(task->Assigned);
        EXPECT_TRUE(task->Recipients.isEmpty());
    }
    // The owners are "AB, CD", and Clara Dorn has no address. One owner with an address is enough
    // for sending; the other is left out of the recipients.
    EXPECT_EQ(TaskNamed(tasks, QStringLiteral("Baustrom beantragen"))->Recipients, QStringList({"anna@example.org"}));
    // A due text that is no date, here "irgendwann", is stored as 0.
    EXPECT_EQ(TaskNamed(tasks, QStringLiteral("Gerüst bestellen"))->DueDate, 0);

    // The same document again: every task is there already.
    auto again = Wizard();
    Export(*again);
    EXPECT_EQ(again->ExportedTaskCount(), 0);
    EXPECT_EQ(again->SummaryText()->toPlainText(),
              QStringLiteral("Es wurden insgesamt 0 Aufgaben in MS Outlook erstellt.\n\n\n"
                             "10 Aufgaben waren bereits in MS Outlook vorhanden und wurden daher ignoriert.\n\n\n"));
    // The store is counted as well, because the summary alone would not show a duplicate that was
    // created and yet reported as ignored.
    EXPECT_EQ(Store->Tasks().size(), 10);
}

// The setting for the rest matters here: were it on, "Zweite" would be created for the user in
// place of the unchecked Clara Dorn.
TEST_F(ExportWizardTest, ATaskOfNobodyChosenIsNotCreatedWhenTheRestStaysWithNobody)
{
    Entry(ikTask, QStringLiteral("Erste"), QStringLiteral("AB"));
    Entry(ikTask, QStringLiteral("Zweite"), QStringLiteral("CD"));
    auto wizard = Wizard();
    // The list is sorted by name, so the index is checked against the name before the mark is
    // taken off.
    ASSERT_EQ(wizard->Persons()->item(1)->text(), QStringLiteral("Clara Dorn (CD)"));
    wizard->Persons()->item(1)->setCheckState(Qt::Unchecked);
    wizard->AssignRestToMe()->setChecked(false);
    Export(*wizard);
    ASSERT_EQ(wizard->Page(), TWizard::pgSummary);
    const QList<TOutlookTaskRecord> tasks = Store->Tasks();
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.first().Subject, QStringLiteral("Erste"));
}

// One export meets all three outcomes: "Erste" fails, "Zweite" is created and "Dritte" is skipped
// because it exists. That also brings out the singular wording of the summary.
TEST_F(ExportWizardTest, OneFailingTaskIsReportedAndTheOthersAreCreated)
{
    Entry(ikTask, QStringLiteral("Erste"), QStringLiteral("AB"));
    Entry(ikTask, QStringLiteral("Zweite"), QStringLiteral("CD"));
    Entry(ikTask, QStringLiteral("Dritte"), QStringLiteral("CD"));
    // Places a task beforehand that carries the GUID of the third entry. There are no headlines in
    // this document, so item 2 is "Dritte".
    Store->PutTask([&] {
        TOutlookTaskRecord task;
        task.UserProperties.insert(OutlookAutomation::ItemGuidPropertyName(), Document.Items()->Items(2)->GUID());
        task.Subject = QStringLiteral("Dritte");
        return task;
    }());
    // The fault hits "Erste", whose owner has an address. "Zweite" belongs to Clara Dorn, is saved
    // without being sent and so does not run into it.
    Store->InjectFault(TOutlookCall::Send, TOutlookFault::Raise, 1);
    auto wizard = Wizard();
    Export(*wizard);
    ASSERT_EQ(wizard->Page(), TWizard::pgSummary);
    EXPECT_EQ(wizard->ExportedTaskCount(), 1);
    const QString summary = wizard->SummaryText()->toPlainText();
    // Compared up to "Erste:" because the text of the error follows there.
    EXPECT_TRUE(summary.startsWith(
        QStringLiteral("Es wurde eine Aufgabe in MS Outlook erstellt.\n\n\n"
                       "Eine Aufgabe war bereits in MS Outlook vorhanden und wurde daher ignoriert.\n\n\n"
                       "Folgende Fehler traten beim Export auf:\n\nErste:")))
        << summary.toStdString();
    EXPECT_NE(TaskNamed(Store->Tasks(), QStringLiteral("Zweite")), nullptr);
}

TEST_F(ExportWizardTest, OutlookOutOfReachOrADeclinedQuestionKeepsTheConfirmationPage)
{
    Entry(ikTask, QStringLiteral("Erste"), QStringLiteral("AB"));
    auto wizard = Wizard();
    Export(*wizard, mrNo);
    EXPECT_EQ(wizard->Page(), TWizard::pgConfirmation);
    // No call to open Outlook may have happened: the question comes first, and a refusal ends the
    // step before Outlook is touched.
    EXPECT_EQ(Store->CallCount(TOutlookCall::Open), 0);

    Store->InjectFault(TOutlookCall::Open, TOutlookFault::Raise);
    Messages.clear();
    Answers = {mrYes};
    // A single step is enough, as the wizard still stands on the confirmation page. Calling Export
    // here would take two further steps first.
    wizard->GoNext();
    EXPECT_EQ(wizard->Page(), TWizard::pgConfirmation);
    EXPECT_EQ(Messages,
              QStringList({"Möchten Sie die Aufgaben jetzt wirklich in MS Outlook erstellen?",
                           "MS Outlook konnte auf diesem Rechner nicht gestartet werden."}));
    // The question was put as a message too, so it is the last entry that has to be the error.
    EXPECT_EQ(MessageTypes.last(), mtError);
    EXPECT_TRUE(Store->Tasks().isEmpty());
    EXPECT_EQ(wizard->ExportedTaskCount(), 0);
}

// An edit made in one row must reach the other rows that name the same initials: row 0 is "XY",
// row 1 "XY, AB", and just row 0 is edited.
TEST_F(ExportWizardTest, AnEditedOwnerRowNamesTheUnknownPersonEverywhere)
{
    Entry(ikTask, QStringLiteral("Erste"), QStringLiteral("XY"));
    Entry(ikTask, QStringLiteral("Zweite"), QStringLiteral("XY, AB"));
    auto wizard = Wizard();
    EXPECT_EQ(PersonList(*wizard), QStringList({"Anna Berg (AB) [x]"}));
    // Unchecked on purpose, so that the rebuilt list can show that it keeps an earlier choice.
    wizard->Persons()->item(0)->setCheckState(Qt::Unchecked);
    TContactRecommendations edited;
    // Works on a copy, so the wizard's row stays as it is until ApplyOwnerEdit takes the changes
    // over.
    edited.Assign(Row(*wizard, 0));
    // As the editor hands it back: the contact carries the initials.
    edited.GetItem(0)->MinutesContact()->SetKuerzel(QStringLiteral("XY"));
    edited.GetItem(0)->MinutesContact()->SetFullName(QStringLiteral("Xaver Yilmaz"));
    edited.GetItem(0)->MinutesContact()->SetEMail(QStringLiteral("xaver@example.org"));
    // The editor is not involved here, so the person has to be marked as known by hand; a contact
    // with data alone would not show that state.
    edited.GetItem(0)->SetValid(true);
    wizard->ApplyOwnerEdit(0, edited);
    EXPECT_EQ(Persons(Row(*wizard, 0)), QStringList({"Xaver Yilmaz (XY)"}));
    // Row 1 was not edited itself. Its unknown person is replaced by matching the initials, and
    // Anna Berg stays in it.
    EXPECT_EQ(Persons(Row(*wizard, 1)), QStringList({"Anna Berg (AB)", "Xaver Yilmaz (XY)"}));
    // The edited row's persons are checked, the others keep their checks.
    EXPECT_EQ(PersonList(*wizard), QStringList({"Anna Berg (AB)", "Xaver Yilmaz (XY) [x]"}));
}

// The editor works on rows of its own and writes to the list it was given when StoreValues is
// called, so closing it without that leaves the list as it was.
TEST_F(ExportWizardTest, TheOwnerEditorChangesThePersonsOnlyOnOK)
{
    TContactRecommendations recommendations;
    recommendations.SetContactText(QStringLiteral("XY, AB"));
    auto unknown = std::make_unique<TContactInfoItem>();
    unknown->SetKuerzel(QStringLiteral("XY"));
    // The text names two owners, but just one person is added. The editor's rows come from the
    // persons, and the text serves as its description.
    recommendations.Add(std::move(unknown));

    TFormMinutesTaskManagementOwnerEdit editor(nullptr, &recommendations);
    EXPECT_EQ(editor.Description()->text(), QStringLiteral("XY, AB"));
    ASSERT_EQ(editor.Grid()->RowCount(), 1);
    // An empty contact shows the detected initials.
    EXPECT_EQ(editor.CellText(0, TFormMinutesTaskManagementOwnerEdit::colKuerzel), QStringLiteral("XY"));
    editor.Grid()->SelectCell(0, TFormMinutesTaskManagementOwnerEdit::colName);
    editor.Grid()->ShowEditor();
    editor.Grid()->InplaceEditor()->SetText(QStringLiteral("Xaver Yilmaz"));
    // Typing alone changes nothing in the person; StoreEditor commits the cell, and a name makes
    // the person valid.
    editor.Grid()->StoreEditor();
    EXPECT_TRUE(editor.Person(0)->Valid());

    editor.AddPerson();
    ASSERT_EQ(editor.Grid()->RowCount(), 2);
    EXPECT_EQ(editor.Grid()->Col(), TFormMinutesTaskManagementOwnerEdit::colKuerzel);
    // AddPerson has already put the cursor on the initials of the new row and opened the cell, so
    // no ShowEditor is needed here.
    editor.Grid()->InplaceEditor()->SetText(QStringLiteral("ZZ"));
    editor.Grid()->StoreEditor();
    // Initials alone make nobody known.
    EXPECT_FALSE(editor.Person(1)->Valid());
    EXPECT_EQ(recommendations.Count(), 1); // nothing changes before OK

    editor.StoreValues();
    ASSERT_EQ(recommendations.Count(), 2);
    EXPECT_EQ(recommendations.GetItem(0)->DisplayName(), QStringLiteral("Xaver Yilmaz (XY)"));
    EXPECT_EQ(recommendations.GetItem(1)->Kuerzel(), QStringLiteral("ZZ"));
    EXPECT_EQ(recommendations.GetItem(1)->DisplayName(), QStringLiteral("ZZ UNBEKANNT"));

    // Removing the last row leaves an empty person to type into.
    editor.RemovePersons();
    // Two rows, two calls: the first leaves one row, the second removes that one and gets an empty
    // row in its place, so the count stays at 1.
    editor.RemovePersons();
    ASSERT_EQ(editor.Grid()->RowCount(), 1);
    EXPECT_TRUE(editor.CellText(0, TFormMinutesTaskManagementOwnerEdit::colKuerzel).isEmpty());
}

TEST_F(ExportWizardTest, TheLogModeWritesTheExportLogForTheUserAlone)
{
    Entry(ikTask, QStringLiteral("Erste"), QStringLiteral("AB"));
    auto wizard = Wizard();
    // A plain click must not switch the mode on; it takes the Shift key, as the next click shows.
    QTest::mouseClick(wizard->InfoPicture(), Qt::LeftButton);
    EXPECT_FALSE(wizard->LogMode());
    QTest::mouseClick(wizard->InfoPicture(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(wizard->LogMode());
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("LOG-MODUS IST AKTIVIERT"));
    // The mode has to be on before this point, because the log is written during the export.
    Export(*wizard);
    ASSERT_EQ(wizard->Page(), TWizard::pgSummary);
    EXPECT_TRUE(wizard->btnLog()->isEnabled());
    wizard->btnLog()->click();
    const QString fileName = TLoggingMemory::LogFileName();
    EXPECT_TRUE(fileName.startsWith(FSandbox.Path(QStringLiteral("temp"))));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // Masks out the owner's bits and expects none of the read and write bits for group and others,
    // since the log holds names and addresses from the tasks.
    EXPECT_EQ(file.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    for (const char *line : {"Application = Kestrane Viduzav", "Version = 6.0.0", "Export.Tasks->Count = 1",
                             "Recipient->Add=anna@example.org", "Export.Tasks->HasRecipient",
                             "Export.Tasks->SUMMARY = Es wurde eine Aufgabe"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    // The button hands the file to the shell, which the fixture records without opening anything.
    // The count is checked first so that first() has an entry.
    ASSERT_EQ(Shell.Opened.size(), 1);
    EXPECT_EQ(Shell.Opened.first().toLocalFile(), fileName);
}

// The road the export page takes: the wizard on a copy of the window's
// document, then the window synchronises and the exported tasks show their
// badges.
TEST_F(ExportWizardTest, ExportedTasksGetTheirBadgesWithTheNextSynchronisation)
{
    auto window = std::make_unique<TFormMain>();
    Entry(ikHeadline1, QStringLiteral("Planung"));
    Entry(ikTask, QStringLiteral("Angebot schreiben"), QStringLiteral("AB"), QStringLiteral("morgen"));
    Entry(ikTask, QStringLiteral("Gerüst bestellen"), QStringLiteral("XY"));
    window->RestoreMinutesData(&Document);
    window->show();
    TMinutesData copy;
    // A second document filled from the window. The GUIDs must survive both the way into the
    // window and the way out of it, or the exported task could not be matched below.
    window->StoreMinutesData(&copy);
    {
        // The block ends the wizard's life before the synchronisation starts, and before its
        // parent window is destroyed.
        TWizard wizard(window.get(), &copy, QStringLiteral("Sitzung.mnkt"));
        wizard.PrepareOwners();
        // Leaves the task of the unknown XY with nobody, so it is not exported and serves as the
        // row without a badge.
        wizard.AssignRestToMe()->setChecked(false);
        Export(wizard);
        ASSERT_EQ(wizard.ExportedTaskCount(), 1);
    }
    window->Action(QStringLiteral("actTasksSynchronize"))->trigger();
    // The synchronisation runs in a thread and needs the event loop of this one, so waiting means
    // processing events. The pointer is tested in each round because it may become null meanwhile.
    while (window->TaskTrackingThread() && !window->TaskTrackingThread()->Finished())
        QCoreApplication::processEvents();
    // One more round for what the thread posted just before it finished.
    QCoreApplication::processEvents();
    ASSERT_EQ(window->TaskTrackingList()->Count(), 1);
    // Item 0 is the headline, so item 1 is the exported task. The tracked entry carries the GUID
    // of the original document, not a new one.
    EXPECT_EQ(window->TaskTrackingList()->Items(0)->GUID(), Document.Items()->Items(1)->GUID());
    window->Grid()->RowHeights(1); // measuring places the badges
    auto *badge = window->Grid()->RowBadges(1)->FindByClass<TTaskBadge>();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->Visible());
    EXPECT_EQ(badge->Text(), QStringLiteral("OFFEN"));
    window->Grid()->RowHeights(2);
    auto *none = window->Grid()->RowBadges(2)->FindByClass<TTaskBadge>();
    // A row without an exported task may have no badge at all or a hidden one; both count as none.
    EXPECT_TRUE(!none || !none->Visible());
    // Clears the modified mark before the window is destroyed at the end of the test.
    window->SetIsDirty(false);
}
