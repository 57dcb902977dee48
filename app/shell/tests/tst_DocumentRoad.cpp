#include "GridFixture.h"
#include "ModalDialogs.h"
#include "ShellFixture.h"
#include "rtl/PostedCalls.h"

#include "GnuGetTextEx.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Backstage.OpenSave.h"
#include "Kestrane.Tools.Viduzav.Classes.Undo.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Design.Select.Form.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "log/LogSessions.h"
#include "os/FileLock.h"
#include "rtl/Classes.h"
#include "rtl/Threads.h"
#include "ui/ActionList.h"
#include "ui/BackstageGallery.h"
#include "ui/BackstageView.h"
#include "ui/Ribbon.h"
#include "ui/StatusBarPanels.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

#include <atomic>

namespace {

// The window of a run without arguments, the file dialogs answered by the
// test: each records the name it was offered and answers with Chosen (an
// empty one cancels).
class DocumentRoadTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        SetFileSelectDlgHook([this](const QString &caption, QString &fileName) {
            DialogCaptions.append(caption);
            Offered.append(fileName);
            if (Chosen.isEmpty())
                return int(mrCancel);
            fileName = Chosen;
            return int(mrOK);
        });
        LogSessions::SetMemoryCapture(true);
        Window = std::make_unique<TFormMain>();
    }
    void TearDown() override
    {
        if (Window)
            Window->SetIsDirty(false);
        Window.reset();
        LogSessions::SetMemoryCapture(false);
        SetFileSelectDlgHook(nullptr);
        ShellFixture::TearDown();
    }

    static TMinutesItem *AddItem(TMinutesData &document, const QString &text, const QString &kind = QString(ikFinding))
    {
        TMinutesItem *item = document.Items()->Add();
        item->SetKind(kind);
        item->SetText(text);
        return item;
    }
    QString Save(TMinutesData &document, const QString &name)
    {
        const QString fileName = Path(name);
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        document.SaveToFile(fileName);
        return fileName;
    }
    QString WriteDocument(const QString &name, const QStringList &texts)
    {
        TMinutesData document;
        document.SetTopic(QStringLiteral("Planung"));
        for (const QString &text : texts)
            AddItem(document, text);
        return Save(document, name);
    }
    static QByteArray Bytes(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void WriteBytes(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QStringList Texts() const
    {
        QStringList result;
        for (int i = 0; i < Window->Grid()->RowCount(); ++i)
            result << Window->GridBinding()->Item(i)->Text();
        return result;
    }
    // Typed at the end of the current cell.
    void Type(const QString &text) { TypeAtEnd(Window->Grid(), text); }
    QStringList LogLines(const QString &start) const
    {
        QStringList result;
        for (const QString &line : LogSessions::CapturedLines())
            if (line.contains(start))
                result << line.mid(line.indexOf(start));
        return result;
    }

    std::unique_ptr<TFormMain> Window;
    QStringList Offered;
    QStringList DialogCaptions;
    QString Chosen;
};

// Keeps handing calls to the main thread, as the synchronisation does.
class BusyWorker : public TThread
{
public:
    ~BusyWorker() override
    {
        Terminate();
        WaitFor();
    }

protected:
    void Execute() override
    {
        while (!Terminated())
            Synchronize([] {});
    }
};

} // namespace

// A file that cannot be read, for whatever reason, names itself in the
// message and leaves the window with the document it showed.
TEST_F(DocumentRoadTest, AFailedOpenLeavesWindowAndDocumentAsTheyWere)
{
    const QString fileName =
        WriteDocument(QStringLiteral("Sitzung.mnkt"), {QStringLiteral("eins"), QStringLiteral("zwei")});
    ASSERT_TRUE(Window->OpenDocument(fileName, false));
    Type(QStringLiteral("x"));
    const QStringList texts = Texts();
    const int steps = Window->UndoList()->UndoCount();

    QByteArray newer = Bytes(fileName);
    const int version = newer.indexOf(QByteArray("\xDA\x07\x00\x00", 4)); // the outer version 2010
    ASSERT_GT(version, 0);
    newer[version] = '\xDB';
    const QString newerName = Path(QStringLiteral("Neuer.mnkt"));
    WriteBytes(newerName, newer);
    const QString damagedName = Path(QStringLiteral("Kaputt.mnkt"));
    WriteBytes(damagedName, Bytes(fileName).left(200));
    const QString missingName = Path(QStringLiteral("fehlt.mnkt"));

    struct Case
    {
        QString FileName;
        QString Message; // the start of it
    };
    // clang-format off
    const Case cases[] = {
        {newerName, QStringLiteral("Die Protokolldatei|") + newerName
                        + QStringLiteral("|kann nicht geöffnet werden, da sie mit einer neueren Version von Kestrane "
                                         "Viduzav erstellt wurde.")},
        {damagedName, QStringLiteral("Die Protokolldatei|") + damagedName + QStringLiteral("|kann nicht geöffnet werden:||")},
        {missingName, QStringLiteral("Cannot open file \"") + missingName},
    };
    // clang-format on
    for (const Case &c : cases) {
        Messages.clear();
        EXPECT_FALSE(Window->OpenDocument(c.FileName, false));
        ASSERT_EQ(Messages.size(), 1) << c.FileName.toStdString();
        EXPECT_TRUE(Messages[0].startsWith(c.Message)) << Messages[0].toStdString();
        EXPECT_GT(Messages[0].size(), c.Message.size() - 1);
        EXPECT_EQ(Window->Filename(), fileName);
        EXPECT_EQ(Texts(), texts);
        EXPECT_TRUE(Window->GetIsDirty());
        EXPECT_EQ(Window->UndoList()->UndoCount(), steps);
        EXPECT_EQ(Window->MinutesData()->Topic(), QStringLiteral("Planung"));
        EXPECT_EQ(Window->Ribbon()->DocumentName(), fileName);
    }
}

