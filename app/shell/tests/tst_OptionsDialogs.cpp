// The options and numbering dialogs: what they show of the settings and the
// contact, what OK writes back, and the numbering choices.

#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.NumberOptions.Form.h"
#include "Kestrane.Tools.Viduzav.Options.Form.h"
#include "os/Registry.h"
#include "ui/ControlHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Gives each test the options dialog on a contact and a settings store of its own. The dialog gets
// only a pointer to Contact, so a test reads what StoreValues changed straight from the fixture's
// member, and Contact has to outlive the dialog; it does, as each dialog is a local of the test
// body.
class OptionsDialogTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Made after the base set-up and dropped before the base tear-down, so the module lives
        // wholly inside what the base prepares.
        Module = std::make_unique<TKestraneMinutesDataModule>();
        Contact.SetKuerzel(QStringLiteral("MM"));
        Contact.SetFullName(QStringLiteral("Max Muster"));
        Contact.SetCompanyName(QStringLiteral("Muster AG"));
        Contact.SetEMail(QStringLiteral("max@example.org"));
    }
    void TearDown() override
    {
        Module.reset();
        ShellFixture::TearDown();
    }
    // The dialog as the show function prepares it, not yet shown.
    TCustomDialogTemplate::TDialogPtr<TFormOptions> Prepared()
    {
        // The contact is handed over before the two calls that prepare the dialog. Settings a test
        // wants to see in the controls have to be written before Prepared is called.
        auto dialog = TCustomDialogTemplate::Create<TFormOptions>();
        dialog->FContact = &Contact;
        dialog->PrepareDialog();
        dialog->UpdateControls();
        return dialog;
    }
    TRegistryIniFile *Settings() { return SettingsStore(); }

    std::unique_ptr<TKestraneMinutesDataModule> Module;
    TMinutesContact Contact;
};

} // namespace

// Nothing is written to the store here, so the values expected below are the fallbacks for missing
// keys.
TEST_F(OptionsDialogTest, AFreshStoreShowsTheDefaults)
{
    auto dialog = Prepared();
    EXPECT_EQ(ControlHelp::HelpKeyword(dialog.get()), QStringLiteral("funktionen-options"));
    EXPECT_EQ(dialog->pcOptions->currentIndex(), 0);
    EXPECT_EQ(dialog->edKuerzel->text(), QStringLiteral("MM"));
    EXPECT_EQ(dialog->edKuerzel->maxLength(), 5);
    EXPECT_EQ(dialog->edName->text(), QStringLiteral("Max Muster"));
    EXPECT_EQ(dialog->edCompany->text(), QStringLiteral("Muster AG"));
    EXPECT_EQ(dialog->edEMail->text(), QStringLiteral("max@example.org"));
    EXPECT_TRUE(dialog->cbStartTutor->isChecked());
    EXPECT_TRUE(dialog->cbImagebanner->isChecked());
    EXPECT_TRUE(dialog->cbRecommendation->isChecked());
    EXPECT_EQ(dialog->cbUpdateInterval->count(), 5);
    EXPECT_EQ(dialog->cbUpdateInterval->currentText(), QStringLiteral("Wöchentlich"));
    EXPECT_EQ(dialog->cbLanguage->currentText(), QStringLiteral("<Windows-Sprache>"));
    // Every interface language and the system's, sorted by name.
    ASSERT_EQ(dialog->cbLanguage->count(), TKestraneMinutesDataModule::LanguageCount() + 1);
    // The order is checked against a sorted copy of the dialog's own entries, so a new language
    // needs no change here. The entry for the system's language is sorted in by its text like the
    // others and has no fixed place at the top.
    QStringList names;
    for (int i = 0; i < dialog->cbLanguage->count(); ++i)
        names.append(dialog->cbLanguage->itemText(i));
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(QStringLiteral("Deutsch")));
}

