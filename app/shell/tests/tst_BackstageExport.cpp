/*
 * Clicks the buttons of the export page and checks what comes out: addresses handed to the
 * desktop, files written and messages shown. The page talks to TFakeFormMain, whose document lies
 * as a real file in the sandbox, while hooks answer the message boxes and file dialogs. A click
 * that opens a modal dialog returns after the dialog has closed, so the step for it has to be
 * queued with OnModal before the click. Answers are used up in the order of the messages.
 * Messages, Offered, Shell.Opened and Main.Calls grow throughout a test, so a later round either
 * clears them or counts on.
 */
#include "FakeFormMain.h"
#include "FileDialogFixture.h"
#include "ModalDialogs.h"

#include "FrmListSelect.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.CreateFollowup.Form.h"
#include "Kestrane.Tools.Viduzav.Design.Select.Form.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Export.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.ExportToOutlook.Form.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "testing/RecordingShell.h"
#include "ui/BackstageView.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The placeholder takes the version text as it was read; without one the brackets stay empty.
const QString kVersionMessage = QStringLiteral(
    "Die auf diesem Rechner installierte Version von Kestrane Arden/Bellis/Corvid [%1] ist mit dieser Funktion nicht "
    "kompatibel. Es wird mindestens Version 12.3.960 benötigt.");
const QString kNotInstalled = QStringLiteral(
    "Auf diesem Rechner ist keine bzw. nicht die korrekte Version von Kestrane Arden/Bellis/Corvid installiert.");

class BackstageExportTest : public FileDialogFixture
{
protected:
    void SetUp() override
    {
        FileDialogFixture::SetUp();
        Module = std::make_unique<TKestraneMinutesDataModule>();
        Page = std::make_unique<TFrameBackstageExport>();
        Page->InitPart(&Main);
        Main.Filename = Path(QStringLiteral("Jour fixe.mnkt"));
        Main.Document.SetTopic(QStringLiteral("Jour fixe"));
        // The headline is entry 0 and the task entry 1. The task has an owner, so the task
        // transfers raise no question unless a test changes the document.
        AddEntry(ikHeadline1, QStringLiteral("Bereich"));
        AddEntry(ikTask, QStringLiteral("Angebot schreiben"), QStringLiteral("AB"));
        // Saved through the document and not through Main.SaveDocument, so Calls stays empty and
        // the file name is kept.
        Main.Document.SaveToFile(Main.Filename);
    }
    void TearDown() override
    {
        // The page was made after the module and goes before it; Main is a member and outlives
        // both.
        Page.reset();
        Module.reset();
        FileDialogFixture::TearDown();
    }
    // Changes the document in memory only. An entry added in a test body isn't in the file written
    // by SetUp, and Dirty stays as it was.
    TMinutesItem *AddEntry(const QString &kind, const QString &text, const QString &owner = QString())
    {
        TMinutesItem *item = Main.Document.Items()->Add();
        item->SetKind(kind);
        item->SetText(text);
        item->SetOwner(owner);
        return item;
    }
    // The product's database list as its installation leaves it.
    static void Databases(const QList<QPair<QString, QString>> &values)
    {
        // Adds to the values already there. The assertion needs a void function and, when it
        // fails, leaves this helper but not the calling test.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Kestrane\\Viduzav\\DBs\\All"), true));
        for (const auto &[name, data] : values)
            registry.WriteString(name, data);
        registry.CloseKey();
    }
    // The addresses the desktop was handed, as the links given make them.
    static QList<QUrl> Links(const QStringList &links)
    {
        // The shell records parsed addresses, so the expected texts go through QUrl as well and
        // quotes or blanks are compared in the same form.
        QList<QUrl> urls;
        for (const QString &link : links)
            urls << QUrl(link);
        return urls;
    }

    TFakeFormMain Main;
    std::unique_ptr<TKestraneMinutesDataModule> Module;
    std::unique_ptr<TFrameBackstageExport> Page;
    TRecordingShell Shell;
};

