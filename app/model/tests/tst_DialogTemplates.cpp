/*
 * Runs dialogs built on the dialog template in real modal loops and checks their hooks, buttons,
 * read-only view and saved size, along with the list selection dialog. ShowModal blocks, so a test
 * first queues a step with WhileModal or InModalLoop; the dialog's own loop then runs it, and what
 * it saw is kept in captured locals that are checked after the dialog has closed. The fixture
 * supplies a settings sandbox and collects message boxes as texts, so that none waits for a click.
 */
#include "FrmListSelect.h"
#include "ImagePnls.h"
#include "KV.Forms.Templates.Dialog.h"
#include "SmartComps.h"
#include "SmartLabel.h"
#include "testing/SettingsSandbox.h"
#include "ui/AlignLayout.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A dialog that writes down which hooks ran, in order.
class TRecordingDialog : public TKVFormDialogTemplate
{
public:
    explicit TRecordingDialog(QStringList &log) : FLog(log)
    {
        edName = new QLineEdit(this);
        TAlignLayout::Of(this)->AddControl(edName, alClient);
        // Typing reports a change to the template, which answers with UpdateControls; the log of
        // the first test shows this between the two CanStore entries.
        connect(edName, &QLineEdit::textChanged, this, [this] { DoSomethingChanged(edName); });
    }

    void InitDialog() override { FLog << QStringLiteral("InitDialog"); }
    void PrepareDialog() override { FLog << QStringLiteral("PrepareDialog"); }
    void UpdateControls() override { FLog << QStringLiteral("UpdateControls"); }
    bool CanStore() override
    {
        FLog << QStringLiteral("CanStore");
        // An empty name fails the check, so a test chooses the outcome of OK by filling edName or
        // leaving it empty.
        return !edName->text().isEmpty();
    }
    bool StoreValues() override
    {
        FLog << QStringLiteral("StoreValues");
        return true;
    }
    void DoneDialog() override { FLog << QStringLiteral("DoneDialog"); }

    QLineEdit *edName = nullptr;

private:
    // A reference, not a copy: the list must outlive the dialog, because DoneDialog still writes
    // to it while the dialog is being freed.
    QStringList &FLog;
};

// Runs the step once a modal loop is running (showing a window may deliver
// posted events before the loop starts).
void InModalLoop(const std::function<void()> &step)
{
    // The step is captured by value, since this function returns before the timer fires.
    QTimer::singleShot(0, [step] {
        // Too early: no loop is running or no modal window is up, so the step is queued again for
        // a later round.
        if (QThread::currentThread()->loopLevel() == 0 || !QApplication::activeModalWidget())
            InModalLoop(step);
        else
            step();
    });
}

// The step inside the dialog's loop, then Cancel should it have left the
// dialog open.
void WhileModal(QDialog *dialog, const std::function<void()> &step)
{
    InModalLoop([dialog, step] {
        step();
        // A step that leaves the dialog open would keep ShowModal from ever returning. The dialog
        // is the timer's context, so the call is dropped if the dialog is gone by then.
        if (dialog->isVisible())
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
}

class DialogTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, so no test runs without a working sandbox.
        ASSERT_TRUE(FSandbox.IsValid());
        // Answers each message with OK at once; a real box would open a modal loop of its own and
        // hold up the run. The hook captures the fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        SetMsgDlgHook([this](const QString &text, TMsgDlgType, TMsgDlgButtons) {
            Messages << text;
            return int(mrOK);
        });
    }
    void TearDown() override { SetMsgDlgHook(nullptr); }

    TSettingsSandbox FSandbox;
    QStringList Messages;
};

} // namespace

