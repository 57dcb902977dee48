// The main window apart from editing: the one-second timer with the banner
// rotation, the update notice and the task resynchronisation, the window
// messages, the status and hint bars, the side panels, touch mode, the undo
// drop-down, help, and the options, numbering and protection commands.

#include "GridFixture.h"
#include "ShellFixture.h"

#include "ImageContainer.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.NumberOptions.Form.h"
#include "Kestrane.Tools.Viduzav.Options.Form.h"
#include "Kestrane.Tools.Viduzav.Protect.Form.h"
#include "Kestrane.Tools.Viduzav.Tutor.Commands.h"
#include "Kestrane.Tools.Viduzav.Unprotect.Form.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "LocUtils.h"
#include "os/CommandLine.h"
#include "os/Registry.h"
#include "os/TickCount.h"
#include "os/WindowMessages.h"
#include "rtl/Classes.h"
#include "ui/ActionList.h"
#include "ui/AlertWindow.h"
#include "ui/BackstageView.h"
#include "ui/Ribbon.h"
#include "ui/RibbonGroup.h"
#include "ui/StatusBarPanels.h"
#include "ui/ZoomTrackBar.h"

#include "testing/RecordingShell.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

// Runs the real main window under a tick count and a command line that the test sets. Both are
// global, so SetUp installs them and TearDown clears them. No test waits for the one-second timer:
// Tick() moves the time on and runs the timer's slot itself.
class MainWindowViewTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        TickCount::SetTickSource([this] { return Ticks; });
        CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav")});
    }
    void TearDown() override
    {
        // The window must go before the tick source is cleared, because its timer may still ask
        // for the time. The source captures this fixture, so it must not stay installed after the
        // test.
        Window.reset();
        TickCount::SetTickSource({});
        CommandLine::SetArguments({});
        ShellFixture::TearDown();
    }
    // Sets the command line before the window is built, with the program's name as its first
    // element. A failed ASSERT here ends only Open(), not the test that called it.
    void Open(const QStringList &args = {})
    {
        CommandLine::SetArguments(QStringList {QStringLiteral("Kestrane.Viduzav")} + args);
        Window = std::make_unique<TFormMain>();
        // Without automatic updates the states of the actions change only when a test calls
        // UpdateActions(), not at some moment while events are being processed.
        Window->Actions()->SetAutoUpdate(false);
        Window->resize(1200, 800);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    // Saves a document with one finding for each text and returns its full path. The check value
    // is written as given, so a protected document with an empty one is a document protected
    // without a password.
    QString WriteDocument(const QString &name, const QStringList &texts, const QString &checkValue = QString(),
                          bool isProtected = false)
    {
        TMinutesData document;
        document.SetIsProtected(isProtected);
        document.SetProtectedHash(checkValue);
        for (const QString &text : texts) {
            TMinutesItem *item = document.Items()->Add();
            item->SetKind(QString(ikFinding));
            item->SetText(text);
        }
        const QString fileName = Path(name);
        document.SaveToFile(fileName);
        return fileName;
    }
    bool Run(const char *name)
    {
        // Automatic updates are off, so the enabled states may be out of date. They are brought up
        // to date first, or a command could be judged by the state before the last change.
        Window->Actions()->UpdateActions();
        return TActionList::Execute(Window->Action(QString::fromLatin1(name)));
    }
    // Advances the tick count and then calls the timer's slot by its name. The call is direct, so
    // its effects can be checked on the next line. A renamed slot makes invokeMethod return false
    // and the test fail.
    void Tick(quint64 milliseconds = 1000)
    {
        Ticks += milliseconds;
        ASSERT_TRUE(QMetaObject::invokeMethod(Window.get(), "timMainTimer"));
    }
    TStatusBarPanel *Panel(const char *name) const
    {
        return Window->StatusBarEx()->findChild<TStatusBarPanel *>(QString::fromLatin1(name));
    }
    // Finds the clock by the action its panel shows, and returns an empty text if no panel has
    // that action.
    QString ClockText() const
    {
        for (TStatusBarPanel *panel : Window->StatusBarEx()->findChildren<TStatusBarPanel *>())
            if (panel->defaultAction() == Window->Action(QStringLiteral("actStatusDateTime")))
                return panel->text();
        return QString();
    }
    TImageContainer *Banner(int number) const
    {
        return GlobalImageContainers()->ItemByName(QStringLiteral("Ads.Banner.") + QString::number(number));
    }
    // Leaves separators out, so a position in this list can differ from the position in
    // menu->actions().
    QStringList Captions(QMenu *menu) const
    {
        QStringList captions;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                captions.append(action->text());
        return captions;
    }
    TRegistryIniFile *Settings() const { return SettingsStore(); }

    std::unique_ptr<TFormMain> Window;
    quint64 Ticks = 1000000;
};

} // namespace