TEST_F(OptionsDialogTest, TheStoredValuesAreShownAndOkWritesThemBack)
{
    // Each value written here differs from the default the fresh store shows, so a dialog that
    // ignored the store would fail. The recommendation is left unwritten and starts checked.
    Settings()->WriteString(Options::Section, Options::Language, QStringLiteral("en"));
    Settings()->WriteInteger(Options::Section, Options::StartCheckUpdatesInterval, 4);
    Settings()->WriteBool(Options::Section, Options::StartTutorShow, false);
    Settings()->WriteBool(Options::Section, Options::AdvertisingImagebannerShow, false);
    auto dialog = Prepared();
    EXPECT_EQ(dialog->cbLanguage->currentText(), QStringLiteral("Englisch"));
    EXPECT_EQ(dialog->cbUpdateInterval->currentText(), QStringLiteral("Bei jedem Start"));
    EXPECT_FALSE(dialog->cbStartTutor->isChecked());
    EXPECT_FALSE(dialog->cbImagebanner->isChecked());

    dialog->edKuerzel->setText(QStringLiteral("EM"));
    dialog->edName->setText(QStringLiteral("Erika Muster"));
    dialog->edCompany->setText(QStringLiteral("Beispiel GmbH"));
    dialog->edEMail->setText(QStringLiteral("erika@example.org"));
    dialog->cbStartTutor->setChecked(true);
    dialog->cbImagebanner->setChecked(true);
    dialog->cbRecommendation->setChecked(false);
    // Entries are picked by text, independent of their position. If a text were not found,
    // findText would give -1 and clear the selection; the stored interval would then stay 4 and
    // the check for 3 below would fail.
    dialog->cbUpdateInterval->setCurrentIndex(dialog->cbUpdateInterval->findText(QStringLiteral("Monatlich")));
    dialog->cbLanguage->setCurrentIndex(dialog->cbLanguage->findText(QStringLiteral("Französisch")));
    ASSERT_TRUE(dialog->CanStore());
    ASSERT_TRUE(dialog->StoreValues());

    EXPECT_EQ(Contact.Kuerzel(), QStringLiteral("EM"));
    EXPECT_EQ(Contact.FullName(), QStringLiteral("Erika Muster"));
    EXPECT_EQ(Contact.CompanyName(), QStringLiteral("Beispiel GmbH"));
    EXPECT_EQ(Contact.EMail(), QStringLiteral("erika@example.org"));
    // Every read passes a fallback that is not the expected value, so a key that was never written
    // cannot pass for a stored one.
    EXPECT_TRUE(Settings()->ReadBool(Options::Section, Options::StartTutorShow, false));
    EXPECT_TRUE(Settings()->ReadBool(Options::Section, Options::AdvertisingImagebannerShow, false));
    EXPECT_FALSE(Settings()->ReadBool(Options::Section, Options::AdvertisingRecommendationShow, true));
    // The module was created before these values were written, so this also shows that it reports
    // the new state without being made anew.
    EXPECT_TRUE(Module->AdvertisingShowImagebanner());
    EXPECT_FALSE(Module->AdvertisingShowRecommendation());
    EXPECT_EQ(Settings()->ReadInteger(Options::Section, Options::StartCheckUpdatesInterval, -1), 3);
    // The code is written in capitals, although the lower-case "en" stored above was recognised
    // too: codes are matched without regard to case.
    EXPECT_EQ(Settings()->ReadString(Options::Section, Options::Language, QString()), QStringLiteral("FR"));
    EXPECT_EQ(Messages, QStringList {QStringLiteral("Die neue Sprachversion wird beim nächsten Start aktiviert.")});
}

