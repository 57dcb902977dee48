/*
 * Checks how people's initials are picked out of the owner texts of minutes entries and how each
 * candidate is rated. A test first fills the fixture's document; the first call to Candidates or
 * Names then builds one detector and runs it once over all entries. After that the tests read the
 * ratings of a row, the entry's position counted from 0, through PossibleShortcuts. Entries,
 * participants and contact providers therefore have to be in place before that first call.
 */
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Shortcuts.Detector.h"
#include "rtl/Classes.h"
#include "testing/SettingsSandbox.h"

#include <gtest/gtest.h>

namespace {

// A document whose entries have these owner texts (and texts).
class DetectorTest : public ::testing::Test
{
protected:
    // Entries go in at the end, so an entry's row is the number of AddEntry calls made before its
    // own.
    TMinutesItem *AddEntry(const QString &owner, const QString &text = QString())
    {
        TMinutesItem *item = Document.Items()->Add();
        item->SetKind(ikTask);
        item->SetOwner(owner);
        item->SetText(text);
        return item;
    }
    void AddParticipant(const QString &initials) { Document.Contacts()->Add()->SetKuerzel(initials); }
    // The candidates of an entry as "text=percent" lines.
    QStringList Candidates(int row)
    {
        // Built on first use and then kept for the whole test, so an entry or participant added
        // after this point would not be rated.
        if (!Detector) {
            Detector = std::make_unique<TShortcutDetector>(&Document);
            Detector->Init();
            Detector->ComputePossibleShortcuts();
        }
        TStringList out;
        Detector->PossibleShortcuts()->CountPossibleShortcuts(row, &out);
        return out.Lines();
    }
    // Cuts each line at its first "=", so "AB=91" gives "AB", for tests about splitting and order
    // that leave the ratings aside.
    QStringList Names(int row)
    {
        QStringList names;
        for (const QString &line : Candidates(row))
            names << line.section(u'=', 0, 0);
        return names;
    }

    TMinutesData Document;
    std::unique_ptr<TShortcutDetector> Detector;
};

} // namespace

// "AB/AB!AB?" gives one "AB": the marks part the words and a repeated word is dropped. "A.B" keeps
// its inner point while "AB.-" loses the marks at its end, and a lone "-" or "." leaves nothing.
TEST_F(DetectorTest, SplitsOwnerTextsIntoSortedCandidatesWithoutIgnoreWords)
{
    // clang-format off
    const struct { const char16_t *Owner; QStringList Expected; } cases[] = {
        {u"AK ggf. ABa",          {"ABa", "AK"}},
        {u"MM, KS (bis Montag)",  {"KS", "MM"}},
        {u"AB.-, A.B; - . +CD",   {"A.B", "AB", "CD"}},
        {u"AB/AB!AB?",            {"AB"}},
        {u"12.03.",               {"12.03"}},
        {u"via und Freitag",      {}},
        {u"",                     {}},
        // Sorted without regard to case: "ab" before "AC", which an exact
        // order would turn round; words differing only in case both stay,
        // the exact spelling deciding between them.
        {u"AC, ab",               {"ab", "AC"}},
        {u"ab AB",                {"AB", "ab"}},
    };
    // clang-format on
    for (const auto &c : cases)
        AddEntry(QString::fromUtf16(c.Owner));
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(QString::fromUtf16(cases[row].Owner).toStdString());
        EXPECT_EQ(Names(row), cases[row].Expected);
    }
}

TEST_F(DetectorTest, SegmentizeKeepsTheOrderRuleForAnyText)
{
    TShortcutDetector detector(&Document);
    TStringList segments;
    // Each call sorts its own words and appends them, so the "ab" of the second call stands after
    // "zB" and is kept although the list already holds one. Among equal words the exact order
    // decides: "Ab", "aB", "ab", capitals first.
    detector.Segmentize(QStringLiteral("zB, Ab aB ab"), segments);
    detector.Segmentize(QStringLiteral("ab"), segments);
    EXPECT_EQ(segments.Lines(), QStringList({"Ab", "aB", "ab", "zB", "ab"}));
}

TEST_F(DetectorTest, RatesAnUnknownCandidateByEveryRule)
{
    AddEntry(QStringLiteral("AB"), QStringLiteral("AB macht es"));
    // The percentage is 100 / 1.1 = 90.9, shown as 91, so this lone unknown candidate stays below
    // the 100 of a known one.
    ASSERT_EQ(Candidates(0), QStringList({"AB=91"}));
    const TShortcutData *data = Detector->PossibleShortcuts()->GetData(0, QStringLiteral("AB"));
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->FIsKnown);
    EXPECT_EQ(data->FCursorPos, 1);
    EXPECT_TRUE(data->FPreChar.isEmpty());
    EXPECT_TRUE(data->FPostChar.isEmpty());
    // Each count is 1 from this single entry: "AB" is its owner and also the first word of its own
    // text.
    EXPECT_EQ(data->FReferenceCountWho, 1);
    EXPECT_EQ(data->FReferenceCountOther, 1);
    // 1 + text 15 + other texts 4 x 8 + length 18.5 + capitals 25 + place 5 + alone 15.
    EXPECT_DOUBLE_EQ(data->FScore, 111.5);
    EXPECT_NEAR(data->FScorePercent, 100 / 1.1, 1e-9);
    EXPECT_TRUE(data->DebugStr().startsWith(QStringLiteral("    [TScoreAdapterAllWhoSections: 0.00];\r\n"
                                                           "    [TScoreAdapterRefText: 15.00];\r\n")));
    EXPECT_TRUE(data->DebugStr().contains(QStringLiteral("    [TScoreAdapterLength: 18.50];\r\n")));
    // Rules that added nothing are listed too, as the 0.00 line above shows.
    EXPECT_EQ(data->DebugStr().count(QStringLiteral("\r\n")), 11);
    // The lookup takes the exact spelling, unlike the sorting.
    EXPECT_EQ(Detector->PossibleShortcuts()->GetData(0, QStringLiteral("ab")), nullptr);
}