// An empty file is an empty document under its own name, never the previous
// document's entries or header under the new name.
TEST_F(DocumentRoadTest, AnEmptyFileOpensAsAnEmptyDocument)
{
    ASSERT_TRUE(Window->OpenDocument(WriteDocument(QStringLiteral("Voll.mnkt"), {QStringLiteral("alt")}), false));
    const QString empty = Path(QStringLiteral("Leer.mnkt"));
    WriteBytes(empty, QByteArray());
    // The search panel showed the previous document and goes.
    Window->show();
    Window->Action(QStringLiteral("actFind"))->trigger();
    ASSERT_TRUE(Window->SearchPanel()->isVisible());
    ASSERT_TRUE(Window->OpenDocument(empty, false));
    EXPECT_FALSE(Window->SearchPanel()->isVisible());
    EXPECT_EQ(Window->Filename(), empty);
    EXPECT_EQ(Texts(), QStringList {QString()});
    EXPECT_EQ(Window->Grid()->GridMode(), gmEdit);
    EXPECT_EQ(Window->Grid()->Col(), TMainGridBinding::TextColumn);
    TMinutesData stored;
    Window->StoreMinutesData(&stored);
    EXPECT_TRUE(stored.Topic().isEmpty());
    EXPECT_FALSE(Window->GetIsDirty());
}

// The window holds its document's file: a second program opening it gets
// the read-only fallback, a save takes the lock again on the new file, and
// a new document lets the file go.
TEST_F(DocumentRoadTest, TheOpenDocumentsFileIsHeldAndASecondProgramGetsItReadOnly)
{
    const QString fileName = WriteDocument(QStringLiteral("Geteilt.mnkt"), {QStringLiteral("a")});
    ASSERT_TRUE(Window->OpenDocument(fileName, false));
    EXPECT_FALSE(Window->FileReadOnly());
    TFileLock other;
    EXPECT_FALSE(other.Acquire(fileName));
    // The same document opened again in the same window is still its own.
    ASSERT_TRUE(Window->OpenDocument(fileName, false));
    EXPECT_FALSE(Window->FileReadOnly());

    Window->NewDocument(QString(), 0);
    ASSERT_TRUE(other.Acquire(fileName)); // the second program now
    ASSERT_TRUE(Window->OpenDocument(fileName, false));
    EXPECT_TRUE(Window->FileReadOnly());
    EXPECT_EQ(Texts(), QStringList {QStringLiteral("a")});
    EXPECT_EQ(Window->Ribbon()->DocumentName(), fileName + QStringLiteral(" [SCHREIBGESCHÜTZT]"));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();

    // Saving stays possible; the saved file is a new one, which the window
    // holds from then on.
    Type(QStringLiteral("b"));
    EXPECT_TRUE(Window->SaveDocument(false, QString()));
    EXPECT_FALSE(Window->FileReadOnly());
    EXPECT_EQ(Window->Ribbon()->DocumentName(), fileName);
    other.Release();
    EXPECT_FALSE(other.Acquire(fileName));

    // Saved under a new name, the window holds the new file and lets the old go.
    Chosen = Path(QStringLiteral("Kopie.mnkt"));
    EXPECT_TRUE(Window->SaveDocument(true, QString()));
    EXPECT_TRUE(other.Acquire(fileName));
    TFileLock copy;
    EXPECT_FALSE(copy.Acquire(Chosen));
}