// Each block has a dialog of its own that is gone before the next value is stored. Messages is not
// cleared in between, so the last block's count of 1 covers all three runs.
TEST_F(OptionsDialogTest, TheLanguageMessageComesOnlyWithAnotherLanguage)
{
    // The system's language chosen again: an empty code and no message.
    {
        auto dialog = Prepared();
        ASSERT_TRUE(dialog->StoreValues());
        // The fallback "x" tells a stored empty string from a missing key, which would read as
        // "x".
        EXPECT_EQ(Settings()->ReadString(Options::Section, Options::Language, QStringLiteral("x")), QString());
        EXPECT_TRUE(Messages.isEmpty());
    }
    // The same language in other letter case is no change either.
    Settings()->WriteString(Options::Section, Options::Language, QStringLiteral("de"));
    {
        auto dialog = Prepared();
        EXPECT_EQ(dialog->cbLanguage->currentText(), QStringLiteral("Deutsch"));
        ASSERT_TRUE(dialog->StoreValues());
        EXPECT_TRUE(Messages.isEmpty());
    }
    // An unknown language shows the system's, which is a change.
    Settings()->WriteString(Options::Section, Options::Language, QStringLiteral("xx"));
    {
        auto dialog = Prepared();
        EXPECT_EQ(dialog->cbLanguage->currentText(), QStringLiteral("<Windows-Sprache>"));
        ASSERT_TRUE(dialog->StoreValues());
        // The stored "xx" is replaced by the empty code of the system's language; the two differ,
        // so the message comes though the user touched nothing.
        EXPECT_EQ(Messages.size(), 1);
    }
}

// An empty selection must not overwrite the setting: 9 matches no entry, the index becomes -1, and
// after StoreValues the store still holds 9 and not -1 or some default.
TEST_F(OptionsDialogTest, AnIntervalTheListDoesNotKnowSelectsNothingAndStaysStored)
{
    Settings()->WriteInteger(Options::Section, Options::StartCheckUpdatesInterval, 9);
    auto dialog = Prepared();
    EXPECT_EQ(dialog->cbUpdateInterval->currentIndex(), -1);
    ASSERT_TRUE(dialog->StoreValues());
    EXPECT_EQ(Settings()->ReadInteger(Options::Section, Options::StartCheckUpdatesInterval, -1), 9);
}

TEST(NumberOptionsDialog, TheChoicesAndTheRemoveFlag)
{
    auto dialog = TCustomDialogTemplate::Create<TFormNumberOptions>();
    EXPECT_EQ(ControlHelp::HelpKeyword(dialog.get()), QStringLiteral("NumberOptions"));
    for (int level = 0; level < 3; ++level) {
        // Levels 0 and 1 leave the box enabled, level 2 disables it. The box is checked anew in
        // each round, so the state tested does not depend on the round before.
        dialog->SetLevel(level);
        dialog->cbRemoveOtherTexts->setChecked(true);
        dialog->UpdateControls();
        EXPECT_EQ(dialog->Level(), level);
        // All entries numbered: the box is off and keeps its state.
        EXPECT_EQ(dialog->cbRemoveOtherTexts->isEnabled(), level != 2);
        EXPECT_TRUE(dialog->cbRemoveOtherTexts->isChecked());
    }
    // A click on a choice updates the box at once.
    dialog->show();
    // The loop ends on level 2 with the box off, and UpdateControls is not called again, so only
    // the click can have switched it on.
    dialog->rbLevel[0]->click();
    EXPECT_TRUE(dialog->cbRemoveOtherTexts->isEnabled());
    dialog->rbLevel[2]->click();
    EXPECT_FALSE(dialog->cbRemoveOtherTexts->isEnabled());
}

TEST(NumberOptionsDialog, ADoubleClickOnAChoiceConfirmsIt)
{
    auto dialog = TCustomDialogTemplate::Create<TFormNumberOptions>();
    dialog->SetLevel(0);
    dialog->show();
    // The dialog starts on level 0, so level 1 in the result proves that the double click both
    // selected the choice and closed the dialog with OK.
    QTest::mouseDClick(dialog->rbLevel[1], Qt::LeftButton);
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog->Level(), 1);
}
