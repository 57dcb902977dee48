#include "os/Registry.h"

#include "Classes.h"
#include "testing/SettingsSandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("\\Software\\Kestrane\\Viduzav");

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FSandbox.IsValid()); }

    TSettingsSandbox FSandbox;
};

} // namespace

TEST_F(RegistryTest, ValuesOfEveryKindSurviveAReopenedStore)
{
    const QByteArray binary("\x00\x01\xff\x80" "@ByteArray(x)\n", 18);
    {
        TRegistryIniFile ini(kKey);
        ini.WriteString("Options", "Language", "EN");
        ini.WriteString("Options", "Teaser.Message.Text", "@sign, comma; \"quoted\" = and\nnewline");
        ini.WriteInteger("Options", "Views.Zoom.Level", -4);
        ini.WriteBool("Options", "Views.Touch", true);
        ini.WriteDate("Options", "Start.CheckUpdates.LastDate", 45200.75);
        ini.WriteBinary("Contacts", "AB", binary);
    }
    EXPECT_TRUE(QFile::exists(FSandbox.Path("user/Kestrane/Viduzav.ini")));

    TRegistryIniFile ini(kKey);
    EXPECT_EQ(ini.ReadString("Options", "Language", ""), "EN");
    EXPECT_EQ(ini.ReadString("Options", "Teaser.Message.Text", ""), "@sign, comma; \"quoted\" = and\nnewline");
    EXPECT_EQ(ini.ReadInteger("Options", "Views.Zoom.Level", 2), -4);
    EXPECT_TRUE(ini.ReadBool("Options", "Views.Touch", false));
    EXPECT_DOUBLE_EQ(ini.ReadDate("Options", "Start.CheckUpdates.LastDate", 1), 45200.75);
    EXPECT_EQ(ini.ReadBinary("Contacts", "AB"), binary);

    TMemoryStream stream;
    stream.WriteBuffer("pre", 3);
    EXPECT_EQ(ini.ReadBinaryStream("Contacts", "AB", &stream), binary.size());
    EXPECT_EQ(stream.Bytes(), QByteArray("pre") + binary);

    TMemoryStream source(QByteArray("stream-data"));
    source.SetPosition(4);
    ini.WriteBinaryStream("Contacts", "CD", &source);
    EXPECT_EQ(ini.ReadBinary("Contacts", "CD"), QByteArray("stream-data"));
}

TEST_F(RegistryTest, NamesCompareWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    TRegistryIniFile ini(kKey);
    ini.WriteInteger("Options", "Views.Zoom.Level", 3);
    ini.WriteInteger("OPTIONS", "VIEWS.ZOOM.LEVEL", 4);
    ini.WriteString("options", "Language", "FR");

    EXPECT_EQ(ini.ReadInteger("oPtIoNs", "views.zoom.level", 0), 4);
    EXPECT_TRUE(ini.ValueExists("OPTIONS", "language"));
    EXPECT_EQ(ini.ReadSections(), QStringList{"Options"});
    EXPECT_EQ(ini.ReadSection("Options"), (QStringList{"Language", "Views.Zoom.Level"}));

    // The key path itself is found in any letter case as well.
    TRegistryIniFile other(QStringLiteral("\\SOFTWARE\\kestrane\\VIDUZAV"));
    EXPECT_EQ(other.ReadString("Options", "Language", ""), "FR");
    EXPECT_EQ(QDir(FSandbox.Path("user")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Kestrane"});
}

TEST_F(RegistryTest, NamesFromOutsideAreStoredAsTheyAre)
{
    // Initials from documents and file paths become value names; separators
    // must not turn them into groups, and nothing must be lost or merged.
    const QStringList names = {"A/B", "C:\\x\\y", "50%", "%2F", "", "@", "a=b;c", "[x]", " lead ", "Ümlaut ß",
                               "#c", "General", "x,y"};
    TRegistryIniFile ini(kKey);
    for (int i = 0; i < names.size(); ++i)
        ini.WriteInteger("Contacts", names.at(i), i + 1);

    TRegistryIniFile reread(kKey);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(reread.ReadInteger("Contacts", names.at(i), 0), i + 1) << names.at(i).toStdString();
    QStringList stored = reread.ReadSection("Contacts");
    QStringList expected = names;
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(reread.ReadSections(), QStringList{"Contacts"});

    // A slash inside a section name is no key separator either.
    reread.WriteInteger("Odd/Section", "x", 1);
    EXPECT_EQ(TRegistryIniFile(kKey).ReadInteger("odd/section", "X", 0), 1);
    EXPECT_EQ(reread.ReadSections(), (QStringList{"Contacts", "Odd/Section"}));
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
    EXPECT_FALSE(ini.ValueExists("RecentDocuments\\Sub", "x"));
    ini.DeleteKey("RecentPaths", "0");
    EXPECT_EQ(ini.ReadSection("RecentPaths"), QStringList{"1"});
    ini.EraseSection("");
    EXPECT_EQ(ini.ReadSections(), QStringList{"RecentPaths"});

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_TRUE(reg.KeyExists("RECENTPATHS"));
    EXPECT_FALSE(reg.KeyExists("RecentDocuments"));
    EXPECT_FALSE(reg.DeleteKey("RecentDocuments"));
}

TEST_F(RegistryTest, MachineScopeIsASeparateReadOnlyFile)
{
    TRegistry missing(KEY_READ);
    missing.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(missing.OpenKeyReadOnly(kKey));

    // An administrator writes the system file by hand.
    ASSERT_TRUE(FSandbox.WriteSettingsFile("[General]\nEnterprisePath=/srv/company\nEnterprisePath.templates=/srv/t, more\n", HKEY_LOCAL_MACHINE));
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_TRUE(reg.ValueExists("enterprisepath"));
    EXPECT_EQ(reg.ReadString("EnterprisePath"), "/srv/company");
    EXPECT_EQ(reg.ReadString("EnterprisePath.templates"), "/srv/t, more");
    EXPECT_THROW(reg.WriteString("EnterprisePath", "x"), ERegistryException);

    TRegistryIniFile user(kKey);
    EXPECT_FALSE(user.RegIniFile()->ValueExists("EnterprisePath"));
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenRaises)
{
    // A folder where the file should be: the write cannot reach the disk.
    QDir().mkpath(FSandbox.Path("user/Kestrane/Viduzav.ini"));
    TRegistryIniFile ini(kKey);
    EXPECT_THROW(ini.WriteString("Options", "Language", "EN"), ERegistryException);
}

TEST_F(RegistryTest, KeysOutsideTheProgramsTreeCannotBeOpened)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\Software\\Kestrane", true));
    EXPECT_FALSE(reg.OpenKey("\\System\\Kestrane\\Viduzav", true));
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    ASSERT_TRUE(reg.OpenKey("DBs\\All", true));
    EXPECT_EQ(reg.CurrentPath(), kKey + "\\DBs\\All");
    reg.WriteString("Name", "v");
    TRegistryIniFile ini(kKey);
    EXPECT_EQ(ini.ReadString("DBs\\All", "Name", ""), "v");
}
