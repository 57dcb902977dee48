/*
 * Covers the making of follow-up minutes from the inside out. MakeFollowup thins a document in
 * place by options and task links, FollowupFileName derives the proposed path, and CreateFollowup
 * joins them: options dialog, file dialog, saving, then starting the program on the saved file.
 * The dialogs are modal, so a test registers its answer with OnModal and sets Chosen, the file
 * dialog's answer, before the call. Afterwards Offered holds the proposed names, Messages the
 * reported errors and Shell the recorded starts.
 */
#include "FakeFormMain.h"
#include "FileDialogFixture.h"
#include "ModalDialogs.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.CreateFollowup.Form.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "os/KnownFolders.h"
#include "rtl/DateUtils.h"
#include "testing/RecordingShell.h"
#include "ui/DateTimeEdits.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The fixture object is new for each test but not for each pass of a loop inside one, so such
// loops clear what Links or Offered gathered.
class CreateFollowupTest : public FileDialogFixture
{
protected:
    // Builds the entries from "kind:text" pieces; "A+" is a completed task
    // linked in Links, "A-" an open linked one, "A" an unlinked one.
    void Fill(TMinutesData &document, const QStringList &entries)
    {
        for (const QString &entry : entries) {
            TMinutesItem *item = document.Items()->Add();
            // The cut is at the first colon: "A+:erledigt" gives kind "A+" and text "erledigt",
            // and further colons would stay in the text. The item itself gets just the first
            // letter, as the sign describes the link.
            const QString kind = entry.section(u':', 0, 0);
            item->SetKind(kind.left(1));
            item->SetText(entry.section(u':', 1));
            if (kind.size() > 1) {
                // The link refers to its task by GUID, so the item has to exist first. A sign
                // other than plus counts as open.
                auto link = std::make_unique<TTaskItemLink>(item->GUID());
                link->SetCompleted(kind.at(1) == u'+');
                Links.Add(std::move(link));
            }
        }
    }
    static QStringList Entries(const TMinutesData &document)
    {
        // Writes the items back in the notation of Fill but without the sign, because completion
        // is kept in Links and not in the item.
        QStringList result;
        for (int i = 0; i < document.Items()->Count(); ++i)
            result << document.Items()->Items(i)->Kind() + u':' + document.Items()->Items(i)->Text();
        return result;
    }

    TTaskItemLinkList Links;
    TRecordingShell Shell;
};

struct TFollowupCase
{
    const char *Name;
    QStringList Entries;
    bool StructureComplete;
    bool TasksDone;
    bool TasksOpen;
    // May carry the signs of Entries; they are cut off before the comparison, so "A-:offen" is
    // compared as "A:offen".
    QStringList Expected;
};

// Tasks are chosen by their link: a completed one needs TasksDone, an open one TasksOpen, and one
// without a link stays with either. So "A:ohne Link" survives each option alone and goes when both
// are off. A task without text goes even with both on. If nothing is left, or just headlines while
// the structure is not wanted, one empty finding remains.
TEST_F(CreateFollowupTest, KeepsHeadlinesAndTheTasksTheOptionsAskFor)
{
    // clang-format off
    const QList<TFollowupCase> cases = {
        {"findings only leave one empty finding",
         {"F:a", "B:b", "I:c", "?:d"}, true, false, true, {"F:"}},
        {"trailing headlines go without the whole structure",
         {"1:Bereich", "2:Thema", "A:offen", "1:Leer", "2:Leer"}, false, false, true, {"1:Bereich", "2:Thema", "A:offen"}},
        {"the whole structure keeps empty headlines",
         {"1:Bereich", "2:Thema", "F:weg", "1:Leer", "2:Leer"}, true, false, true, {"1:Bereich", "2:Thema", "1:Leer", "2:Leer"}},
        {"a level-1 headline before a level-1 headline goes, before a level-2 it stays",
         {"1:erst", "1:dann", "2:Thema", "A:offen"}, false, false, true, {"1:dann", "2:Thema", "A:offen"}},
        {"a level-2 or audit headline before any headline goes",
         {"1:Bereich", "M:Abweichung", "2:Thema", "A:offen"}, false, false, true, {"1:Bereich", "2:Thema", "A:offen"}},
        {"a completed task goes unless done tasks are asked for",
         {"A+:erledigt", "A-:offen", "A:ohne Link"}, true, false, true, {"A-:offen", "A:ohne Link"}},
        {"done tasks alone keep the completed and the unlinked ones",
         {"A+:erledigt", "A-:offen", "A:ohne Link"}, true, true, false, {"A+:erledigt", "A:ohne Link"}},
        {"with neither, every task goes",
         {"A+:erledigt", "A-:offen", "A:ohne Link"}, true, false, false, {"F:"}},
        {"an empty task goes",
         {"1:Bereich", "A:", "A:voll"}, true, true, true, {"1:Bereich", "A:voll"}},
        {"nothing but headlines leaves one empty finding without the structure",
         {"1:a", "2:b"}, false, true, true, {"F:"}},
    };
    // clang-format on
    for (const TFollowupCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Links.Clear();
        TMinutesData document;
        Fill(document, c.Entries);
        TFollowupOptions options;
        options.StructureComplete = c.StructureComplete;
        options.TasksDone = c.TasksDone;
        options.TasksOpen = c.TasksOpen;
        MakeFollowup(document, options, Links);
        QStringList expected;
        for (const QString &entry : c.Expected)
            expected << entry.section(u':', 0, 0).left(1) + u':' + entry.section(u':', 1);
        EXPECT_EQ(Entries(document), expected);
        // Also covers the empty finding that MakeFollowup adds itself: it too must have a GUID.
        for (int i = 0; i < document.Items()->Count(); ++i)
            EXPECT_FALSE(document.Items()->Items(i)->GUID().isEmpty());
    }
}

