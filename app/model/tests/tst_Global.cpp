/*
 * Exercises the program's central data module: options and folders, command line mode, company
 * paths, grid looks, languages and the printout picture. Every test that builds a module runs
 * inside a settings sandbox, which supplies the settings and data folders it reads. Some values
 * are read when the module is constructed and others at each call, so the order of writing a
 * setting and creating the module matters. Where construction itself is tested, blocks limit the
 * module's life so that a second one can start from changed settings.
 */
#include "Kestrane.Tools.Viduzav.Global.h"

#include "ImageContainer.h"
#include "SmartSkins.h"
#include "os/CommandLine.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "testing/SettingsSandbox.h"
#include "ui/UISuiteStrings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// GoogleTest finds this overload through the argument's namespace, which for QString is the global
// one. It therefore has to stay outside the unnamed namespace below; moved in there, failed
// comparisons would no longer print the text readably.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

const QString kKey = QStringLiteral("\\Software\\Kestrane\\Viduzav");

// GoogleTest builds a new fixture object for each test, so each one gets its own sandbox and
// settings written by one test do not reach the next.
class DataModuleTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no body works with a sandbox
    // that could not be set up.
    void SetUp() override { ASSERT_TRUE(FSandbox.IsValid()); }

    TSettingsSandbox FSandbox;
};

} // namespace

TEST_F(DataModuleTest, OptionsHaveTheirDefaultsAndNothingIsWrittenAtStart)
{
    {
        TKestraneMinutesDataModule module;
        // The global pointer follows the module's life: set while the module exists and null again
        // once the block has closed.
        EXPECT_EQ(KestraneMinutesDataModule, &module);
        EXPECT_FALSE(module.IsBetaRing());
        EXPECT_TRUE(module.AdvertisingShowImagebanner());
        EXPECT_TRUE(module.AdvertisingShowRecommendation());
        EXPECT_EQ(module.AppMode(), amDefault);
        EXPECT_EQ(module.RegIniFile(), SettingsStore());
        EXPECT_NE(module.ActiveUser(), nullptr);
    }
    EXPECT_EQ(KestraneMinutesDataModule, nullptr);
    // Reading an option that is absent yields its default without storing it, so a start and an
    // end of the module leave no file behind.
    EXPECT_FALSE(QFile::exists(FSandbox.Path("user/Kestrane/Viduzav.ini")));

    SettingsStore()->WriteBool("Options", "Ring.Beta", true);
    SettingsStore()->WriteBool("Options", "advertising.imagebanner.show", false);
    // The stored key keeps its historic spelling; the corrected one is not it.
    SettingsStore()->WriteBool("Options", "Advertising.Recommendation.Show", false);
    {
        // A second module is needed because the options changed after the first one was gone; this
        // one has to pick them up while it starts.
        TKestraneMinutesDataModule module;
        EXPECT_TRUE(module.IsBetaRing());
        EXPECT_FALSE(module.AdvertisingShowImagebanner());
        EXPECT_TRUE(module.AdvertisingShowRecommendation());
    }
    SettingsStore()->WriteBool("Options", "Advertising.Recomendation.Show", false);
    TKestraneMinutesDataModule module;
    EXPECT_FALSE(module.AdvertisingShowRecommendation());
}

TEST_F(DataModuleTest, TheStoreFollowsTheSettingsFolderWhenItMoves)
{
    SettingsStore()->WriteString(Options::Section, Options::Language, "FR");
    {
        // The inner sandbox redirects the settings folder for the length of this block, and its
        // end brings the outer folder back. SettingsStore() is called anew each time because the
        // store behind it depends on the current folder: "IT" stays in the inner one, and "FR" is
        // found again afterwards.
        TSettingsSandbox other;
        EXPECT_EQ(SettingsStore()->ReadString(Options::Section, Options::Language, "none"), "none");
        SettingsStore()->WriteString(Options::Section, Options::Language, "IT");
    }
    EXPECT_EQ(SettingsStore()->ReadString(Options::Section, Options::Language, "none"), "FR");
}