TEST_F(DialogTemplateTest, OkStoresOnlyWhenTheInputPassesItsCheck)
{
    // Declared outside the block so that it can still be read after the dialog has been freed.
    QStringList log;
    {
        auto dialog = TCustomDialogTemplate::Create<TRecordingDialog>(log);
        EXPECT_EQ(log, QStringList {QStringLiteral("InitDialog")});
        bool stillOpen = false;
        WhileModal(dialog.get(), [&] {
            // Drops the entries written while opening, leaving just what the two clicks and the
            // text change cause.
            log.clear();
            // The name is still empty: CanStore refuses, StoreValues is not reached and the dialog
            // stays open.
            dialog->btnOK->click();
            stillOpen = dialog->isVisible();
            dialog->edName->setText(QStringLiteral("Anna"));
            dialog->btnOK->click();
        });
        // A marker that the step's clear() removes. If the step never ran, it would remain and the
        // comparison below would fail.
        log << QStringLiteral("--");
        EXPECT_EQ(dialog->ShowModal(), int(QDialog::Accepted));
        EXPECT_TRUE(stillOpen) << "OK with input that fails its check leaves the dialog open";
        EXPECT_EQ(log,
                  (QStringList {QStringLiteral("CanStore"), QStringLiteral("UpdateControls"),
                                QStringLiteral("CanStore"), QStringLiteral("StoreValues")}));
        log.clear();
    }
    EXPECT_EQ(log, QStringList {QStringLiteral("DoneDialog")}) << "freeing the dialog runs its clean-up";
}

TEST_F(DialogTemplateTest, HooksRunBeforeTheDialogShows)
{
    QStringList log;
    auto dialog = TCustomDialogTemplate::Create<TRecordingDialog>(log);
    log.clear();
    QStringList atShow;
    // Copies the log at the first moment the loop runs, so that it holds the hooks from before
    // that point and nothing from closing. The step leaves the dialog open, so WhileModal cancels
    // it.
    WhileModal(dialog.get(), [&] { atShow = log; });
    EXPECT_EQ(dialog->ShowModal(), int(QDialog::Rejected));
    EXPECT_EQ(atShow, (QStringList {QStringLiteral("PrepareDialog"), QStringLiteral("UpdateControls")}));
    EXPECT_FALSE(log.contains(QStringLiteral("StoreValues"))) << "Cancel stores nothing";
    EXPECT_FALSE(log.contains(QStringLiteral("InitDialog"))) << "set-up runs once, at creation";
}

TEST_F(DialogTemplateTest, ReadOnlyViewLocksTheInputsAndOffersOnlyClose)
{
    QStringList log;
    auto dialog = TCustomDialogTemplate::Create<TRecordingDialog>(log);
    // Each flag starts with the opposite of the expected value, so a step that never ran cannot
    // pass.
    bool readOnly = false, okVisible = true, cancelEnabled = false;
    QString cancelText;
    WhileModal(dialog.get(), [&] {
        readOnly = dialog->edName->isReadOnly();
        okVisible = dialog->btnOK->isVisible();
        cancelEnabled = dialog->btnCancel->isEnabled();
        cancelText = dialog->btnCancel->text();
        dialog->btnCancel->click();
    });
    // Show is the read-only counterpart of ShowModal. It blocks in the same way and returns the
    // dialog's result.
    EXPECT_EQ(dialog->Show(), int(QDialog::Rejected));
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(okVisible);
    EXPECT_TRUE(cancelEnabled) << "the button panel stays usable";
    EXPECT_EQ(cancelText, QStringLiteral("Schließen"));
}

TEST_F(DialogTemplateTest, MinimisingADialogMinimisesTheProgram)
{
    QWidget mainWindow;
    mainWindow.show();
    QStringList log;
    auto dialog = TCustomDialogTemplate::Create<TRecordingDialog>(log);
    // The dialog is not told about mainWindow, so the template has to reach the program's window
    // by itself. A minimised window still counts as visible, so WhileModal closes it afterwards.
    WhileModal(dialog.get(), [&] { dialog->setWindowState(Qt::WindowMinimized); });
    dialog->ShowModal();
    EXPECT_TRUE(mainWindow.windowState() & Qt::WindowMinimized);
}

TEST_F(DialogTemplateTest, ListSelectAnswersTheChosenEntry)
{
    const QStringList meetings {QStringLiteral("Jour fixe"), QStringLiteral("Review"), QStringLiteral("Planung")};
    int index = 2;
    // ListSelect creates its dialog itself, so there is no pointer to hand to WhileModal: the step
    // finds the dialog as the active modal window and closes it with OK.
    InModalLoop([] {
        auto *dialog = qobject_cast<TFormListSelect *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->slTitle->Caption(), QStringLiteral("Sitzungen"));
        EXPECT_EQ(dialog->pnlTitle->Caption(), QStringLiteral("Sitzung wählen"));
        EXPECT_EQ(dialog->lbItems->currentRow(), 2);
        dialog->lbItems->setCurrentRow(1);
        dialog->btnOK->click();
    });
    // index works both ways: it goes in as 2, the row selected at the start, and comes back as 1,
    // the row the step chose.
    EXPECT_TRUE(ListSelect(nullptr, meetings, index, QStringLiteral("Sitzungen"), QStringLiteral("Sitzung wählen")));
    EXPECT_EQ(index, 1);
}

