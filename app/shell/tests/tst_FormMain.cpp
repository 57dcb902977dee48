/*
 * Runs the program's main window inside the test process and checks it from outside, through its
 * actions, grid editor, undo list and files. A test usually sets the command line, builds a
 * TFormMain, which reads it while being constructed, then edits, saves, closes or crashes the
 * window and compares the result with a document read back from disk. Questions and errors don't
 * block: the fixture collects their texts in Messages and takes replies from Answers, so both
 * carry over from step to step within a test. FormMainUndoTest keeps one window open for tests of
 * undo and redo, where a step stands for the whole document plus mode, cell, caret and selection.
 */
#include "GridFixture.h"
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.Splash.Form.h"
#include "Kestrane.Viduzav.Application.h"
#include "crash/CrashReporter.h"
#include "log/LogSessions.h"
#include "rtl/Classes.h"
#include "rtl/Threads.h"
#include "testing/LimitedRoom.h"
#include "ui/ActionList.h"
#include "ui/BackstageView.h"
#include "ui/ControlHelp.h"
#include "ui/HeaderControl.h"
#include "ui/Ribbon.h"
#include "ui/RibbonGroup.h"
#include "ui/UISuiteStrings.h"
#include "ui/ZoomTrackBar.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adds a scripted save dialog and a document writer to the shell fixture. Tests steer the dialog
// through SaveAsName, which starts empty, so an unexpected save under a new name is cancelled and
// writes nothing.
class FormMainTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The hook reads SaveAsName at the time of the call, so a test can cancel one save and
        // name a file for the next without installing the hook again.
        SetFileSelectDlgHook([this](const QString &, QString &fileName) {
            if (SaveAsName.isEmpty())
                return int(mrCancel);
            fileName = SaveAsName;
            return int(mrOK);
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to go before the fixture does; a later dialog
        // would otherwise call into a destroyed object.
        SetFileSelectDlgHook(nullptr);
        ShellFixture::TearDown();
    }

    // Saves through TMinutesData, the class the tests also read results with, and returns the full
    // path for use as a command line argument. The entries keep the order of the texts, so row n
    // of a window that opened the file shows texts[n].
    QString WriteDocument(const QString &name, const QStringList &texts)
    {
        TMinutesData document;
        document.SetTopic(QStringLiteral("Planung"));
        for (const QString &text : texts) {
            TMinutesItem *item = document.Items()->Add();
            item->SetKind(QString(ikFinding));
            item->SetText(text);
        }
        const QString fileName = Path(name);
        document.SaveToFile(fileName);
        return fileName;
    }

    // A file that can't be opened gives an empty array, the same as an empty file. Comparisons
    // with it therefore mean something only when the expected bytes are known not to be empty.
    static QByteArray Bytes(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString SaveAsName; // the save dialog's answer; empty cancels
};

// Keeps handing calls to the main thread, as the task synchronisation does.
class SynchronisingWorker : public TThread
{
public:
    // Borrows the window without owning it; the window has to outlive the worker, as Execute uses
    // the pointer until the loop has ended.
    explicit SynchronisingWorker(TFormMain *window) : FWindow(window) {}
    ~SynchronisingWorker() override
    {
        // Flag first, then wait: without the flag the loop would run on and the wait would not
        // end. Both happen in this destructor and not later, because Execute still uses Calls and
        // FWindow, which are gone once this class's part has been destroyed.
        Terminate();
        WaitFor();
    }
    // Atomic because the worker counts up while the main thread polls it.
    std::atomic<int> Calls {0};

protected:
    void Execute() override
    {
        // The flag is looked at between two calls, so after Terminate a call already handed over
        // still has to return before the thread can end.
        while (!Terminated()) {
            Synchronize([this] { FWindow->ShowNotification(QStringLiteral("synchronisiere")); });
            ++Calls;
        }
    }

private:
    TFormMain *FWindow;
};

} // namespace

// The ordinary start through CreateMainWindow, which sets the globals FormMain and FormSplashEx,
// as opposed to the tests that build a TFormMain directly.
TEST_F(FormMainTest, StartsWithTheDocumentOfTheCommandLine)
{
    const QString fileName = WriteDocument(QStringLiteral("Sitzung.mnkt"), {QStringLiteral("a"), QStringLiteral("b")});
    // The first element stands for the program itself, as in argv; the document is the one after
    // it.
    CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav"), fileName});
    TFormMain *window = CreateMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FormMain, window);
    ASSERT_NE(FormSplashEx, nullptr);
    EXPECT_FALSE(FormSplashEx->isVisible());
    EXPECT_EQ(window->Filename(), fileName);
    ASSERT_EQ(window->Grid()->RowCount(), 2);
    EXPECT_EQ(window->GridBinding()->Item(1)->Text(), QStringLiteral("b"));
    // The freshly loaded state is itself a recorded step, the one that the first undo goes back
    // to. One step therefore means unchanged, which fits the clean dirty flag below.
    EXPECT_EQ(window->UndoList()->UndoCount(), 1);
    EXPECT_FALSE(window->GetIsDirty());
    EXPECT_FALSE(window->IsStarting());
    EXPECT_EQ(window->Ribbon()->DocumentName(), fileName);
    EXPECT_TRUE(
        window->windowTitle().endsWith(QStringLiteral("Kestrane Viduzav - Besprechungen einfach dokumentieren")));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    // Frees both windows here so that the two globals can be checked: they must be null
    // afterwards, not left pointing at destroyed windows.
    FreeWindows();
    EXPECT_EQ(FormMain, nullptr);
    EXPECT_EQ(FormSplashEx, nullptr);
}

// A switch picks the mode, and just an argument that is no switch counts as the document. The
// third case has both, so the file must be opened although it isn't the first argument.
TEST_F(FormMainTest, SwitchesAreNeverOpenedAsDocuments)
{
    const QString fileName = WriteDocument(QStringLiteral("Audit.mnkt"), {QStringLiteral("x")});
    struct Case
    {
        QStringList Args;
        // True when the viewer tab is expected; the main and the task tabs are then expected to be
        // gone, and the other way round.
        bool Viewer;
        QString Opened;
    };
    // clang-format off
    const Case cases[] = {
        {{QStringLiteral("-READER")}, true, QString()},
        {{QStringLiteral("-EDITOR")}, false, QString()},
        {{QStringLiteral("-READER"), fileName}, true, fileName},
    };
    // clang-format on
    for (const Case &c : cases) {
        CommandLine::SetArguments(QStringList {QStringLiteral("Kestrane.Viduzav")} + c.Args);
        // Messages belongs to the fixture and lasts over the loop; without this a message of one
        // case would be blamed on the next.
        Messages.clear();
        // Built inside the loop so that the window reads the command line just set and is
        // destroyed before the next case begins.
        TFormMain window;
        const std::string label = c.Args.join(u' ').toStdString();
        EXPECT_TRUE(Messages.isEmpty()) << label << ": " << Messages.join(u'\n').toStdString();
        EXPECT_EQ(window.Filename(), c.Opened) << label;
        EXPECT_EQ(window.Ribbon()->IsTabVisible(window.dxTabViewer), c.Viewer) << label;
        EXPECT_EQ(window.Ribbon()->IsTabVisible(window.dxTabMain), !c.Viewer) << label;
        EXPECT_EQ(window.Ribbon()->IsTabVisible(window.dxTabAufgaben), !c.Viewer) << label;
        EXPECT_EQ(window.UndoList()->UndoCount(), 1) << label;
        if (c.Opened.isEmpty()) {
            // A new document: one empty entry and the placeholder participant.
            ASSERT_EQ(window.Grid()->RowCount(), 1) << label;
            EXPECT_TRUE(window.GridBinding()->Item(0)->IsEmpty()) << label;
            EXPECT_EQ(window.DocumentMode(), 0);
            TMinutesData copy;
            // The participants are read from a copy filled by StoreMinutesData, the same way the
            // window hands out its whole state elsewhere in these tests.
            window.StoreMinutesData(&copy);
            ASSERT_EQ(copy.Contacts()->Count(), 1);
            EXPECT_EQ(copy.Contacts()->Items(0)->Kuerzel(), QStringLiteral("[SIE]"));
            EXPECT_EQ(copy.Contacts()->Items(0)->FullName(), QStringLiteral("[IHR NAME]"));
            EXPECT_EQ(copy.Contacts()->Items(0)->EMail(), QStringLiteral("[IHRE E-MAIL]"));
            EXPECT_EQ(copy.Contacts()->Items(0)->CompanyName(), QStringLiteral("[IHR UNTERNEHMEN]"));
        }
    }
}