TEST_F(DetectorTest, RecurringInitialsRateAboveDatesAndWords)
{
    AddEntry(QStringLiteral("KS, 12.03."));
    AddEntry(QStringLiteral("KS (KW12)"));
    AddEntry(QStringLiteral("KS oder jemand"));
    // Called only to build and run the detector; the lines it returns are not needed here.
    Candidates(0);
    const TPossibleShortcuts *all = Detector->PossibleShortcuts();
    // The same initials in each entry are a candidate of each.
    for (int row = 0; row < 3; ++row)
        ASSERT_NE(all->GetData(row, QStringLiteral("KS")), nullptr);
    // Counted over the owner texts of all three entries, not just the row asked for.
    EXPECT_EQ(all->GetData(0, QStringLiteral("KS"))->FReferenceCountWho, 3);
    EXPECT_EQ(all->GetData(0, QStringLiteral("12.03"))->FScore, 0);
    EXPECT_EQ(all->GetData(0, QStringLiteral("12.03"))->FPreChar, QStringLiteral(" "));
    // The two rules pull against each other: 50 off for a possible date or number, 15 back for
    // mixing letters with digits, together -35.
    const TShortcutData *week = all->GetData(1, QStringLiteral("KW12"));
    EXPECT_TRUE(week->DebugStr().contains(QStringLiteral("[TScoreAdapterPossibleDateOrNumber: -50.00]")));
    EXPECT_TRUE(week->DebugStr().contains(QStringLiteral("[TScoreAdapterCharAndNumber: 15.00]")));
    EXPECT_TRUE(all->GetData(2, QStringLiteral("jemand"))
                    ->DebugStr()
                    .contains(QStringLiteral("[TScoreAdapterOnlyLower: -15.00]")));
    EXPECT_GT(all->GetData(2, QStringLiteral("KS"))->FScore, all->GetData(2, QStringLiteral("jemand"))->FScore);
    EXPECT_GT(all->GetData(1, QStringLiteral("KS"))->FScore, week->FScore);
}

TEST_F(DetectorTest, ParticipantsAreKnownEvenAsIgnoreWordsAndRateFullMarks)
{
    AddParticipant(QStringLiteral("BIS"));
    AddParticipant(QStringLiteral("mm"));
    AddEntry(QStringLiteral("MM, KS (bis Montag)"));
    // "bis" is dropped as an ignore word elsewhere, but being a participant's initials outweighs
    // that. The contacts are spelled "BIS" and "mm", so they match in any case, and the candidate
    // keeps the spelling of the owner text.
    EXPECT_EQ(Candidates(0), QStringList({"bis=100", "KS=91", "MM=100"}));
    const TShortcutData *known = Detector->PossibleShortcuts()->GetData(0, QStringLiteral("MM"));
    EXPECT_TRUE(known->FIsKnown);
    EXPECT_EQ(known->FKnownSource, QStringLiteral("TMinutesData"));
    // A known candidate gets this fixed score and no lines from the rules.
    EXPECT_EQ(known->FScore, 1);
    EXPECT_TRUE(known->DebugStr().isEmpty());
}

TEST_F(DetectorTest, OnlyCandidatesWithoutScoreGiveZeroPercent)
{
    AddEntry(QStringLiteral("12.03. 4711"));
    // Neither candidate scores, so there is no best score to take a share of and the percentage
    // has to come out as 0. The number is padded to two places, hence the blank.
    EXPECT_EQ(Candidates(0), QStringList({"12.03= 0", "4711= 0"}));
}

TEST_F(DetectorTest, StoredContactsAreKnownThroughTheProviders)
{
    TSettingsSandbox sandbox;
    TMinutesContact stored;
    stored.SetKuerzel(QStringLiteral("KS"));
    TMemoryStream stream;
    stored.SaveToStream(&stream);
    SettingsStore()->WriteBinaryStream(QStringLiteral("Contacts"), QStringLiteral("KS"), &stream);
    auto *provider = static_cast<TRegistryContactProviderMinutes *>(
        ContactProviders().Add(std::make_unique<TRegistryContactProviderMinutes>()));
    // The provider must be registered and connected before Names below, which builds the detector.
    provider->ConnectTo(&SettingsStore);
    AddEntry(QStringLiteral("KS, XY"));
    EXPECT_EQ(Names(0), QStringList({"KS", "XY"}));
    const TShortcutData *known = Detector->PossibleShortcuts()->GetData(0, QStringLiteral("KS"));
    // The provider list outlives this test, so the provider is taken out again. The candidate's
    // data keeps the source name after that.
    ContactProviders().Remove(provider);
    EXPECT_TRUE(known->FIsKnown);
    EXPECT_EQ(known->FKnownSource, QStringLiteral("TRegistryContactProviderMinutes"));
    EXPECT_FALSE(Detector->PossibleShortcuts()->GetData(0, QStringLiteral("XY"))->FIsKnown);
    // The platform's "%f" has two decimals.
    EXPECT_EQ(Detector->DebugReport().section(QStringLiteral("\r\n"), 0, 0).toStdString(),
              "000 - KS (Score: 1.00)(Score %: 100.00)(IsKnown: True) [TRegistryContactProviderMinutes]");
}