// ---- Hint bar and protection ------------------------------------------------------

TEST_F(MainWindowViewTest, TheHintBarTellsTheKeysAProtectionOrTheViewerMode)
{
    Open();
    // The hint mode says which text the bar shows: 0 the keys, 10 a protected document, 20 the
    // viewer.
    EXPECT_EQ(Window->HintMode(), 0);
    EXPECT_TRUE(Window->HintBarCaption()->text().startsWith(QStringLiteral("Wichtige Tastenbelegungen:")));
    // isHidden() asks about the widget's own state. isVisible() would also be false if only a
    // parent were hidden.
    EXPECT_TRUE(Window->HintBarUnprotectButton()->isHidden());
    QPushButton *hide = Window->HintBar()->findChild<QPushButton *>(QStringLiteral("btnProtokollHintsHide"));
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->isEnabled());
    hide->click();
    EXPECT_TRUE(Window->HintBar()->isHidden());

    // A protected document shows its bar again, with the way out.
    ASSERT_TRUE(Window->OpenDocument(
        WriteDocument(QStringLiteral("Geschützt.mnkt"), {QStringLiteral("a")}, QString(), true), false));
    EXPECT_EQ(Window->HintMode(), 10);
    EXPECT_FALSE(Window->HintBar()->isHidden());
    EXPECT_TRUE(
        Window->HintBarCaption()->text().startsWith(QStringLiteral("ACHTUNG: Dieses Protokoll ist geschützt!")));
    EXPECT_FALSE(Window->HintBarUnprotectButton()->isHidden());
    // While the document is protected the bar cannot be put away, so the notice and its button
    // stay in reach.
    EXPECT_FALSE(hide->isEnabled());
    EXPECT_TRUE(Window->Grid()->ReadOnly());
    EXPECT_TRUE(Window->NotesMemo()->isReadOnly());

    // Assigning a new window would build it before the old one is destroyed. Resetting first makes
    // sure that two main windows are not alive at once.
    Window.reset();
    Open({QStringLiteral("-READER")});
    EXPECT_EQ(Window->HintMode(), 20);
    EXPECT_TRUE(Window->HintBarCaption()->text().startsWith(QStringLiteral("HINWEIS:")));
    EXPECT_TRUE(Window->HintBarUnprotectButton()->isHidden());
    Window->Actions()->UpdateActions();
    EXPECT_FALSE(Window->Action(QStringLiteral("actFileProtection"))->isEnabled());
}

TEST_F(MainWindowViewTest, APasswordProtectionIsStoredAsItsCheckValueAndLiftedOnlyWithThePassword)
{
    Open();
    // The handler has to be set before the command runs, because Run() returns only after the
    // modal dialog has closed.
    WhenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFormProtocolProtect *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->rbWithPassword->click();
        dialog->edPassword->setText(QStringLiteral("geheim"));
        dialog->edPasswordConfirm->setText(QStringLiteral("geheim"));
        dialog->btnOK->click();
    });
    Run("actFileProtection");
    EXPECT_TRUE(Window->GetProtected());
    EXPECT_TRUE(Window->Action(QStringLiteral("actFileProtection"))->isChecked());
    EXPECT_TRUE(Window->Grid()->ReadOnly());
    EXPECT_TRUE(Window->NotesMemo()->isReadOnly());
    EXPECT_TRUE(Window->GetIsDirty());
    EXPECT_EQ(Window->HintMode(), 10);
    Window->Actions()->UpdateActions();
    // Commands that would change the document must be disabled while it is protected, whichever
    // way they change it.
    for (const char *name : {"actEditInsertLine", "actEditCombine", "actExtraNummerierung", "actClipboardPaste"})
        EXPECT_FALSE(Window->Action(QString::fromLatin1(name))->isEnabled()) << name;
    // The caption at the undo position names the latest step, so protecting a document is a step
    // that can be undone like an edit.
    EXPECT_EQ(Window->UndoList()->UndoCaption(Window->UndoList()->UndoPos()),
              QStringLiteral("Protokollschutz aktiviert"));
    TMinutesData stored;
    Window->StoreMinutesData(&stored);
    EXPECT_TRUE(stored.IsProtected());
    // The document carries a number worked out from the password, not the password's own text.
    EXPECT_EQ(stored.ProtectedHash(), QStringLiteral("3979056419"));

    // A wrong password leaves it protected; the right one lifts it.
    WhenModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    Run("actFileProtection");
    EXPECT_TRUE(Window->GetProtected());
    EXPECT_TRUE(Window->Action(QStringLiteral("actFileProtection"))->isChecked());
    WhenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFormProtocolUnprotect *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->edPassword->setText(QStringLiteral("geheim"));
        dialog->btnOK->click();
    });
    // Takes the way through the hint bar's button this time; it brings up the same password
    // dialog.
    Window->HintBarUnprotectButton()->click();
    EXPECT_FALSE(Window->GetProtected());
    EXPECT_FALSE(Window->Action(QStringLiteral("actFileProtection"))->isChecked());
    EXPECT_FALSE(Window->Grid()->ReadOnly());
    EXPECT_EQ(Window->HintMode(), 0);
    EXPECT_EQ(Window->UndoList()->UndoCaption(Window->UndoList()->UndoPos()),
              QStringLiteral("Protokollschutz aufheben"));
    // Writes into the same object that still holds the old check value, so the empty result shows
    // that storing also clears it.
    Window->StoreMinutesData(&stored);
    EXPECT_TRUE(stored.ProtectedHash().isEmpty());
}

