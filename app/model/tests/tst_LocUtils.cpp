/*
 * Tests the translation of texts, dialog buttons and whole component trees, and the switch of the
 * interface language behind them. The interface uses one default translator, while translations
 * into another language take an instance kept for that language. German is the language of the
 * source texts, so it needs no lookup, and the translator's lookup counter makes that visible.
 * Language, catalog folder and language handler are global state, which the fixture or the test
 * itself resets.
 */
#include "LocUtils.h"

#include "SmartUtils.h"

#include "../../../platform/i18n/tests/MoWriter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
// Every test leaves the interface German, as the program starts.
class Translation : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so a broken test does not pass its language on to the
    // next one.
    void TearDown() override { SetUILanguage(QStringLiteral("DE")); }
};
} // namespace

TEST_F(Translation, GermanInterfaceLooksNothingUp)
{
    SetUILanguage(QStringLiteral("de"));
    EXPECT_EQ(GetUILanguage(), QStringLiteral("DE"));
    // The texts would look the same after a fruitless lookup, so the unchanged counter is the real
    // proof, for single texts and for the component tree.
    const qint64 before = GnuGetText::DefaultInstance().LookupCount();
    EXPECT_EQ(Translate(QStringLiteral("Kestrane Viduzav")), QStringLiteral("Kestrane Viduzav"));
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Öffnen"), &window);
    TranslateComponentTree(&window);
    EXPECT_EQ(button->text(), QStringLiteral("Öffnen"));
    EXPECT_EQ(GnuGetText::DefaultInstance().LookupCount(), before);
}

TEST_F(Translation, SetUILanguageSwitchesTranslatorAndLibraryTables)
{
    // The English catalog is compiled beside the program by the build.
    ASSERT_TRUE(QFile::exists(GnuGetText::DefaultLocaleFolder() + QStringLiteral("/en/LC_MESSAGES/default.mo")));
    SetUILanguage(QStringLiteral("en"));
    EXPECT_EQ(GetUILanguage(), QStringLiteral("EN"));
    EXPECT_EQ(GnuGetText::DefaultInstance().GetCurrentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(SmartUtils::SConfirmation(), QStringLiteral("Confirmation"));
    const qint64 before = GnuGetText::DefaultInstance().LookupCount();
    EXPECT_EQ(Translate(QStringLiteral("Kestrane Viduzav")), QStringLiteral("Kestrane Viduzav"));
    EXPECT_EQ(Translate(QStringLiteral("Nicht im Katalog")), QStringLiteral("Nicht im Katalog"));
    // Both texts came back unchanged, so only the higher counter shows that the catalog was asked.
    EXPECT_GT(GnuGetText::DefaultInstance().LookupCount(), before);

    EXPECT_THROW(SetUILanguage(QStringLiteral("xx")), ELocalizationException);
    // A refused language leaves the previous one in force.
    EXPECT_EQ(GetUILanguage(), QStringLiteral("EN"));
}

TEST_F(Translation, DialogButtonsAreInTheInterfaceLanguage)
{
    // Makes a new box on each call, so that its buttons get their captions in the language set at
    // that moment. The ampersand that marks the shortcut key is removed before comparing.
    auto captions = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
        QStringList texts;
        for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
            texts << box.button(b)->text().remove(u'&');
        return texts.join(u'|');
    };
    SetUILanguage(QStringLiteral("DE"));
    EXPECT_EQ(captions(), QStringLiteral("Ja|Nein|Abbrechen|OK"));
    SetUILanguage(QStringLiteral("EN"));
    EXPECT_EQ(captions(), QStringLiteral("Yes|No|Cancel|OK"));
}

TEST_F(Translation, TranslateToKeepsOneInstancePerLanguage)
{
    EXPECT_EQ(TranslateTo(QString(), QStringLiteral("EN")), QString());
    TLanguageInstances &instances = LanguageInstances();
    const int before = instances.Count();
    TranslateTo(QStringLiteral("Kestrane Viduzav"), QStringLiteral("EN-US"));
    const int afterFirst = instances.Count();
    // An earlier test in the same process may have made the English instance already, so the count
    // grows by one at most.
    EXPECT_LE(afterFirst, before + 1);
    TGnuGettextInstance &en = instances.GetByTLD(QStringLiteral("en"));
    EXPECT_EQ(en.GetCurrentLanguage(), QStringLiteral("en"));
    // "EN-US", "en" and "EN" all lead to the same instance; a second one would raise the count
    // checked below.
    EXPECT_EQ(&instances.GetByTLD(QStringLiteral("EN")), &en);
    TranslateTo(QStringLiteral("Kestrane Viduzav"), QStringLiteral("en"));
    EXPECT_EQ(instances.Count(), afterFirst);
    // The interface keeps its language.
    EXPECT_EQ(GetUILanguage(), QStringLiteral("DE"));
    EXPECT_EQ(&instances.GetByTLD(QString()), &GnuGetText::DefaultInstance());
    // Valid indexes end at Count() - 1.
    EXPECT_THROW(instances.GetItems(instances.Count()), EListError);
}