// A failed load costs one message and no more: the window comes up with a new document of one
// entry.
TEST_F(FormMainTest, AnUnreadableDocumentArgumentIsReportedAndANewDocumentFollows)
{
    QFile bad(Path(QStringLiteral("kaputt.mnkt")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a minutes document at all");
    bad.close();
    CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav"), bad.fileName()});
    TFormMain window;
    ASSERT_EQ(Messages.size(), 1);
    // Compares the beginning alone. What follows is the reason given by the loader, whose wording
    // this test leaves open.
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Die Protokolldatei|") + bad.fileName() +
                                       QStringLiteral("|kann nicht geöffnet werden:||")))
        << Messages[0].toStdString();
    // The name of the broken file isn't kept, so the window doesn't count as showing that file and
    // falls back to the name for new documents.
    EXPECT_EQ(window.Filename(), QString());
    EXPECT_EQ(window.Grid()->RowCount(), 1);
    EXPECT_EQ(window.GetMinutesFilename(), QStringLiteral("Neues Protokoll.mnkt"));
}

// The template's entries are taken over but not its name. With no file name, a save goes through
// the save dialog, as the close test shows for a new document, and so doesn't land on the
// template.
TEST_F(FormMainTest, ATemplateArgumentStartsAnUnnamedDocument)
{
    const QString fileName = WriteDocument(QStringLiteral("Vorlage.mnktt"), {QStringLiteral("Tagesordnung")});
    CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav"), fileName});
    TFormMain window;
    EXPECT_EQ(window.Filename(), QString());
    ASSERT_EQ(window.Grid()->RowCount(), 1);
    EXPECT_EQ(window.GridBinding()->Item(0)->Text(), QStringLiteral("Tagesordnung"));
}

// Walks one window through each answer to the save question: Cancel, Yes with the save dialog
// cancelled, Yes with a name, and No. Messages isn't cleared in between, so the count of one holds
// for the first question alone.
TEST_F(FormMainTest, CloseQueryAsksWithItsTextAndKeepsTheWindowWhenSavingFails)
{
    TFormMain window;
    window.show();
    EXPECT_TRUE(window.close()); // nothing changed: no question
    EXPECT_TRUE(Messages.isEmpty());

    // close() merely hides this window, which lives on the stack, so it can be shown again and
    // used for the next round.
    window.show();
    window.SetIsDirty(true);
    Answers = {mrCancel};
    EXPECT_FALSE(window.close());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(
        Messages[0],
        QStringLiteral("Protokoll|Neues Protokoll.mnkt|wurde bearbeitet.||Möchten Sie die Änderungen speichern?"));
    EXPECT_EQ(MessageTypes[0], mtConfirmation);

    // Yes, then the save dialog is cancelled: the window stays, modified.
    Answers = {mrYes};
    // SaveAsName is still empty here, so the hook answers mrCancel and the save that Yes asked for
    // doesn't take place. Closing at this point would lose the changes.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.GetIsDirty());

    // Yes and a name: written, then closed.
    Answers = {mrYes};
    SaveAsName = Path(QStringLiteral("Neu.mnkt"));
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(QFile::exists(SaveAsName));
    EXPECT_FALSE(window.GetIsDirty());

    window.show();
    window.SetIsDirty(true);
    Answers = {mrNo};
    EXPECT_TRUE(window.close());
    // No closes the window without saving, and the flag stays set, since the changes were in fact
    // not written.
    EXPECT_TRUE(window.GetIsDirty());
}