TEST_F(BackstageExportTest, TheGalleryChoosesThePageAndStartsOnThePdf)
{
    EXPECT_EQ(Page->CurrentPage(), TFrameBackstageExport::pgPDF);
    // A hidden entry keeps its row number, which is why the tasks are row 2 and the follow-up is
    // row 3.
    EXPECT_TRUE(Page->bvgcExportKinds->item(1)->isHidden());
    Page->bvgcExportKinds->setCurrentRow(2);
    EXPECT_EQ(Page->CurrentPage(), TFrameBackstageExport::pgTasks);
    Page->bvgcExportKinds->setCurrentRow(3);
    EXPECT_EQ(Page->CurrentPage(), TFrameBackstageExport::pgFollowup);
}

// One state of the database list, given as pairs of name and data, with the single message it must
// lead to.
struct TDatabaseCase
{
    const char *Name;
    QList<QPair<QString, QString>> Values;
    QString Message; // empty: the link is opened
};

TEST_F(BackstageExportTest, TheProductsDatabaseListDecidesWhetherTheMeetingGoes)
{
    // clang-format off
    const QList<TDatabaseCase> cases = {
        {"no key", {}, kVersionMessage.arg(QString())},
        {"no version", {{"DB1", "Zentrale"}}, kVersionMessage.arg(QString())},
        {"too old", {{"SuiteVersion", "12.3.959"}, {"DB1", "Zentrale"}}, kVersionMessage.arg("12.3.959")},
        {"not a number", {{"SuiteVersion", "12.x.1"}, {"DB1", "Zentrale"}}, kVersionMessage.arg("12.x.1")},
        {"no database", {{"SuiteVersion", "12.3.960"}}, kNotInstalled},
        {"one database", {{"SuiteVersion", "12.3.960"}, {"DB1", "Zentrale"}}, QString()},
        {"a name that is no plain name", {{"SuiteVersion", "13.0.0"}, {"D B", ""}}, kNotInstalled},
    };
    // clang-format on
    for (const TDatabaseCase &c : cases) {
        // Names the case in a failure, since all cases share the same checks. 12.3.959 is refused
        // and 12.3.960 passes, so the limit itself is included. With 13.0.0 the message is about
        // the installation and not the version, so the smaller second and third parts don't count
        // against a higher first one.
        SCOPED_TRACE(c.Name);
        // Databases only adds values. Without this, DB1 of the case before would still be there in
        // the last case, which must find no database.
        SettingsStore()->RegIniFile()->DeleteKey(QStringLiteral("\\Software\\Kestrane\\Viduzav\\DBs"));
        Databases(c.Values);
        Messages.clear();
        Shell.Opened.clear();
        Page->btnExportMeetingKestrane->click();
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
            // The meeting link keeps the quotes around the file name, unlike the task link in the
            // next test.
            EXPECT_EQ(Shell.Opened,
                      Links({QStringLiteral("kestrane://DB1//MEETINGS.MINUTES.IMPORT=\"") + Main.Filename + u'"'}));
            EXPECT_FALSE(Main.Backstage.IsViewVisible());
        } else {
            EXPECT_EQ(Messages, QStringList {c.Message});
            EXPECT_TRUE(Shell.Opened.isEmpty());
        }
        // A successful transfer closes the view, so it is opened again for the next case.
        Main.Backstage.ShowView();
    }
}

TEST_F(BackstageExportTest, SeveralDatabasesAreChosenFromTheirNamesOrCaptions)
{
    // DB2 has no caption and must be offered under its own name. SuiteVersion lies in the same key
    // but must not be offered.
    Databases({{"SuiteVersion", "12.3.960"}, {"DB1", "Zentrale"}, {"DB2", ""}});
    QStringList offered;
    // Capturing the local list by reference works because the click below returns after the dialog
    // has closed.
    OnModal<TFormListSelect>([&offered](TFormListSelect *dialog) {
        for (int i = 0; i < dialog->lbItems->count(); ++i)
            offered << dialog->lbItems->item(i)->text();
        EXPECT_EQ(dialog->lbItems->currentRow(), 0);
        // The row is looked up by its text, as the order of the entries isn't fixed by this test.
        dialog->lbItems->setCurrentRow(offered.indexOf(QStringLiteral("DB2")));
        dialog->btnOK->click();
    });
    Page->btnExportTasksKestrane->click();
    offered.sort();
    EXPECT_EQ(offered, (QStringList {QStringLiteral("DB2"), QStringLiteral("Zentrale")}));
    // The whole task link is one address: its quotes were only a command
    // line's.
    EXPECT_EQ(Shell.Opened, Links({QStringLiteral("kestrane://DB2//TASK.MINUTES.IMPORT=") + Main.Filename}));

    OnModal<TFormListSelect>([](TFormListSelect *dialog) { dialog->btnCancel->click(); });
    Page->btnExportTasksKestrane->click();
    // Still the one address of the first round, as the list wasn't cleared; the cancelled choice
    // added none.
    EXPECT_EQ(Shell.Opened.size(), 1);
}