TEST_F(MainWindowViewTest, AProtectionWithoutPasswordIsLiftedAfterTheQuestion)
{
    Open();
    // The document is protected but has an empty check value. There is no password to ask for, so
    // a plain question takes the dialog's place.
    ASSERT_TRUE(Window->OpenDocument(
        WriteDocument(QStringLiteral("Offen.mnkt"), {QStringLiteral("a")}, QString(), true), false));
    // Answers holds the replies for the coming message boxes, so nothing waits for a user. No must
    // leave the protection in place.
    Answers = {mrNo};
    Run("actFileProtection");
    EXPECT_TRUE(Window->GetProtected());
    EXPECT_EQ(Messages.size(), 1);
    Answers = {mrYes};
    Run("actFileProtection");
    EXPECT_FALSE(Window->GetProtected());
    EXPECT_FALSE(Window->Grid()->ReadOnly());
}

// ---- Options and numbering -----------------------------------------------------------

TEST_F(MainWindowViewTest, TheOptionsStoreTheUsersContactAndTheBanner)
{
    Open();
    // The banner has to be visible at first, or its absence after the dialog would prove nothing.
    ASSERT_TRUE(Window->BannerVisible());
    WhenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFormOptions *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->edKuerzel->setText(QStringLiteral("EM"));
        dialog->edName->setText(QStringLiteral("Erika Muster"));
        dialog->cbImagebanner->setChecked(false);
        dialog->btnOK->click();
    });
    Run("actExtrasOptionen");
    EXPECT_FALSE(Window->BannerVisible());
    TMemoryStream stream;
    ASSERT_GT(Settings()->ReadBinaryStream(QStringLiteral("Contacts"), QStringLiteral("@"), &stream), 0);
    // The stream was just filled, and LoadFromStream reads from the current position, so it is set
    // back to the start.
    stream.SetPosition(0);
    TMinutesContact contact;
    contact.LoadFromStream(&stream);
    EXPECT_EQ(contact.Kuerzel(), QStringLiteral("EM"));
    EXPECT_EQ(contact.FullName(), QStringLiteral("Erika Muster"));
}

// Numbers the same seven rows three times. Headlines and observations are numbered from level 1
// on, the other entries only at level 2. Since each run starts from the numbers the run before it
// left, the order of the three calls matters.
TEST_F(MainWindowViewTest, NumberingCountsHeadlinesAndEntriesToTheChosenDepth)
{
    Open();
    TMinutesData document;
    // clang-format off
    const struct { QLatin1String Kind; const char *Number; } rows[] = {
        {ikFinding, "x"}, {ikHeadline1, ""}, {ikHeadline2, ""}, {ikFinding, "old"}, {ikObservation, ""},
        {ikHeadline1, ""}, {ikTask, "old"},
    };
    // clang-format on
    for (const auto &row : rows) {
        TMinutesItem *item = document.Items()->Add();
        item->SetKind(QString(row.Kind));
        item->SetNumber(QString::fromLatin1(row.Number));
    }
    Window->RestoreMinutesData(&document);
    // Joins the numbers of all rows with commas. A row without a number shows as nothing between
    // two commas, so ",1,1.1" means that the first row has none.
    auto numbers = [this] {
        QStringList result;
        for (int row = 0; row < Window->Grid()->RowCount(); ++row)
            result.append(Window->GridBinding()->Item(row)->Number());
        return result.join(u',');
    };
    auto number = [this](int level, bool clear) {
        WhenModal([level, clear](QWidget *modal) {
            auto *dialog = qobject_cast<TFormNumberOptions *>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->SetLevel(level);
            dialog->cbRemoveOtherTexts->setChecked(clear);
            dialog->btnOK->click();
        });
        Run("actExtraNummerierung");
    };
    number(1, true);
    // At level 1 the two main headlines get 1 and 2, and the sub-headline gets 1.1. The
    // observation counts like a sub-headline and gets 1.2. Findings and the task stay without a
    // number, and their old texts are removed.
    EXPECT_EQ(numbers(), QStringLiteral(",1,1.1,,1.2,2,"));
    number(0, false);
    // Level 0 without the removal takes nothing away, so 1.1 and 1.2 from the run before are still
    // there.
    EXPECT_EQ(numbers(), QStringLiteral(",1,1.1,,1.2,2,"));
    number(2, false);
    // At level 2 the entries are numbered too, and a missing headline counts as 0. The finding
    // before the first headline becomes 0.0.1, and the task directly below headline 2 becomes
    // 2.0.1.
    EXPECT_EQ(numbers(), QStringLiteral("0.0.1,1,1.1,1.1.1,1.2,2,2.0.1"));
    EXPECT_EQ(Window->UndoList()->UndoCaption(Window->UndoList()->UndoPos()), QStringLiteral("Nummerierung eingefügt"));
}