// Every road by which the window's document is written or copied keeps the
// header data, the idea store and the participants, also after an earlier
// save or store into the window's own document.
TEST_F(FormMainTest, SavingAndSnapshotsKeepTheHeaderDataAndParticipants)
{
    // Gives each compared field a value of its own, so a field that is dropped or swapped shows
    // up. The times 0.375 and 0.5 are 3/8 and 1/2, which a double holds exactly; the plain
    // equality checks below rely on that.
    TMinutesData original;
    original.SetTopic(QStringLiteral("Planung"));
    original.SetOrt(QStringLiteral("Raum 4"));
    original.SetAppointmentDate(47000);
    original.SetAppointmentStartTime(0.375);
    original.SetAppointmentEndTime(0.5);
    original.SetDescription(QStringLiteral("Quartalsplanung"));
    original.SetSummary(QStringLiteral("Alles beschlossen"));
    original.SetIdeenspeicher(QStringLiteral("Später: Kantine"));
    TMinutesContact *contact = original.Contacts()->Add();
    contact->SetKuerzel(QStringLiteral("AB"));
    contact->SetFullName(QStringLiteral("Anna Berg"));
    original.Items()->Add()->SetText(QStringLiteral("alt"));
    const QString fileName = Path(QStringLiteral("Kopf.mnkt"));
    original.SaveToFile(fileName);

    // Inserts one character and selects nothing first, so the old text stays in the entry. That
    // makes the document modified and still lets the final check look for "alt".
    auto typeInto = [](TFormMain &window) { window.Grid()->InplaceEditor()->insertPlainText(QStringLiteral("x")); };
    // Marks the document modified and then opens and closes the backstage view once, for the cases
    // where something is stored or backed up after that round trip.
    auto closeBackstage = [](TFormMain &window) {
        window.SetIsDirty(true);
        window.GetBackstageView()->ShowView();
        window.GetBackstageView()->HideView();
    };
    auto stored = [](TFormMain &window, TMinutesData &result) { window.StoreMinutesData(&result); };
    // One road by which the document leaves the window. Run gets a freshly opened window and an
    // empty document, and has to fill the document with what came out at the end of that road.
    struct Case
    {
        const char *Name;
        std::function<void(TFormMain &, TMinutesData &)> Run;
    };
    // clang-format off
    const Case cases[] = {
        {"plain save",
         [&](TFormMain &w, TMinutesData &r) {
             // Typing first makes sure there is a change to write; reading the same file back then
             // shows what the save put there.
             typeInto(w);
             w.Action(QStringLiteral("actFileSave"))->trigger();
             r.LoadFromFile(fileName);
         }},
        {"save as",
         [&](TFormMain &w, TMinutesData &r) {
             SaveAsName = Path(QStringLiteral("Unter.mnkt"));
             w.Action(QStringLiteral("actFileSaveAs"))->trigger();
             r.LoadFromFile(SaveAsName);
         }},
        {"close with Yes",
         [&](TFormMain &w, TMinutesData &r) {
             typeInto(w);
             Answers = {mrYes};
             EXPECT_TRUE(w.close());
             r.LoadFromFile(fileName);
         }},
        {"backstage close, then store",
         [&](TFormMain &w, TMinutesData &r) {
             closeBackstage(w);
             stored(w, r);
         }},
        {"save, then undo and redo",
         [&](TFormMain &w, TMinutesData &r) {
             w.Action(QStringLiteral("actFileSave"))->trigger();
             typeInto(w);
             typeInto(w);
             // Two typed characters make two steps. Going back two and forward one leaves the
             // window on a state that came from a snapshot and not from the file, so the header
             // data must be part of the snapshot itself.
             w.UndoList()->DoUndo(2);
             w.UndoList()->DoRedo(1);
             stored(w, r);
         }},
        {"backstage close, then crash backup",
         [&](TFormMain &w, TMinutesData &r) {
             closeBackstage(w);
             w.MadExceptionHandlerException(QStringLiteral("boom"));
             // The backup of Kopf.mnkt goes beside it under the first free number, which is 1
             // because the loop removes that file before each case.
             r.LoadFromFile(Path(QStringLiteral("Kopf(1).mnkt")));
         }},
        {"stored into a second document, written and read",
         [&](TFormMain &w, TMinutesData &r) {
             TMinutesData copy;
             stored(w, copy);
             copy.SaveToFile(Path(QStringLiteral("Kopie.mnkt")));
             r.LoadFromFile(Path(QStringLiteral("Kopie.mnkt")));
         }},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Some cases save over this very file, so it is written anew each time; otherwise a case
        // would start with the text typed in an earlier one.
        original.SaveToFile(fileName);
        // A leftover would push the next backup to Kopf(2).mnkt, and the case would then read the
        // old Kopf(1).mnkt and judge the wrong file.
        QFile::remove(Path(QStringLiteral("Kopf(1).mnkt")));
        CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav"), fileName});
        TFormMain window;
        window.show();
        TMinutesData result;
        c.Run(window, result);
        EXPECT_EQ(result.Topic(), original.Topic()) << c.Name;
        EXPECT_EQ(result.Ort(), original.Ort()) << c.Name;
        EXPECT_EQ(result.AppointmentDate(), original.AppointmentDate()) << c.Name;
        EXPECT_EQ(result.AppointmentStartTime(), original.AppointmentStartTime()) << c.Name;
        EXPECT_EQ(result.AppointmentEndTime(), original.AppointmentEndTime()) << c.Name;
        EXPECT_EQ(result.Description(), original.Description()) << c.Name;
        EXPECT_EQ(result.Summary(), original.Summary()) << c.Name;
        EXPECT_EQ(result.Ideenspeicher(), original.Ideenspeicher()) << c.Name;
        QStringList participants;
        for (int i = 0; i < result.Contacts()->Count(); ++i)
            participants << result.Contacts()->Items(i)->DisplayName();
        // DisplayName puts the short form in brackets after the full name: "Anna Berg" and "AB"
        // give "Anna Berg (AB)". Comparing the whole list also catches a participant that was
        // doubled or a placeholder that slipped in.
        EXPECT_EQ(participants, QStringList {QStringLiteral("Anna Berg (AB)")}) << c.Name;
        // Looks for "alt" inside the text and not for equality, as several cases have typed an x
        // into the same entry. The count must still be one.
        EXPECT_TRUE(result.Items()->Count() == 1 && result.Items()->Items(0)->Text().contains(QStringLiteral("alt")))
            << c.Name;
    }
}

// A disk that takes no more bytes: the save says so, the document stays
// modified and the window does not close, and the old file stays whole.
TEST_F(FormMainTest, AFailedSaveIsReportedAndKeepsTheDocumentModified)
{
    const QString fileName = WriteDocument(QStringLiteral("Voll.mnkt"), {QStringLiteral("alt")});
    // Kept from before the failed saves, to compare byte for byte later; reading the document back
    // would not notice every difference.
    const QByteArray original = Bytes(fileName);
    CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav"), fileName});
    TFormMain window;
    window.show();
    TInplaceEdit *editor = window.Grid()->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    // Selecting everything makes "neu" replace "alt", so the saved text can be compared exactly at
    // the end.
    editor->selectAll();
    editor->insertPlainText(QStringLiteral("neu"));
    ASSERT_TRUE(window.GetIsDirty());
    const QString failure =
        QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: Die Datei ist zu groß.").arg(fileName);
    {
        // With a limit of 0 bytes no write to a file can succeed. The limit ends with this block,
        // which is why the last save below goes through.
        LimitedRoom::TProcessFileSizeLimit full(0);
        window.Action(QStringLiteral("actFileSave"))->trigger();
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].startsWith(failure)) << Messages[0].toStdString();
        EXPECT_TRUE(window.GetIsDirty());

        Answers = {mrYes}; // save the changes before closing
        EXPECT_FALSE(window.close());
        // Three messages by now: the failure of the first save, the question asked on closing, and
        // the failure of the save that Yes started. The last one is therefore at index 2.
        ASSERT_EQ(Messages.size(), 3);
        EXPECT_TRUE(Messages[2].startsWith(failure)) << Messages[2].toStdString();
        EXPECT_TRUE(window.GetIsDirty());
    }
    EXPECT_EQ(Bytes(fileName), original);

    // The same action without the limit. The count stays at three, so success is silent, and the
    // document must still hold the edit after two failed attempts.
    window.Action(QStringLiteral("actFileSave"))->trigger();
    EXPECT_EQ(Messages.size(), 3);
    EXPECT_FALSE(window.GetIsDirty());
    TMinutesData saved;
    saved.LoadFromFile(fileName);
    ASSERT_EQ(saved.Items()->Count(), 1);
    EXPECT_EQ(saved.Items()->Items(0)->Text(), QStringLiteral("neu"));
}

TEST_F(FormMainTest, TheWindowIsTheMainFormWithTheHelpKeywordIndex)
{
    // Held by pointer so that the window can be destroyed in the middle of the test, to see that
    // ControlHelp forgets it as its main form.
    auto window = std::make_unique<TFormMain>();
    EXPECT_EQ(ControlHelp::HelpKeyword(window.get()), QStringLiteral("index"));
    EXPECT_EQ(ControlHelp::MainForm(), window.get());
    window.reset();
    EXPECT_EQ(ControlHelp::MainForm(), nullptr);
}

// The window puts the ribbon's own texts into the table the ribbon reads.
TEST_F(FormMainTest, TheRibbonsOwnTextsAreInTheInterfaceLanguage)
{
    // The table is shared by the whole process and may have been filled by a window of an earlier
    // test. Emptying one entry first proves that this window's construction writes it.
    UISuiteStrings::SetText(QStringLiteral("dxSBAR_RIBBON_MINIMIZERIBBON"), QString());
    TFormMain window;
    EXPECT_EQ(UISuiteStrings::Text(QStringLiteral("dxSBAR_RIBBON_MINIMIZERIBBON")),
              QStringLiteral("Menüband zuklappen"));
    EXPECT_EQ(UISuiteStrings::Text(QStringLiteral("dxSBAR_RIBBONDISPLAYOPTIONS_SHOWTABSANDCOMMANDS_DESCRIPTION")),
              QStringLiteral("Zeigt die Registerkarten und Befehle des Menübands ständig an."));
    // Checks the far end as well: the ribbon's context menu must show the text from the table,
    // here on its first action.
    EXPECT_EQ(window.Ribbon()->CreateContextMenu()->actions().value(0)->text(), QStringLiteral("Menüband zuklappen"));
}

