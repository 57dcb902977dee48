#include "LocUtils.h"

#include "SmartUtils.h"

#include <QFile>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
// Every test leaves the interface German, as the program starts.
class Translation : public ::testing::Test
{
protected:
    void TearDown() override { SetUILanguage(QStringLiteral("DE")); }
};
} // namespace

TEST_F(Translation, GermanInterfaceLooksNothingUp)
{
    SetUILanguage(QStringLiteral("de"));
    EXPECT_EQ(GetUILanguage(), QStringLiteral("DE"));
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
    EXPECT_GT(GnuGetText::DefaultInstance().LookupCount(), before);

    EXPECT_THROW(SetUILanguage(QStringLiteral("xx")), ELocalizationException);
    EXPECT_EQ(GetUILanguage(), QStringLiteral("EN"));
}

TEST_F(Translation, TranslateToKeepsOneInstancePerLanguage)
{
    EXPECT_EQ(TranslateTo(QString(), QStringLiteral("EN")), QString());
    TLanguageInstances &instances = LanguageInstances();
    const int before = instances.Count();
    TranslateTo(QStringLiteral("Kestrane Viduzav"), QStringLiteral("EN-US"));
    const int afterFirst = instances.Count();
    EXPECT_LE(afterFirst, before + 1);
    TGnuGettextInstance &en = instances.GetByTLD(QStringLiteral("en"));
    EXPECT_EQ(en.GetCurrentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(&instances.GetByTLD(QStringLiteral("EN")), &en);
    TranslateTo(QStringLiteral("Kestrane Viduzav"), QStringLiteral("en"));
    EXPECT_EQ(instances.Count(), afterFirst);
    // The interface keeps its language.
    EXPECT_EQ(GetUILanguage(), QStringLiteral("DE"));
    EXPECT_EQ(&instances.GetByTLD(QString()), &GnuGetText::DefaultInstance());
    EXPECT_THROW(instances.GetItems(instances.Count()), EListError);
}

TEST_F(Translation, CurrentFollowsTheLanguageHandler)
{
    TLanguageInstances &instances = LanguageInstances();
    QString asked;
    instances.OnGetLanguageCode = [&](QObject *, QString &code) {
        asked = code;
        code = QStringLiteral("fr");
        return true;
    };
    EXPECT_EQ(instances.Current().GetCurrentLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(asked, QStringLiteral("de"));
    instances.OnGetLanguageCode = [](QObject *, QString &) { return false; };
    EXPECT_EQ(&instances.Current(), &GnuGetText::DefaultInstance());
    instances.OnGetLanguageCode = nullptr;
}

TEST_F(Translation, WorkerTranslatesWhileTheInterfaceSwitches)
{
    std::atomic<bool> stop = false;
    std::atomic<int> wrong = 0;
    std::thread worker([&] {
        while (!stop) {
            if (TranslateTo(QStringLiteral("Kestrane Viduzav"), QString()) != u"Kestrane Viduzav")
                ++wrong;
            const QString yes = SmartUtils::BoolToStr(true);
            if (yes != u"Ja" && yes != u"yes")
                ++wrong;
        }
    });
    for (int i = 0; i < 200; ++i)
        SetUILanguage(i % 2 ? QStringLiteral("EN") : QStringLiteral("DE"));
    stop = true;
    worker.join();
    EXPECT_EQ(wrong, 0);
}
