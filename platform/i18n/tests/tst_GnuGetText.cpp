/*
 * Tests the catalog parser on bytes from WriteMo, and the instance and component translation on
 * catalog files in a temporary folder. The Catalogs fixture writes the files and binds both
 * domains, but loads nothing: each test calls UseLanguage itself. Source texts are German, so a
 * German result means that no translation was applied.
 */
#include "MoWriter.h"
#include "i18n/GnuGetText.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace GnuGetText;

namespace {
// Creates the folder layout that UseLanguage searches: root/lang/LC_MESSAGES/domain.mo. It returns
// void because the ASSERT macros return from the function on failure.
void WriteCatalog(const QString &root, const QString &lang, const QString &domain,
                  const QList<QPair<QString, QString>> &messages)
{
    const QString dir = root + u'/' + lang + QStringLiteral("/LC_MESSAGES");
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile f(dir + u'/' + domain + QStringLiteral(".mo"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(WriteMo(messages));
}

// Every test gets its own folder and instance, so bindings and the language do not carry over.
// "Öffnen" is in the default domain only, "Cancel" in classlib only, which shows which domain
// answered.
class Catalogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        WriteCatalog(Dir.path(), QStringLiteral("en"), QStringLiteral("default"),
                     {{QStringLiteral("Bestätigung"), QStringLiteral("Confirmation")},
                      {QStringLiteral("Öffnen"), QStringLiteral("Open")}});
        WriteCatalog(Dir.path(), QStringLiteral("fr"), QStringLiteral("default"),
                     {{QStringLiteral("Öffnen"), QStringLiteral("Ouvrir")}});
        WriteCatalog(Dir.path(), QStringLiteral("en"), QStringLiteral("classlib"),
                     {{QStringLiteral("Cancel"), QStringLiteral("Cancel!")}});
        // A German catalog that would change texts if it were ever consulted.
        WriteCatalog(Dir.path(), QStringLiteral("de"), QStringLiteral("default"),
                     {{QStringLiteral("Öffnen"), QStringLiteral("FALSCH")}});
        Instance.bindtextdomain(QStringLiteral("default"), Dir.path());
        Instance.bindtextdomain(QStringLiteral("classlib"), Dir.path());
    }
    QTemporaryDir Dir;
    TGnuGettextInstance Instance;
};
} // namespace

// The swapped file makes ParseCatalog recognise the reversed magic number and swap each word it
// reads.
TEST(ParseCatalog, ReadsWhatMsgfmtWritesInBothByteOrders)
{
    for (bool big : {false, true}) {
        QHash<QString, QString> m;
        ASSERT_TRUE(ParseCatalog(WriteMo({{QStringLiteral("Ja"), QStringLiteral("Yes")}}, big), m));
        EXPECT_EQ(m.value(QStringLiteral("Ja")), QStringLiteral("Yes"));
        EXPECT_FALSE(m.contains(QString())); // the header is not a message
    }
}

TEST(ParseCatalog, DamagedCatalogsAreRejectedWithoutReadingOutside)
{
    const QByteArray good = WriteMo({{QStringLiteral("Ja"), QStringLiteral("Yes")}});
    QHash<QString, QString> m;
    // Every shorter length must fail. The full file has 109 bytes, and the last msgstr needs its
    // NUL at byte 108, so even a cut of one byte is noticed.
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(ParseCatalog(good.left(cut), m)) << cut;
    QByteArray hugeCount = good;
    // Bytes 8 to 11 hold the count, low byte first. It becomes 0x7f0000ff, whose tables would
    // reach far past the end of the file.
    hugeCount[8] = char(0xff);
    hugeCount[11] = char(0x7f);
    EXPECT_FALSE(ParseCatalog(hugeCount, m));
    QByteArray noNul = good;
    // The last byte is the NUL that ends "Yes"; without it the entry is rejected.
    noNul[noNul.size() - 1] = 'x';
    EXPECT_FALSE(ParseCatalog(noNul, m));
    EXPECT_FALSE(ParseCatalog(QByteArray(64, '\0'), m));
    EXPECT_TRUE(m.isEmpty());
}