// Both values are written when the window is destroyed, hence the inner block; they are read from
// the settings afterwards, and then by a second window.
TEST_F(FormMainTest, DestructionWritesTheZoomLevelAndThePlacement)
{
    {
        TFormMain window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The far end of the track bar differs from where a new window starts, so the value found
        // later can't be a default.
        window.ZoomTrackBar()->SetPosition(window.ZoomTrackBar()->Max());
    }
    ResetSettingsStore();
    // The default of -1 would be returned if nothing had been written, so 4 can come just from a
    // stored value. It belongs to the highest position of the track bar.
    EXPECT_EQ(SettingsStore()->ReadInteger(Options::Section, Options::ViewsZoomLevel, -1), 4);
    // Every window's placement lives in the one section of placements.
    EXPECT_FALSE(SettingsStore()->ReadSection(QStringLiteral("FormData")).isEmpty());
    TFormMain again;
    EXPECT_EQ(again.ZoomTrackBar()->Position(), again.ZoomTrackBar()->Max());
}

TEST_F(FormMainTest, RibbonAndBackstageCarryTheirCaptionsAndLaterCommandsAreDisabled)
{
    TFormMain window;
    // Collects the captions in the order of the groups on the tab, so a group in the wrong place
    // fails as well as a wrong text.
    auto captions = [](TRibbonTab *tab) {
        QStringList result;
        for (TRibbonGroup *group : tab->Groups())
            result.append(group->Caption());
        return result;
    };
    EXPECT_EQ(window.dxTabMain->Caption(), QStringLiteral("START"));
    EXPECT_EQ(captions(window.dxTabMain).mid(0, 3),
              (QStringList {QStringLiteral("Zwischenablage"), QStringLiteral("Einträge"),
                            QStringLiteral("Art des Eintrages")}));
    // The tab has one group more than the three captions compared above; mid(0, 3) leaves the
    // fourth out.
    EXPECT_EQ(window.dxTabMain->Groups().size(), 4);
    EXPECT_EQ(captions(window.dxTabTools).mid(0, 4),
              (QStringList {QStringLiteral("Protokoll"), QStringLiteral("Einfügen"), QStringLiteral("Werkzeuge"),
                            QStringLiteral("Unterstützung")}));
    EXPECT_EQ(captions(window.dxTabAufgaben).value(0), QStringLiteral("Aufgaben"));
    EXPECT_EQ(window.Ribbon()->ApplicationButton()->text(), QStringLiteral("DATEI"));
    EXPECT_EQ(window.dxTabTools->KeyTip(), QStringLiteral("X"));

    QStringList sheets;
    for (TBackstageTabSheet *sheet : window.GetBackstageView()->Tabs())
        sheets.append(sheet->Caption());
    EXPECT_EQ(sheets.join(u','),
              QStringLiteral("Besprechung,Statistik,Neu,Öffnen,Speichern,Speichern unter,"
                             "Exportieren,Verteilen,Drucken,Support"));

    // The window is built with its commands' states settled: the first idle
    // update changes none of them (each change would make every control that
    // shows the command lay itself out again before the first paint).
    QStringList changed;
    for (QAction *action : window.Actions()->Actions())
        QObject::connect(action, &QAction::changed, &window,
                         [&changed, action] { changed.append(action->objectName()); });
    // Runs the idle update by hand, with the connections already made, so a command whose state
    // wasn't settled in the constructor is listed by its object name in the failure text.
    window.Actions()->UpdateActions();
    EXPECT_TRUE(changed.isEmpty()) << changed.join(u',').toStdString();
    EXPECT_TRUE(window.Action(QStringLiteral("actEditInsertLine"))->isEnabled());
    EXPECT_TRUE(window.Action(QStringLiteral("actExtraNummerierung"))->isEnabled());
    EXPECT_FALSE(window.Action(QStringLiteral("actExportAsExcel"))->isEnabled());
    EXPECT_FALSE(window.Action(QStringLiteral("actExportAsHTML"))->isEnabled());
    EXPECT_TRUE(window.Action(QStringLiteral("actTaskCreateOutlookTasks"))->isEnabled());
    EXPECT_TRUE(window.Action(QStringLiteral("actExportAsPDF"))->isEnabled());
    // The start state is the one step recorded so far and there is nothing before it to go back
    // to, so undo must be off.
    EXPECT_FALSE(window.Action(QStringLiteral("actUndo"))->isEnabled());
    EXPECT_TRUE(window.Action(QStringLiteral("actFileSave"))->isEnabled());
    EXPECT_EQ(window.Action(QStringLiteral("actFileSave"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_FALSE(window.Action(QStringLiteral("actAuditHauptabweichung"))->isVisible());

    // The application button opens the backstage view on the open sheet for
    // an untouched new document, on "Besprechung" once it changed.
    window.Ribbon()->ApplicationButton()->click();
    EXPECT_TRUE(window.GetBackstageView()->IsViewVisible());
    EXPECT_EQ(window.GetBackstageView()->ActiveTab(), window.bvtsOpen);
    window.GetBackstageView()->HideView();
    window.SetIsDirty(true);
    window.Ribbon()->ApplicationButton()->click();
    EXPECT_EQ(window.GetBackstageView()->ActiveTab(), window.bvtsInformation);
}

// The tools tab gets its buttons when it is first activated. What happened before that, a checked
// command or a loaded banner, must then appear on it as if it had been there from the start.
TEST_F(FormMainTest, ATabShownLaterHasItsCommandsStatesAndTheBanner)
{
    TFormMain window;
    // Recognises the banner by its size of 402 by 66 pixels and returns null when the tab has no
    // such label. A banner of another size needs a change here and in the narrow window test.
    auto bannerOf = [](TRibbonTab *tab) -> QLabel * {
        for (QLabel *label : tab->findChildren<QLabel *>())
            if (label->size() == QSize(402, 66))
                return label;
        return nullptr;
    };
    ASSERT_TRUE(window.BannerVisible()); // the program's own layout file is beside the tests
    QLabel *startBanner = bannerOf(window.dxTabMain);
    ASSERT_NE(startBanner, nullptr);
    // Proves the starting point: without buttons on the tab yet, those found after SetActiveTab
    // must have been made by it.
    EXPECT_TRUE(window.dxTabTools->findChildren<QToolButton *>().isEmpty());

    QAction *protection = window.Action(QStringLiteral("actFileProtection"));
    // Set while no button on the tools tab shows this command, so no change signal can reach one;
    // the new button has to take over the state when it is made.
    protection->setChecked(true);
    ASSERT_TRUE(window.Ribbon()->SetActiveTab(window.dxTabTools));
    QToolButton *shown = nullptr;
    QToolButton *meeting = nullptr;
    for (QToolButton *button : window.dxTabTools->findChildren<QToolButton *>()) {
        // Buttons are matched by their action and not by caption or position, so moving them about
        // on the tab doesn't break the test.
        if (button->defaultAction() == protection)
            shown = button;
        if (button->defaultAction() == window.Action(QStringLiteral("actMeetingInformation")))
            meeting = button;
    }
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(meeting, nullptr);
    EXPECT_TRUE(shown->isChecked());
    EXPECT_TRUE(shown->isEnabled());
    EXPECT_TRUE(meeting->isEnabled());
    QLabel *toolsBanner = bannerOf(window.dxTabTools);
    ASSERT_NE(toolsBanner, nullptr);
    // Asks isHidden and not isVisible because this window is never shown: isVisible would be false
    // for each child, while isHidden tells whether the group itself is kept hidden.
    EXPECT_FALSE(toolsBanner->parentWidget()->isHidden());
    // Compared as images, pixel by pixel, so both tabs must carry the same picture and not just
    // one of the same size.
    EXPECT_EQ(toolsBanner->pixmap().toImage(), startBanner->pixmap().toImage());
    EXPECT_FALSE(toolsBanner->pixmap().isNull());
}

TEST_F(FormMainTest, InANarrowWindowTheBannerLeavesBeforeTheRibbonScrolls)
{
    TFormMain window;
    // Takes away a maximised or full screen state, under which the widths set below might not take
    // effect.
    window.setWindowState(Qt::WindowNoState);
    QLabel *banner = nullptr;
    for (QLabel *label : window.dxTabMain->findChildren<QLabel *>())
        if (label->size() == QSize(402, 66))
            banner = label;
    ASSERT_NE(banner, nullptr);
    auto *scroller = window.Ribbon()->findChild<QScrollArea *>(QStringLiteral("RibbonScroller"));
    ASSERT_NE(scroller, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // 1600 has room for the ribbon with its banner, 1000 for the ribbon without it. Going from
    // wide to narrow in one window shows that the banner gives way on a resize.
    for (const int width : {1600, 1000}) {
        window.resize(width, 600);
        // The new size reaches the layout through events, so the widths read before this would
        // still be the old ones.
        QCoreApplication::processEvents();
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible()) << width;
        // Whole or not at all, never cut.
        QWidget *group = banner->parentWidget();
        // The group may be 0 wide or at least the banner's 402 pixels. A width of 200, say, would
        // show half a picture and fail.
        EXPECT_TRUE(group->width() == 0 || group->width() >= banner->width()) << width;
        EXPECT_EQ(group->width() > 0, width == 1600) << width;
    }
    // Still true at a width of 1000: BannerVisible tells that there is a banner to show, not that
    // it has room at the moment.
    EXPECT_TRUE(window.BannerVisible());
}

TEST_F(FormMainTest, ADamagedLayoutFileHidesTheBannerAndTheProgramGoesOn)
{
    QDir().mkpath(Path(QStringLiteral("company/_settings")));
    QFile layout(Path(QStringLiteral("company/_settings/customer.banner.dcp")));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write(QByteArray(64, '\x7f'));
    layout.close();
    // The path has to be in the settings before the window is built, because the banner is loaded
    // during construction.
    SettingsStore()->WriteString(Options::Section, Options::EnterprisePath, Path(QStringLiteral("company")));
    // Switched on before the window for the same reason: the line looked for below is logged while
    // it is being built. The failure goes to the log and not into a message the user must answer.
    LogSessions::SetMemoryCapture(true);
    TFormMain window;
    EXPECT_FALSE(window.BannerVisible());
    // Also on a tab built after the start.
    for (TRibbonGroup *group : window.dxTabTools->Groups()) {
        // The banner's group is the one without a caption, and it must be hidden as a whole so
        // that no empty frame is left on the tab.
        if (group->Caption().isEmpty()) {
            EXPECT_TRUE(group->isHidden());
        }
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    EXPECT_TRUE(LogSessions::CapturedLines().join(u'\n').contains(QStringLiteral("Could not load settings from|")));
    // The capture is not bound to this window, so it is switched off again for the tests that
    // follow.
    LogSessions::SetMemoryCapture(false);
}

// Stopping is hard here because each side can wait for the other: the main thread waits for the
// worker to end while the worker waits in Synchronize for the main thread. A fault would show as a
// hang and not as a failed check.
TEST_F(FormMainTest, StopWorkerThreadsEndsAWorkerThatKeepsSynchronising)
{
    auto window = std::make_unique<TFormMain>();
    auto worker = std::make_unique<SynchronisingWorker>(window.get());
    // Ownership moves into the window below, so this plain pointer is kept for reading the
    // counter. It may be used up to StopWorkerThreads and no further.
    SynchronisingWorker *running = worker.get();
    worker->Start();
    window->SetAfterLoadingThread(std::move(worker));
    // Five finished calls show that the worker is well inside its loop. Events have to be
    // processed meanwhile, since the calls run on this thread and the counter would otherwise
    // stand still.
    while (running->Calls < 5)
        QCoreApplication::processEvents();
    window->StopWorkerThreads();
    EXPECT_EQ(window->AfterLoadingThread(), nullptr);

    // Destroying the window stops a worker as well.
    auto second = std::make_unique<SynchronisingWorker>(window.get());
    second->Start();
    window->SetTaskTrackingThread(std::move(second));
    window.reset();
    // Reaching this line is the result: the window's destructor came back although its worker was
    // still busy synchronising.
    SUCCEED();
}

TEST_F(FormMainTest, CrashBackupBesideTheSavedDocumentWithItsHistory)
{
    const QString fileName = WriteDocument(QStringLiteral("D.mnkt"), {QStringLiteral("alt")});
    const QByteArray original = Bytes(fileName);
    CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav"), fileName});
    TFormMain window;

    // The handler is called directly with the text of the error, without a real exception, so the
    // test goes on in the same process.
    window.MadExceptionHandlerException(QStringLiteral("boom"));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("D(1).mnkt")))); // nothing changed, nothing written
    EXPECT_TRUE(Messages.isEmpty());

    // Typed over in the editor, which writes the text back into the entry.
    TInplaceEdit *editor = window.Grid()->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(window.Grid()->InplaceCol(), 2);
    editor->selectAll();
    editor->insertPlainText(QStringLiteral("neu"));
    EXPECT_TRUE(window.GetIsDirty());
    // A history left over from an earlier crash takes its number with it.
    QFile stale(Path(QStringLiteral("D(1).mnkt_history")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    window.MadExceptionHandlerException(QStringLiteral("boom"));

    const QString backup = Path(QStringLiteral("D(2).mnkt"));
    ASSERT_TRUE(QFile::exists(backup));
    EXPECT_GT(QFileInfo(Path(QStringLiteral("D(2).mnkt_history"))).size(), 0);
    // The crash backup must not touch the user's own file; the edit is found in the copy alone.
    EXPECT_EQ(Bytes(fileName), original);
    TMinutesData saved;
    saved.LoadFromFile(backup);
    ASSERT_EQ(saved.Items()->Count(), 1);
    EXPECT_EQ(saved.Items()->Items(0)->Text(), QStringLiteral("neu"));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0],
              QStringLiteral("Es ist ein unerwarteter Fehler \"boom\" aufgetreten.||Es wurde versucht, den "
                             "aktuellen Bearbeitungsstand des Protokolls als Sicherungskopie zu speichern "
                             "unter|") +
                  backup + u'.');
}

// The history holds a copy of the document for every step, so a limit that
// the backup fits under stops the history half way: no cut history is left.
TEST_F(FormMainTest, CrashBackupHistoryIsWrittenWholeOrNotAtAll)
{
    const QString fileName = WriteDocument(QStringLiteral("D.mnkt"), {QStringLiteral("alt")});
    CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav"), fileName});
    TFormMain window;
    TInplaceEdit *editor = window.Grid()->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insertPlainText(QStringLiteral("neu"));
    {
        // "alt" and "neu" are equally long, so the backup is about as big as the original and fits
        // with 64 bytes to spare. The history holds the start state and the edited one, about
        // twice that size, and hits the limit while being written.
        LimitedRoom::TProcessFileSizeLimit limit(Bytes(fileName).size() + 64);
        window.MadExceptionHandlerException(QStringLiteral("boom"));
    }
    TMinutesData saved;
    saved.LoadFromFile(Path(QStringLiteral("D(1).mnkt")));
    EXPECT_EQ(saved.Items()->Items(0)->Text(), QStringLiteral("neu"));
    // Lists everything that begins with D(1), so a history cut short or a working file with that
    // beginning would show up beside the backup.
    EXPECT_EQ(QDir(Path(QString())).entryList({QStringLiteral("D(1)*")}, QDir::Files | QDir::Hidden),
              QStringList {QStringLiteral("D(1).mnkt")});
}

TEST_F(FormMainTest, CrashBackupOfANewDocumentGoesToTheDesktopUnderAFreeName)
{
    TFormMain window;
    // Set by hand in place of an edit, since for an unchanged document the handler writes nothing.
    window.SetIsDirty(true);
    window.MadExceptionHandlerException(QStringLiteral("x"));
    // The second call finds the first names taken and must move on to (1). It also shows that a
    // backup doesn't count as saving: were the document no longer modified, nothing would be
    // written here.
    window.MadExceptionHandlerException(QStringLiteral("x"));
    const QString desktop = Path(QStringLiteral("desktop/"));
    EXPECT_TRUE(QFile::exists(desktop + QStringLiteral("Viduzav-Backupdatei.mnkt")));
    EXPECT_TRUE(QFile::exists(desktop + QStringLiteral("Viduzav-Backupdatei.mnkt_history")));
    EXPECT_TRUE(QFile::exists(desktop + QStringLiteral("Viduzav-Backupdatei(1).mnkt")));
    EXPECT_TRUE(QFile::exists(desktop + QStringLiteral("Viduzav-Backupdatei(1).mnkt_history")));
}

// Covers the whole way from a thrown exception to the backup: GuardedCall catches it, the handler
// installed by InstallCrashBackup runs, and the error's text ends up in the message.
TEST_F(FormMainTest, AnExceptionReachingTheEventLoopSavesTheChangedDocument)
{
    TFormMain window;
    // CreateMainWindow isn't used here, so the global is pointed at the window by hand. It is
    // cleared again below, before the window on the stack is gone.
    FormMain = &window;
    InstallCrashBackup();
    window.SetIsDirty(true);
    EXPECT_FALSE(CrashReporter::GuardedCall([]() -> bool { throw Exception(QStringLiteral("Zugriffsverletzung")); }));
    // The handler is global, so it is taken out before the window it would save is destroyed;
    // exceptions in later tests must not reach it.
    CrashReporter::SetOnException(nullptr);
    FormMain = nullptr;
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("desktop/Viduzav-Backupdatei.mnkt"))));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(
        Messages[0].startsWith(QStringLiteral("Es ist ein unerwarteter Fehler \"Zugriffsverletzung\" aufgetreten.")));
}

