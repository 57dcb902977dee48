/*
 * Checks how design files are found, looked up and offered for printing. The tests share three
 * lists that outlive a single test, so the fixture empties them before and after each one and
 * gathers message texts in FMessages. A test fills the lists by scanning folders with empty files
 * or by adding links directly, then reads back captions, indexes and messages. Settings written in
 * between must take effect on the next scan or query.
 */
#include "KV.Viduzav.Design.Utils.h"

#include "Kestrane.Tools.Viduzav.Global.h"
#include "SmartComps.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "testing/SettingsSandbox.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Creates an empty file, or truncates an existing one. A failed ASSERT leaves only this helper, so
// the calling test carries on and fails at its own checks.
void Touch(const QString &file)
{
    // Opening a QFile for writing does not create missing folders.
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// A user with the data module, empty design lists and every message noted.
class DesignUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook captures this, so TearDown must remove it before the fixture is destroyed.
        // Returning mrOK answers each message as if it had been confirmed.
        SetMsgDlgHook([this](const QString &text, TMsgDlgType, TMsgDlgButtons) {
            FMessages << text;
            return int(mrOK);
        });
        ClearDesignFiles(UserDesignFiles());
        ClearDesignFiles(DefaultDesignFiles());
        ClearDesignFiles(CompanyDesignFiles());
    }
    void TearDown() override
    {
        SetMsgDlgHook({});
        ClearDesignFiles(UserDesignFiles());
        ClearDesignFiles(DefaultDesignFiles());
        ClearDesignFiles(CompanyDesignFiles());
    }

    // Members are built in this order and destroyed in reverse, so the sandbox is there before the
    // module and outlasts it.
    TSettingsSandbox FSandbox;
    TKestraneMinutesDataModule FModule;
    QStringList FMessages;
};

TEST_F(DesignUtilsTest, ScanAddsOnlyMatchingFilesWithTheirFullPathAndCaption)
{
    const QString folder = FSandbox.Path(QStringLiteral("scan"));
    Touch(folder + QStringLiteral("/Beta.minutes-design"));
    Touch(folder + QStringLiteral("/Alpha.Blau.minutes-design"));
    Touch(folder + QStringLiteral("/notes.txt"));
    // A folder whose name matches the pattern, to show that only files are listed.
    QDir().mkpath(folder + QStringLiteral("/Sub.minutes-design"));

    TDesignTemplateLinkList list;
    EXPECT_EQ(ScanDesignFiles(list, folder + QStringLiteral("/*.minutes-design")), 2);
    ASSERT_EQ(list.Count(), 2);
    // Beta was created first, yet Alpha must come first: the result is sorted by name.
    EXPECT_EQ(list[0]->Filename(), folder + QStringLiteral("/Alpha.Blau.minutes-design"));
    // Only the last extension is dropped, so the dot inside the name survives.
    EXPECT_EQ(list[0]->Caption(), QStringLiteral("Alpha.Blau"));
    EXPECT_EQ(list[1]->Caption(), QStringLiteral("Beta"));
    // A second scan adds to what is there; a missing folder adds nothing.
    EXPECT_EQ(ScanDesignFiles(list, folder + QStringLiteral("/B*.minutes-design")), 1);
    // Beta is now listed twice, 2 + 1 = 3: the scan does not filter duplicates.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(ScanDesignFiles(list, FSandbox.Path(QStringLiteral("none/*.minutes-design"))), 0);
}

TEST_F(DesignUtilsTest, IndexOfDesignFileComparesWithoutCaseAndFallsBackToTheFirst)
{
    TDesignTemplateLinkList list;
    list.Add(std::make_unique<TDesignTemplateLink>(QStringLiteral("/a/Metro.minutes-design")));
    list.Add(std::make_unique<TDesignTemplateLink>(QStringLiteral("/a/Times.minutes-design")));
    TDesignStrings strings;
    // With no strings there is no first entry to fall back to, hence -1 instead of 0.
    EXPECT_EQ(IndexOfDesignFile(strings, QStringLiteral("/a/Times.minutes-design")), -1);
    FillDesignStrings(list, strings);
    ASSERT_EQ(strings.size(), 2);
    EXPECT_EQ(strings[1].Text, QStringLiteral("Times"));
    // The string refers to the very link object the list holds, not to a copy.
    EXPECT_EQ(strings[1].Link, list[1]);
    EXPECT_EQ(IndexOfDesignFile(strings, QStringLiteral("/A/TIMES.minutes-design")), 1);
    // A result of 0 can mean either a match with the first entry or no match.
    EXPECT_EQ(IndexOfDesignFile(strings, QStringLiteral("/a/Unknown.minutes-design")), 0);
    EXPECT_EQ(IndexOfDesignFile(strings, QString()), 0);
}

