/*
 * Tests the settings store, which offers registry-style keys and values on top of INI files. Most
 * tests write through one TRegistryIniFile and read through a second one or the raw file, so that
 * they see what was stored and not just what the writer remembers. TRegistryIniFile answers a
 * missing or mistyped value with the default, while TRegistry, the stricter access to the same
 * data, throws. The later tests damage the file, block writing or hold writes back in an update,
 * and check what reaches the disk.
 */
#include "os/Registry.h"

#include "rtl/Classes.h"
#include "testing/ExceptionText.h"
#include "testing/FileSizeLimit.h"
#include "testing/SettingsSandbox.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kKey = QStringLiteral("\\Software\\Kestrane\\Viduzav");

// GoogleTest builds a new fixture for each test, so each starts with its own sandbox and no values
// from another test. A failed assertion in SetUp keeps the test body from running.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FSandbox.IsValid()); }

    TSettingsSandbox FSandbox;
};

} // namespace

TEST_F(RegistryTest, ValuesOfEveryKindSurviveAReopenedStore)
{
    // Holds a zero byte, bytes above 0x7F and the text "@ByteArray(", with which QSettings marks
    // byte arrays in its files; none of it may be taken for syntax. The length is explicit because
    // of the zero byte: 4 bytes and 14 characters make 18.
    const QByteArray binary("\x00\x01\xff\x80"
                            "@ByteArray(x)\n",
                            18);
    {
        TRegistryIniFile ini(kKey);
        ini.WriteString("Options", "Language", "EN");
        // The leading @, the comma, semicolon, quotes, equals sign and line break all have a
        // meaning in an INI file and must come back as plain text.
        ini.WriteString("Options", "Teaser.Message.Text", "@sign, comma; \"quoted\" = and\nnewline");
        ini.WriteInteger("Options", "Views.Zoom.Level", -4);
        ini.WriteBool("Options", "Views.Touch", true);
        ini.WriteDate("Options", "Start.CheckUpdates.LastDate", 45200.75);
        ini.WriteBinary("Contacts", "AB", binary);
    }
    EXPECT_TRUE(QFile::exists(FSandbox.Path("user/Kestrane/Viduzav.ini")));

    // The writer is gone by now, so these values come from a newly opened store.
    TRegistryIniFile ini(kKey);
    EXPECT_EQ(ini.ReadString("Options", "Language", ""), "EN");
    EXPECT_EQ(ini.ReadString("Options", "Teaser.Message.Text", ""), "@sign, comma; \"quoted\" = and\nnewline");
    EXPECT_EQ(ini.ReadInteger("Options", "Views.Zoom.Level", 2), -4);
    EXPECT_TRUE(ini.ReadBool("Options", "Views.Touch", false));
    EXPECT_DOUBLE_EQ(ini.ReadDate("Options", "Start.CheckUpdates.LastDate", 1), 45200.75);
    EXPECT_EQ(ini.ReadBinary("Contacts", "AB"), binary);

    TMemoryStream stream;
    stream.WriteBuffer("pre", 3);
    // Reading appends at the stream's position and returns only the value's own length: 18, while
    // the stream then holds 21 bytes with "pre".
    EXPECT_EQ(ini.ReadBinaryStream("Contacts", "AB", &stream), binary.size());
    EXPECT_EQ(stream.Bytes(), QByteArray("pre") + binary);

    TMemoryStream source(QByteArray("stream-data"));
    // The position must not matter: the whole stream is stored, not just the part from offset 4.
    source.SetPosition(4);
    ini.WriteBinaryStream("Contacts", "CD", &source);
    EXPECT_EQ(ini.ReadBinary("Contacts", "CD"), QByteArray("stream-data"));
}