TEST_F(DataModuleTest, LocalDataFolderAndItsDesignsFolderExist)
{
    TKestraneMinutesDataModule module;
    const QString root = FSandbox.Path("data") + "/Kestrane/Viduzav/";
    EXPECT_EQ(module.GetLocalDataPath(), root);
    EXPECT_EQ(module.GetLocalDataPath("designs"), root + "designs");
    // A relative path may come in Windows form: the leading backslash is dropped and the inner one
    // becomes a slash, giving templates/own below the root.
    EXPECT_EQ(module.GetLocalDataPath("\\templates\\own"), root + "templates/own");
    // Checked on disk, since the calls above only compare strings.
    EXPECT_TRUE(QFileInfo(root + "designs").isDir());
}

TEST_F(DataModuleTest, ApplicationModeFromTheCommandLine)
{
    // A switch has to match a whole argument, in upper or lower case, so -EDITORX selects nothing
    // and neither does a document path. When both switches are present the editor wins, even if it
    // is named second.
    const struct
    {
        QStringList args;
        TAppMode mode;
        // clang-format off
    } cases[] = {
        {{}, amDefault},
        {{"/home/u/a.mnkt"}, amDefault},
        {{"-editor"}, amEditor},
        {{"-READER"}, amViewer},
        {{"-Reader"}, amViewer},
        {{"-reader", "-EDITOR"}, amEditor},
        {{"-EDITORX"}, amDefault},
    };
    // clang-format on
    for (const auto &c : cases) {
        // The first entry stands for the program's name, so the switches of a case start at the
        // second.
        CommandLine::SetArguments(QStringList {"Kestrane.Viduzav"} + c.args);
        TKestraneMinutesDataModule module;
        // The mode is determined here and not in the constructor; before this call AppMode() still
        // reads amDefault.
        module.PrepareModule();
        EXPECT_EQ(module.AppMode(), c.mode) << c.args.join(' ').toStdString();
    }
    // The program's own name is no switch.
    CommandLine::SetArguments({"-EDITOR"});
    TKestraneMinutesDataModule module;
    module.PrepareModule();
    EXPECT_EQ(module.AppMode(), amDefault);
}

TEST_F(DataModuleTest, CompanyPathFromTheSystemScopeThenTheUsersOptions)
{
    TKestraneMinutesDataModule module;
    EXPECT_EQ(module.GetEnterprisePath(), "");

    // The module already exists at this point, so GetEnterprisePath has to look up the settings on
    // each call instead of keeping what it found at the start.
    SettingsStore()->WriteString("Options", "EnterprisePath", "/home/u/company");
    SettingsStore()->WriteString("Options", "EnterprisePath.templates", "/home/u/templates");
    EXPECT_EQ(module.GetEnterprisePath(), "/home/u/company");
    EXPECT_EQ(module.GetEnterprisePath("templates"), "/home/u/templates");
    // A named folder without an entry of its own gives an empty path; it does not fall back to the
    // general company path.
    EXPECT_EQ(module.GetEnterprisePath("designs"), "");

    // The system file answers first, for each name separately. It has a general path, which now
    // wins, but no entry for templates, so that one still comes from the user's options. The key
    // is in lower case here to show that case does not matter.
    ASSERT_TRUE(FSandbox.WriteSettingsFile("[General]\nenterprisepath=/srv/company\nEnterprisePath.designs=\n",
                                           HKEY_LOCAL_MACHINE));
    EXPECT_EQ(module.GetEnterprisePath(), "/srv/company");
    EXPECT_EQ(module.GetEnterprisePath("templates"), "/home/u/templates");
    EXPECT_EQ(module.GetEnterprisePath("designs"), ""); // empty in the system scope: the user's, also empty

    // A system value of the wrong kind is ignored.
    ASSERT_TRUE(FSandbox.WriteSettingsFile("[General]\nEnterprisePath=@ByteArray(\\x1)\n", HKEY_LOCAL_MACHINE));
    // @ByteArray is the way QSettings marks binary data in an INI file. As the value is not text,
    // the search goes on to the user's options instead of returning an odd string or an empty one.
    EXPECT_EQ(module.GetEnterprisePath(), "/home/u/company");
}