TEST_F(CreateFollowupTest, KeptTasksKeepTheirGuidsAndParticipantsGoWhenAsked)
{
    TMinutesData document;
    Fill(document, {"A-:offen"});
    // Read before the call, as the document is changed in place. The links are keyed by GUID, so a
    // kept task with a new one would lose its link.
    const QString guid = document.Items()->Items(0)->GUID();
    document.Contacts()->Add()->SetKuerzel(QStringLiteral("AB"));
    TFollowupOptions options;
    options.Participants = false;
    options.Ort = QStringLiteral("Raum 2");
    options.Date = EncodeDate(2031, 3, 21);
    options.StartTime = EncodeTime(10, 0, 0, 0);
    MakeFollowup(document, options, Links);
    EXPECT_EQ(document.Items()->Items(0)->GUID(), guid);
    EXPECT_EQ(document.Contacts()->Count(), 0);
    EXPECT_EQ(document.Ort(), QStringLiteral("Raum 2"));
    EXPECT_DOUBLE_EQ(document.AppointmentDate(), EncodeDate(2031, 3, 21));
}

TEST_F(CreateFollowupTest, TheNameOfTheFollowupStandsBesideTheMinutes)
{
    EXPECT_EQ(FollowupFileName(QStringLiteral("/daten/Jour fixe.mnkt")),
              QStringLiteral("/daten/Jour fixe (Folgebesprechung).mnkt"));
    // The extension is set and not copied: .mnktt turns into .mnkt.
    EXPECT_EQ(FollowupFileName(QStringLiteral("/daten/Vorlage.mnktt")),
              QStringLiteral("/daten/Vorlage (Folgebesprechung).mnkt"));
    // An unsaved document has no name or one without a folder: the
    // follow-up takes a new document's in the documents folder.
    for (const QString &unsaved : {QString(), QStringLiteral("Neues Protokoll.mnkt")})
        EXPECT_EQ(FollowupFileName(unsaved),
                  QFileInfo(Path(QStringLiteral("Dokumente"))).absoluteFilePath() +
                      QStringLiteral("/Neues Protokoll (Folgebesprechung).mnkt"));
}

