/*
 * Drives the dialogs for managing, adding and editing print designs without a user, and checks the
 * design files and list rows that result. The fixture puts two designs into a sandboxed user
 * folder, opens a manager on it and answers message boxes and file dialogs through hooks. Modal
 * dialogs block the command that opens them, so a test queues its answer with AnswerAdd or
 * WhenModal before it triggers the command. Results are then read from the files, the list and the
 * recorded messages.
 */
#include "DesignFixtures.h"

#include "KV.Viduzav.Design.Add.Form.h"
#include "KV.Viduzav.Design.Classes.h"
#include "KV.Viduzav.Design.Edit.Form.h"
#include "KV.Viduzav.Design.Manager.Form.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "SmartComps.h"
#include "os/Registry.h"
#include "testing/FileSizeLimit.h"
#include "testing/ModalAnswer.h"
#include "testing/SettingsSandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// A missing or unreadable file gives an empty array, so two missing files would compare as equal.
// The comparisons therefore mean something only where one side is known to have content.
QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types the name into the add dialog and presses OK.
void AnswerAdd(const QString &name, int *baseShown = nullptr, bool *baseEnabled = nullptr)
{
    // This has to be called before the command that opens the dialog, because that command returns
    // only after the dialog has closed. The lambda copies the two pointers, so their targets must
    // still exist when the dialog appears.
    WhenModal([=](QWidget *modal) {
        auto *add = qobject_cast<TFormDesignAdd *>(modal);
        ASSERT_NE(add, nullptr);
        // Both values are read before the name is typed and OK is pressed, so they show the state
        // in which the dialog opened.
        if (baseShown)
            *baseShown = add->DesignID();
        if (baseEnabled)
            *baseEnabled = add->cbxBase->isEnabled();
        add->edName->setText(name);
        add->btnOK->click();
    });
}

// The shipped Standard and Metro designs as the user's own, every message and
// file dialog answered by the test.
class DesignManagerTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        SetMsgDlgHook([this](const QString &text, TMsgDlgType, TMsgDlgButtons) {
            FMessages << text;
            // Answers are used up from the front, one for each message; once none are left the
            // message counts as confirmed with OK.
            return FAnswers.isEmpty() ? int(mrOK) : FAnswers.takeFirst();
        });
        SetFileSelectDlgHook([this](const QString &caption, QString &fileName) {
            FDialogCaptions << caption;
            // An empty FChosenFile stands for a cancelled file dialog; otherwise the path goes
            // back through the reference parameter.
            if (FChosenFile.isEmpty())
                return int(mrCancel);
            fileName = FChosenFile;
            return int(mrOK);
        });
        FFolder = UserDesignFolder();
        QDir().mkpath(FFolder);
        // The copies must be in place before LoadLists runs below, since the tests expect them as
        // the rows Metro and Standard.
        for (const QString &name : {QStringLiteral("Metro"), QStringLiteral("Standard")})
            ASSERT_TRUE(QFile::copy(DefaultDesignFolder() + QLatin1Char('/') + name + QStringLiteral(".minutes-design"),
                                    UserFile(name)));
        FillSampleDocument(FDoc);
        FManager = TCustomDialogTemplate::Create<TFormDesignManager>(nullptr, &FDoc, FFolder);
        // The manager is never shown in these tests, so its lists are filled by a direct call.
        FManager->LoadLists();
    }
    // The dialog goes first, while the design lists it works with are still filled. Those lists
    // are reached through free functions and are not members of the fixture, so they are emptied
    // here for the next test. The hooks capture this and must be removed before the fixture is
    // destroyed.
    void TearDown() override
    {
        FManager.reset();
        ClearDesignFiles(UserDesignFiles());
        ClearDesignFiles(DefaultDesignFiles());
        SetFileSelectDlgHook({});
        SetMsgDlgHook({});
        DesignTest::TearDown();
    }
    QString UserFile(const QString &name) const { return FFolder + QLatin1Char('/') + name + ".minutes-design"; }
    QStringList UserRows() const
    {
        QStringList rows;
        for (int i = 0; i < FManager->lbxUser->count(); ++i)
            rows << FManager->lbxUser->item(i)->text();
        return rows;
    }
    // A failed ASSERT leaves only this helper; the calling test carries on with the old selection.
    void SelectUser(const QString &name)
    {
        const auto items = FManager->lbxUser->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        FManager->lbxUser->setCurrentItem(items.first());
    }

    // Members are built in the order of declaration, so the sandbox stands before the module, the
    // document and the manager, and goes after them.
    TSettingsSandbox FSandbox;
    TKestraneMinutesDataModule FModule;
    TMinutesData FDoc;
    QString FFolder;
    QStringList FMessages;
    QList<int> FAnswers;
    QStringList FDialogCaptions;
    QString FChosenFile;
    TCustomDialogTemplate::TDialogPtr<TFormDesignManager> FManager;
};

} // namespace