// ---- Status bar and clock ------------------------------------------------------------

TEST_F(MainWindowViewTest, TheStatusBarShowsPositionKindSelectionAndClock)
{
    Open();
    TMinutesData document;
    for (QLatin1String kind : {ikHeadline1, ikTask, ikIdea}) {
        TMinutesItem *item = document.Items()->Add();
        item->SetKind(QString(kind));
        item->SetText(QStringLiteral("t"));
    }
    Window->RestoreMinutesData(&document);
    // Rows are counted from 0 in the grid and from 1 in the status bar, so row 1 reads as entry 2
    // of 3.
    EditCell(Window->Grid(), 1, 2);
    // Calls the grid's notification by hand, so the status bar is brought up to date at a known
    // moment.
    Window->GridBinding()->OnSelectionChanged();
    EXPECT_EQ(Panel("bbsPosition")->text(), QStringLiteral("EINTRAG 2 VON 3"));
    EXPECT_EQ(Panel("bbsDetails")->text(), QStringLiteral("AUFGABE"));
    Window->Grid()->SetGridMode(gmSelect);
    Window->Grid()->SelectRow(0, true);
    Window->Grid()->SelectRow(2, true);
    Window->GridBinding()->OnSelectionChanged();
    // With several rows selected the panel gives their number in place of the kind of the current
    // row.
    EXPECT_EQ(Panel("bbsDetails")->text(), QStringLiteral("2 AUSGEWÄHLT"));

    Tick();
    const QString clock = ClockText();
    EXPECT_TRUE(clock.endsWith(QStringLiteral(" UHR"))) << clock.toStdString();
    // The hour has no leading zero. Counting to exactly one also catches a clock text that
    // contains the time twice.
    EXPECT_EQ(clock.count(QStringLiteral("9:05:07")), 1) << clock.toStdString();

    // The backstage view covers the status bar too.
    Run("actMeetingInformation");
    EXPECT_TRUE(Window->StatusBarEx()->isHidden());
    Run("actBackstageBack");
    EXPECT_FALSE(Window->StatusBarEx()->isHidden());
}

TEST_F(MainWindowViewTest, AnEnglishInterfaceShowsTheClockWithoutTheGermanWord)
{
    // The language is set before the window is built, so that the window comes up in English from
    // the start.
    SetUILanguage(QStringLiteral("en"));
    Open();
    Tick();
    const QString clock = ClockText();
    // The language is a global setting. It goes back to German as soon as the clock's text has
    // been copied, before the checks.
    SetUILanguage(QStringLiteral("DE"));
    EXPECT_FALSE(clock.contains(QStringLiteral("UHR"))) << clock.toStdString();
    EXPECT_EQ(clock.count(QStringLiteral("9:05:07")), 1) << clock.toStdString();
}

// ---- Timer: banner, update notice, tasks ---------------------------------------------