TEST_F(DataModuleTest, ZoomLevelsSetTheGridFonts)
{
    TKestraneMinutesDataModule module;
    const struct
    {
        // The three sizes belong to the two heading levels and the item rows. Level 0 comes twice:
        // the second time it follows level 4 and shows that the smallest sizes and the bold first
        // heading come back after larger levels.
        int level, head1, head2, item;
        bool bold;
    } cases[] = {{0, 10, 10, 10, true},  {1, 14, 13, 11, false}, {2, 20, 14, 12, false},
                 {3, 28, 18, 14, false}, {4, 32, 22, 16, false}, {0, 10, 10, 10, true}};
    for (const auto &c : cases) {
        module.UpdateZoomlevel(c.level);
        SCOPED_TRACE(c.level);
        for (const TSmartSkinItem *i :
             {module.skHead1Left, module.skHead1LeftFocus, module.skHead1Middle, module.skHead1Right})
            EXPECT_EQ(i->Font().Size, c.head1) << i->objectName().toStdString();
        for (const TSmartSkinItem *i :
             {module.skHead2Left, module.skHead2LeftFocus, module.skHead2Middle, module.skHead2Right})
            EXPECT_EQ(i->Font().Size, c.head2) << i->objectName().toStdString();
        for (const TSmartSkinItem *i :
             {module.skItemLeft, module.skItemLeftFocus, module.skItemMiddle, module.skItemRight})
            EXPECT_EQ(i->Font().Size, c.item) << i->objectName().toStdString();
        // Bold belongs to level 0 and to the first heading level only. The second heading level
        // stays without it at each zoom level, as the last two checks show.
        EXPECT_EQ((module.skHead1Middle->Font().Style & fsBold) != 0, c.bold);
        EXPECT_EQ((module.skHead1Right->Font().Style & fsBold) != 0, c.bold);
        EXPECT_EQ(module.skHead2Middle->Font().Style & fsBold, 0);
        EXPECT_EQ(module.skHead2Right->Font().Style & fsBold, 0);
    }
    // Levels run from 0 to 4. A level outside has to be refused before any font is touched; the
    // size 10 read below is the one from the last case of the loop.
    EXPECT_THROW(module.UpdateZoomlevel(5), ERangeError);
    EXPECT_THROW(module.UpdateZoomlevel(-1), ERangeError);
    EXPECT_EQ(module.skItemMiddle->Font().Size, 10); // unchanged by the failed calls
}