TEST_F(RegistryTest, NamesCompareWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    TRegistryIniFile ini(kKey);
    ini.WriteInteger("Options", "Views.Zoom.Level", 3);
    // Overwrites the 3 from the line before instead of adding a second value, and leaves the first
    // spelling in place.
    ini.WriteInteger("OPTIONS", "VIEWS.ZOOM.LEVEL", 4);
    ini.WriteString("options", "Language", "FR");

    EXPECT_EQ(ini.ReadInteger("oPtIoNs", "views.zoom.level", 0), 4);
    EXPECT_TRUE(ini.ValueExists("OPTIONS", "language"));
    EXPECT_EQ(ini.ReadSections(), QStringList {"Options"});
    // The names come back sorted, not in the order of writing: Language was written last.
    EXPECT_EQ(ini.ReadSection("Options"), (QStringList {"Language", "Views.Zoom.Level"}));

    // The key path itself is found in any letter case as well.
    TRegistryIniFile other(QStringLiteral("\\SOFTWARE\\kestrane\\VIDUZAV"));
    EXPECT_EQ(other.ReadString("Options", "Language", ""), "FR");
    // One folder shows that the path in other letters found the existing store and created none
    // beside it.
    EXPECT_EQ(QDir(FSandbox.Path("user")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList {"Kestrane"});
}

TEST_F(RegistryTest, NamesFromOutsideAreStoredAsTheyAre)
{
    // Initials from documents and file paths become value names; separators
    // must not turn them into groups, and nothing must be lost or merged.
    const QStringList names = {"A/B", "C:\\x\\y", "50%",      "%2F", "",        "@",  "a=b;c",
                               "[x]", " lead ",   "Ümlaut ß", "#c",  "General", "x,y"};
    TRegistryIniFile ini(kKey);
    // Values count from 1, so the default 0 in the check below can only mean a lost name, and a
    // wrong number means two names were merged.
    for (int i = 0; i < names.size(); ++i)
        ini.WriteInteger("Contacts", names.at(i), i + 1);

    TRegistryIniFile reread(kKey);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(reread.ReadInteger("Contacts", names.at(i), 0), i + 1) << names.at(i).toStdString();
    QStringList stored = reread.ReadSection("Contacts");
    QStringList expected = names;
    // Both lists are sorted because the store's order differs from the order of writing.
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(reread.ReadSections(), QStringList {"Contacts"});

    // A slash inside a section name is no key separator either.
    reread.WriteInteger("Odd/Section", "x", 1);
    EXPECT_EQ(TRegistryIniFile(kKey).ReadInteger("odd/section", "X", 0), 1);
    EXPECT_EQ(reread.ReadSections(), (QStringList {"Contacts", "Odd/Section"}));
}

TEST_F(RegistryTest, MissingOrMistypedValuesGiveTheDefault)
{
    TRegistryIniFile ini(kKey);
    ini.WriteString("Options", "Text", "abc");
    ini.WriteBinary("Options", "Blob", QByteArray("\x01\x02", 2));

    EXPECT_EQ(ini.ReadString("Options", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("NoSection", "Language", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger("Options", "Text", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Options", "Text", true));
    EXPECT_DOUBLE_EQ(ini.ReadDate("Options", "Text", 1), 1);
    EXPECT_EQ(ini.ReadString("Options", "Blob", "dflt"), "dflt");
    TMemoryStream stream;
    // A value of the wrong kind leaves the stream untouched, so the caller sees 0 bytes and no
    // partial data.
    EXPECT_EQ(ini.ReadBinaryStream("Options", "Text", &stream), 0);
    EXPECT_EQ(stream.Size(), 0);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey + "\\Options", false));
    EXPECT_EQ(reg.GetDataType("Blob"), rdBinary);
    EXPECT_EQ(reg.GetDataType("Text"), rdString);
    EXPECT_EQ(reg.GetDataType("Missing"), rdUnknown);
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Blob"), ERegistryException);
    // One byte is too little for the two-byte value; the read must throw rather than cut the value
    // short.
    char small[1];
    EXPECT_THROW(reg.ReadBinaryData("Blob", small, 1), ERegistryException);
}

TEST_F(RegistryTest, EraseSectionAndDeleteKeyRemoveOnlyWhatTheyName)
{
    TRegistryIniFile ini(kKey);
    ini.WriteString("RecentDocuments", "0", "/a.mnkt");
    ini.WriteString("RecentDocuments\\Sub", "x", "y");
    ini.WriteString("RecentPaths", "0", "/a");
    ini.WriteString("RecentPaths", "1", "/b");

    ini.EraseSection("recentdocuments");
    EXPECT_FALSE(ini.SectionExists("RecentDocuments"));
    // Erasing a section takes the keys below it along.
    EXPECT_FALSE(ini.ValueExists("RecentDocuments\\Sub", "x"));
    ini.DeleteKey("RecentPaths", "0");
    EXPECT_EQ(ini.ReadSection("RecentPaths"), QStringList {"1"});
    // An empty name must not be read as the root key, which would erase every section.
    ini.EraseSection("");
    EXPECT_EQ(ini.ReadSections(), QStringList {"RecentPaths"});

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_TRUE(reg.KeyExists("RECENTPATHS"));
    EXPECT_FALSE(reg.KeyExists("RecentDocuments"));
    // False tells the caller that there was no such key to delete.
    EXPECT_FALSE(reg.DeleteKey("RecentDocuments"));
}

TEST_F(RegistryTest, MachineScopeIsASeparateReadOnlyFile)
{
    // Without a system file the key cannot be opened for reading, and the caller learns this from
    // the return value, not from an exception.
    TRegistry missing(KEY_READ);
    missing.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(missing.OpenKeyReadOnly(kKey));

    // An administrator writes the system file by hand.
    ASSERT_TRUE(FSandbox.WriteSettingsFile(
        "[General]\nEnterprisePath=/srv/company\nEnterprisePath.templates=/srv/t, more\n", HKEY_LOCAL_MACHINE));
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_TRUE(reg.ValueExists("enterprisepath"));
    EXPECT_EQ(reg.ReadString("EnterprisePath"), "/srv/company");
    // QSettings splits an unquoted value at commas into a list; the store has to join it into one
    // string again.
    EXPECT_EQ(reg.ReadString("EnterprisePath.templates"), "/srv/t, more");
    EXPECT_THROW(reg.WriteString("EnterprisePath", "x"), ERegistryException);

    TRegistryIniFile user(kKey);
    // A value of the machine scope does not show through in the user scope; a caller that wants
    // both has to ask both.
    EXPECT_FALSE(user.RegIniFile()->ValueExists("EnterprisePath"));
}

namespace {

// Every value of every section as text, the way a reader of the store sees it.
QMap<QString, QString> Contents(const TRegistryIniFile &ini)
{
    // Binary values cannot be read as text and so appear as the default "<binary>", which still
    // shows that they exist.
    QMap<QString, QString> result;
    for (const QString &section : ini.ReadSections())
        for (const QString &name : ini.ReadSection(section))
            result.insert(section + '/' + name, ini.ReadString(section, name, "<binary>"));
    return result;
}

} // namespace

// What a crash, a hand edit or another program leaves behind: the store keeps
// what it could read, and the next write succeeds and leaves the file whole.
TEST_F(RegistryTest, ADamagedFileIsReadAsFarAsItGoesAndWrittenWholeByTheNextWrite)
{
    const struct
    {
        const char *Name;
        // Texts with zero bytes need an explicit length. The NUL case has 32: 22 for the first two
        // lines, 3 for "A=1", 3 zero bytes and 4 for "B=2" with its line break.
        QByteArray Text;
        // clang-format off
    } cases[] = {
        {"binary garbage", QByteArray("\x8f\xff\x01[\x00\x93]zz=\xfe\x02\n", 14) + "[Options]\nLanguage=EN\n"},
        {"NUL bytes", QByteArray("[Options]\nLanguage=EN\nA=1\0\0\0B=2\n", 32)},
        {"truncated line", "[Options]\nLanguage=EN\nViews.Touch=1\nViews.Zo"},
        {"unterminated section", "[Options]\nLanguage=EN\n[Opt"},
        {"unterminated section with values", "[Options]\nLanguage=EN\n[Opt\nX=1\n"},
        {"UTF-16", QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char *>(u"[Options]\nLanguage=EN\n"), 44)},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(FSandbox.WriteSettingsFile(c.Text));
        QMap<QString, QString> readable;
        {
            TRegistryIniFile ini(kKey);
            // Taken before the writes, so the test does not lay down how much of a damaged file is
            // readable, only that the writes lose none of it.
            readable = Contents(ini);
            EXPECT_NO_THROW(ini.WriteInteger("Options", "Views.Zoom.Level", 4));
            EXPECT_NO_THROW(ini.WriteString("Options", "Teaser.Message.Text", "Pause"));
        }
        EXPECT_TRUE(FSandbox.SettingsFileIsWhole());
        TRegistryIniFile again(kKey);
        QMap<QString, QString> expected = readable;
        // insert replaces an entry that is already there, just as the write does in the file.
        expected.insert("Options/Views.Zoom.Level", "4");
        expected.insert("Options/Teaser.Message.Text", "Pause");
        EXPECT_EQ(Contents(again), expected);
    }
}

// A store that cannot be written says so each time, with the file and the
// reason, and writes again as soon as the fault is gone.
TEST_F(RegistryTest, AStoreThatCannotBeWrittenRaisesEachTimeAndRecovers)
{
    const QString folder = FSandbox.Path("user/Kestrane");
    const QString file = FSandbox.SettingsFile();
    const struct
    {
        const char *Name;
        std::function<void()> Break;
        std::function<void()> Mend;
        const char *Reason;
        // Set for the case whose fault is a size limit held during the writes; its Break and Mend
        // have nothing to do.
        bool Full = false;
        // clang-format off
    } cases[] = {
        {"a file where the folder belongs",
         [&] { QDir(folder).removeRecursively(); QFile f(folder); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); },
         [&] { QFile::remove(folder); }, "Der Ordner fehlt und kann nicht angelegt werden"},
        {"a folder where the file belongs", [&] { QFile::remove(file); QDir().mkpath(file); },
         [&] { QDir(file).removeRecursively(); }, "An seiner Stelle steht ein Ordner"},
        {"a full disk", [] {}, [] {}, "Nicht genügend Speicherplatz", true},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QDir().mkpath(folder);
        ASSERT_TRUE(FSandbox.WriteSettingsFile("[Options]\nLanguage=EN\n"));
        // Opened before the fault sets in, so the error has to come from the write and not from
        // the opening.
        TRegistryIniFile ini(kKey);
        c.Break();
        QString failure;
        {
            std::unique_ptr<TFileSizeLimit> full;
            // 16 bytes are fewer than the 22 already in the file, so no complete new version fits.
            // The limit ends with this block, before Mend and the last write.
            if (c.Full)
                full = std::make_unique<TFileSizeLimit>(16);
            failure = MessageOf([&] { ini.WriteString("Options", "Teaser.Message.Text", QString(100, 'x')); });
            // The second write must fail as well, not pass silently after the first report. Only
            // the text up to the second colon is compared, which leaves out the file and the
            // reason.
            EXPECT_EQ(MessageOf([&] { ini.WriteInteger("Options", "Views.Zoom.Level", 4); }).section(':', 0, 1),
                      "ERegistryException: Failed to set data for 'Views.Zoom.Level'");
        }
        EXPECT_TRUE(failure.startsWith("ERegistryException: Failed to set data for 'Teaser.Message.Text'"))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(file)) << failure.toStdString();
        EXPECT_TRUE(failure.endsWith(QString::fromUtf8(c.Reason))) << failure.toStdString();
        c.Mend();
        // The same object must recover without being reopened.
        EXPECT_NO_THROW(ini.WriteInteger("Options", "Views.Zoom.Level", 3));
        EXPECT_EQ(TRegistryIniFile(kKey).ReadInteger("Options", "Views.Zoom.Level", -1), 3);
    }
}