TEST_F(DialogTemplateTest, ListSelectWantsAnEntryAndTakesDoubleClicksOnEntriesOnly)
{
    auto dialog = TCustomDialogTemplate::Create<TFormListSelect>(nullptr);
    dialog->lbItems->addItems({QStringLiteral("Jour fixe"), QStringLiteral("Review")});
    // High enough to leave blank space under the two entries, which the point near the bottom edge
    // of the viewport needs.
    dialog->resize(507, 415);
    bool openAfterEmptyOk = false, openAfterBlankDoubleClick = false;
    WhileModal(dialog.get(), [&] {
        // No row is current yet, so OK is refused with a message, which the hook records instead
        // of showing.
        dialog->btnOK->click();
        openAfterEmptyOk = dialog->isVisible();
        QWidget *viewport = dialog->lbItems->viewport();
        const QPoint below(20, viewport->height() - 5);
        QTest::mouseMove(viewport, below);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, below);
        openAfterBlankDoubleClick = dialog->isVisible();
        const QPoint onEntry = dialog->lbItems->visualItemRect(dialog->lbItems->item(1)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onEntry);
        QTest::mouseMove(viewport, onEntry);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, onEntry);
    });
    EXPECT_EQ(dialog->ShowModal(), int(QDialog::Accepted));
    EXPECT_TRUE(openAfterEmptyOk);
    // Exactly one message: it comes from the OK without a choice, and the double click on the
    // blank area adds none.
    EXPECT_EQ(Messages, QStringList {QStringLiteral("Wählen Sie einen Eintrag aus.")});
    EXPECT_TRUE(openAfterBlankDoubleClick) << "a double click below the last entry chooses nothing";
    EXPECT_EQ(dialog->lbItems->currentRow(), 1);
}

namespace {

class TSizeableDialog : public TKVFormDialogTemplate
{
public:
    explicit TSizeableDialog(bool sizeable)
    {
        // Both variants have the same name and differ in the border style alone, so a difference
        // in the reopened size can only come from that style.
        setObjectName(QStringLiteral("TSizeableDialog"));
        if (sizeable)
            SetBorderStyle(bsSizeable);
    }
};

// The size a new dialog opens with after one was closed at 600 x 480.
QSize SizeAfterReopening(bool sizeable)
{
    {
        // The inner block frees the first dialog before the second is created, so whatever is
        // saved on closing or freeing is in place by then.
        auto first = TCustomDialogTemplate::Create<TSizeableDialog>(sizeable);
        WhileModal(first.get(), [&] { first->resize(600, 480); });
        first->ShowModal();
    }
    auto second = TCustomDialogTemplate::Create<TSizeableDialog>(sizeable);
    QSize size;
    // Measured inside the loop, when a stored placement has already been applied.
    WhileModal(second.get(), [&] { size = second->size(); });
    second->ShowModal();
    return size;
}

} // namespace

TEST_F(DialogTemplateTest, OnlyASizeableDialogKeepsItsPlacement)
{
    // The sizeable run comes first and leaves 600 x 480 in the sandbox; the fixed dialog must open
    // at its own size even so.
    EXPECT_EQ(SizeAfterReopening(true), QSize(600, 480));
    EXPECT_EQ(SizeAfterReopening(false), QSize(507, 415)) << "a fixed dialog opens as it was made";
}

TEST_F(DialogTemplateTest, ListDialogIsInitialisingUntilItShows)
{
    auto dialog = TCustomDialogTemplate::Create<TFormListSelect>(nullptr);
    EXPECT_TRUE(dialog->IsInitializing());
    // Starts as true so that the check fails if the step does not run.
    bool whileShown = true;
    WhileModal(dialog.get(), [&] { whileShown = dialog->IsInitializing(); });
    dialog->ShowModal();
    EXPECT_FALSE(whileShown);
}
