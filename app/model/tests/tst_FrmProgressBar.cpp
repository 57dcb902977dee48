/*
 * Checks how the progress dialog affects the other windows and which figures it shows, using real
 * widgets and a clock that stands still until a test moves it. The fixture installs the clock and
 * opens the windows; a test then builds a TProgessDialog, drives it through its methods, and reads
 * the outcome from the dialog or from the widgets of its form. Leaving the dialog's scope is part
 * of the test, because that is when windows and hourglass are given back. Clock and on/off switch
 * are shared by the whole program, so TearDown has to reset both.
 */
#include "FrmProgressBar.h"

#include "SmartComps.h"
#include "os/TickCount.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A clock the test moves by hand, and two windows of the program behind the
// progress window, one of them disabled already.
class ProgressDialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda reads Now through this, so a test advances time simply by adding milliseconds
        // to Now, even while a dialog is up.
        TickCount::SetTickSource([this] { return Now; });
        Main.setWindowTitle(QStringLiteral("main"));
        Main.show();
        Other.show();
        Disabled.setEnabled(false);
        Disabled.show();
    }
    void TearDown() override
    {
        // The source refers to this fixture object, which is destroyed after the test; left in
        // place, the next tick query would read a dead object.
        TickCount::SetTickSource({});
        // The first test switches dialogs off through this static call. Without switching them on
        // again, later tests would get a null form.
        TProgessDialog::ShowDialog(true);
    }

    quint64 Now = 500000;
    QWidget Main;
    QWidget Other;
    QWidget Disabled;
};

} // namespace

TEST_F(ProgressDialogFixture, SwitchedOffItShowsNothingAndReadsZero)
{
    TProgessDialog::ShowDialog(false);
    // Taken before the dialog exists, so that the comparison below also notices a form that was
    // created but never shown.
    const int windows = QApplication::topLevelWidgets().size();
    {
        TProgessDialog dialog(&Main, 10, QStringLiteral("Arbeit"));
        dialog.SetValue(5);
        dialog.IncValue(2);
        dialog.SetMaxValue(20);
        dialog.SetShowDuration(true);
        EXPECT_TRUE(dialog.IsHidden());
        // Neither the 10 from the constructor nor the 20 from SetMaxValue is kept while dialogs
        // are switched off.
        EXPECT_EQ(dialog.MaxValue(), 0);
        EXPECT_EQ(dialog.Value(), 0);
        EXPECT_FALSE(dialog.ShowDuration());
        EXPECT_EQ(dialog.Text(), QString());
        EXPECT_EQ(dialog.FormProgressBar(), nullptr);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
        EXPECT_TRUE(Main.isEnabled());
        EXPECT_EQ(HourglassCount(), 0);
    }
    EXPECT_TRUE(Main.isEnabled());
}

TEST_F(ProgressDialogFixture, WhileItIsUpEveryOtherWindowIsDisabled)
{
    {
        TProgessDialog dialog(&Main, 3, QStringLiteral("Bitte warten Sie, während die Aufgaben entfernt werden..."));
        TFormProgressBar *form = dialog.FormProgressBar();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->isModal());
        EXPECT_EQ(form->parentWidget(), &Main);
        EXPECT_FALSE(Main.isEnabled());
        EXPECT_FALSE(Other.isEnabled());
        // The owner is disabled, its progress window is not.
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(HourglassCount(), 1);
        EXPECT_EQ(form->size(), QSize(351, 91));
    }
    EXPECT_TRUE(Main.isEnabled());
    EXPECT_TRUE(Other.isEnabled());
    // A window disabled before stays so: the dialog gives back only what it took.
    EXPECT_FALSE(Disabled.isEnabled());
    EXPECT_EQ(HourglassCount(), 0);
}