TEST(DesignNames, OneRuleNamesTheFileAndRefusesWhatNamesNoNewDesign)
{
    TSettingsSandbox sandbox;
    const QString folder = sandbox.Path(QStringLiteral("designs"));
    QDir().mkpath(folder);
    // An empty file is enough to make the name count as taken; its content plays no part.
    QFile taken(folder + QStringLiteral("/Protokoll.minutes-design"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    // The part after a point belongs to the name: nothing is cut off.
    EXPECT_EQ(DesignFileOfName(folder, QStringLiteral(" Protokoll.alt ")),
              folder + QStringLiteral("/Protokoll.alt.minutes-design"));
    // The bar-like sign in this message is a different character from the plain | tested with
    // "a|b". The plain one separates the parts of message texts, as in the "existiert bereits.||"
    // text below.
    const QString forbidden = QStringLiteral("Die Zeichen \"<>/\\:?*ǀ\" können nicht verwendet werden.");
    const QString empty = QStringLiteral("Bitte geben Sie einen Namen für die Druckvorlage ein.");
    // clang-format off
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Protokoll.alt"), QString()},
        {QStringLiteral("Mein Design"), QString()},
        {QStringLiteral("a/b"), forbidden}, {QStringLiteral("..\\x"), forbidden}, {QStringLiteral("a|b"), forbidden},
        {QStringLiteral("a:b"), forbidden}, {QStringLiteral("<x>"), forbidden}, {QStringLiteral("wer?"), forbidden},
        {QStringLiteral("*"), forbidden},
        {QString(), empty}, {QStringLiteral("   "), empty}, {QStringLiteral("."), empty}, {QStringLiteral(" .. "), empty},
        {QStringLiteral(" Protokoll "), QStringLiteral("Eine Druckvorlage \"Protokoll\" existiert bereits.||"
                                                       "Bitte wählen Sie einen anderen Namen.")},
    };
    // clang-format on
    for (const auto &[name, problem] : cases)
        EXPECT_EQ(DesignNameProblem(folder, name), problem) << name.toStdString();
}

TEST_F(DesignManagerTest, TheAddDialogOffersEveryDesignAndStaysOpenOnATakenName)
{
    // The ID is passed in and out. When adding, the 20 given here is ignored: the dialog opens
    // with 10 and hands 10 back.
    int designID = 20;
    QString name;
    int shown = 0;
    bool enabled = false;
    AnswerAdd(QStringLiteral("Neu"), &shown, &enabled);
    ASSERT_TRUE(ExecuteDesignAdd(nullptr, QStringLiteral("Druckvorlage hinzufügen"), FFolder, dmAdd, designID, name));
    EXPECT_EQ(shown, 10) << "a new design starts from the Standard design";
    EXPECT_TRUE(enabled);
    EXPECT_EQ(name, QStringLiteral("Neu"));
    EXPECT_EQ(designID, 10);

    designID = 20;
    name = QStringLiteral("Metro");
    AnswerAdd(QStringLiteral("metro2"), &shown, &enabled);
    // In this mode the ID passed in is used, so the dialog shows 20 and its base box is locked.
    ASSERT_TRUE(ExecuteDesignAdd(nullptr, QString(), FFolder, dmCopyOrRename, designID, name));
    EXPECT_EQ(shown, 20);
    EXPECT_FALSE(enabled) << "a copy keeps its base";

    // SetUp has already put a Metro file into the folder, so this name is refused with a message
    // and the call returns false.
    AnswerAdd(QStringLiteral("Metro"));
    EXPECT_FALSE(ExecuteDesignAdd(nullptr, QString(), FFolder, dmImport, designID, name));
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages[0].startsWith(QStringLiteral("Eine Druckvorlage \"Metro\" existiert bereits.")));
}

