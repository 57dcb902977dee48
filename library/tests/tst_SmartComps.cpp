/*
 * Runs shared helper routines for message boxes, file dialogs, the hourglass, item lists and whole
 * widget trees against real Qt widgets. A modal box blocks its caller, so a test queues the answer
 * with WhenModal first and opens the box afterwards. Message and file hooks or an isolation mode
 * let a call return without any box. Hooks, isolation mode and override cursor are shared by the
 * whole process, and SmartCompsFixture resets them after each of its tests.
 */
#include "SmartComps.h"
#include "ui/AlignLayout.h"

#include "Smart.Notebook.h"
#include "SmartUtils.h"
#include "os/TickCount.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// Answers the next modal box or dialog from inside its event loop.
void WhenModal(std::function<void(QWidget *)> answer)
{
    // The timer is queued before the box opens and fires inside the event loop of that box. It
    // arms itself again until a modal widget turns up, so each call has to be followed by a
    // dialog; a leftover one would answer the dialog of a later test.
    QTimer::singleShot(0, [answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            // Not up yet: look again a little later.
            WhenModal(answer);
            return;
        }
        answer(modal);
    });
}

// Holds copies of what the box offered, because the box itself is gone by the time a test looks.
struct TBoxSeen
{
    QString Text;
    QString Title;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    bool HourglassWhileShown = false;
};

// Shows the box, records what it offers and presses the given button (or
// closes it with the window's close button when none is given).
int ShowAndPress(const std::function<int()> &show, TBoxSeen &seen,
                 QMessageBox::StandardButton press = QMessageBox::NoButton)
{
    WhenModal([&seen, press](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        // The values go in by position, so the order here has to follow the fields of TBoxSeen.
        seen = {box->text(), box->windowTitle(), box->standardButtons(), box->icon(),
                QGuiApplication::overrideCursor() != nullptr};
        if (press == QMessageBox::NoButton)
            box->close();
        else
            box->button(press)->click();
    });
    // The call comes back after the answer has run, so the reference to seen is still good when
    // the lambda uses it.
    return show();
}