// A template gives an unnamed, modified document with entries of their own;
// its save proposes a new name in the user's documents folder.
TEST_F(DocumentRoadTest, ATemplateOpensUnnamedAndModifiedAndItsSaveAsksForAName)
{
    TMinutesData source;
    const QString guid = AddItem(source, QStringLiteral("Tagesordnung"))->GUID();
    AddItem(source, QStringLiteral("Aufgabe"), QString(ikTask));
    const QString templateName = Save(source, QStringLiteral("Vorlagen/Woche.mnktt"));
    ASSERT_TRUE(Window->OpenDocument(templateName, true));
    EXPECT_TRUE(Window->Filename().isEmpty());
    EXPECT_TRUE(Window->GetIsDirty());
    EXPECT_FALSE(Window->FileReadOnly());
    EXPECT_EQ(Window->Ribbon()->DocumentName(), QStringLiteral("Neues Protokoll"));
    EXPECT_EQ(Window->UndoList()->UndoCount(), 1);
    EXPECT_EQ(Window->Grid()->Row(), 0);
    EXPECT_EQ(Window->Grid()->Col(), TMainGridBinding::TextColumn);
    ASSERT_EQ(Texts(), (QStringList {QStringLiteral("Tagesordnung"), QStringLiteral("Aufgabe")}));
    EXPECT_NE(Window->GridBinding()->Item(0)->GUID(), guid);
    // A template is only read: it is neither held nor a recent document,
    // and its tasks start no synchronisation.
    TFileLock other;
    EXPECT_TRUE(other.Acquire(templateName));
    EXPECT_EQ(Window->OpenSaveSheets()->RecentDocuments()->ItemCount(0), 0);
    EXPECT_EQ(Window->TaskTrackingThread(), nullptr);

    EXPECT_FALSE(Window->SaveDocument(false, QString()));
    ASSERT_EQ(Offered.size(), 1);
    EXPECT_EQ(Offered[0], Path(QStringLiteral("documents/Neues Protokoll.mnkt")));
    EXPECT_EQ(DialogCaptions[0], QStringLiteral("Kestrane Viduzav-Protokoll speichern unter"));
    EXPECT_TRUE(Window->GetIsDirty());
    // A folder given (a recent folder of the save-as sheet) is used instead.
    Chosen = Path(QStringLiteral("Ablage/Woche.mnkt"));
    QDir().mkpath(Path(QStringLiteral("Ablage")));
    EXPECT_TRUE(Window->SaveDocument(true, Path(QStringLiteral("Ablage"))));
    EXPECT_EQ(Offered[1], Path(QStringLiteral("Ablage/Neues Protokoll.mnkt")));
    EXPECT_EQ(Window->Filename(), Chosen);
    EXPECT_FALSE(Window->GetIsDirty());
    ASSERT_EQ(Window->OpenSaveSheets()->RecentDocuments()->ItemCount(0), 1);
    EXPECT_EQ(Window->OpenSaveSheets()->RecentDocuments()->Item(0, 0).Data.toString(), Chosen);
    // The save-as sheet offers the folder it was saved into.
    EXPECT_EQ(Window->OpenSaveSheets()->CurrentFolder()->Item(0, 0).Data.toString(), Path(QStringLiteral("Ablage")));
}

// A plain save checks that no one else changed the file since it was read
// or written: a deleted file is written again without a question, a changed
// one only after Yes.
TEST_F(DocumentRoadTest, APlainSaveAsksBeforeOverwritingAChangedFile)
{
    const QString fileName = WriteDocument(QStringLiteral("Zeit.mnkt"), {QStringLiteral("a")});
    ASSERT_TRUE(Window->OpenDocument(fileName, false));
    Type(QStringLiteral("b"));
    EXPECT_TRUE(Window->SaveDocument(false, QString()));
    Type(QStringLiteral("c"));
    EXPECT_TRUE(Window->SaveDocument(false, QString()));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();

    QFile::remove(fileName);
    Type(QStringLiteral("d"));
    EXPECT_TRUE(Window->SaveDocument(false, QString()));
    EXPECT_TRUE(Messages.isEmpty());

    // Another program writes the file.
    const QByteArray theirs = Bytes(WriteDocument(QStringLiteral("Zeit.mnkt"), {QStringLiteral("fremd")}));
    QFile changed(fileName);
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    ASSERT_TRUE(changed.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    changed.close();
    Type(QStringLiteral("e"));
    Answers = {mrNo};
    EXPECT_FALSE(Window->SaveDocument(false, QString()));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0],
              QStringLiteral("Die Datei \"Zeit.mnkt\" ist unter Umständen von einem anderen Benutzer "
                             "geändert worden,  seit Sie zum letzten Mal gespeichert haben.||Möchten Sie "
                             "dennoch speichern und die Änderungen überschreiben?"));
    EXPECT_EQ(MessageTypes[0], mtWarning);
    EXPECT_EQ(Bytes(fileName), theirs);
    EXPECT_TRUE(Window->GetIsDirty());
    Answers = {mrYes};
    EXPECT_TRUE(Window->SaveDocument(false, QString()));
    EXPECT_FALSE(Window->GetIsDirty());
    TMinutesData saved;
    saved.LoadFromFile(fileName);
    EXPECT_EQ(saved.Items()->Items(0)->Text(), QStringLiteral("abcde"));
}