TEST_F(DesignManagerTest, RenamingKeepsThePointInTheNameAndNeverTakesAnotherDesignsFile)
{
    EXPECT_EQ(UserRows(), (QStringList {QStringLiteral("Metro"), QStringLiteral("Standard")}));
    // The contents are kept from before the renames, so that a file overwritten by another design
    // would show up as well as a missing one.
    const QByteArray metro = FileBytes(UserFile(QStringLiteral("Metro")));
    const QByteArray standard = FileBytes(UserFile(QStringLiteral("Standard")));

    // Onto the other design's name and onto its own: refused, nothing moves.
    SelectUser(QStringLiteral("Metro"));
    // Both attempts are refused, so the selection remains on Metro and the second round works on
    // the same design. Each refusal gives one message.
    for (const QString &name : {QStringLiteral("Standard"), QStringLiteral("Metro")}) {
        AnswerAdd(name);
        FManager->btnRenameClick();
    }
    EXPECT_EQ(FMessages.size(), 2);
    EXPECT_EQ(FileBytes(UserFile(QStringLiteral("Standard"))), standard);
    EXPECT_EQ(FileBytes(UserFile(QStringLiteral("Metro"))), metro);

    AnswerAdd(QStringLiteral("Protokoll.alt"));
    FManager->btnRenameClick();
    EXPECT_FALSE(QFile::exists(UserFile(QStringLiteral("Metro"))));
    // The old file is gone and the new one has the same bytes: the file was moved under the full
    // name, with ".alt" kept.
    EXPECT_EQ(FileBytes(UserFile(QStringLiteral("Protokoll.alt"))), metro);
    EXPECT_EQ(UserRows(), (QStringList {QStringLiteral("Protokoll.alt"), QStringLiteral("Standard")}));
    // The shared list of design files has to follow the rename too, or later commands would work
    // on a path that no longer exists.
    EXPECT_EQ(UserDesignFiles()[0]->Filename(), UserFile(QStringLiteral("Protokoll.alt")));
}