// A pipe given as the document would hold the window for good; it is
// refused at once, as is a folder, and the new document stays.
TEST_F(FormMainTest, APipeOrAFolderNamedAsTheDocumentIsRefusedAtOnce)
{
    const QString fifo = Path(QStringLiteral("pipe.mnkt"));
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. The file must therefore be recognised before it is opened, or this test would
    // hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TFormMain window;
    for (const QString &name : {fifo, Path(QStringLiteral("desktop"))}) {
        // Cleared for each name so that one message per refusal can be counted, and found at index
        // 0.
        Messages.clear();
        EXPECT_FALSE(window.OpenDocument(name, false));
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].contains(name)) << Messages[0].toStdString();
        EXPECT_TRUE(window.Filename().isEmpty());
    }
}

// Needs just a folder with files in it, no window, hence the plain TEST without the fixture.
TEST(UniqueBackupFileName, TakesTheFirstFreeNumberForTheNameAndItsCompanions)
{
    QTemporaryDir dir;
    // An ASSERT in a lambda leaves the lambda alone and not the test, so a file that could not be
    // made is reported while the test runs on.
    auto touch = [&](const QString &name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const QString name = dir.filePath(QStringLiteral("P.mnkt"));
    // A name that is free comes back unchanged; numbers begin with the first clash.
    EXPECT_EQ(UniqueBackupFileName(name), name);
    touch(QStringLiteral("P.mnkt"));
    EXPECT_EQ(UniqueBackupFileName(name), dir.filePath(QStringLiteral("P(1).mnkt")));
    touch(QStringLiteral("P(1).mnkt"));
    touch(QStringLiteral("P(2).mnkt_history"));
    // With P, P(1) and the history of P(2) on disk, the plain call sees P(2).mnkt as free. Told
    // that .mnkt_history belongs to the name as well, it finds 2 half taken and gives 3.
    EXPECT_EQ(UniqueBackupFileName(name), dir.filePath(QStringLiteral("P(2).mnkt")));
    EXPECT_EQ(UniqueBackupFileName(name, {QStringLiteral(".mnkt_history")}), dir.filePath(QStringLiteral("P(3).mnkt")));
}

TEST_F(FormMainTest, GridFillsTheClientAreaBelowItsHeader)
{
    TFormMain window;
    ASSERT_NE(window.Grid(), nullptr);
    ASSERT_NE(window.GridHeader(), nullptr);
    QWidget *panel = window.ClientWidget();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), QStringLiteral("pnlProtokollMain"));
    EXPECT_EQ(window.Grid()->parentWidget(), panel);
    EXPECT_EQ(window.GridHeader()->parentWidget(), panel);
    EXPECT_FALSE(window.GridHeader()->isEnabled());
    EXPECT_TRUE(window.Grid()->VertScrollBar()->Tracking());
    EXPECT_TRUE(window.Grid()->VertScrollBar()->Smooth());
    EXPECT_EQ(window.Grid()->ColCount(), 6);
    EXPECT_EQ(window.Grid()->FixedColCount(), 1);
    EXPECT_FALSE(window.Grid()->ShowBorder());

    window.resize(1200, 800);
    window.show();
    // Lets the layout run, as the positions compared below are set by it and not by resize itself.
    QApplication::processEvents();
    const QRect header = window.GridHeader()->geometry();
    // The header is one caption line high; the grid takes the rest.
    EXPECT_LT(header.height(), 2 * window.GridHeader()->fontMetrics().height());
    const QRect grid = window.Grid()->geometry();
    // QRect's bottom is the last pixel row inside, top + height - 1. The grid therefore begins at
    // bottom + 1, and one that reaches the end of the panel has its bottom at height - 1.
    EXPECT_EQ(grid.top(), header.bottom() + 1);
    EXPECT_EQ(grid.width(), panel->width());
    EXPECT_EQ(grid.bottom(), panel->height() - 1);
    // Task badges of the grid reach the window's task links through it.
    const IFormMainTaskLinks *links = &window;
    EXPECT_EQ(links->TaskTrackingList(), window.TaskTrackingList());
}