TEST_F(BackstageExportTest, AChangedOrUnsavedDocumentIsSavedFirstOrNothingGoes)
{
    Databases({{"SuiteVersion", "12.3.960"}, {"DB1", "Zentrale"}});
    Main.Dirty = true;
    // Declining the question must end the transfer without a call to SaveDocument.
    Answers = {mrNo};
    Page->btnExportMeetingKestrane->click();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().startsWith(QStringLiteral("Protokoll|") + Main.Filename + QStringLiteral("|wurde")));
    EXPECT_FALSE(Main.Calls.contains(QStringLiteral("SaveDocument")));
    EXPECT_TRUE(Shell.Opened.isEmpty());

    // Never saved, though unchanged: the product would find no file.
    Main.Dirty = false;
    Main.Filename.clear();
    // The fake window takes this name during the save. The link checked below carries it, so the
    // page has to read the file name after saving and not before.
    Main.SaveAsName = Path(QStringLiteral("Neu gespeichert.mnkt"));
    Answers = {mrYes};
    Page->btnExportMeetingKestrane->click();
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("SaveDocument")));
    EXPECT_EQ(Shell.Opened,
              Links({QStringLiteral("kestrane://DB1//MEETINGS.MINUTES.IMPORT=\"") + Main.SaveAsName + u'"'}));

    // A save that fails or is cancelled ends it too.
    Shell.Opened.clear();
    // The file name of the last round is still set, so a missing link can be put down to the
    // failed save and not to a missing name.
    Main.Dirty = true;
    Main.SaveSucceeds = false;
    Answers = {mrYes};
    Page->btnExportMeetingKestrane->click();
    EXPECT_TRUE(Shell.Opened.isEmpty());
}

TEST_F(BackstageExportTest, TaskTransfersRefuseDocumentsWithoutTasksBeforeAskingToSave)
{
    // Entry 1 is the only task; the headline stays, so the document isn't empty.
    Main.Document.Items()->Delete(1);
    // A changed document would bring up the question to save. Finding exactly one message, the one
    // about tasks, shows that the check for tasks comes first.
    Main.Dirty = true;
    for (QPushButton *button : {Page->btnExportTasksKestrane, Page->btnExportTasksOutlook}) {
        Messages.clear();
        button->click();
        EXPECT_EQ(Messages, QStringList {QStringLiteral("Dieses Protokoll enthält keine Aufgaben.")});
    }
    EXPECT_FALSE(Main.Calls.contains(QStringLiteral("SaveDocument")));
}

TEST_F(BackstageExportTest, TasksWithoutOwnerGoOnlyWhenTheUserAgrees)
{
    Databases({{"SuiteVersion", "12.3.960"}, {"DB1", "Zentrale"}});
    // One task without an owner is enough for the question, although the other task has one.
    AddEntry(ikTask, QStringLiteral("Ohne Wer"));
    Answers = {mrNo};
    Page->btnExportTasksKestrane->click();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().startsWith(QStringLiteral("Dieses Protokoll enthält Aufgaben ohne Angaben")));
    EXPECT_TRUE(Shell.Opened.isEmpty());
    // The same click again with the other answer. Nothing was opened before, so a single address
    // must come from this round.
    Answers = {mrYes};
    Page->btnExportTasksKestrane->click();
    EXPECT_EQ(Shell.Opened.size(), 1);
}