// Participants with e-mail and initials become stored contacts once, under
// their initials as they stand, whatever characters those hold; initials
// that differ only in case are the same contact.
TEST_F(DocumentRoadTest, ParticipantsWithMailAndInitialsAreStoredAsContactsOnce)
{
    struct Participant
    {
        const char *Initials;
        const char *EMail;
    };
    // clang-format off
    const Participant participants[] = {
        {"AB", "ab@example.org"}, {"x/y\\z", "xyz@example.org"}, {"CD", ""}, {"", "leer@example.org"},
        {"Gruppe=1;[a]", "g@example.org"},
    };
    // clang-format on
    TMinutesData document;
    AddItem(document, QStringLiteral("a"));
    for (const Participant &p : participants) {
        TMinutesContact *contact = document.Contacts()->Add();
        contact->SetKuerzel(QString::fromUtf8(p.Initials));
        contact->SetEMail(QString::fromUtf8(p.EMail));
        contact->SetFullName(QStringLiteral("Name ") + QString::fromUtf8(p.Initials));
    }
    const QString fileName = Save(document, QStringLiteral("Kontakte.mnkt"));
    ASSERT_TRUE(Window->OpenDocument(fileName, false));
    TRegistryIniFile *settings = SettingsStore();
    QStringList stored = settings->ReadSection(QStringLiteral("Contacts"));
    stored.sort();
    EXPECT_EQ(stored, (QStringList {QStringLiteral("AB"), QStringLiteral("Gruppe=1;[a]"), QStringLiteral("x/y\\z")}));
    TMemoryStream stream;
    ASSERT_GT(settings->ReadBinaryStream(QStringLiteral("Contacts"), QStringLiteral("x/y\\z"), &stream), 0);
    stream.SetPosition(0);
    TMinutesContact read;
    read.LoadFromStream(&stream);
    EXPECT_EQ(read.EMail(), QStringLiteral("xyz@example.org"));
    EXPECT_EQ(read.FullName(), QStringLiteral("Name x/y\\z"));

    // Opened again, and with "ab" for a participant of another address:
    // nothing is written.
    const QByteArray before = FSandbox.ReadSettingsFile();
    document.Contacts()->Items(0)->SetKuerzel(QStringLiteral("ab"));
    document.Contacts()->Items(0)->SetEMail(QStringLiteral("anders@example.org"));
    ASSERT_TRUE(Window->OpenDocument(Save(document, QStringLiteral("Kontakte2.mnkt")), false));
    EXPECT_EQ(FSandbox.ReadSettingsFile(), before);
}

TEST_F(DocumentRoadTest, IsPathInsideComparesCanonicalPathsAtAFolderBoundary)
{
    QDir().mkpath(Path(QStringLiteral("a/b")));
    QDir().mkpath(Path(QStringLiteral("a/bc")));
    QFile::link(Path(QStringLiteral("a/b")), Path(QStringLiteral("link")));
    struct Case
    {
        const char *Folder;
        const char *File;
        bool Inside;
    };
    // clang-format off
    const Case cases[] = {
        {"a/b", "a/b/x.mnkt", true},
        {"a/b/", "a/b/x.mnkt", true},
        {"a/b", "a/bc/x.mnkt", false},   // a prefix that is no folder of the file
        {"a/b", "a/b/../bc/x.mnkt", false},
        {"a/bc", "a/b/../bc/x.mnkt", true},
        {"link", "a/b/x.mnkt", true},     // the same folder under another name
        {"a/b", "link/x.mnkt", true},
        {"a/B", "a/b/x.mnkt", false},     // names differ in case on Linux
        {"a/b", "a/b", false},
        {"", "a/b/x.mnkt", false},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Path drops a trailing "/", which the folder keeps here.
        const QString name = QString::fromUtf8(c.Folder);
        const QString folder =
            name.isEmpty() ? QString() : Path(name) + (name.endsWith(u'/') ? QStringLiteral("/") : QString());
        EXPECT_EQ(TFormMain::IsPathInside(folder, Path(QString::fromUtf8(c.File))), c.Inside)
            << c.Folder << " / " << c.File;
    }
}