// Typing into the window's grid: every character one undo step of the whole
// document, undone and redone with the text and the caret.
TEST_F(FormMainTest, TypingInTheGridIsUndoneAndRedoneStepByStep)
{
    TFormMain window;
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    TInplaceEdit *editor = window.Grid()->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    // Nothing was clicked: a new document comes up with the editor already open on its entry.
    ASSERT_TRUE(editor->isVisible());
    const int row = window.Grid()->Row();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Hallo"));
    EXPECT_EQ(window.GridBinding()->Item(row)->Text(), QStringLiteral("Hallo"));
    EXPECT_TRUE(window.GetIsDirty());
    // Position 0 is the start state, so five typed letters lead to position 5, and the captions
    // are counted from 1.
    EXPECT_EQ(window.UndoList()->UndoPos(), 5);
    EXPECT_EQ(window.UndoList()->UndoCaption(5), QStringLiteral("Text verändert"));

    // Two of the five steps are taken back: "Hallo" becomes "Hal", with the caret after its third
    // letter.
    window.UndoList()->DoUndo(2);
    EXPECT_EQ(window.GridBinding()->Item(row)->Text(), QStringLiteral("Hal"));
    // Asks the grid for its editor again after the restore and doesn't go on with the pointer
    // taken before it.
    EXPECT_EQ(window.Grid()->InplaceEditor()->Text(), QStringLiteral("Hal"));
    EXPECT_EQ(window.Grid()->InplaceEditor()->textCursor().position(), 3);
    EXPECT_EQ(window.Grid()->GridMode(), gmEdit);
    window.UndoList()->DoRedo();
    EXPECT_EQ(window.GridBinding()->Item(row)->Text(), QStringLiteral("Hall"));
    TMinutesData copy;
    // The copy must follow the redo too, so that a save now would write "Hall" and not the text
    // last typed.
    window.StoreMinutesData(&copy);
    EXPECT_EQ(copy.Items()->Items(row)->Text(), QStringLiteral("Hall"));
}