TEST_F(ProgressDialogFixture, TheMessageIsTheTitleAndTheBarNeedsAMaximum)
{
    struct Case
    {
        int Max;
        QString Title;
        QString Message;
        bool BarVisible;
        // clang-format off
    } cases[] = {
        {0, QString(), QStringLiteral("Bitte warten Sie einen Moment..."), false},
        {-4, QStringLiteral("Export"), QStringLiteral("Export"), false},
        {7, QStringLiteral("Export"), QStringLiteral("Export"), true},
    };
    // clang-format on
    for (const Case &c : cases) {
        // The dialog dies at the end of each pass, so the next case starts with Main enabled
        // again.
        TProgessDialog dialog(&Main, c.Max, c.Title);
        TFormProgressBar *form = dialog.FormProgressBar();
        EXPECT_EQ(form->lblMessage()->text(), c.Message) << c.Max;
        EXPECT_EQ(dialog.Text(), c.Message);
        EXPECT_TRUE(form->lblMessage()->isVisible());
        EXPECT_EQ(form->barProgress()->isVisible(), c.BarVisible) << c.Max;
        // A negative maximum counts as none: -4 reads back as 0, and the bar stays hidden as it
        // does for 0.
        EXPECT_EQ(dialog.MaxValue(), qMax(0, c.Max));
        EXPECT_FALSE(form->lblDuration()->isVisible());
        EXPECT_FALSE(form->btnCancel()->isVisible());
    }
    TProgessDialog dialog(&Main, 1);
    dialog.SetText(QStringLiteral("Schritt 2"));
    EXPECT_EQ(dialog.FormProgressBar()->lblMessage()->text(), QStringLiteral("Schritt 2"));
}

TEST_F(ProgressDialogFixture, ValuesStayOnTheBar)
{
    TProgessDialog dialog(&Main, 10);
    dialog.SetValue(25);
    EXPECT_EQ(dialog.Value(), 10); // a full bar
    dialog.SetValue(-3);
    EXPECT_EQ(dialog.Value(), 0);
    dialog.IncValue(4);
    dialog.IncValue();
    EXPECT_EQ(dialog.Value(), 5);
    dialog.SetMaxValue(-2);
    EXPECT_EQ(dialog.MaxValue(), 0);
    EXPECT_EQ(dialog.Value(), 0);
    dialog.SetMaxValue(40);
    EXPECT_EQ(dialog.MaxValue(), 40);
    dialog.SetValue(40);
    EXPECT_EQ(dialog.FormProgressBar()->barProgress()->value(), 40);
}

TEST_F(ProgressDialogFixture, AnOperationOfTwoSecondsNeverShowsARemainingTime)
{
    TProgessDialog dialog(&Main, 100);
    dialog.SetShowDuration(true);
    QLabel *duration = dialog.FormProgressBar()->lblDuration();
    EXPECT_TRUE(duration->isVisible());
    // The 100 steps of 19 ms add up to 1900 ms. Even the first estimate, 99 steps of 19 ms, is
    // only 1881 ms, so the label has to stay empty throughout.
    for (int i = 0; i < 100; ++i) {
        Now += 19;
        dialog.IncValue();
        EXPECT_EQ(duration->text(), QString()) << i;
    }
}

TEST_F(ProgressDialogFixture, ALongOperationShowsItsRemainingTimeOncePerSecond)
{
    TProgessDialog dialog(&Main, 10);
    dialog.SetShowDuration(true);
    QLabel *duration = dialog.FormProgressBar()->lblDuration();
    // One step of 3 s: 27 s remain.
    Now += 3000;
    dialog.IncValue();
    EXPECT_EQ(duration->text(), QStringLiteral("Verbleibende Zeit: noch 27 Sekunden"));
    // Half a second later the estimate stands.
    Now += 500;
    // 2 of 10 after 3.5 s would give 14 s, but only 500 ms have passed since the text was last
    // set, so it is not recalculated.
    dialog.IncValue();
    EXPECT_EQ(duration->text(), QStringLiteral("Verbleibende Zeit: noch 27 Sekunden"));
    // 3 of 10 after 5 s: 11.7 s remain.
    Now += 1500;
    // The clock now stands 5000 ms after the start, and 5000 * 7 / 3 = 11667 ms, which is shown as
    // 12 whole seconds.
    dialog.IncValue();
    EXPECT_EQ(duration->text(), QStringLiteral("Verbleibende Zeit: noch 12 Sekunden"));
    dialog.SetShowDuration(false);
    EXPECT_FALSE(duration->isVisible());
}

TEST_F(ProgressDialogFixture, AnOwnerThatGoesFirstTakesItsWindowAlong)
{
    auto owner = std::make_unique<QWidget>();
    owner->show();
    TProgessDialog dialog(owner.get(), 5);
    // Qt deletes child widgets with their parent, so the form goes here while the dialog object
    // lives on. The dialog has to notice this, because the calls below would otherwise reach a
    // deleted widget.
    owner.reset();
    EXPECT_EQ(dialog.FormProgressBar(), nullptr);
    dialog.IncValue();
    dialog.SetText(QStringLiteral("weiter"));
    dialog.Hide();
    EXPECT_EQ(dialog.Value(), 0);
}