// The program's own data folder and the temporary folder hold no recent
// documents; a document from the data folder shows its name alone.
TEST_F(DocumentRoadTest, DocumentsOfTheProgramsOwnFoldersAreNoRecentDocuments)
{
    const QString own =
        WriteDocument(QStringLiteral("data/Kestrane/Viduzav/temp/Beispiel.mnkt"), {QStringLiteral("a")});
    ASSERT_TRUE(Window->OpenDocument(own, false));
    EXPECT_EQ(Window->Ribbon()->DocumentName(), QStringLiteral("Beispiel.mnkt"));
    EXPECT_EQ(Window->OpenSaveSheets()->RecentDocuments()->ItemCount(0), 0);

    Chosen = Path(QStringLiteral("temp/Zwischen.mnkt"));
    ASSERT_TRUE(Window->SaveDocument(true, QString()));
    EXPECT_EQ(Window->OpenSaveSheets()->RecentDocuments()->ItemCount(0), 0);
    EXPECT_EQ(Window->Ribbon()->DocumentName(), Chosen);

    const QString other = WriteDocument(QStringLiteral("Ablage/Sitzung.mnkt"), {QStringLiteral("a")});
    ASSERT_TRUE(Window->OpenDocument(other, false));
    ASSERT_EQ(Window->OpenSaveSheets()->RecentDocuments()->ItemCount(0), 1);
    EXPECT_EQ(Window->OpenSaveSheets()->RecentDocuments()->Item(0, 0).Data.toString(), other);
}

// Opening, a template and a new document stop the synchronisation; a
// document with tasks starts it again after a delay; saving leaves it.
TEST_F(DocumentRoadTest, TheRoadStopsAndStartsTheTaskSynchronisationAsItsStepsSay)
{
    TMinutesData tasks;
    AddItem(tasks, QStringLiteral("Angebot schreiben"), QString(ikTask));
    const QString withTasks = Save(tasks, QStringLiteral("Aufgaben.mnkt"));
    const QString without = WriteDocument(QStringLiteral("Ohne.mnkt"), {QStringLiteral("a")});
    auto running = [this] {
        auto worker = std::make_unique<BusyWorker>();
        worker->Start();
        Window->SetTaskTrackingThread(std::move(worker));
    };
    // The synchronisation the window started: delayed, over the document's entries.
    auto started = [this]() -> TTrackSynchronizerTaskItemsThread * {
        return dynamic_cast<TTrackSynchronizerTaskItemsThread *>(Window->TaskTrackingThread());
    };

    running();
    ASSERT_TRUE(Window->OpenDocument(without, false));
    EXPECT_EQ(Window->TaskTrackingThread(), nullptr);

    // The worker copies every entry and waits before its run: it starts once
    // the window shows the document.
    running();
    ASSERT_TRUE(Window->OpenDocument(withTasks, false));
    EXPECT_EQ(Window->TaskTrackingThread(), nullptr);
    RunWaitingPostedCalls();
    TTrackSynchronizerTaskItemsThread *worker = started();
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(worker->Delayed());
    EXPECT_TRUE(worker->Started());
    ASSERT_EQ(worker->MinutesItems()->Count(), 1);
    EXPECT_EQ(worker->MinutesItems()->Items(0)->Text(), QStringLiteral("Angebot schreiben"));

    // A save leaves the worker running.
    Type(QStringLiteral("x"));
    ASSERT_TRUE(Window->SaveDocument(false, QString()));
    EXPECT_EQ(started(), worker);

    EXPECT_FALSE(Window->OpenDocument(Path(QStringLiteral("fehlt.mnkt")), false));
    EXPECT_EQ(Window->TaskTrackingThread(), nullptr);

    running();
    ASSERT_TRUE(Window->NewDocument(QString(), 0));
    EXPECT_EQ(Window->TaskTrackingThread(), nullptr);

    // A start still waiting goes with the next step of the road.
    ASSERT_TRUE(Window->OpenDocument(withTasks, false));
    ASSERT_TRUE(Window->NewDocument(QString(), 0));
    RunWaitingPostedCalls();
    EXPECT_EQ(Window->TaskTrackingThread(), nullptr);
}