TEST_F(MainWindowViewTest, TheBannersTakeTurnsAsTheirAttributesSay)
{
    Open();
    TImageContainer *first = Banner(0);
    ASSERT_NE(first, nullptr);
    // Show.Ticks says for how many milliseconds a banner stays, and Show.Next gives the number of
    // the one that follows. Here 0 leads to 77 and 77 back to 0, so the numbers need not be
    // consecutive.
    first->Attributes().SetValues(QStringLiteral("Show.Ticks"), QStringLiteral("5000"));
    first->Attributes().SetValues(QStringLiteral("Show.Next"), QStringLiteral("77"));
    first->Attributes().SetValues(QStringLiteral("Caption"), QStringLiteral("Erster"));
    first->Attributes().SetValues(QStringLiteral("URL"), QStringLiteral("https://example.org/eins"));
    auto second = std::make_unique<TImageContainer>();
    second->SetName(QStringLiteral("Ads.Banner.77"));
    // Borrows the first banner's picture, so the second one has something to show and differs only
    // in its attributes.
    second->SetPicture(first->Picture());
    second->Attributes().SetValues(QStringLiteral("Show.Ticks"), QStringLiteral("3000"));
    second->Attributes().SetValues(QStringLiteral("Show.Next"), QStringLiteral("0"));
    second->Attributes().SetValues(QStringLiteral("Caption"), QStringLiteral("Zweiter"));
    second->Attributes().SetValues(QStringLiteral("URL"), QStringLiteral("ftp://example.org/zwei"));
    // The list takes ownership. It is global and outlives the window, which is why the container
    // is taken out again at the end.
    GlobalImageContainers()->Add(std::move(second));

    Tick(); // the first tick shows banner 0
    EXPECT_EQ(Window->BannerCaption(), QStringLiteral("Erster"));
    // 4000 of the 5000 milliseconds have passed, so the banner must stay. The next tick brings the
    // total to 5001 and with it the change.
    Tick(4000);
    EXPECT_EQ(Window->BannerCaption(), QStringLiteral("Erster"));
    Tick(1001);
    EXPECT_EQ(Window->BannerCaption(), QStringLiteral("Zweiter"));
    EXPECT_EQ(Window->AdPictureURL(), QStringLiteral("ftp://example.org/zwei"));
    // Only web addresses are opened from the banner.
    TRecordingShell shell;
    QLabel *picture = nullptr;
    // The picture's label is recognised by its height of 66. If that height changes, the search
    // finds nothing and the assertion after it stops the test before the click.
    for (QLabel *label : Window->dxTabMain->findChildren<QLabel *>())
        if (label->height() == 66)
            picture = label;
    ASSERT_NE(picture, nullptr);
    QTest::mouseClick(picture, Qt::LeftButton);
    // The address is kept and can be read, but a click on an ftp address must not reach the shell.
    EXPECT_TRUE(shell.Opened.isEmpty());
    // 3001 milliseconds are just more than the second banner's 3000, so the turn goes back to
    // banner 0.
    Tick(3001);
    EXPECT_EQ(Window->BannerCaption(), QStringLiteral("Erster"));
    QTest::mouseClick(picture, Qt::LeftButton);
    ASSERT_EQ(shell.Opened.size(), 1);
    EXPECT_EQ(shell.Opened.first(), QUrl(QStringLiteral("https://example.org/eins")));
    // Deletes by position and relies on the second banner still being the last one in the list.
    GlobalImageContainers()->Delete(GlobalImageContainers()->Count() - 1);
}

TEST_F(MainWindowViewTest, ABrokenBannerHidesTheBannerAndTheProgramGoesOn)
{
    // clang-format off
    const struct { const char *Ticks, *Next; } cases[] = {
        {"soon", "1"}, {"5000", "next"}, {"", ""},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Ticks) + "/" + c.Next);
        // Each case needs a new window, because the case before it has hidden the banner for good
        // in its own.
        Open();
        ASSERT_TRUE(Window->BannerVisible());
        TImageContainer *first = Banner(0);
        ASSERT_NE(first, nullptr);
        // The containers are global and outlive the window. The old values are kept so that the
        // next case, and the tests after this one, find the banner intact.
        const QString ticks = first->Attributes().Values(QStringLiteral("Show.Ticks"));
        const QString next = first->Attributes().Values(QStringLiteral("Show.Next"));
        first->Attributes().SetValues(QStringLiteral("Show.Ticks"), QString::fromLatin1(c.Ticks));
        first->Attributes().SetValues(QStringLiteral("Show.Next"), QString::fromLatin1(c.Next));
        Tick();
        EXPECT_FALSE(Window->BannerVisible());
        EXPECT_TRUE(Window->isVisible());
        // The failure must stay silent: the banner disappears, but no message box may interrupt
        // the user.
        EXPECT_TRUE(Messages.isEmpty());
        first->Attributes().SetValues(QStringLiteral("Show.Ticks"), ticks);
        first->Attributes().SetValues(QStringLiteral("Show.Next"), next);
        Window.reset();
    }
}