// The keys a user presses while typing: the window's own Alt+Backspace and
// the desktop's standard undo and redo keys all reach the undo list.
TEST_F(FormMainTest, StandardUndoAndRedoKeysWorkWhileTypingInACell)
{
    TFormMain window;
    window.resize(1200, 800);
    window.show();
    window.activateWindow();
    // Shortcuts go to the active window, so the keys below would be lost if they were sent before
    // the desktop has activated it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TInplaceEdit *editor = window.Grid()->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    const int row = window.Grid()->Row();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Abcd"));
    ASSERT_EQ(window.GridBinding()->Item(row)->Text(), QStringLiteral("Abcd"));

    // Keys go through the window, as the desktop delivers them, so that
    // the window's shortcuts are tried first.
    QWindow *handle = window.windowHandle();
    // Ctrl+Z could also be taken by the text editor for an undo of its own. The entry's text is
    // checked after each key: "Abcd", "Abc", "Ab", and "Abc" again after Ctrl+Y.
    QTest::keyClick(handle, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.GridBinding()->Item(row)->Text(), QStringLiteral("Abc"));
    QTest::keyClick(handle, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.GridBinding()->Item(row)->Text(), QStringLiteral("Ab"));
    QTest::keyClick(handle, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(window.GridBinding()->Item(row)->Text(), QStringLiteral("Abc"));
    // The keys are never typed into the cell.
    EXPECT_EQ(window.Grid()->InplaceEditor()->Text(), QStringLiteral("Abc"));
}

// The window with entries of its own in the grid and the first undo step
// recorded, as after opening a document.
class FormMainUndoTest : public FormMainTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as the window built next may already ask for what the fixture sets
        // up, such as the dialog hook.
        FormMainTest::SetUp();
        Window = std::make_unique<TFormMain>();
        Undo = Window->UndoList();
        Window->resize(1200, 800);
        Window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes while the fixture's hooks are still in place, since its destructor still
        // writes settings. Undo points into it and must not be used after this.
        Window.reset();
        FormMainTest::TearDown();
    }

    // Replaces the window's document and then records it as a start step, so a test counts its own
    // steps from position 0. The grid gets the focus last, ready for typing.
    void Load(const QStringList &texts)
    {
        TMinutesData document;
        for (const QString &text : texts) {
            TMinutesItem *item = document.Items()->Add();
            item->SetKind(QString(ikFinding));
            item->SetText(text);
        }
        Window->RestoreMinutesData(&document);
        Undo->SetStorePoint(QString(), true);
        Grid()->setFocus();
        QApplication::processEvents();
    }
    void Edit(int row, int col) { EditCell(Grid(), row, col); }
    TSmartGrid *Grid() const { return Window->Grid(); }
    TInplaceEdit *Editor() const { return Grid()->InplaceEditor(); }
    // Looks the entry up anew on each call, so a check after undo or redo reads what is in the
    // grid then.
    TMinutesItem *Item(int row) const { return Window->GridBinding()->Item(row); }
    QString Text(int row) const { return Item(row)->Text(); }

    std::unique_ptr<TFormMain> Window;
    // Belongs to the window; kept here as a shortcut and valid for as long as Window is.
    TUndoList *Undo = nullptr;
};

// Each changed text is one undo step of the whole document; moving through
// cells without changing a text records none.
TEST_F(FormMainUndoTest, EveryChangeOfATextIsOneUndoStep)
{
    // The second text has a Windows line break on purpose. Passing through an editor could turn it
    // into another kind of break, and that must not be taken for a change of the text.
    Load({QString(), QStringLiteral("zwei\r\nZeilen")});
    Edit(0, 2);
    QTest::keyClicks(Editor(), QStringLiteral("abc"));
    EXPECT_EQ(Text(0), QStringLiteral("abc"));
    EXPECT_EQ(Undo->UndoPos(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Undo->UndoCaption(i), QStringLiteral("Text verändert"));
    // Visits both rows and two columns without typing. Leaving an editor writes its text back, and
    // the position has to stay at 3 all the same.
    Edit(1, 2);
    Edit(1, 3);
    Edit(0, 2);
    EXPECT_EQ(Undo->UndoPos(), 3);
}

// Undo and redo bring back the document and where the user was: mode, cell,
// caret and selection.
TEST_F(FormMainUndoTest, UndoAndRedoRestoreTextCellAndSelection)
{
    Load({QStringLiteral("Anfang"), QStringLiteral("zweite")});
    Edit(0, 2);
    QTextCursor cursor = Editor()->textCursor();
    cursor.movePosition(QTextCursor::End);
    // Changes to a copy of the cursor take effect when it is set again; without this the letters
    // might not go to the end of "Anfang".
    Editor()->setTextCursor(cursor);
    QTest::keyClicks(Editor(), QStringLiteral("XY"));
    Edit(1, 3);
    QTest::keyClicks(Editor(), QStringLiteral("AB"));
    // Two letters in each of two cells give four steps: 1 "AnfangX", 2 "AnfangXY", 3 owner "A", 4
    // owner "AB". The positions used below refer to these.
    ASSERT_EQ(Undo->UndoPos(), 4);

    Undo->DoUndo(); // back to "A" in row 1, column 3
    EXPECT_EQ(Item(1)->Owner(), QStringLiteral("A"));
    EXPECT_EQ(Grid()->GridMode(), gmEdit);
    EXPECT_EQ(Grid()->Row(), 1);
    EXPECT_EQ(Grid()->Col(), 3);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("A"));
    EXPECT_EQ(Editor()->textCursor().position(), 1);

    // From step 3 back to step 1, across the change of cell: the owner is empty again, and the
    // caret stands at 7, the six letters of "Anfang" plus the X.
    Undo->DoUndo(2); // back to "AnfangX" with the caret after the X
    EXPECT_EQ(Text(0), QStringLiteral("AnfangX"));
    EXPECT_EQ(Item(1)->Owner(), QString());
    EXPECT_EQ(Grid()->Row(), 0);
    EXPECT_EQ(Grid()->Col(), 2);
    EXPECT_EQ(Editor()->textCursor().position(), 7);
    EXPECT_EQ(Undo->UndoPos(), 1); // restoring records nothing

    Undo->DoRedo(3);
    EXPECT_EQ(Text(0), QStringLiteral("AnfangXY"));
    EXPECT_EQ(Item(1)->Owner(), QStringLiteral("AB"));
    EXPECT_EQ(Grid()->Row(), 1);
    EXPECT_EQ(Grid()->Col(), 3);

    // A selection in the editor comes back as it was.
    Editor()->SetSelection(0, 1);
    // Records a step without any change of the document, to have one that carries the selection.
    // The cell is then changed, so that undo and redo must bring the selection back and don't just
    // find it unchanged.
    Undo->SetStorePoint(QStringLiteral("Auswahl"));
    Edit(0, 2);
    Undo->DoUndo();
    Undo->DoRedo();
    // Starts at -1, a value no selection has, so results left unset can't pass for the expected 0
    // and 1.
    int start = -1, length = -1;
    Editor()->GetSelection(start, length);
    EXPECT_EQ(Grid()->Row(), 1);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 1);

    // A step taken while rows were selected comes back in selection mode.
    Grid()->SetGridMode(gmSelect);
    Undo->SetStorePoint(QStringLiteral("Zeilen"));
    // Leaves the mode before the undo, so that selection mode at the end can come just from the
    // recorded step.
    Grid()->SetGridMode(gmEdit);
    Undo->DoUndo();
    Undo->DoRedo();
    EXPECT_EQ(Grid()->GridMode(), gmSelect);
}

