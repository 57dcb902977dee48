/*
 * Tests what a localized form does around its creation, its showing and its nested updates.
 * Updates are counted for each form and also in one count for the program, and redrawing is
 * switched just at the outermost level of a modal window. Screen density, interface language and
 * main form are global settings, so the tests that change them set them back at their end.
 */
#include "LocUtils.h"

#include "SmartComps.h"
#include "UtilsWinSys.h"
#include "ui/ControlHelp.h"
#include "ui/ControlScaling.h"

#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class TCountingForm : public TLocForm
{
public:
    using TLocForm::TLocForm;
    QList<bool> Redraws;

protected:
    // Records the switch and still passes it on, so that updatesEnabled() tells the real state.
    void SetRedraw(bool enabled) override
    {
        Redraws << enabled;
        TLocForm::SetRedraw(enabled);
    }
};

} // namespace

TEST(TLocForm, NestedUpdatesSwitchRedrawingOffAndOnOnce)
{
    TCountingForm form;
    EXPECT_TRUE(form.SaveDialogPosition());
    // Updates switch redrawing in a window shown modally, so this is set before show().
    form.setModal(true);
    form.show();
    // Drops whatever showing the form recorded.
    form.Redraws.clear();

    for (int i = 0; i < 3; ++i)
        form.BeginUpdate();
    EXPECT_EQ(form.UpdateLock(), 3);
    EXPECT_FALSE(form.updatesEnabled());
    for (int i = 0; i < 3; ++i)
        form.EndUpdate();
    EXPECT_EQ(form.Redraws, (QList<bool> {false, true}));
    EXPECT_TRUE(form.updatesEnabled());

    form.EndUpdate(); // one too many
    // The count stops at 0 instead of falling to -1; otherwise the next BeginUpdate would reach 0
    // and not 1.
    EXPECT_EQ(form.UpdateLock(), 0);
    form.BeginUpdate();
    EXPECT_EQ(form.UpdateLock(), 1);
    form.EndUpdate();
    form.hide();
}

TEST(TLocForm, UpdatesOfAWindowNotShownModallyLeaveRedrawingAlone)
{
    TCountingForm form;
    form.show();
    form.Redraws.clear();
    form.BeginUpdate();
    form.EndUpdate();
    EXPECT_TRUE(form.Redraws.isEmpty());
    EXPECT_EQ(form.UpdateLock(), 0);
}

TEST(TLocForm, ShowingScalesTheFontAndFitsTheWorkArea)
{
    SetScreenDPI(96);
    TLocForm form;
    const int workHeight = form.screen()->availableGeometry().height();
    // Limit and size both exceed the work area, so showing the form has to reduce them.
    form.setMaximumHeight(workHeight + 500);
    form.resize(300, workHeight + 400);
    form.show();
    EXPECT_EQ(form.font().family(), "Segoe UI");
    EXPECT_EQ(form.font().pointSize(), 9);
    EXPECT_EQ(form.maximumHeight(), workHeight);
    EXPECT_LE(form.height(), workHeight);
    form.hide();

    // A denser screen makes the design font smaller, as Qt enlarges it.
    SetScreenDPI(144);
    TLocForm dense;
    auto *child = new QWidget(&dense);
    dense.show();
    // 9 points at 96 dpi become 9 * 96 / 144 = 6.
    EXPECT_EQ(dense.font().pointSize(), 6);
    EXPECT_EQ(FormPixelsPerInch(child), 144); // the controls' lengths follow the form
    dense.hide();
    SetScreenDPI(0);
}

namespace {

// A window whose controls exist once its constructor has run.
class TCaptionForm : public TLocForm
{
public:
    explicit TCaptionForm(int helpContext = 0)
    {
        Label = new QLabel(QStringLiteral("Heute"), this);
        ControlHelp::SetHelpContext(this, helpContext);
        // Comes last because creation translates the controls, and the label has to exist by then.
        DoCreate();
    }
    QLabel *Label;
};

} // namespace

TEST(TLocForm, TranslatedOnceOnCreationUnlessTheInterfaceIsGerman)
{
    TCaptionForm german;
    EXPECT_EQ(german.Label->text(), "Heute");

    SetUILanguage("EN");
    TCaptionForm english;
    EXPECT_EQ(english.Label->text(), "Today");
    // Puts the German text back, so that a second translation would show as "Today".
    english.Label->setText("Heute");
    english.show(); // already translated: showing does not translate again
    EXPECT_EQ(english.Label->text(), "Heute");
    english.hide();
    SetUILanguage("DE");
}

TEST(TLocForm, AnExtraEndUpdateLeavesTheProgramsUpdateOfOthersAlone)
{
    TLocForm first;
    TLocForm second;
    // The count belongs to the whole program, so the test compares with its value at the start.
    const int before = ApplicationRefreshCount();
    first.BeginUpdate();
    EXPECT_EQ(ApplicationRefreshCount(), before + 1);
    second.EndUpdate(); // never begun
    EXPECT_EQ(ApplicationRefreshCount(), before + 1);
    first.EndUpdate();
    EXPECT_EQ(ApplicationRefreshCount(), before);
}

TEST(TLocForm, AFormWithoutHelpContextTakesTheMainForms)
{
    TCaptionForm alone;
    EXPECT_EQ(ControlHelp::HelpContext(&alone), 0); // no main form yet
    QWidget mainForm;
    ControlHelp::SetHelpContext(&mainForm, 40);
    ControlHelp::SetMainForm(&mainForm);
    TCaptionForm without;
    TCaptionForm own(12);
    EXPECT_EQ(ControlHelp::HelpContext(&without), 40);
    EXPECT_EQ(ControlHelp::HelpContext(&own), 12);
    // The main form is a local variable, so the global pointer to it is taken back before it is
    // destroyed.
    ControlHelp::SetMainForm(nullptr);
}