TEST_F(DataModuleTest, GridCellLooks)
{
    TKestraneMinutesDataModule module;
    EXPECT_EQ(module.skItemLeft->objectName(), "skItemLeft");
    EXPECT_EQ(module.skItemLeft->parent(), &module);
    EXPECT_EQ(module.skItemLeft->Color(), 15790575);
    EXPECT_EQ(module.skItemLeft->Font().Name, "Kestrane Symbols");
    // Heights are negative pixel counts, as Windows uses for character height. At 96 dpi a size of
    // 14 gives 14 * 96 / 72 = 18.7, hence -19; likewise 28 gives -37 and 18 gives -24. These are
    // the sizes of zoom level 3 in the test above.
    EXPECT_EQ(module.skItemLeft->Font().Height(), -19);
    EXPECT_EQ(module.skItemLeft->Margins().ToRect(), TRect(20, 5, 5, 5));
    EXPECT_EQ(module.skItemLeft->Padding().ToRect(), TRect(30, 10, 10, 6));
    EXPECT_EQ(module.skHead1Left->Color(), 13673600);
    EXPECT_EQ(module.skHead1Left->Font().Height(), -37);
    EXPECT_EQ(module.skHead2Left->Color(), 15849926);
    for (const TSmartSkinItem *row : {module.skItemMiddle, module.skItemRight})
        EXPECT_EQ(row->Color(), module.skItemLeft->Color());
    for (const TSmartSkinItem *row : {module.skHead1Middle, module.skHead1Right})
        EXPECT_EQ(row->Color(), module.skHead1Left->Color());
    for (const TSmartSkinItem *row : {module.skHead2Middle, module.skHead2Right})
        EXPECT_EQ(row->Color(), module.skHead2Left->Color());
    for (const TSmartSkinItem *row :
         {module.skItemLeft, module.skHead1Middle, module.skHead2Right, module.skItemLeftFocus})
        EXPECT_EQ(row->Font().Color, 7555880);
    EXPECT_EQ(module.skHead2Middle->Font().Name, "Segoe UI");
    EXPECT_EQ(module.skHead2Middle->Font().Height(), -24);
    // The focus variants start with the same font, colours and padding as their plain
    // counterparts, so only a picture can tell the current row apart.
    EXPECT_EQ(module.skItemLeftFocus->Font(), module.skItemLeft->Font());
    EXPECT_EQ(module.skItemLeftFocus->Color(), module.skItemLeft->Color());
    EXPECT_EQ(module.skHead1LeftFocus->Padding(), module.skHead1Left->Padding());
    EXPECT_EQ(module.skHead1LeftFocus->objectName(), "skHead1LeftFocus");
    EXPECT_EQ(module.skinitemSearchResult->Font().Name, "Tahoma");
    EXPECT_EQ(module.skinitemSearchResult->Font().Color, clBlack);
    EXPECT_EQ(module.skinitemSearchResult->Padding().ToRect(), TRect(12, 10, 12, 8));
}

TEST_F(DataModuleTest, LanguagesAndTheControlsOwnTexts)
{
    TKestraneMinutesDataModule module;
    ASSERT_EQ(TKestraneMinutesDataModule::LanguageCount(), 15);
    EXPECT_EQ(TKestraneMinutesDataModule::GetLanguageRec(0).TLD, "DE");
    EXPECT_EQ(TKestraneMinutesDataModule::GetLanguageRec(8).TLD, "SE");
    EXPECT_EQ(TKestraneMinutesDataModule::GetLanguageRec(8).Language, "Schwedisch");
    EXPECT_EQ(TKestraneMinutesDataModule::GetLanguageRec(14).TLD, "RU");
    // Valid indexes are 0 to 14, so 15 is the first one past the end. An index outside does not
    // throw but yields a record with an empty TLD, which callers can test for.
    for (int outside : {15, -1, 100}) {
        const TLocRec rec = TKestraneMinutesDataModule::GetLanguageRec(outside);
        EXPECT_TRUE(rec.TLD.isEmpty());
        EXPECT_EQ(rec.Language, "<Windows-Sprache>");
    }
    EXPECT_EQ(UISuiteStrings::Text("cxSDateToday"), "heute");
    EXPECT_EQ(UISuiteStrings::Text("cxSDateError"), "Ungültiges Datum.");
    EXPECT_EQ(UISuiteStrings::Text("scxGridFuture"), "Zukunft");
    EXPECT_EQ(UISuiteStrings::Text("sdxNavBarShowFewerButtons"), "Weniger Schaltflächen anzeigen");
}

// Runs without the fixture and without a module: the list has to exist by itself, and the module's
// static method has to hand out the same object.
TEST(GlobalImageContainers, OneListForTheWholeProgram)
{
    TImageContainerList *list = GlobalImageContainers();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GlobalImageContainers(), list);
    EXPECT_EQ(TKestraneMinutesDataModule::GlobalImageContainers(), list);
}

