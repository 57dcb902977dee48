/*
 * Tests the glossary of terms and the rules by which a term becomes text. A term has a value, an
 * optional add-on that tells equal values apart, and a folder. Its text depends on the language
 * asked for, on the interface language and, for the program's own terms, on a handler that
 * supplies a language when none is given. Interface language and handler are global state, so the
 * fixture resets both after each test.
 */
#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Service.Language.Wording.h"
#include "LocUtils.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

const TWordingItem *Find(const TWordingList &list, const QString &keyName)
{
    // A linear search for the exact key, which includes the add-on in brackets. The item still
    // belongs to the list, so the pointer must not be used after the list is gone.
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->GetKeyname() == keyName)
            return list[i];
    return nullptr;
}

class WordingTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The tests expect a German interface without a handler at their start, and some of them
        // change one or the other.
        LanguageInstances().OnGetLanguageCode = nullptr;
        SetUILanguage(QStringLiteral("DE"));
    }
};

} // namespace

TEST_F(WordingTest, TheGlossaryHoldsItsTermsInTheirFolders)
{
    TKVWordingList list;
    ASSERT_EQ(list.Count(), 77);
    QSet<QString> folders;
    // Folders are counted as pairs of caption and add-on. The separator keeps two different pairs
    // from joining to the same string.
    for (int i = 0; i < list.Count(); ++i)
        folders.insert(list[i]->FolderCaption() + u'|' + list[i]->AddOn());
    EXPECT_EQ(folders.size(), 17);

    // clang-format off
    struct { const char *Key, *Value, *AddOn, *Folder; } const cases[] = {
        {"Beteiligungen", "Beteiligungen", "", "Beteiligungen"},
        {"D (Abkürzung)", "D", "Abkürzung", "Beteiligungen"},
        {"Zweck (Prozess)", "Zweck", "Prozess", "Prozesse"},
        {"Kürzel \"Datenschutz\" (Prozesselemente)", "DSGVO", "Prozesselemente", "Prozesselemente"},
        {"Input (Ereignisverknüpfung)", nullptr, nullptr, nullptr}, // no such term
        {"Textfeld 5 (Mitarbeiter-/Terminalinformationen)", "Textfeld 5", "Mitarbeiter-/Terminalinformationen",
         "Mitarbeiter-/Terminalinformationen"},
        {"Guten Abend", "Guten Abend", "", "Begrüßung"},
        {"Weitere Bezüge", "Weitere Bezüge", "", "Gefährdungsbeurteilungen"},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        const TWordingItem *item = Find(list, QString::fromUtf8(c.Key));
        // A case without a value states that the key must be missing, so there is nothing further
        // to compare.
        if (!c.Value) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Value(), QString::fromUtf8(c.Value));
        EXPECT_EQ(item->AddOn(), QString::fromUtf8(c.AddOn));
        EXPECT_EQ(item->FolderCaption(), QString::fromUtf8(c.Folder));
    }
    // The same term in two folders is two items.
    EXPECT_NE(Find(list, QStringLiteral("Input (Prozess)")), nullptr);
    EXPECT_NE(Find(list, QStringLiteral("Input (Prozesselemente)")), nullptr);
    // Checks the order as well: the last item must be the last term of the glossary, not just one
    // of the 77.
    EXPECT_EQ(list[list.Count() - 1]->Name(), QStringLiteral("Wichtige Prozesse"));
}

TEST_F(WordingTest, TextIsTheValueInTheLanguageWithTheInterfaceTextWhereItDiffers)
{
    const TWordingItem plain(QStringLiteral("Unternehmen"), QStringLiteral("Unternehmen"), QString(), QString());
    // German interface: the English text, and the German one beside it.
    EXPECT_EQ(plain.Text(QStringLiteral("en"), false), QStringLiteral("Company"));
    EXPECT_EQ(plain.Text(QStringLiteral("en"), true), QStringLiteral("Company (Unternehmen)"));
    EXPECT_EQ(plain.Text(QStringLiteral("de"), true), QStringLiteral("Unternehmen"));
    const TLocContext english(-1, false, QStringLiteral("en"));
    EXPECT_EQ(plain.Text(english, true), QStringLiteral("Company (Unternehmen)"));
    EXPECT_EQ(plain.Text(english, false), QStringLiteral("Company"));
    // An English interface has nothing to add to an English text.
    SetUILanguage(QStringLiteral("en"));
    EXPECT_EQ(plain.Text(QStringLiteral("en"), true), QStringLiteral("Company"));
    // Takes no language argument and follows the interface language, which is English by now.
    EXPECT_EQ(plain.LocalizedName(), QStringLiteral("Company"));
}

TEST_F(WordingTest, TheProgramsTermsTakeTheHandlersLanguageAndNeverAddTheOriginal)
{
    const TWordingItemKV term(QStringLiteral("Unternehmen"), QStringLiteral("Unternehmen"), QString(), QString());
    EXPECT_EQ(term.Text(QString(), true), QStringLiteral("Unternehmen"));
    // Stands in for the program's choice of language: the handler puts the code into its argument
    // and returns true.
    LanguageInstances().OnGetLanguageCode = [](QObject *, QString &code) {
        code = QStringLiteral("en");
        return true;
    };
    // An empty language asks the handler, whereas the explicit \"de\" below wins over it. The
    // original is not added although the second argument is true, unlike with the plain item
    // above.
    EXPECT_EQ(term.Text(QString(), true), QStringLiteral("Company"));
    EXPECT_EQ(term.Text(QStringLiteral("de"), true), QStringLiteral("Unternehmen"));
    // A context goes through the program's own rule and then adds the
    // interface text where it differs.
    LanguageInstances().OnGetLanguageCode = nullptr;
    const TLocContext english(-1, false, QStringLiteral("en"));
    EXPECT_EQ(term.Text(english, true), QStringLiteral("Company (Unternehmen)"));
}

TEST_F(WordingTest, TheProgramWideGlossaryIsMadeOnceAndFreed)
{
    TKVWordingList *first = KVWordingList();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(KVWordingList(), first);
    EXPECT_EQ(first->Count(), 77);
    // first points to freed memory from here on. The next call builds a new list, and only its
    // count is compared, since the new list may well get the same address.
    FreeKVWordingList();
    EXPECT_EQ(KVWordingList()->Count(), 77);
    // Frees the second list too, so that nothing global outlives the test.
    FreeKVWordingList();
}