TEST_F(DesignUtilsTest, TheThreeListsComeFromTheirFolders)
{
    Touch(UserDesignFolder() + QStringLiteral("/Mein Entwurf.minutes-design"));
    ScanUserDesignFiles();
    ASSERT_EQ(UserDesignFiles().Count(), 1);
    EXPECT_EQ(UserDesignFiles()[0]->Caption(), QStringLiteral("Mein Entwurf"));

    // The default designs are the ones shipped beside the program.
    ScanDefaultDesignFiles();
    QStringList shipped;
    for (TDesignTemplateLink *link : DefaultDesignFiles())
        shipped << link->Caption();
    // Tested with contains, so further shipped designs do not break this.
    EXPECT_TRUE(shipped.contains(QStringLiteral("Standard"))) << shipped.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(shipped.contains(QStringLiteral("Metro")));

    // Without a company path the company list stays empty, with one it is read.
    ScanCompanyDesignFiles();
    EXPECT_EQ(CompanyDesignFiles().Count(), 0);
    const QString company = FSandbox.Path(QStringLiteral("firma/designs"));
    Touch(company + QStringLiteral("/Firma.minutes-design"));
    SettingsStore()->WriteString(Options::Section, Options::EnterprisePath + QStringLiteral(".designs"), company);
    ScanCompanyDesignFiles();
    ASSERT_EQ(CompanyDesignFiles().Count(), 1);
    EXPECT_EQ(CompanyDesignFiles()[0]->Caption(), QStringLiteral("Firma"));
    // A rescan replaces what was listed.
    ScanUserDesignFiles();
    // Appending, as ScanDesignFiles does, would give 2 here.
    EXPECT_EQ(UserDesignFiles().Count(), 1);
}

TEST_F(DesignUtilsTest, OfferedDesignsAreSortedByCaptionAndHonourTheDefaultSwitch)
{
    UserDesignFiles().Add(std::make_unique<TDesignTemplateLink>(QStringLiteral("/u/zeta.minutes-design")));
    DefaultDesignFiles().Add(std::make_unique<TDesignTemplateLink>(QStringLiteral("/d/Metro.minutes-design")));
    CompanyDesignFiles().Add(std::make_unique<TDesignTemplateLink>(QStringLiteral("/c/alpha.minutes-design")));
    // Asks for the strings anew on each call, so a changed setting shows up.
    auto captions = [] {
        QStringList texts;
        for (const TDesignString &s : OfferedDesignStrings())
            texts << s.Text;
        return texts;
    };
    // Case must not count in the sorting: by character code "Metro" would come before "alpha".
    EXPECT_EQ(captions(), (QStringList {"alpha", "Metro", "zeta"}));
    SettingsStore()->WriteBool(Options::Section, Options::PrintDefaultTemplatesUse, false);
    EXPECT_EQ(captions(), (QStringList {"alpha", "zeta"}));
}

TEST_F(DesignUtilsTest, DesignTemplatesAvailableTellsWhenNoneIsOffered)
{
    const QString none =
        QStringLiteral("Es sind keine Druckvorlagen vorhanden, legen Sie diese zuerst im Bereich \"Drucken\" an.");
    // SetUp has emptied all three lists, so nothing can be offered yet.
    EXPECT_FALSE(DesignTemplatesAvailable());
    EXPECT_EQ(FMessages, QStringList {none});

    DefaultDesignFiles().Add(std::make_unique<TDesignTemplateLink>(QStringLiteral("/d/Metro.minutes-design")));
    FMessages.clear();
    EXPECT_TRUE(DesignTemplatesAvailable());
    EXPECT_TRUE(FMessages.isEmpty());

    // Only default designs, and the user does not offer them.
    SettingsStore()->WriteBool(Options::Section, Options::PrintDefaultTemplatesUse, false);
    // The Metro link is still in its list; only the switch keeps it from counting.
    EXPECT_FALSE(DesignTemplatesAvailable());
    EXPECT_EQ(FMessages, QStringList {none});

    CompanyDesignFiles().Add(std::make_unique<TDesignTemplateLink>(QStringLiteral("/c/Firma.minutes-design")));
    EXPECT_TRUE(DesignTemplatesAvailable());
}

} // namespace