TEST_F(Catalogs, InstanceTranslatesIntoItsLanguage)
{
    Instance.UseLanguage(QStringLiteral("EN"));
    EXPECT_EQ(Instance.GetCurrentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(Instance.gettext(QStringLiteral("Öffnen")), QStringLiteral("Open"));
    EXPECT_EQ(Instance.gettext(QStringLiteral("Unbekannt")), QStringLiteral("Unbekannt"));
    EXPECT_EQ(Instance.dgettext(QStringLiteral("classlib"), QStringLiteral("Cancel")), QStringLiteral("Cancel!"));
    EXPECT_EQ(Instance.dgettext(QStringLiteral("classlib"), QStringLiteral("Öffnen")), QStringLiteral("Öffnen"));
}

TEST_F(Catalogs, RegionalCodesFallBackToTheLanguage)
{
    // The code becomes en_us, which has no folder here, so the catalog in en is loaded.
    Instance.UseLanguage(QStringLiteral("en-US"));
    EXPECT_EQ(Instance.gettext(QStringLiteral("Bestätigung")), QStringLiteral("Confirmation"));
    // No catalog exists for xx. The set is replaced by an empty one, so the English texts must not
    // remain.
    Instance.UseLanguage(QStringLiteral("xx"));
    EXPECT_EQ(Instance.gettext(QStringLiteral("Bestätigung")), QStringLiteral("Bestätigung"));
}

TEST_F(Catalogs, GermanNeedsNoLookup)
{
    Instance.UseLanguage(QStringLiteral("DE"));
    // The German catalog from SetUp holds "FALSCH" for this text, so both the result and the
    // unchanged counter show that it was not used.
    const qint64 before = Instance.LookupCount();
    EXPECT_EQ(Instance.gettext(QStringLiteral("Öffnen")), QStringLiteral("Öffnen"));
    EXPECT_EQ(Instance.LookupCount(), before);
}

TEST_F(Catalogs, ResourceStringsSearchTheirDomains)
{
    Instance.AddDomainForResourceString(QStringLiteral("classlib"));
    Instance.UseLanguage(QStringLiteral("en"));
    EXPECT_EQ(Instance.LoadResString(QStringLiteral("Cancel")), QStringLiteral("Cancel!"));
    // The default domain does translate this text, but it was not added for resource strings and
    // is therefore not asked.
    EXPECT_EQ(Instance.LoadResString(QStringLiteral("Öffnen")), QStringLiteral("Öffnen"));
}

TEST_F(Catalogs, ReadersOnAWorkerSeeOneLanguageOrTheOther)
{
    // A language must be loaded before the worker starts, or its first reads would return the
    // German text and count as wrong.
    Instance.UseLanguage(QStringLiteral("en"));
    std::atomic<bool> stop = false;
    std::atomic<int> wrong = 0;
    std::thread worker([&] {
        while (!stop) {
            const QString t = Instance.gettext(QStringLiteral("Öffnen"));
            // The German text here would mean that a reader saw a set before its catalogs were
            // filled.
            if (t != u"Open" && t != u"Ouvrir")
                ++wrong;
        }
    });
    // Even rounds load French and odd rounds English, so every round changes the language under
    // the reader.
    for (int i = 0; i < 300; ++i)
        Instance.UseLanguage(i % 2 ? QStringLiteral("en") : QStringLiteral("fr"));
    stop = true;
    worker.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(Catalogs, ComponentTranslationLeavesUserTextAndIgnoredClassesAlone)
{
    Instance.UseLanguage(QStringLiteral("en"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bestätigung"));
    auto *button = new QPushButton(QStringLiteral("Öffnen"), &window);
    auto *edit = new QLineEdit(QStringLiteral("Öffnen"), &window);
    edit->setPlaceholderText(QStringLiteral("Öffnen"));
    auto *label = new QLabel(QStringLiteral("Öffnen"), &window);
    // The ignore list belongs to the process, so QLabel stays ignored for tests that run later in
    // it.
    TP_GlobalIgnoreClass(QStringLiteral("QLabel"));
    TranslateComponent(&window, Instance);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Confirmation"));
    EXPECT_EQ(button->text(), QStringLiteral("Open"));
    EXPECT_EQ(edit->text(), QStringLiteral("Öffnen"));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Open"));
    EXPECT_EQ(label->text(), QStringLiteral("Öffnen"));
    // A second pass starts from the German source, so switching works.
    Instance.UseLanguage(QStringLiteral("fr"));
    TranslateComponent(&window, Instance);
    EXPECT_EQ(button->text(), QStringLiteral("Ouvrir"));
}