TEST_F(Translation, CurrentFollowsTheLanguageHandler)
{
    TLanguageInstances &instances = LanguageInstances();
    QString asked;
    // The handler receives the interface language in code and may replace it. Returning true makes
    // its answer count; returning false leads to the default instance.
    instances.OnGetLanguageCode = [&](QObject *, QString &code) {
        asked = code;
        code = QStringLiteral("fr");
        return true;
    };
    EXPECT_EQ(instances.Current().GetCurrentLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(asked, QStringLiteral("de"));
    instances.OnGetLanguageCode = [](QObject *, QString &) { return false; };
    EXPECT_EQ(&instances.Current(), &GnuGetText::DefaultInstance());
    // The instances outlive this test, so the handler is taken off again.
    instances.OnGetLanguageCode = nullptr;
}

TEST_F(Translation, WorkerTranslatesWhileTheInterfaceSwitches)
{
    std::atomic<bool> stop = false;
    std::atomic<int> wrong = 0;
    std::thread worker([&] {
        while (!stop) {
            // This text is the same in German and English, so any other result means that the
            // worker saw a half-finished switch.
            if (TranslateTo(QStringLiteral("Kestrane Viduzav"), QString()) != u"Kestrane Viduzav")
                ++wrong;
            const QString yes = SmartUtils::BoolToStr(true);
            // The switch may fall before or after the call, so the word of either language is
            // right.
            if (yes != u"Ja" && yes != u"yes")
                ++wrong;
        }
    });
    for (int i = 0; i < 200; ++i)
        SetUILanguage(i % 2 ? QStringLiteral("EN") : QStringLiteral("DE"));
    // The worker loops until it sees this flag, so join() would wait forever without it.
    stop = true;
    worker.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(Translation, ComponentTreeWithMenusAndSharedActions)
{
    QTemporaryDir dir;
    // The test brings its own small catalog, so its expectations do not depend on the one the
    // build makes.
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/en/LC_MESSAGES")));
    QFile mo(dir.path() + QStringLiteral("/en/LC_MESSAGES/default.mo"));
    ASSERT_TRUE(mo.open(QIODevice::WriteOnly));
    mo.write(WriteMo({{QStringLiteral("Datei"), QStringLiteral("File")},
                      {QStringLiteral("Öffnen"), QStringLiteral("Open")},
                      {QStringLiteral("Zuletzt"), QStringLiteral("Recent")}}));
    // Closing writes out buffered data before the translator reads the file.
    mo.close();
    GnuGetText::DefaultInstance().bindtextdomain(KVDefaultDomain, dir.path());
    SetUILanguage(QStringLiteral("EN"));

    QWidget window;
    auto *menu = new QMenu(QStringLiteral("Datei"), &window);
    QAction *open = menu->addAction(QStringLiteral("Öffnen"));
    QMenu *recent = menu->addMenu(QStringLiteral("Zuletzt"));
    QAction shared(QStringLiteral("Öffnen")); // owned elsewhere, shown by the window
    // The action is no child of the window, so walking the children alone would miss it; it is
    // reached through the window's list of actions.
    window.addAction(&shared);
    auto *edit = new QLineEdit(QStringLiteral("Datei"), &window);
    TranslateComponentTree(&window);
    EXPECT_EQ(menu->title(), QStringLiteral("File"));
    EXPECT_EQ(open->text(), QStringLiteral("Open"));
    EXPECT_EQ(recent->title(), QStringLiteral("Recent"));
    EXPECT_EQ(shared.text(), QStringLiteral("Open"));
    // The text of an edit field is input and stays as it is, although the catalog has an entry for
    // it.
    EXPECT_EQ(edit->text(), QStringLiteral("Datei"));

    // Unbinds the folder before the temporary directory is deleted, since the default instance
    // lives on.
    GnuGetText::DefaultInstance().bindtextdomain(KVDefaultDomain, QString());
}