TEST_F(MainWindowViewTest, TheUpdateNoticeComesOnceAndItsClickOffersTheUpdate)
{
    Open();
    Tick();
    // Without a known version a tick shows no notice, so the later one must come from the values
    // set below.
    EXPECT_FALSE(Window->UpdateNotice()->isVisible());
    Window->SetUpdateAvailableVersion(QStringLiteral("6.1.0"));
    Window->SetUpdateAvailableDate(QStringLiteral("01.03.2031"));
    Tick();
    ASSERT_TRUE(Window->UpdateNotice()->isVisible());
    EXPECT_EQ(Window->UpdateNotice()->Caption(), QStringLiteral("Kestrane Viduzav"));
    EXPECT_TRUE(Window->UpdateNotice()->Text().startsWith(
        QStringLiteral("Eine neue Version 6.1.0 von Kestrane Viduzav ist seit 01.03.2031 im Internet verfügbar.")));
    EXPECT_TRUE(Window->UpdateNotice()->Text().contains(QStringLiteral("installierten Version 6.0.0")));
    Window->UpdateNotice()->HideAlert();
    Tick();
    // The new version is still set, but a notice that has been shown and hidden does not come back
    // on later ticks.
    EXPECT_FALSE(Window->UpdateNotice()->isVisible());

    // The click posts the offer; answered No, nothing is downloaded.
    int downloads = 0;
    // These two callbacks take the place of the real download and installation. The first returns
    // a file name, which must reach the second unchanged.
    Window->OnDownloadUpdate = [&downloads] {
        ++downloads;
        return QStringLiteral("/tmp/update.msi");
    };
    QString installed;
    Window->OnInstallUpdate = [&installed](const QString &file) { installed = file; };
    Answers = {mrNo};
    Window->UpdateNotice()->OnClick();
    // The click only posts a message to the window, so the question does not appear before the
    // events are processed.
    QApplication::processEvents();
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(
        Messages.first().startsWith(QStringLiteral("Soll die Aktualisierung auf Version 6.1.0 vom 01.03.2031 von "
                                                   "Kestrane Viduzav jetzt heruntergeladen")));
    EXPECT_EQ(downloads, 0);
    Answers = {mrYes, mrYes};
    // Posts the window message itself, so the offer runs a second time without the notice and with
    // other answers.
    PostMessage(Window.get(), WM_USER + 2, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(installed, QStringLiteral("/tmp/update.msi"));
}

TEST_F(MainWindowViewTest, AResynchronisationAskedForStartsOnTheNextTick)
{
    Open();
    // Switches the task states off beforehand, so the check mark found later must have been set by
    // the resynchronisation.
    Window->Action(QStringLiteral("actTasksShowState"))->setChecked(false);
    Window->DoResynchronizeTasks();
    // The request is only noted. No thread may exist until the timer's slot has run.
    EXPECT_EQ(Window->TaskTrackingThread(), nullptr);
    Tick();
    EXPECT_NE(Window->TaskTrackingThread(), nullptr);
    EXPECT_TRUE(Window->Action(QStringLiteral("actTasksShowState"))->isChecked());
    // The worker is stopped before the window it belongs to is destroyed in TearDown.
    Window->StopWorkerThreads();
}

// ---- Window messages -------------------------------------------------------------------

TEST_F(MainWindowViewTest, TheFirstDroppedFileOpensWithItsWholePath)
{
    // A path far beyond the 260 characters of old.
    const QString folder = QString(120, u'a') + u'/' + QString(120, u'b');
    ASSERT_TRUE(QDir().mkpath(Path(folder)));
    const QString first = WriteDocument(folder + QStringLiteral("/Erstes.mnkt"), {QStringLiteral("eins")});
    // The folders and the file name make up 120 + 1 + 120 + 12 = 253 characters, and the test's
    // own folder has to supply the rest. The assertion makes sure the path really is longer than
    // 260.
    ASSERT_GT(first.size(), 260);
    const QString second = WriteDocument(QStringLiteral("Zweites.mnkt"), {QStringLiteral("zwei")});
    Open();
    // Two files are dropped at once, and only the first may be opened. The drop arrives as a
    // posted message and takes effect when the events are processed.
    ASSERT_TRUE(PostDroppedFiles(Window.get(), {first, second}));
    QApplication::processEvents();
    EXPECT_EQ(Window->Filename(), QFileInfo(first).absoluteFilePath());

    // A changed document asks first; Cancel keeps it.
    Window->SetIsDirty(true);
    Answers = {mrCancel};
    PostDroppedFiles(Window.get(), {second});
    QApplication::processEvents();
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(Window->Filename(), QFileInfo(first).absoluteFilePath());
    // The document is still marked as changed, because Cancel altered nothing. No gives the
    // changes up and lets the second file open.
    Answers = {mrNo};
    PostDroppedFiles(Window.get(), {second});
    QApplication::processEvents();
    EXPECT_EQ(Window->Filename(), QFileInfo(second).absoluteFilePath());

    // The viewer opens nothing dropped.
    Window.reset();
    Open({QStringLiteral("-READER")});
    PostDroppedFiles(Window.get(), {first});
    QApplication::processEvents();
    EXPECT_TRUE(Window->Filename().isEmpty());
}

TEST_F(MainWindowViewTest, TutorCommandsAreUnderstoodWithoutRegardToCase)
{
    Open();
    // clang-format off
    const struct { const char *Command; bool Shown; } cases[] = {
        {"Tutor.StartWith:=false", false}, {"TUTOR.STARTWITH:=TRUE", true}, {"tutor.startwith:=FALSE", false},
    };
    // clang-format on
    for (const auto &c : cases) {
        // As the tutor sends them: through its channel, once it has closed.
        Window->TutorCommands()->Post(QString::fromLatin1(c.Command));
        QApplication::processEvents();
        // The default is the opposite of the expected value, so a command that wrote nothing
        // cannot pass by accident.
        EXPECT_EQ(Settings()->ReadBool(Options::Section, Options::StartTutorShow, !c.Shown), c.Shown) << c.Command;
    }
    EXPECT_TRUE(Messages.isEmpty());
    // Runs the command directly, without the channel, so no events have to be processed. An
    // unknown command is reported with its text as it was given.
    Window->ExecuteTutorCommand(QStringLiteral("Tutor.Dance"));
    EXPECT_EQ(Messages, QStringList {QStringLiteral("UNKNWN TUTOR-CMD: Tutor.Dance")});
    // The example needs the open document out of the way.
    Messages.clear();
    Window->SetIsDirty(true);
    Answers = {mrCancel};
    Window->ExecuteTutorCommand(QStringLiteral("Tutor.OpenFile(Example)"));
    // Two messages: the question about the changed document, answered with Cancel, and then the
    // report that the example cannot be loaded.
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages.last().startsWith(QStringLiteral("Das Beispieldokument kann nicht geladen werden")));
    // Out of the way, the example opens as a new document from its template.
    Window->SetIsDirty(false);
    Messages.clear();
    Window->ExecuteTutorCommand(QStringLiteral("tutor.openfile(example)"));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    EXPECT_GT(Window->Grid()->RowCount(), 1);
    // The example has no file name of its own, so it is a new document that is not tied to the
    // template it came from.
    EXPECT_TRUE(Window->Filename().isEmpty());
}