struct SmartCompsFixture : ::testing::Test
{
    void TearDown() override
    {
        // The hooks capture local variables of the test that set them and must not outlive it.
        SetMsgDlgHook({});
        SetFileSelectDlgHook({});
        SmartUtils::IsolationMode = SmartUtils::TIsolationMode::None;
        // Override cursors form a stack and one call takes off one entry, hence the loop. The
        // hourglass count is not touched here, so a test has to leave it balanced itself.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

TEST_F(SmartCompsFixture, MessageTextBreaksAtBarsUnlessEscaped)
{
    TBoxSeen seen;
    ShowAndPress([] { return MsgDlg("Zeile 1|Zeile 2", mtInformation); }, seen, QMessageBox::Ok);
    EXPECT_EQ(seen.Text, "Zeile 1\nZeile 2");
    EXPECT_EQ(seen.Title, SmartUtils::SInformation());
    EXPECT_EQ(seen.Icon, QMessageBox::Information);
    // In C++ this is one backslash before the bar: it keeps the bar as a character and disappears
    // from the text.
    ShowAndPress([] { return MsgDlg("a\\|b", mtWarning); }, seen, QMessageBox::Ok);
    EXPECT_EQ(seen.Text, "a|b");
    EXPECT_EQ(seen.Title, SmartUtils::SWarning());
}

TEST_F(SmartCompsFixture, ButtonSetsAndResults)
{
    using SB = QMessageBox::StandardButton;
    // Asking for 0 takes the default of the type: Yes, No and Cancel for mtConfirmation, a single
    // Ok for mtError. Some requests are cut down as well: OK with Help offers Ok, and so does
    // Abort with Ignore. Closing the window instead of pressing a button gives mrCancel where
    // Cancel is on offer.
    struct Case
    {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        QMessageBox::StandardButtons offered;
        SB press;
        int result;
        // clang-format off
    } cases[] = {
        {mtConfirmation, 0, SB::Yes | SB::No | SB::Cancel, SB::No, mrNo},
        {mtConfirmation, 0, SB::Yes | SB::No | SB::Cancel, SB::NoButton, mrCancel}, // closed
        {mtConfirmation, mbYes | mbNo, SB::Yes | SB::No, SB::Yes, mrYes},
        {mtWarning, mbOK | mbCancel, SB::Ok | SB::Cancel, SB::Cancel, mrCancel},
        {mtError, mbRetry | mbCancel, SB::Retry | SB::Cancel, SB::Retry, mrRetry},
        {mtInformation, mbOK | mbHelp, SB::Ok, SB::Ok, mrOK},
        {mtError, 0, SB::Ok, SB::Ok, mrOK},
        {mtCustom, mbAbort | mbIgnore, SB::Ok, SB::Ok, mrOK},
    };
    // clang-format on
    for (const Case &c : cases) {
        TBoxSeen seen;
        const int result = ShowAndPress([&] { return MsgDlg("Frage", c.type, c.buttons); }, seen, c.press);
        // Type and buttons are added to a failure message because the loop would otherwise not
        // tell which row it came from.
        EXPECT_EQ(seen.Buttons, c.offered) << c.type << "/" << c.buttons;
        EXPECT_EQ(result, c.result) << c.type << "/" << c.buttons;
    }
}

TEST_F(SmartCompsFixture, HookAnswersBeforeIsolationAndNoBoxIsShown)
{
    QStringList asked;
    SetMsgDlgHook([&](const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) {
        asked << QString("%1/%2/%3").arg(text).arg(int(type)).arg(buttons);
        return mrRetry;
    });
    // In this mode an unanswered MsgDlg would raise, so getting mrRetry proves that the hook is
    // asked first.
    SmartUtils::IsolationMode = SmartUtils::TIsolationMode::Exception;
    EXPECT_EQ(MsgDlg("a|b", mtConfirmation), mrRetry);
    EXPECT_EQ(MsgDlg(qint64(42), mtError, mbOK), mrRetry);
    // The hook receives what the caller passed: the bar is not yet a line break, the buttons are
    // still 0 and not the default set, and the number 42 has become text.
    EXPECT_EQ(asked, (QStringList {"a|b/3/0", QString("42/1/%1").arg(mbOK)}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SmartCompsFixture, IsolationSuppressesOrTrapsEveryGuardedDialog)
{
    SmartUtils::IsolationMode = SmartUtils::TIsolationMode::Ignore;
    QString name = "x.mnkt";
    // mrAbort comes back although this box would not have offered Abort.
    EXPECT_EQ(MsgDlg("Text", mtWarning), mrAbort);
    EXPECT_FALSE(OpenFileDialog(name, "Protokolle", "mnkt", "Titel"));
    EXPECT_FALSE(SaveFileDialog(name, "Protokolle", "mnkt", {}, "Titel"));
    EXPECT_FALSE(OpenPictureFileDialog(name, ""));
    EXPECT_FALSE(ComponentErrorDlg(nullptr, "Fehler", true));
    EXPECT_EQ(FileDialogFilter("Protokolle", "mnkt"), "");
    // None of the suppressed file dialogs may touch the name passed in.
    EXPECT_EQ(name, "x.mnkt");

    SmartUtils::IsolationMode = SmartUtils::TIsolationMode::Exception;
    struct Case
    {
        // The name the routine gives itself in the error, which need not be the one called: MsgDlg
        // reports "_WinMsgDlg(", open bracket included.
        const char *routine;
        std::function<void()> call;
        // clang-format off
    } cases[] = {
        {"_WinMsgDlg(", [] { MsgDlg("Text", mtWarning); }},
        {"ComponentErrorDlg", [] { ComponentErrorDlg(nullptr, "x", true); }},
        {"FileDialogFilter", [] { FileDialogFilter("a", "b"); }},
        {"OpenFileDialog", [&name] { OpenFileDialog(name, "a", "b", {}, ""); }},
        {"SaveFileDialog", [&name] { SaveFileDialog(name, "a", "b", {}, ""); }},
        {"OpenPictureFileDialog", [&name] { OpenPictureFileDialog(name, ""); }},
        {"SavePictureFileDialog", [&name] { SavePictureFileDialog(name, ""); }},
        {"PlayTheSound", [] { PlayTheSound("ding.wav"); }},
    };
    // clang-format on
    for (const Case &c : cases) {
        try {
            c.call();
            // This records a failure without leaving the loop, so the remaining routines are still
            // tried.
            ADD_FAILURE() << c.routine << " raised nothing";
        } catch (const EIsolationError &e) {
            EXPECT_EQ(e.Message(), QString("CheckIsolationMode in %1").arg(c.routine));
        }
    }
}

TEST_F(SmartCompsFixture, HourglassNestsThroughOneOverrideCursorAndPausesForBoxes)
{
    BeginHourglassCursor();
    // Two levels are opened but share a single override cursor; the first End below must leave it
    // in place, and the second must remove it.
    BeginHourglassCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    TBoxSeen seen;
    ShowAndPress([] { return MsgDlg("Warten", mtInformation); }, seen, QMessageBox::Ok);
    // The box takes the hourglass away while it waits for the user, even at two levels, and puts
    // it back afterwards.
    EXPECT_FALSE(seen.HourglassWhileShown);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndHourglassCursor();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    EndHourglassCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // One End too many takes the count to -1.
    EndHourglassCursor();
    EXPECT_EQ(HourglassCount(), -1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    BeginHourglassCursor();
    // From -1 the count goes straight to 1 and not to 0, so a surplus End does not swallow the
    // next hourglass.
    EXPECT_EQ(HourglassCount(), 1);
    EndHourglassCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SmartCompsFixture, KeepWindowsAliveRunsTimersUnlessTheApplicationIsUpdating)
{
    int fired = 0;
    // A zero timer fires once events are processed, so fired shows whether KeepWindowsAlive did
    // so.
    QTimer::singleShot(0, [&] { ++fired; });
    AppBeginUpdate();
    KeepWindowsAlive(false);
    EXPECT_EQ(fired, 0);
    // True overrides the running update, where false held the timer back.
    KeepWindowsAlive(true);
    EXPECT_EQ(fired, 1);
    QTimer::singleShot(0, [&] { ++fired; });
    AppEndUpdate(); // the end of the bracket lets the windows catch up
    EXPECT_EQ(fired, 2);
    // The surplus call leaves the count at 0, unlike the hourglass, which goes below.
    AppEndUpdate();
    EXPECT_EQ(ApplicationRefreshCount(), 0);
}

TEST_F(SmartCompsFixture, FriendlySleepWaitsInQuarterSeconds)
{
    QElapsedTimer clock;
    clock.start();
    FriendlySleep(0);
    EXPECT_LT(clock.elapsed(), 100);
    clock.restart();
    FriendlySleep(300);
    // 300 ms is rounded up to two steps of 250, so about 500 pass. The lower bound allows for
    // coarse timers, the upper one for a busy machine.
    EXPECT_GE(clock.elapsed(), 480);
    EXPECT_LT(clock.elapsed(), 1500);
}

TEST_F(SmartCompsFixture, FilterListAndItsToolkitForm)
{
    EXPECT_EQ(FileDialogFilterList("Protokolle", "mnkt", {}), "Protokolle (*.mnkt)|*.mnkt|Alle Dateien (*.*)|*.*");
    // A description of "*.*" makes no entry of its own, so the extension is not used; the extra
    // filter comes first and the entry for all files last.
    EXPECT_EQ(FileDialogFilterList("*.*", "mnkt", {"Vorlagen|*.mnktt"}), "Vorlagen|*.mnktt|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(FileDialogFilterList("", "", {}), "Alle Dateien (*.*)|*.*");
    // Pairs of text and pattern become one string each. Patterns already in the text are not
    // repeated, "*.png;*.jpg" is separated by blanks and put in brackets, and "*.*" turns into
    // "*", which also matches names without a dot.
    EXPECT_EQ(FileDialogNameFilters("Protokolle (*.mnkt)|*.mnkt|Bilder|*.png;*.jpg|Alle Dateien (*.*)|*.*"),
              (QStringList {"Protokolle (*.mnkt)", "Bilder (*.png *.jpg)", "Alle Dateien (*)"}));
}

TEST_F(SmartCompsFixture, FileHookDecidesAndMayChangeTheName)
{
    QStringList captions;
    // The hook's result 1 counts as accepted and 2 as refused. The name comes by reference, so
    // what the hook writes there reaches the caller.
    SetFileSelectDlgHook([&](const QString &caption, QString &fileName) {
        captions << caption;
        if (caption == "Nein")
            return 2;
        fileName = "/tmp/gewaehlt.mnkt";
        return 1;
    });
    QString name = "alt.mnkt";
    EXPECT_FALSE(SaveFileDialog(name, "Protokolle", "mnkt", {}, "Nein"));
    EXPECT_TRUE(OpenFileDialog(name, "Protokolle", "mnkt", {}, "Ja"));
    EXPECT_EQ(name, "/tmp/gewaehlt.mnkt");
    EXPECT_EQ(captions, (QStringList {"Nein", "Ja"}));
}

TEST_F(SmartCompsFixture, OpenDialogOffersTheFiltersAndReturnsTheChoice)
{
    QTemporaryDir dir;
    // The file is created first, since a dialog for opening may refuse a name that is not on disk.
    QFile(dir.filePath("a.mnkt")).open(QIODevice::WriteOnly);
    // This file does not exist; its folder is what the dialog should start in.
    QString name = dir.filePath("start.mnkt");
    QStringList filters;
    QString title;
    QString folder;
    WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        dialog->selectFile(dir.filePath("a.mnkt"));
        // QFileDialog makes accept protected. Through QDialog it is public, and the virtual call
        // still ends in the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_TRUE(OpenFileDialog(name, "Protokolle", "mnkt", "Protokoll öffnen"));
    EXPECT_EQ(filters, (QStringList {"Protokolle (*.mnkt)", "Alle Dateien (*)"}));
    EXPECT_EQ(title, "Protokoll öffnen");
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(name, dir.filePath("a.mnkt"));

    WhenModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    EXPECT_FALSE(SaveFileDialog(name, "Protokolle", "mnkt", ""));
    // Cancelling leaves the earlier choice in name.
    EXPECT_EQ(name, dir.filePath("a.mnkt"));
}

TEST_F(SmartCompsFixture, CheckedIdsRoundTripThroughTheIdList)
{
    QListWidget list;
    for (int id : {3, 5, 7, 13})
        ItemsExAdd(&list, QString("Eintrag %1").arg(id), id);
    // Sets a known start, whatever check state ItemsExAdd leaves behind.
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setCheckState(Qt::Unchecked);
    // With nothing checked the result is empty, without a lone semicolon.
    EXPECT_EQ(ItemsExGetIDList(&list), "");
    list.item(0)->setCheckState(Qt::Checked);
    list.item(2)->setCheckState(Qt::Checked);
    // Ids come in the order of the rows, with a semicolon at both ends as well as between them.
    EXPECT_EQ(ItemsExGetIDList(&list), ";3;7;");

    // The ids may come in any order and without the outer semicolons. Items not named are
    // unchecked, so 3 and 7 drop out.
    ItemsExSetIDList(&list, "13;5");
    EXPECT_EQ(ItemsExGetIDList(&list), ";5;13;");
    ItemsExSetIDList(&list, "3;7");
    EXPECT_EQ(ItemsExGetIDList(&list), ";3;7;"); // "3" does not check 13

    QComboBox combo;
    ItemsExAdd(&combo, "eins", 10);
    ItemsExAdd(&combo, "zwei", 20);
    EXPECT_EQ(ItemsExIndex(&combo, 20), 1);
    EXPECT_EQ(ItemsExIndex(&combo, 30), -1);
    EXPECT_EQ(ItemsExID(&combo, 0), 10);
    // Index -1 is what a combo box reports with nothing selected; it gives -1 and an empty string
    // here, so currentIndex can be passed on unchecked.
    EXPECT_EQ(ItemsExID(&combo, -1), -1);
    EXPECT_EQ(ItemsExString(&combo, 1), "zwei");
    EXPECT_EQ(ItemsExString(&combo, -1), "");
    EXPECT_EQ(ItemsExString(&list, 3), "Eintrag 13");
}

namespace {

// A panel of the usual controls, one of them inside a nested panel.
struct TPanel
{
    // Has to stay the first member: the controls below take it as their parent, and it deletes
    // them.
    QWidget panel;
    QLabel *label = new QLabel("Name", &panel);
    QLineEdit *edit = new QLineEdit("Text", &panel);
    QComboBox *combo = new QComboBox(&panel);
    QCheckBox *check = new QCheckBox(&panel);
    QPushButton *button = new QPushButton(&panel);
    QWidget *inner = new QWidget(&panel);
    QLineEdit *innerEdit = new QLineEdit("Innen", inner);
};

// Notes the requests and does nothing to its own children, so a changed edit inside it could only
// come from the routine that walks the tree.
class TReadOnlyFrame : public QWidget, public IFrameReadOnly
{
public:
    using QWidget::QWidget;
    void SetFrameReadOnly(bool readOnly) override { Flags << readOnly; }
    QList<bool> Flags;
};

} // namespace

TEST(SmartCompsTrees, EnableComponentsKeepsEditsReadableUnlessFull)
{
    TPanel p;
    // Each control's own switch, as it would be inside an enabled parent.
    auto on = [&p](QWidget *w) { return w->isEnabledTo(&p.panel); };
    // The panel itself is now off, and isEnabled would be false for everything in it. That is why
    // the checks below ask for each control's state relative to the panel. Edits and labels stay
    // on, and edits become read-only instead.
    EnableComponents({&p.panel}, false, false);
    EXPECT_FALSE(p.panel.isEnabled());
    EXPECT_TRUE(on(p.label));
    EXPECT_TRUE(on(p.edit));
    EXPECT_TRUE(p.edit->isReadOnly());
    EXPECT_TRUE(p.innerEdit->isReadOnly());
    EXPECT_FALSE(on(p.button));
    EXPECT_FALSE(on(p.check));
    EXPECT_FALSE(on(p.combo));

    // The full form switches edits off like the rest. It also takes back the read-only flag of the
    // first call and paints the field in the button colour to show the state.
    EnableComponents({&p.panel}, false, true);
    EXPECT_FALSE(on(p.label));
    EXPECT_FALSE(on(p.edit));
    EXPECT_FALSE(p.edit->isReadOnly());
    EXPECT_EQ(p.edit->palette().color(QPalette::Base), QApplication::palette(p.edit).color(QPalette::Button));

    EnableComponents({&p.panel}, true, true);
    // The panel is on again, so isEnabled now speaks for the whole chain of parents; innerEdit
    // thereby covers the nested panel too.
    for (QWidget *w : std::initializer_list<QWidget *> {&p.panel, p.label, p.edit, p.combo, p.button, p.innerEdit})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_FALSE(p.edit->isReadOnly());
    // Enabling has to undo the colour as well, or the field would still look disabled.
    EXPECT_EQ(p.edit->palette().color(QPalette::Base), QApplication::palette(p.edit).color(QPalette::Base));

    // An action is no widget, yet the same list accepts it.
    QAction action(nullptr);
    EnableComponents({&action}, false);
    EXPECT_FALSE(action.isEnabled());
}

TEST(SmartCompsTrees, ReadOnlyWalksChildrenButLeavesFramesTheirOwnSwitch)
{
    TPanel p;
    auto *frame = new TReadOnlyFrame(&p.panel);
    auto *frameEdit = new QLineEdit(frame);
    // Edits turn read-only, while check boxes and buttons have no such state and are disabled. The
    // label and the panel are left as they are.
    ComponentsReadOnly({&p.panel}, true);
    EXPECT_TRUE(p.edit->isReadOnly());
    EXPECT_TRUE(p.innerEdit->isReadOnly());
    EXPECT_FALSE(p.check->isEnabled());
    EXPECT_FALSE(p.button->isEnabled());
    EXPECT_TRUE(p.label->isEnabled());
    EXPECT_TRUE(p.panel.isEnabled());
    // The frame is told exactly once, and the walk stops there: its inner edit stays writable
    // until the frame acts itself.
    EXPECT_EQ(frame->Flags, QList<bool> {true});
    EXPECT_FALSE(frameEdit->isReadOnly());
    ComponentsReadOnly({&p.panel}, false);
    EXPECT_FALSE(p.edit->isReadOnly());
    EXPECT_TRUE(p.check->isEnabled());
}

TEST(SmartCompsTrees, ShowClearAndMenuItems)
{
    QTabWidget tabs;
    auto *page = new QWidget;
    tabs.addTab(new QWidget, "eins");
    tabs.addTab(page, "zwei");
    QAction action(nullptr);
    QLabel label;
    // A widget that was never shown reports isVisible as false, so without this line the check
    // below would pass by itself.
    label.show();
    ShowComponents({page, &action, &label}, false);
    // Hiding a page has to hide its tab, as the tab would otherwise still be there to click.
    EXPECT_FALSE(tabs.isTabVisible(1));
    EXPECT_FALSE(action.isVisible());
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(label.isVisible());
    ShowComponents({page}, true);
    EXPECT_TRUE(tabs.isTabVisible(1));

    QAction item(nullptr);
    // Despite the name the items are hidden and disabled but not destroyed, which is why one on
    // the stack is fine here. A null entry is passed over.
    DeleteMenuItems({&item, nullptr});
    EXPECT_FALSE(item.isVisible());
    EXPECT_FALSE(item.isEnabled());

    TPanel p;
    // setEditText works on an editable combo box only.
    p.combo->setEditable(true);
    p.combo->setEditText("Wahl");
    // The clearing reaches into the nested panel but leaves label texts alone.
    ClearComponents({&p.panel});
    EXPECT_EQ(p.edit->text(), "");
    EXPECT_EQ(p.innerEdit->text(), "");
    EXPECT_EQ(p.combo->currentText(), "");
    EXPECT_EQ(p.label->text(), "Name");
}

TEST(SmartCompsTrees, BringToFrontOpensEveryPageOnTheWayAndCanFocusAsksThem)
{
    QWidget form;
    form.setObjectName("Form");
    auto *layout = new QVBoxLayout(&form);
    auto *notebook = new TNxNotebook;
    layout->addWidget(notebook);
    auto *first = new TNxTabSheet;
    auto *second = new TNxTabSheet;
    notebook->AddPage(first, true);
    notebook->AddPage(second, true);
    // The edit sits two levels deep: on tab b of this widget, which itself lies on the second
    // notebook page.
    auto *tabs = new QTabWidget(second);
    tabs->addTab(new QWidget, "a");
    auto *tabPage = new QWidget;
    tabPage->setObjectName("Page");
    tabs->addTab(tabPage, "b");
    auto *edit = new QLineEdit(tabPage);
    edit->setObjectName("Edit");
    form.show();
    // Both levels are turned to the wrong page first, so the call has to switch each of them.
    notebook->SetActivePage(first);
    tabs->setCurrentIndex(0);

    EXPECT_TRUE(ComponentBringToFront(edit));
    EXPECT_EQ(notebook->ActivePage(), second);
    EXPECT_EQ(tabs->currentWidget(), tabPage);
    EXPECT_FALSE(ComponentBringToFront(nullptr));

    EXPECT_TRUE(ComponentCanFocus(edit));
    // One hidden tab on the way up is enough to rule out the focus.
    tabs->setTabVisible(1, false);
    EXPECT_FALSE(ComponentCanFocus(edit));
    // The tab is brought back so that the next answer hinges on the notebook page alone.
    tabs->setTabVisible(1, true);
    second->SetPageVisible(false);
    EXPECT_FALSE(ComponentCanFocus(tabs));
    EXPECT_FALSE(ComponentCanFocus(nullptr));

    QWidget owner;
    owner.setObjectName("FormMain");
    auto *panel = new QWidget(&owner);
    auto *named = new QLineEdit(panel);
    named->setObjectName("edtTopic");
    // Names are joined from the outermost parent inwards, and a widget without a name shows as
    // <Empty>.
    EXPECT_EQ(ComponentPath(named), "FormMain.<Empty>.edtTopic");
}

TEST(SmartCompsTrees, SplitSharesTheRoomAmongVisibleChildren)
{
    QWidget container;
    container.resize(300, 90);
    QList<QWidget *> children;
    for (int i = 0; i < 3; ++i)
        children << new QWidget(&container);
    // The container is never shown, so isVisible would be false for all three; what counts is that
    // this child was hidden explicitly.
    children.at(2)->setVisible(false);
    SplitHorizontal(&container);
    // Two children count, so each share is 300 / 2 = 150. The hidden one is given that width too,
    // without being counted.
    for (QWidget *child : children)
        EXPECT_EQ(child->width(), 150);
    SplitVertical(&container);
    for (QWidget *child : children)
        EXPECT_EQ(child->height(), 45);
}

TEST(SmartCompsTrees, SplitLeavesOutTheMarginsOfChildrenDockedWithMargins)
{
    QWidget container;
    container.resize(300, 100);
    auto *dock = new TAlignLayout(&container);
    auto *left = new QWidget(&container);
    auto *right = new QWidget(&container);
    dock->AddControl(left, alLeft);
    dock->AddControl(right, alLeft);
    dock->SetControlMargins(left, TMargins {5, 4, 7, 6}, true);
    dock->SetControlMargins(right, TMargins {5, 4, 7, 6}, false); // margins kept but not used
    SplitHorizontal(&container);
    // The margins are left, top, right and bottom. A share of 150 loses 5 and 7 and leaves 138;
    // the height of 50 loses 4 and 6 and leaves 40.
    EXPECT_EQ(left->width(), 150 - 5 - 7);
    EXPECT_EQ(right->width(), 150);
    SplitVertical(&container);
    EXPECT_EQ(left->height(), 50 - 4 - 6);
    EXPECT_EQ(right->height(), 50);
}

TEST(SmartCompsMisc, ListItemsTakeTheValuesTheyCanShow)
{
    QTreeWidget tree;
    int payload = 0;
    // Column 0 takes the caption, and the values follow from column 1. The real number is skipped
    // without leaving a gap, so "Ende" moves up from column 6 to 5.
    QTreeWidgetItem *item =
        AddListItem(&tree, "Zeile", {42, true, QString("Text"), QChar('x'), 3.5, QString("Ende")}, 2, &payload);
    EXPECT_EQ(item->text(0), "Zeile");
    EXPECT_EQ(item->text(1), "42");
    EXPECT_EQ(item->text(2), SmartUtils::BoolToStr(true));
    EXPECT_EQ(item->text(3), "Text");
    EXPECT_EQ(item->text(4), "x");
    EXPECT_EQ(item->text(5), "Ende"); // the real number added no column
    // The address is kept as an integer under the first column; payload's value plays no part.
    EXPECT_EQ(item->data(0, Qt::UserRole).value<quintptr>(), quintptr(&payload));
}

TEST(SmartCompsMisc, SystemErrorsCarryTheirCodeInTenDigits)
{
    const QString plain = SysErrorToStr(ENOENT, "");
    // The wording before the code comes from the system and may differ, so just the ending is
    // checked: ENOENT is 2, padded to ten digits.
    EXPECT_TRUE(plain.endsWith(" (0000000002)")) << plain.toStdString();
    // The context is set off by a colon and two bars; an empty one adds nothing, as plain shows.
    EXPECT_EQ(SysErrorToStr(ENOENT, "Datei lesen"), "Datei lesen:||" + plain);

    errno = EACCES;
    // errno can be overwritten by almost any later library call, so the code is stored at once and
    // RaiseSysError works from the stored value.
    EXPECT_EQ(RememberSysError(), EACCES);
    try {
        RaiseSysError("Schreiben");
        FAIL() << "no error";
    } catch (const EOSError &e) {
        EXPECT_EQ(e.ErrorCode(), EACCES);
        // In the exception the two bars have become carriage returns.
        EXPECT_TRUE(e.Message().startsWith("Schreiben:\r\r"));
    }
}

TEST(ComponentHelpers, ComponentStateToStrNamesTheSetFlagsInTheirOrder)
{
    EXPECT_EQ(ComponentStateToStr(0), "");
    // The order of the names is fixed and does not follow the order in which the flags are
    // combined.
    EXPECT_EQ(ComponentStateToStr(csUpdating | csLoading), "csLoading,csUpdating");
    EXPECT_EQ(ComponentStateToStr(csDesignInstance | csDestroying | csReading),
              "csReading,csDestroying,csDesignInstance");
    // Shifting by one and subtracting 1 sets csDesignInstance and all lower bits. Ten commas
    // separate eleven names, so each flag up to there has one.
    EXPECT_EQ(ComponentStateToStr((csDesignInstance << 1) - 1).count(','), 10);
}