// The open dialog starts in the folder of the path it is given, of the open
// document, or in the user's documents folder; what is chosen opens as a
// document, whatever its extension.
TEST_F(DocumentRoadTest, OpenWithDialogStartsInTheRightFolderAndOpensADocument)
{
    const QString templateName = WriteDocument(QStringLiteral("Ablage/Vorlage.mnktt"), {QStringLiteral("v")});
    EXPECT_FALSE(Window->OpenWithDialog(QString()));
    ASSERT_EQ(Offered.size(), 1);
    EXPECT_EQ(QDir::cleanPath(Offered[0]), Path(QStringLiteral("documents")));
    EXPECT_EQ(DialogCaptions[0], QStringLiteral("Kestrane Viduzav-Protokoll öffnen"));

    Chosen = templateName;
    EXPECT_TRUE(Window->OpenWithDialog(Path(QStringLiteral("Ablage"))));
    EXPECT_EQ(QDir::cleanPath(Offered[1]), Path(QStringLiteral("Ablage")));
    EXPECT_EQ(Window->Filename(), templateName);
    EXPECT_FALSE(Window->GetIsDirty());

    // Without a path, the open document's folder; a changed document is
    // asked about first, and Cancel ends there.
    Chosen.clear();
    EXPECT_FALSE(Window->OpenWithDialog(QString()));
    EXPECT_EQ(QDir::cleanPath(Offered[2]), Path(QStringLiteral("Ablage")));
    Type(QStringLiteral("x"));
    Answers = {mrCancel};
    EXPECT_FALSE(Window->OpenWithDialog(QString()));
    EXPECT_EQ(Offered.size(), 3);
    EXPECT_EQ(Messages.size(), 1);
}

// A new document after an open one: no file, not modified, one undo step,
// the kind asked for and the first participant.
TEST_F(DocumentRoadTest, ANewDocumentStartsFromNothingOfTheOpenOne)
{
    const QString fileName = WriteDocument(QStringLiteral("Alt.mnkt"), {QStringLiteral("alt")});
    ASSERT_TRUE(Window->OpenDocument(fileName, false));
    Type(QStringLiteral("x"));
    Answers = {mrNo};
    ASSERT_TRUE(Window->NewDocument(QString(), 1));
    EXPECT_TRUE(Window->Filename().isEmpty());
    EXPECT_FALSE(Window->GetIsDirty());
    EXPECT_EQ(Window->UndoList()->UndoCount(), 1);
    EXPECT_EQ(Window->DocumentMode(), 1);
    EXPECT_EQ(Texts(), QStringList {QString()});
    EXPECT_EQ(Window->GridBinding()->Item(0)->Kind(), QString(ikObservation));
    EXPECT_EQ(Window->Ribbon()->DocumentName(), QStringLiteral("Neues Protokoll"));
    TMinutesData stored;
    Window->StoreMinutesData(&stored);
    EXPECT_TRUE(stored.Topic().isEmpty());
    ASSERT_EQ(stored.Contacts()->Count(), 1);
    EXPECT_EQ(stored.Contacts()->Items(0)->Kuerzel(), QStringLiteral("[SIE]"));
    TFileLock other;
    EXPECT_TRUE(other.Acquire(fileName));
}

// The kind commands follow the document kind: the audit commands in audit
// reports, the personality's captions in Scrum minutes, and the window's own
// again after them.
TEST_F(DocumentRoadTest, TheKindCommandsFollowTheDocumentMode)
{
    auto text = [this](const char *name) { return Window->Action(QString::fromLatin1(name))->text(); };
    auto visible = [this](const char *name) { return Window->Action(QString::fromLatin1(name))->isVisible(); };
    Window->SetDocumentMode(1);
    EXPECT_TRUE(visible("actAuditHauptabweichung"));
    EXPECT_FALSE(visible("actStyle2"));
    EXPECT_FALSE(visible("actStyle3"));
    EXPECT_EQ(Window->StatusBarEx()->Panel(QStringLiteral("bbsKind"))->text(), QStringLiteral("AUDITBERICHT"));

    Window->SetDocumentMode(2);
    EXPECT_FALSE(visible("actAuditHauptabweichung"));
    EXPECT_TRUE(visible("actStyle2"));
    EXPECT_EQ(text("actStyle2"), QStringLiteral("Story [2]"));
    EXPECT_EQ(text("actStyle7"), QStringLiteral("Unklar [7]"));
    EXPECT_EQ(Window->StatusBarEx()->Panel(QStringLiteral("bbsKind"))->text(), QStringLiteral("SCRUM-PROTOKOLL"));

    Window->SetDocumentMode(0);
    EXPECT_EQ(text("actStyle2"), QStringLiteral("THEMA [2]"));
    EXPECT_EQ(text("actStyle3"), QStringLiteral("Feststellung [3]"));
    EXPECT_TRUE(visible("actStyle3"));
    EXPECT_FALSE(visible("actAuditEmpfehlung"));
}