TEST_F(DesignManagerTest, ImportTakesOnlyADesignFileOfAKnownDesignUnderAFreeName)
{
    const QString outside = FSandbox.Path(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QFile damaged(outside + QStringLiteral("/Kaputt.minutes-design"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("kein Design");
    damaged.close();
    // This file is well formed but carries an ID no design has, so it gets past the format check
    // and is refused for its ID.
    TGenericDesignTemplate(99).SaveToFile(outside + QStringLiteral("/Fremd.minutes-design"));
    ASSERT_TRUE(QFile::copy(UserFile(QStringLiteral("Metro")), outside + QStringLiteral("/Blau.minutes-design")));

    // No answer for the add dialog is queued for the two bad files, because they are refused with
    // a message before a name is asked for.
    FChosenFile = damaged.fileName();
    FManager->btnImportClick();
    FChosenFile = outside + QStringLiteral("/Fremd.minutes-design");
    FManager->btnImportClick();
    ASSERT_EQ(FMessages.size(), 2);
    EXPECT_TRUE(FMessages[0].startsWith(QStringLiteral("FILEFORMAT IS NOT CORRECT"))) << FMessages[0].toStdString();
    EXPECT_TRUE(FMessages[1].startsWith(QStringLiteral("Das Druckdesign 99 ist nicht bekannt.")));
    EXPECT_EQ(FDialogCaptions.value(0), QStringLiteral("Importieren..."));

    FChosenFile = outside + QStringLiteral("/Blau.minutes-design");
    int shown = 0;
    AnswerAdd(QStringLiteral("Blau"), &shown);
    FManager->btnImportClick();
    // Blau is a copy of the Metro file, hence the ID 20 read from it.
    EXPECT_EQ(shown, 20) << "the dialog shows the imported file's design";
    EXPECT_EQ(FileBytes(UserFile(QStringLiteral("Blau"))), FileBytes(FChosenFile));
    EXPECT_EQ(UserRows().last(), QStringLiteral("Blau"));
    // Metro and Standard hold rows 0 and 1; the imported design is added behind them and selected.
    EXPECT_EQ(FManager->lbxUser->currentRow(), 2);
    EXPECT_EQ(QDir(FFolder).entryList(QDir::Files).size(), 3) << "the refused files left nothing behind";
}

TEST_F(DesignManagerTest, CopyExportAndDeleteWorkOnTheSelectedDesign)
{
    SelectUser(QStringLiteral("Metro"));
    AnswerAdd(QStringLiteral("Metro Kopie"));
    FManager->btnCopyClick();
    // The -1 is replaced by what LoadFromFile reads, so the 20 checked below must come from the
    // copied file.
    TGenericDesignTemplate copy(-1);
    copy.LoadFromFile(UserFile(QStringLiteral("Metro Kopie")));
    EXPECT_EQ(copy.ID(), 20);
    EXPECT_EQ(FManager->lbxUser->currentItem()->text(), QStringLiteral("Metro Kopie"));

    FChosenFile = FSandbox.Path(QStringLiteral("Export.minutes-design"));
    SelectUser(QStringLiteral("Standard"));
    FManager->btnExportClick();
    EXPECT_EQ(FileBytes(FChosenFile), FileBytes(UserFile(QStringLiteral("Standard"))));

    FAnswers = {mrNo};
    FManager->btnDeleteClick();
    EXPECT_TRUE(QFile::exists(UserFile(QStringLiteral("Standard"))));
    // This is the first message recorded, so copying and exporting went through without one.
    EXPECT_EQ(FMessages.value(0), QStringLiteral("Standard|wirklich löschen?"));
    SelectUser(QStringLiteral("Metro"));
    FAnswers = {mrYes};
    FManager->btnDeleteClick();
    EXPECT_FALSE(QFile::exists(UserFile(QStringLiteral("Metro"))));
    // The copy was added at the end and not sorted in, so deleting Metro from row 0 leaves
    // Standard in row 0 and the copy in row 1.
    EXPECT_EQ(UserRows(), (QStringList {QStringLiteral("Standard"), QStringLiteral("Metro Kopie")}));
    EXPECT_EQ(FManager->lbxUser->currentRow(), 1) << "the last line is selected";
    EXPECT_EQ(UserDesignFiles().Count(), 2);
}

TEST_F(DesignManagerTest, AnAddedDesignIsSavedOnlyWhenTheEditorIsConfirmed)
{
    // The cancelled round comes first: had it left a file behind, the name would already be taken
    // in the confirmed round.
    for (const bool confirm : {false, true}) {
        AnswerAdd(QStringLiteral("Eigenes"));
        // The editor opens once the add dialog has closed.
        QTimer::singleShot(0, [confirm] {
            // A timer of 0 fires once an event loop runs, here the one started by btnAddClick
            // below. This answer is therefore set up after the one for the add dialog.
            WhenModal([confirm](QWidget *modal) {
                auto *editor = qobject_cast<TFormDesignEdit *>(modal);
                ASSERT_NE(editor, nullptr);
                EXPECT_EQ(editor->windowTitle(), QStringLiteral("Druckvorlage \"Eigenes\" bearbeiten"));
                if (confirm)
                    editor->btnOK->click();
                else
                    editor->reject();
            });
        });
        FManager->btnAddClick();
        EXPECT_EQ(QFile::exists(UserFile(QStringLiteral("Eigenes"))), confirm);
        EXPECT_EQ(UserRows().contains(QStringLiteral("Eigenes")), confirm);
    }
    TGenericDesignTemplate saved(-1);
    saved.LoadFromFile(UserFile(QStringLiteral("Eigenes")));
    // The base was left as the add dialog offered it, so the saved design has the Standard ID 10.
    EXPECT_EQ(saved.ID(), 10);
}

TEST_F(DesignManagerTest, CommandsNeedASelectedDesignAndTheDefaultSettingIsWrittenAtOnce)
{
    // Loading the lists already selects a design, so the commands start out enabled.
    EXPECT_TRUE(FManager->btnRename->isEnabled());
    EXPECT_GT(FManager->lbxDefault->count(), 0);
    // isVisibleTo asks whether the button would show if the dialog did. isVisible would be false
    // for every button here, as the dialog is never shown.
    EXPECT_FALSE(FManager->btnDefaultCopy->isVisibleTo(FManager.get()));
    EXPECT_FALSE(FManager->btnDefaultReset->isVisibleTo(FManager.get())) << "only while debugging";
    // Row -1 clears the current item, which is the state without a selection.
    FManager->lbxUser->setCurrentRow(-1);
    for (QPushButton *b : {FManager->btnEdit, FManager->btnRename, FManager->btnDelete, FManager->btnPreview,
                           FManager->btnExport, FManager->btnCopy})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(FManager->btnAdd->isEnabled());
    EXPECT_TRUE(FManager->btnImport->isEnabled());

    // The box must start out checked, because unchecking it is what triggers the write; setting an
    // unchanged state would signal nothing.
    ASSERT_TRUE(FManager->cbUseDefault->isChecked());
    FManager->cbUseDefault->setChecked(false);
    // The setting is read back without the dialog being confirmed or closed.
    EXPECT_FALSE(UseDefaultDesigns());
}

TEST_F(DesignManagerTest, ASaveThatFailsIsToldAndLeavesTheDesignFileWhole)
{
    SelectUser(QStringLiteral("Standard"));
    const QByteArray before = FileBytes(UserFile(QStringLiteral("Standard")));
    // The editor is confirmed without any change, which is enough to make it write the file.
    WhenModal([](QWidget *modal) {
        auto *editor = qobject_cast<TFormDesignEdit *>(modal);
        ASSERT_NE(editor, nullptr);
        editor->btnOK->click();
    });
    {
        // A disk that fills up half-way through the file.
        TFileSizeLimit full(rlim_t(before.size() / 2));
        FManager->btnEditClick();
    }
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_EQ(FileBytes(UserFile(QStringLiteral("Standard"))), before);
    // The two files are Metro and Standard; a leftover temporary file would make it three.
    EXPECT_EQ(QDir(FFolder).entryList(QDir::Files).size(), 2) << "no half file is left beside it";
}