// ---- Undo drop-down, side panels, touch, help ----------------------------------------------

TEST_F(MainWindowViewTest, TheUndoDropDownListsTheStepsNewestFirstAndUndoesUpToTheChosen)
{
    Open();
    // Three undoable steps, the last under another caption, so the order in the menu can be told
    // from the names.
    for (const char *command : {"actEditInsertLine", "actEditInsertLine", "actEditInsertLineBefore"})
        Run(command);
    QMenu *gallery = Window->UndoDropDownGallery();
    ASSERT_NE(gallery, nullptr);
    // The menu is filled when it is about to open. Sending the signal does that without showing a
    // popup that would wait for the user.
    emit gallery->aboutToShow();
    EXPECT_EQ(Captions(gallery),
              (QStringList {QStringLiteral("Zeile oberhalb einfügen"), QStringLiteral("Zeile einfügen"),
                            QStringLiteral("Zeile einfügen"), QStringLiteral("Abbrechen")}));
    // Pointing at an entry includes all newer steps. The entry at index 2 is the third from the
    // top, so the last line announces 3 actions.
    emit gallery->hovered(gallery->actions().at(2));
    EXPECT_EQ(Captions(gallery).last(), QStringLiteral("Rückgängig 3 Aktionen"));
    emit gallery->hovered(gallery->actions().at(0));
    EXPECT_EQ(Captions(gallery).last(), QStringLiteral("Rückgängig 1 Aktion"));
    const int rows = Window->Grid()->RowCount();
    // Index 1 undoes the two newest insertions. That removes two rows and leaves one of the three
    // steps, hence the undo position 1.
    gallery->actions().at(1)->trigger();
    EXPECT_EQ(Window->Grid()->RowCount(), rows - 2);
    EXPECT_EQ(Window->UndoList()->UndoPos(), 1);
}