TEST_F(DataModuleTest, PrintoutHeaderPictureFromTheCompanyFolder)
{
    {
        TKestraneMinutesDataModule module;
        EXPECT_EQ(module.cxIamgePrintoutHeaderCustom.Graphic(), nullptr);
    }
    const QString company = FSandbox.Path("company");
    QDir().mkpath(company + "/_settings");
    // The picture is looked up while a module is constructed, so this setting and the file below
    // must be in place before the next module is created.
    SettingsStore()->WriteString("Options", "EnterprisePath", company);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // QImage::save does not create folders, which is why mkpath comes first. The 40 by 20 size is
    // what identifies the picture later.
    ASSERT_TRUE(logo.save(company + "/_settings/customer.printout.header.png"));
    {
        TKestraneMinutesDataModule module;
        EXPECT_EQ(module.cxIamgePrintoutHeaderCustom.Width(), 40);
        EXPECT_EQ(module.cxIamgePrintoutHeaderCustom.Height(), 20);
    }
    // A damaged file does not keep the program from starting.
    QFile damaged(company + "/_settings/customer.printout.header.png");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("\x89PNG not really");
    // Closing writes out QFile's buffer; without it the module could find an empty file instead of
    // a damaged one.
    damaged.close();
    TKestraneMinutesDataModule module;
    EXPECT_EQ(module.cxIamgePrintoutHeaderCustom.Graphic(), nullptr);
}

// The shipped layout files give every grid skin item a nine-slice picture
// of its own; the current row's left cells differ from the other rows', so
// that the current row shows even where no editor does.
TEST_F(DataModuleTest, TheLayoutFilesGiveTheGridSkinsTheirPictures)
{
    for (const char *file : {"minutes.layout.dat", "minutes.layout.en.dat"}) {
        SCOPED_TRACE(file);
        // A list of its own for each file, so that no picture from the German layout can make up
        // for one missing in the English one.
        TImageContainerList layout;
        layout.LoadFromFile(KnownFolders::ProgramFolder() + QString::fromLatin1(file));
        TKestraneMinutesDataModule module;
        // A new module has no pictures yet, which proves that those found below come from
        // AssignGridSkinPictures.
        EXPECT_TRUE(module.skItemMiddle->Bitmap().Empty());
        module.AssignGridSkinPictures(layout);
        for (const TSmartSkinItem *item :
             {module.skItemLeft, module.skItemLeftFocus, module.skItemMiddle, module.skItemRight, module.skHead1Left,
              module.skHead1LeftFocus, module.skHead1Middle, module.skHead1Right, module.skHead2Left,
              module.skHead2LeftFocus, module.skHead2Middle, module.skHead2Right}) {
            SCOPED_TRACE(item->objectName().toStdString());
            const TBitmap &bitmap = item->Bitmap();
            ASSERT_FALSE(bitmap.Empty());
            // The slices fit the picture, with a middle left to stretch.
            const TSmartSkinRect &m = item->Margins();
            // Strictly less, so at least one pixel remains between the fixed edges. With margins
            // of 20 and 5, for example, the picture has to be at least 26 pixels wide.
            EXPECT_LT(m.Left + m.Right, bitmap.Width());
            EXPECT_LT(m.Top + m.Bottom, bitmap.Height());
            // Inside, the card has the item's colour, which the editor takes.
            EXPECT_EQ(bitmap.Image().pixelColor(bitmap.Width() / 2, bitmap.Height() / 2), ToQColor(item->Color()));
        }
        EXPECT_NE(module.skItemLeftFocus->Bitmap().Image(), module.skItemLeft->Bitmap().Image());
        EXPECT_NE(module.skHead1LeftFocus->Bitmap().Image(), module.skHead1Left->Bitmap().Image());
        EXPECT_NE(module.skHead2LeftFocus->Bitmap().Image(), module.skHead2Left->Bitmap().Image());
        // The search result item is no grid cell and stays without a picture.
        EXPECT_TRUE(module.skinitemSearchResult->Bitmap().Empty());
    }
}