TEST_F(RegistryTest, KeysOutsideTheProgramsTreeCannotBeOpened)
{
    TRegistry reg;
    // Even with leave to create keys, a path above or beside the program's own key is refused.
    EXPECT_FALSE(reg.OpenKey("\\Software\\Kestrane", true));
    EXPECT_FALSE(reg.OpenKey("\\System\\Kestrane\\Viduzav", true));
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    // Without a leading backslash the path counts from the current key, so this opens a key below
    // kKey.
    ASSERT_TRUE(reg.OpenKey("DBs\\All", true));
    EXPECT_EQ(reg.CurrentPath(), kKey + "\\DBs\\All");
    reg.WriteString("Name", "v");
    TRegistryIniFile ini(kKey);
    EXPECT_EQ(ini.ReadString("DBs\\All", "Name", ""), "v");
}

// A batch of values reaches the file in one write at the end of the update,
// which raises what a single write would.
TEST_F(RegistryTest, AnUpdateHoldsItsWritesUntilItEnds)
{
    TRegistryIniFile ini(kKey);
    ini.WriteString("Options", "Language", "EN");
    // The file as it stands before the update; it must stay the same, byte for byte, until the
    // outermost EndUpdate.
    const QByteArray before = FSandbox.ReadSettingsFile();
    ini.BeginUpdate();
    ini.WriteInteger("Options", "Views.Zoom.Level", 1);
    ini.WriteInteger("Options", "Views.Zoom.Level", 4); // the last of two counts
    ini.BeginUpdate();
    ini.WriteString("FormData", "W", "800");
    // Updates nest: this ends only the inner one, so nothing is written yet.
    ini.EndUpdate();
    ini.EraseSection("Old");
    // The order of held changes counts: were the erasure applied after this write, the value would
    // be lost.
    ini.WriteString("Old", "Kept", "x"); // set after its section was erased
    EXPECT_EQ(FSandbox.ReadSettingsFile(), before);
    EXPECT_EQ(ini.ReadInteger("Options", "Views.Zoom.Level", -1), 4); // readers see the held values
    EXPECT_NO_THROW(ini.EndUpdate());
    TRegistryIniFile again(kKey);
    EXPECT_EQ(again.ReadInteger("Options", "Views.Zoom.Level", -1), 4);
    EXPECT_EQ(again.ReadString("FormData", "W", ""), "800");
    EXPECT_EQ(again.ReadString("Old", "Kept", ""), "x");
    EXPECT_EQ(again.ReadString("Options", "Language", ""), "EN");

    ini.BeginUpdate();
    ini.WriteInteger("Options", "Views.Zoom.Level", 0);
    {
        TFileSizeLimit full(16);
        EXPECT_TRUE(MessageOf([&] {
                        // The update ends even though it raises, and the error names the value
                        // that could not be written.
                        ini.EndUpdate();
                    }).startsWith("ERegistryException: Failed to set data for 'Views.Zoom.Level': "));
    }
    // The failed write left the former file in place, with the 4 from the first update and not the
    // held 0.
    EXPECT_TRUE(FSandbox.ReadSettingsFile().contains("Views.Zoom.Level=4\n"));
    // Written at once, without a further EndUpdate, which shows that the failed update is no
    // longer open.
    EXPECT_NO_THROW(ini.WriteInteger("Options", "Views.Zoom.Level", 2));
    EXPECT_EQ(TRegistryIniFile(kKey).ReadInteger("Options", "Views.Zoom.Level", -1), 2);
}