TEST_F(CreateFollowupTest, SavesAnUnprotectedFollowupAndOpensItInASecondProgram)
{
    TMinutesData document;
    Fill(document, {"1:Bereich", "A-:offen", "F:Befund"});
    document.SetIsProtected(true);
    document.SetProtectedHash(QStringLiteral("geheim"));
    document.SetSummary(QStringLiteral("Zusammenfassung"));
    document.SetOrt(QStringLiteral("Raum 1"));
    document.SetAppointmentDate(EncodeDate(2031, 3, 14));
    Chosen = Path(QStringLiteral("Folge.mnkt"));
    // Set inside the handler and checked after the call, so the test also fails if the dialog
    // never appears.
    bool defaultsShown = false;
    OnModal<TFormCreateFollowup>([&](TFormCreateFollowup *dialog) {
        // The place comes from the document, and the start time is enabled because the document
        // has a date.
        defaultsShown = dialog->cbTeilnehmer->isChecked() && dialog->cbStructureComplete->isChecked() &&
            !dialog->cbTasksDone->isChecked() && dialog->cbTasksOpen->isChecked() &&
            dialog->edOrt->text() == QStringLiteral("Raum 1") && dialog->edTime1->isEnabled();
        dialog->edOrt->setText(QStringLiteral("Raum 7"));
        dialog->btnOK->click();
    });
    ASSERT_TRUE(CreateFollowup(&document, Path(QStringLiteral("Jour fixe.mnkt")), Links));
    EXPECT_TRUE(defaultsShown);
    ASSERT_EQ(Offered.size(), 1);
    EXPECT_TRUE(Offered.first().endsWith(QStringLiteral("/Jour fixe (Folgebesprechung).mnkt")));

    TMinutesData saved;
    // Read back from disk, so that the checks see what the second program would load. Protection,
    // its hash and the summary are not carried over; the place is the one typed in the dialog, not
    // the document's Raum 1.
    saved.LoadFromFile(Chosen);
    EXPECT_FALSE(saved.IsProtected());
    EXPECT_TRUE(saved.ProtectedHash().isEmpty());
    EXPECT_TRUE(saved.Summary().isEmpty());
    EXPECT_EQ(saved.Ort(), QStringLiteral("Raum 7"));
    EXPECT_EQ(Entries(saved), (QStringList {QStringLiteral("1:Bereich"), QStringLiteral("A:offen")}));

    ASSERT_EQ(Shell.Started.size(), 1);
    EXPECT_EQ(Shell.Started.first().Program, QCoreApplication::applicationFilePath());
    // The path is passed absolute and as a single argument, so it does not depend on the second
    // program's working directory.
    EXPECT_EQ(Shell.Started.first().Arguments, QStringList {QFileInfo(Chosen).absoluteFilePath()});
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(CreateFollowupTest, CancellingEitherDialogLeavesNoFile)
{
    for (bool cancelDialog : {true, false}) {
        SCOPED_TRACE(cancelDialog ? "options" : "file");
        TMinutesData document;
        Fill(document, {"A:offen"});
        // In the first pass a usable name is ready, so a file saved in spite of the cancelled
        // options would be noticed. In the second the empty name stands for a cancelled file
        // dialog.
        Chosen = cancelDialog ? Path(QStringLiteral("Folge.mnkt")) : QString();
        OnModal<TFormCreateFollowup>([cancelDialog](TFormCreateFollowup *dialog) {
            if (cancelDialog)
                dialog->btnCancel->click();
            else
                dialog->btnOK->click();
        });
        EXPECT_FALSE(CreateFollowup(&document, Path(QStringLiteral("Jour fixe.mnkt")), Links));
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Folge.mnkt"))));
        EXPECT_TRUE(Shell.Started.isEmpty());
        // No name is offered once the options are cancelled, which shows that the file dialog
        // comes second.
        EXPECT_EQ(Offered.size(), cancelDialog ? 0 : 1);
        Offered.clear();
    }
}

TEST_F(CreateFollowupTest, AProgramThatDoesNotStartIsReportedAndTheFileStays)
{
    TMinutesData document;
    Fill(document, {"A:offen"});
    Chosen = Path(QStringLiteral("Folge.mnkt"));
    Shell.Answer = {ShellCodes::FileNotFound, QStringLiteral("Programm fehlt"), 0};
    OnModal<TFormCreateFollowup>([](TFormCreateFollowup *dialog) { dialog->btnOK->click(); });
    // The result is false although saving worked: success includes the start of the program. The
    // empty path makes the proposal fall back to a new document's name.
    EXPECT_FALSE(CreateFollowup(&document, QString(), Links));
    EXPECT_TRUE(QFileInfo::exists(Chosen));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().contains(Chosen));
    EXPECT_TRUE(Messages.first().contains(QStringLiteral("Programm fehlt")));
    ASSERT_EQ(Offered.size(), 1);
    EXPECT_TRUE(Offered.first().endsWith(QStringLiteral("/Neues Protokoll (Folgebesprechung).mnkt")));
}

TEST_F(CreateFollowupTest, TheTimesFollowTheDateInTheDialog)
{
    TFollowupOptions options;
    // Zero means no date, and the times are locked until one is set. The start time given here
    // still has to come out unchanged at the end.
    options.Date = 0;
    options.StartTime = EncodeTime(9, 30, 0, 0);
    OnModal<TFormCreateFollowup>([](TFormCreateFollowup *dialog) {
        EXPECT_FALSE(dialog->edTime1->isEnabled());
        EXPECT_FALSE(dialog->lblBis->isEnabled());
        dialog->edDate->SetDate(EncodeDate(2031, 4, 1));
        EXPECT_TRUE(dialog->edTime2->isEnabled());
        dialog->edTime2->SetTime(EncodeTime(11, 15, 0, 0));
        dialog->btnOK->click();
    });
    ASSERT_TRUE(ShowCreateFollowupDialog(nullptr, QStringLiteral("Titel"), options));
    EXPECT_DOUBLE_EQ(options.Date, EncodeDate(2031, 4, 1));
    // Times are fractions of a day, 9:30 being about 0.3958, so the tolerance of 1e-9 is less than
    // a tenth of a millisecond.
    EXPECT_NEAR(options.StartTime, EncodeTime(9, 30, 0, 0), 1e-9);
    EXPECT_NEAR(options.EndTime, EncodeTime(11, 15, 0, 0), 1e-9);
}

} // namespace