// The modified marker shows exactly while the document is modified.
TEST_F(DocumentRoadTest, TheModifiedMarkerShowsWhileTheDocumentIsModified)
{
    QWidget *marker = Window->StatusBarEx()->Panel(QStringLiteral("bbsDocumentModified"));
    ASSERT_NE(marker, nullptr);
    Window->show();
    EXPECT_FALSE(marker->isVisible());
    Type(QStringLiteral("x"));
    EXPECT_TRUE(marker->isVisible());
    Chosen = Path(QStringLiteral("Markiert.mnkt"));
    ASSERT_TRUE(Window->SaveDocument(false, QString()));
    EXPECT_FALSE(marker->isVisible());
}

// The open and save-as sheets share their location panel: the recent
// documents are a location only where documents are opened, and the
// notebook follows the checked location.
TEST_F(DocumentRoadTest, TheOpenAndSaveAsSheetsShareTheirLocations)
{
    TBackstageOpenSaveSheets *sheets = Window->OpenSaveSheets();
    TBackstageView *backstage = Window->GetBackstageView();
    Window->ShowBackstage(true);
    ASSERT_EQ(backstage->ActiveTab(), Window->bvtsOpen);
    // In the sheet's layout, below its heading, from the first showing on.
    auto inLayoutOf = [sheets](TBackstageTabSheet *sheet) {
        return sheets->LocationPanel()->parentWidget() == sheet->Frame() &&
            sheet->Frame()->layout()->indexOf(sheets->LocationPanel()) == 1;
    };
    EXPECT_TRUE(inLayoutOf(Window->bvtsOpen));
    EXPECT_FALSE(sheets->RecentDocumentsGroup()->isHidden());
    EXPECT_TRUE(sheets->RecentDocumentsChecked());
    EXPECT_EQ(sheets->NotebookPage(), 0);
    EXPECT_TRUE(sheets->CurrentFolderPane()->isHidden());

    ASSERT_TRUE(backstage->SetActiveTab(Window->bvtsSaveAs));
    EXPECT_TRUE(inLayoutOf(Window->bvtsSaveAs));
    EXPECT_TRUE(sheets->RecentDocumentsGroup()->isHidden());
    EXPECT_FALSE(sheets->RecentDocumentsChecked());
    EXPECT_EQ(sheets->NotebookPage(), 1);

    // "Computer" stays checked back on the open sheet.
    ASSERT_TRUE(backstage->SetActiveTab(Window->bvtsOpen));
    EXPECT_TRUE(inLayoutOf(Window->bvtsOpen));
    EXPECT_FALSE(sheets->RecentDocumentsGroup()->isHidden());
    EXPECT_EQ(sheets->NotebookPage(), 1);
    sheets->CheckLocation(true);
    EXPECT_EQ(sheets->NotebookPage(), 0);

    // The current folder's pane comes with a group in its gallery.
    sheets->CurrentFolder()->AddGroup(QString());
    Window->ShowBackstage(false);
    Window->ShowBackstage(true);
    EXPECT_FALSE(sheets->CurrentFolderPane()->isHidden());
}

// "Speichern" saves at once a document that has a file and asks for a name,
// on "Speichern unter", for one that has none.
TEST_F(DocumentRoadTest, TheSaveSheetSavesAtOnceOrGoesToSaveAs)
{
    TBackstageView *backstage = Window->GetBackstageView();
    Type(QStringLiteral("x"));
    Window->ShowBackstage(true);
    ASSERT_TRUE(backstage->SetActiveTab(Window->bvtsSave));
    EXPECT_EQ(backstage->ActiveTab(), Window->bvtsSaveAs);
    EXPECT_TRUE(Offered.isEmpty());
    EXPECT_TRUE(backstage->IsViewVisible());

    const QString fileName = WriteDocument(QStringLiteral("Datei.mnkt"), {QStringLiteral("a")});
    Window->ShowBackstage(false);
    Window->SetIsDirty(false);
    ASSERT_TRUE(Window->OpenDocument(fileName, false));
    Type(QStringLiteral("b"));
    Window->ShowBackstage(true);
    ASSERT_TRUE(backstage->SetActiveTab(Window->bvtsSave));
    EXPECT_FALSE(backstage->IsViewVisible());
    EXPECT_FALSE(Window->GetIsDirty());
    TMinutesData saved;
    saved.LoadFromFile(fileName);
    EXPECT_EQ(saved.Items()->Items(0)->Text(), QStringLiteral("ab"));
}