TEST_F(MainWindowViewTest, TheNotesPanelKeepsItsVisibilityAndItsTextIsTheDocuments)
{
    Open();
    EXPECT_FALSE(Window->NotesPanel()->isHidden());
    Window->NotesMemo()->setPlainText(QStringLiteral("Idee"));
    EXPECT_TRUE(Window->GetIsDirty());
    TMinutesData stored;
    Window->StoreMinutesData(&stored);
    EXPECT_EQ(stored.Ideenspeicher(), QStringLiteral("Idee"));
    // The same object goes back with another text, so the memo can only have it from the restored
    // document.
    stored.SetIdeenspeicher(QStringLiteral("Andere"));
    Window->RestoreMinutesData(&stored);
    EXPECT_EQ(Window->NotesMemo()->toPlainText(), QStringLiteral("Andere"));

    // The notes read as large as the topics of the grid at every zoom level.
    Window->ZoomTrackBar()->SetPosition(Window->ZoomTrackBar()->Max());
    EXPECT_EQ(Window->NotesMemo()->font().pointSize(), 22);
    Window->ZoomTrackBar()->SetPosition(Window->ZoomTrackBar()->Min());
    EXPECT_EQ(Window->NotesMemo()->font().pointSize(), 10);
    // The panel's width is kept when its splitter is moved.
    auto *splitter = Window->findChild<QSplitter *>(QStringLiteral("splitterMain"));
    ASSERT_NE(splitter, nullptr);
    QList<int> sizes = splitter->sizes();
    // Moves 100 pixels from the middle part to the notes, so the sum of the widths stays the same
    // and the splitter has no need to distribute them anew.
    sizes[1] -= 100;
    sizes[2] += 100;
    splitter->setSizes(sizes);
    // setSizes() does not send splitterMoved, which Qt keeps for a moved handle. The signal is
    // sent by hand, as the width is stored in answer to it.
    emit splitter->splitterMoved(sizes[0] + sizes[1], 2);
    // The default of -1 can be no real width, so an equal value must have been written.
    EXPECT_EQ(Settings()->ReadInteger(Options::Section, Options::ViewsNotesWidth, -1), Window->NotesPanel()->width());
    EXPECT_GT(Window->NotesPanel()->width(), 250);

    Run("actViewToggleNotes");
    EXPECT_TRUE(Window->NotesPanel()->isHidden());
    // The default is true, so false can only come from the settings.
    EXPECT_FALSE(Settings()->ReadBool(Options::Section, Options::ViewsNotesVisible, true));
    Window.reset();
    Open();
    // The new window has to start with the stored state instead of showing the panel as it did the
    // first time.
    EXPECT_TRUE(Window->NotesPanel()->isHidden());
    Run("actViewToggleNotes");
    EXPECT_FALSE(Window->NotesPanel()->isHidden());
    EXPECT_TRUE(Settings()->ReadBool(Options::Section, Options::ViewsNotesVisible, false));
    // The panel's own button hides it as the command does.
    auto *hide = Window->NotesPanel()->findChild<QToolButton *>(QStringLiteral("btnNotesHide"));
    ASSERT_NE(hide, nullptr);
    hide->click();
    EXPECT_TRUE(Window->NotesPanel()->isHidden());
    // The button must keep the command's check mark in step, or the next run of the command would
    // start from the wrong state.
    EXPECT_FALSE(Window->Action(QStringLiteral("actViewToggleNotes"))->isChecked());
    EXPECT_FALSE(Settings()->ReadBool(Options::Section, Options::ViewsNotesVisible, true));
}

TEST_F(MainWindowViewTest, TouchModeWidensTheBannerAndIsStored)
{
    Open();
    QLabel *picture = nullptr;
    // Finds the banner's picture by its height, which must be 66 here, before touch mode is
    // switched on.
    for (QLabel *label : Window->dxTabMain->findChildren<QLabel *>())
        if (label->height() == 66)
            picture = label;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 402);
    Run("actSystemTouch");
    // The same label grows from 402 to 540 while the window stays open, so no restart is needed.
    EXPECT_EQ(picture->width(), 540);
    EXPECT_TRUE(Settings()->ReadBool(Options::Section, Options::ViewsTouch, false));
    Window.reset();
    Open();
    // The new window was given no command, so its checked action comes from the stored setting.
    EXPECT_TRUE(Window->Action(QStringLiteral("actSystemTouch"))->isChecked());
}

TEST_F(MainWindowViewTest, F1OpensTheHelpPageOfTheNearestKeyword)
{
    Open();
    // Records the addresses that would be opened, so no browser starts.
    TRecordingShell shell;
    Window->Grid()->setFocus();
    QTest::keyClick(Window->Grid(), Qt::Key_F1);
    ASSERT_EQ(shell.Opened.size(), 1);
    // The grid leads to the general start page of the help, unlike the dialog below, which has a
    // page of its own.
    EXPECT_EQ(shell.Opened.first().toString(), Website::Page(QStringLiteral("/help/index.html")));
    WhenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFormNumberOptions *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The key goes to a radio button inside the dialog, so the page has to be found by way of
        // the dialog around it.
        QTest::keyClick(dialog->rbLevel[0], Qt::Key_F1);
        // Closes the dialog again, as Run() would otherwise not return.
        dialog->reject();
    });
    Run("actExtraNummerierung");
    ASSERT_EQ(shell.Opened.size(), 2);
    EXPECT_EQ(shell.Opened.last().toString(), Website::Page(QStringLiteral("/help/NumberOptions.html")));
}