// Undo and redo bring the view to the row they restore, the first step's row
// too, which lies far from where the user typed.
TEST_F(FormMainUndoTest, UndoAndRedoShowTheRowTheyRestore)
{
    QStringList texts;
    for (int i = 0; i < 200; ++i)
        texts << QStringLiteral("Eintrag %1").arg(i);
    Load(texts);
    // The cell must lie wholly within the visible height, from 0 to ClientHeight; one cut at
    // either edge doesn't count.
    const auto inView = [this](int row) {
        const QRect cell = Grid()->CellRect(row, TMainGridBinding::TextColumn).toQRect();
        return cell.top() >= 0 && cell.bottom() < Grid()->ClientHeight();
    };
    ASSERT_TRUE(inView(0));
    Grid()->MakeRowVisible(150);
    Edit(150, 2);
    QTest::keyClicks(Editor(), QStringLiteral("x"));
    // The condition the test rests on: with row 0 scrolled out of view, seeing it after the undo
    // proves that the grid scrolled.
    ASSERT_FALSE(inView(0));

    Undo->DoUndo();
    EXPECT_EQ(Grid()->Row(), 0);
    EXPECT_TRUE(inView(0));
    Undo->DoRedo();
    EXPECT_EQ(Grid()->Row(), 150);
    EXPECT_TRUE(inView(150));
}

// Entries read without a GUID get theirs on the row, once: every snapshot
// carries the same one, so undo and redo never change an entry's identity.
TEST_F(FormMainUndoTest, UndoAndRedoKeepEachEntrysGuid)
{
    Load({QStringLiteral("a"), QStringLiteral("b")});
    Edit(1, 2);
    QTest::keyClicks(Editor(), QStringLiteral("x"));
    Undo->DoUndo();
    // Taken after the first undo, so it is already an identity that came from a snapshot. The redo
    // and the undo after it restore from two different snapshots, and both have to agree with it.
    const QString before = Item(0)->GUID();
    Undo->DoRedo();
    EXPECT_EQ(Item(0)->GUID(), before);
    Undo->DoUndo();
    EXPECT_EQ(Item(0)->GUID(), before);
}

// A fatal signal leaves no room to fill a document: the window keeps the
// state shown ready, and the signal writes it beside the document.
TEST_F(FormMainTest, AFatalSignalKeepsTheChangedDocumentBesideIt)
{
    // In the fast style the child is a plain fork that goes on from here, with the file just
    // written and the command line already set. The threadsafe style would start the program anew
    // and run the test from its beginning.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString fileName = WriteDocument(QStringLiteral("D.mnkt"), {QStringLiteral("alt"), QStringLiteral("zwei")});
    const QByteArray original = Bytes(fileName);
    CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav"), fileName});
    auto edit = [](TFormMain &window) {
        TInplaceEdit *editor = window.Grid()->InplaceEditor();
        editor->selectAll();
        editor->insertPlainText(QStringLiteral("neu"));
    };
    // All of this happens in a child process: the handlers, the window and the signal leave the
    // test itself untouched. What comes back is the end by SIGSEGV, the line on stderr and the
    // backup on disk.
    EXPECT_EXIT(
        {
            CrashReporter::Install();
            TFormMain window;
            edit(window);
            ::kill(::getpid(), SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "saved to .*D\\(1\\)\\.mnkt");
    EXPECT_EQ(Bytes(fileName), original);
    TMinutesData backup;
    backup.LoadFromFile(Path(QStringLiteral("D(1).mnkt")));

    // What the same edit saves here, with the backup's document GUID.
    TFormMain window;
    edit(window);
    TMinutesData expected;
    window.StoreMinutesData(&expected);
    TMemoryStream a, b;
    backup.SaveToStream(&a);
    // This copy has another document GUID than the backup from the child, so the bytes of the two
    // can't be equal as they stand.
    expected.SaveToStream(&b); // with a GUID of its own
    auto utf16 = [](const QString &text) {
        // Two bytes for each UTF-16 unit, the form in which the GUID is searched for in the
        // stream.
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    // With one GUID put in place of the other, the rest must match byte for byte: the signal's
    // backup holds just what an ordinary save of the same edit would.
    EXPECT_EQ(a.Bytes(), QByteArray(b.Bytes()).replace(utf16(expected.GUID()), utf16(backup.GUID())));
    EXPECT_EQ(backup.Items()->Items(0)->Text(), QStringLiteral("neu"));

    // Saved, nothing is left to keep.
    window.SaveDocument(false, QString());
    // The child inherits the window of this test, saved a moment ago. It must still die by the
    // signal, but without writing a backup.
    EXPECT_EXIT(
        {
            CrashReporter::Install();
            ::kill(::getpid(), SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    // D(1).mnkt is still there from the first child, so a second backup would have taken this
    // name.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("D(2).mnkt"))));
}

// A user who starts the program types at once: the keys go to the window as
// the desktop delivers them and land in the first entry's text.
TEST_F(FormMainTest, TypingRightAfterTheStartGoesIntoTheFirstEntry)
{
    const QString fileName =
        WriteDocument(QStringLiteral("Start.mnkt"), {QStringLiteral("Erste"), QStringLiteral("Zweite")});
    // Two starts, without and with a document: the first entry is empty in one and holds "Erste"
    // in the other, and typing must work in both without a click.
    for (const QStringList &arguments : {QStringList {QStringLiteral("Kestrane.Viduzav")},
                                         QStringList {QStringLiteral("Kestrane.Viduzav"), fileName}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        CommandLine::SetArguments(arguments);
        TFormMain window;
        window.resize(1200, 800);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        TSmartGrid *grid = window.Grid();
        EXPECT_EQ(grid->GridMode(), gmEdit);
        EXPECT_EQ(grid->Row(), 0);
        EXPECT_EQ(grid->Col(), TMainGridBinding::TextColumn);
        ASSERT_NE(grid->InplaceEditor(), nullptr);
        EXPECT_TRUE(grid->InplaceEditor()->isVisible());
        // Placed on the first entry's text, no longer at the zero size of the start.
        const QRect editor = grid->InplaceEditor()->geometry();
        EXPECT_GT(editor.width(), 100);
        EXPECT_TRUE(grid->CellRect(0, TMainGridBinding::TextColumn).toQRect().contains(editor));
        // Having the editor visible isn't enough: keys sent to the window go to the widget with
        // the focus.
        EXPECT_EQ(QApplication::focusWidget(), grid->InplaceEditor());

        const QString before = window.GridBinding()->Item(0)->Text();
        for (char key : std::string("hallo"))
            QTest::keyClick(window.windowHandle(), key);
        // Five more letters than before, 0 to 5 or 5 to 10, so no key was lost or taken as a
        // shortcut. Where in the text they land is left open, as long as they stay together.
        EXPECT_EQ(window.GridBinding()->Item(0)->Text().size(), before.size() + 5);
        EXPECT_TRUE(window.GridBinding()->Item(0)->Text().contains(QStringLiteral("hallo")));
        window.SetIsDirty(false); // no save question at the end of the test
    }
}