// Clicks on the sheets: a recent document opens (after the save question,
// whose Cancel keeps the document), a folder and the browse button open the
// dialogs in their folders, and the view goes once the work is done.
TEST_F(DocumentRoadTest, ClicksOnTheSheetsOpenAndSaveThroughTheRoad)
{
    TBackstageOpenSaveSheets *sheets = Window->OpenSaveSheets();
    TBackstageView *backstage = Window->GetBackstageView();
    const QString fileName = WriteDocument(QStringLiteral("Ablage/Zuletzt.mnkt"), {QStringLiteral("zuletzt")});
    // The recent lists give each of their galleries one group.
    TBackstageGallery *recent = sheets->RecentDocuments();
    recent->AddItem(0, {QStringLiteral("Zuletzt.mnkt"), fileName, QIcon(), false, fileName});
    TBackstageGallery *folders = sheets->RecentPaths();
    folders->AddItem(
        0, {QStringLiteral("Ablage"), Path(QStringLiteral("Ablage")), QIcon(), false, Path(QStringLiteral("Ablage"))});

    Type(QStringLiteral("x"));
    Window->ShowBackstage(true);
    backstage->SetActiveTab(Window->bvtsOpen);
    Answers = {mrCancel};
    recent->OnItemClick(0, 0);
    EXPECT_TRUE(Window->Filename().isEmpty());
    EXPECT_TRUE(backstage->IsViewVisible());
    Answers = {mrNo};
    recent->OnItemClick(0, 0);
    EXPECT_EQ(Window->Filename(), fileName);
    EXPECT_FALSE(backstage->IsViewVisible());

    // The browse button of the open sheet starts in the open document's folder.
    Window->ShowBackstage(true);
    backstage->SetActiveTab(Window->bvtsOpen);
    sheets->BrowseButton()->click();
    ASSERT_EQ(Offered.size(), 1);
    EXPECT_EQ(QDir::cleanPath(Offered[0]), Path(QStringLiteral("Ablage")));
    EXPECT_TRUE(backstage->IsViewVisible()); // cancelled

    // A folder of the save-as sheet saves there.
    backstage->SetActiveTab(Window->bvtsSaveAs);
    Chosen = Path(QStringLiteral("Ablage/Zweite.mnkt"));
    folders->OnItemClick(0, 0);
    EXPECT_EQ(Offered.value(1), Path(QStringLiteral("Ablage/Zuletzt.mnkt")));
    EXPECT_EQ(Window->Filename(), Chosen);
    EXPECT_FALSE(backstage->IsViewVisible());
    EXPECT_EQ(DialogCaptions.value(1), QStringLiteral("Kestrane Viduzav-Protokoll speichern unter"));
}

// The sheets' headings stand out from the text below them whatever unit the
// program's font is set in.
TEST_F(DocumentRoadTest, TheSheetsHeadingsAreLargerThanTheirText)
{
    QLabel *heading = nullptr;
    for (QLabel *label : Window->findChildren<QLabel *>())
        if (label->text() == Translate(QStringLiteral("Zuletzt verwendete Protokolle")))
            heading = label;
    ASSERT_NE(heading, nullptr);
    const int text = QFontInfo(Window->font()).pixelSize();
    EXPECT_GE(QFontInfo(heading->font()).pixelSize(), text * 13 / 10);
}

// The ribbon's PDF command asks for the file first, then for the design, and
// writes the window's document as it stands; a cancelled chooser writes
// nothing.
TEST_F(DocumentRoadTest, ThePdfCommandAsksForTheFileThenTheDesignAndWritesTheDocument)
{
    ScanDefaultDesignFiles();
    ASSERT_TRUE(
        Window->OpenDocument(WriteDocument(QStringLiteral("Plan.mnkt"), {QStringLiteral("Budget prüfen")}), false));
    Type(QStringLiteral(" und freigeben"));
    QAction *pdf = Window->Action(QStringLiteral("actExportAsPDF"));
    Window->Actions()->UpdateActions();
    ASSERT_TRUE(pdf->isEnabled());

    Chosen = Path(QStringLiteral("Ausgabe.pdf"));
    OnModal<TFormDesignSelect>([](TFormDesignSelect *chooser) {
        chooser->DesignList()->setCurrentRow(0);
        chooser->OKButton()->click();
    });
    pdf->trigger();
    EXPECT_EQ(Offered, QStringList {Path(QStringLiteral("Plan.pdf"))});
    EXPECT_EQ(DialogCaptions, QStringList {QStringLiteral("Als PDF speichern...")});
    const QByteArray written = Bytes(Chosen);
    EXPECT_TRUE(written.startsWith("%PDF")) << written.left(16).toStdString();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();

    Chosen = Path(QStringLiteral("Abgebrochen.pdf"));
    OnModal<TFormDesignSelect>([](TFormDesignSelect *chooser) { chooser->reject(); });
    pdf->trigger();
    EXPECT_FALSE(QFile::exists(Chosen));
}