// Rejects the wizard at once and looks at what the page did around it. The entry StoreMinutesData
// shows that the page fetched a copy of the document, and the view is closed even though nothing
// was exported.
TEST_F(BackstageExportTest, TheOutlookTransferRunsTheWizardOnTheCopy)
{
    bool shown = false;
    OnModal<TFormMinutesTaskManagementExportToOutlook>([&shown](TFormMinutesTaskManagementExportToOutlook *wizard) {
        shown = true;
        wizard->reject();
    });
    Page->btnExportTasksOutlook->click();
    // Guards against a pass without any wizard, in which case the step wouldn't have run.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("StoreMinutesData")));
    // Nothing was exported, so nothing is synchronised again.
    EXPECT_FALSE(Main.Calls.contains(QStringLiteral("DoResynchronizeTasks")));
    EXPECT_FALSE(Main.Backstage.IsViewVisible());
}

TEST_F(BackstageExportTest, ThePdfIsProposedBesideTheDocumentAndShownOnYes)
{
    // Fills the list of designs, from which the chooser step below picks row 0.
    ScanDefaultDesignFiles();
    // Differs from the name that is proposed, so the file and the message show that the dialog's
    // answer is used.
    Chosen = Path(QStringLiteral("Ausgabe.pdf"));
    OnModal<TFormDesignSelect>([](TFormDesignSelect *chooser) {
        chooser->DesignList()->setCurrentRow(0);
        chooser->OKButton()->click();
    });
    Answers = {mrYes};
    Page->btnCreatePDF->click();
    EXPECT_EQ(Offered, QStringList {Path(QStringLiteral("Jour fixe.pdf"))});
    QFile pdf(Chosen);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with this signature, so the check tells a real document from an empty or
    // foreign file.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages.first(),
              QStringLiteral("Möchten Sie das erstellte PDF-Dokument|") + Chosen + QStringLiteral("|direkt anzeigen?"));
    ASSERT_EQ(Shell.Opened.size(), 1);
    EXPECT_EQ(Shell.Opened.first(), QUrl::fromLocalFile(Chosen));

    // Cancelling the chooser writes nothing and asks for no file.
    Offered.clear();
    OnModal<TFormDesignSelect>([](TFormDesignSelect *chooser) { chooser->reject(); });
    Page->btnCreatePDF->click();
    EXPECT_TRUE(Offered.isEmpty());

    // An unsaved document's PDF is proposed where the save dialogs start.
    Main.Filename.clear();
    // An empty choice cancels the file dialog, but the hook has recorded the proposed name by
    // then. The name comes from "Neues Protokoll.mnkt", which has no folder, so the documents
    // folder is put in front.
    Chosen.clear();
    OnModal<TFormDesignSelect>([](TFormDesignSelect *chooser) { chooser->OKButton()->click(); });
    Page->btnCreatePDF->click();
    EXPECT_EQ(Offered,
              QStringList {QDir(Path(QStringLiteral("Dokumente"))).filePath(QStringLiteral("Neues Protokoll.pdf"))});
}

TEST_F(BackstageExportTest, TheFollowupIsMadeFromTheCopyWithTheWindowsTaskLinks)
{
    TMinutesItem *done = AddEntry(ikTask, QStringLiteral("Erledigt"), QStringLiteral("AB"));
    auto link = std::make_unique<TTaskItemLink>(done->GUID());
    // The completion is set on the window's link and not on the entry. The follow-up can drop the
    // task only if the page hands over the links.
    link->SetCompleted(true);
    Main.Links.Add(std::move(link));
    Chosen = Path(QStringLiteral("Folge.mnkt"));
    OnModal<TFormCreateFollowup>([](TFormCreateFollowup *dialog) { dialog->btnOK->click(); });
    Page->btnCreateFollowup->click();
    EXPECT_EQ(Offered, QStringList {Path(QStringLiteral("Jour fixe (Folgebesprechung).mnkt"))});
    TMinutesData followup;
    followup.LoadFromFile(Chosen);
    // Of the three entries the headline and the open task remain; the completed one is left out.
    ASSERT_EQ(followup.Items()->Count(), 2);
    EXPECT_EQ(followup.Items()->Items(1)->Text(), QStringLiteral("Angebot schreiben"));
    ASSERT_EQ(Shell.Started.size(), 1);
    // The window's document stays as it was.
    EXPECT_EQ(Main.Document.Items()->Count(), 3);
}

} // namespace
