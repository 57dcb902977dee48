/*
 * Checks the lists of recently used documents and folders that the open sheet offers. A controller
 * fills three galleries: adding a file puts it on top of the documents and its folder on top of
 * the folders, while the third gallery shows the folder of the current file. The tests add paths,
 * read the galleries back row by row, and store and reload them through the settings store or an
 * ini file. ResetSettingsStore stands between storing and loading, as a restart would. The last
 * test takes the same way through two main windows, one after the other.
 */
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Backstage.OpenSave.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.RibbonUtils.h"
#include "os/Registry.h"
#include "rtl/IniFiles.h"
#include "ui/BackstageGallery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

namespace {

// The three galleries of the open sheet with a controller over them.
class RecentDocuments : public ShellFixture
{
protected:
    TBackstageGallery Documents;
    TBackstageGallery Paths;
    TBackstageGallery Current;
    // The controller keeps working on the three galleries it is given by address, so it is
    // declared after them: members are built in this order and destroyed in reverse.
    TdxRibbonRecentDocumentsController Controller {&Documents, &Paths, &Current};

    // The full path of a row is in Data; the caption holds only the last part of it, such as
    // "minutes5.mnkt".
    static QStringList PathsOf(const TBackstageGallery &gallery, int group = 0)
    {
        QStringList result;
        for (int i = 0; i < gallery.ItemCount(group); ++i)
            result.append(gallery.Item(group, i).Data.toString());
        return result;
    }
    // The pins in row order, so that index i here belongs to index i of PathsOf.
    static QList<bool> PinsOf(const TBackstageGallery &gallery)
    {
        QList<bool> result;
        for (int i = 0; i < gallery.ItemCount(0); ++i)
            result.append(gallery.Item(0, i).Pinned);
        return result;
    }
    // A file that exists, so that its canonical path can be made.
    QString Touch(const QString &name)
    {
        const QString path = Path(name);
        // Opening a file for writing creates the file but not its folders, so these are made
        // first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
};

} // namespace

TEST_F(RecentDocuments, AddPutsTheDocumentAndItsFolderOnTopAndKeepsTheTenNewest)
{
    // Eleven files go in, numbered 0 to 10, one more than a list holds: number 10 ends on top and
    // number 0 drops off the end. arg replaces both places in the pattern, so 5 gives
    // "/meetings/5/minutes5.mnkt".
    for (int i = 0; i < 11; ++i)
        Controller.Add(QStringLiteral("/meetings/%1/minutes%1.mnkt").arg(i));
    ASSERT_EQ(Documents.ItemCount(0), 10);
    EXPECT_EQ(PathsOf(Documents).first(), QStringLiteral("/meetings/10/minutes10.mnkt"));
    EXPECT_EQ(PathsOf(Documents).last(), QStringLiteral("/meetings/1/minutes1.mnkt"));
    EXPECT_FALSE(PathsOf(Documents).contains(QStringLiteral("/meetings/0/minutes0.mnkt")));
    ASSERT_EQ(Paths.ItemCount(0), 10);
    EXPECT_EQ(PathsOf(Paths).first(), QStringLiteral("/meetings/10"));

    // An older one again: moved up, nothing added.
    Controller.Add(QStringLiteral("/meetings/5/minutes5.mnkt"));
    EXPECT_EQ(Documents.ItemCount(0), 10);
    EXPECT_EQ(PathsOf(Documents).first(), QStringLiteral("/meetings/5/minutes5.mnkt"));
    EXPECT_EQ(PathsOf(Paths).first(), QStringLiteral("/meetings/5"));

    const TBackstageGalleryItem &top = Documents.Item(0, 0);
    EXPECT_EQ(top.Caption, QStringLiteral("minutes5.mnkt"));
    // The description is the path without its leading slash, its parts joined by "»".
    EXPECT_EQ(top.Description, QStringLiteral("meetings » 5 » minutes5.mnkt"));
    EXPECT_EQ(top.ImageIndex, 30);
    EXPECT_EQ(Paths.Item(0, 0).Caption, QStringLiteral("5"));
    EXPECT_EQ(Paths.Item(0, 0).ImageIndex, 31);
}

TEST_F(RecentDocuments, PathsAreOneEntryWhenTheyNameTheSameFileWithLetterCaseCounting)
{
    const QString upper = Touch(QStringLiteral("docs/Plan.mnkt"));
    const QString lower = Touch(QStringLiteral("docs/plan.mnkt"));
    // "link" points to the folder "docs", so link/Plan.mnkt and docs/Plan.mnkt have the same
    // canonical path.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("docs")), Path(QStringLiteral("link"))));

    Controller.Add(upper);
    Controller.Add(lower); // another file on this system
    EXPECT_EQ(PathsOf(Documents), (QStringList {lower, upper}));

    // The same file through a link and through "..": the first spelling stays.
    Controller.Add(Path(QStringLiteral("link/Plan.mnkt")));
    Controller.Add(Path(QStringLiteral("docs/../docs/plan.mnkt")));
    // Both adds found an entry and moved it up: Plan.mnkt through the link gave upper, lower, and
    // plan.mnkt through ".." then gave lower, upper again. The order looks untouched, but the
    // spellings show that nothing was replaced or added.
    EXPECT_EQ(PathsOf(Documents), (QStringList {lower, upper}));
    EXPECT_EQ(PathsOf(Paths), QStringList {Path(QStringLiteral("docs"))});

    // A path that no longer exists is still told apart by its letters.
    Controller.Add(QStringLiteral("/gone/A.mnkt"));
    Controller.Add(QStringLiteral("/gone/a.mnkt"));
    Controller.Add(QStringLiteral("/gone//a.mnkt"));
    // A file that does not exist has an empty canonical path in Qt, so comparing canonical paths
    // alone would make all missing files equal. The doubled slash still names the entry already
    // there. Only the first two rows are compared, because the two existing files follow them.
    EXPECT_EQ(PathsOf(Documents).mid(0, 2),
              (QStringList {QStringLiteral("/gone/a.mnkt"), QStringLiteral("/gone/A.mnkt")}));
}

// The root has no last path part that could serve as a caption, so caption and description both
// fall back to "/".
TEST_F(RecentDocuments, ADocumentInTheRootFolderOffersTheRoot)
{
    Controller.Add(QStringLiteral("/minutes.mnkt"));
    ASSERT_EQ(PathsOf(Paths), QStringList {QStringLiteral("/")});
    EXPECT_EQ(Paths.Item(0, 0).Caption, QStringLiteral("/"));
    EXPECT_EQ(Paths.Item(0, 0).Description, QStringLiteral("/"));

    // A name without folder is a document, but no folder.
    Controller.Add(QStringLiteral("loose.mnkt"));
    EXPECT_EQ(Documents.ItemCount(0), 2);
    EXPECT_EQ(Paths.ItemCount(0), 1);
}

// AddCurrentFileName also enters the file among the documents, while SetCurrentFileName changes
// only the current folder: two.mnkt never appears in Documents. A name without a folder removes
// the whole group, not just its row.
TEST_F(RecentDocuments, CurrentFolderShowsOnlyTheFolderOfTheLastFile)
{
    Controller.AddCurrentFileName(QStringLiteral("/a/one.mnkt"));
    Controller.SetCurrentFileName(QStringLiteral("/b/two.mnkt"));
    ASSERT_EQ(Current.GroupCount(), 1);
    EXPECT_EQ(PathsOf(Current), QStringList {QStringLiteral("/b")});
    EXPECT_EQ(Current.Item(0, 0).ImageIndex, 31);
    EXPECT_EQ(PathsOf(Documents), QStringList {QStringLiteral("/a/one.mnkt")});

    Controller.SetCurrentFileName(QStringLiteral("two.mnkt"));
    EXPECT_EQ(Current.GroupCount(), 0);
}

TEST_F(RecentDocuments, StoredListsComeBackInOrderWithTheirPins)
{
    // The oldest goes in first, so the lists read a, b, c from the top.
    for (const char *name : {"/c/3.mnkt", "/b/2.mnkt", "/a/1.mnkt"})
        Controller.Add(QString::fromLatin1(name));
    // Different rows are pinned in the two lists, /b/2.mnkt here and /c below, so pins stored
    // under the wrong list would show.
    Documents.SetPinned(0, 1, true);
    Paths.SetPinned(0, 2, true);
    Controller.SaveToIniFile(*SettingsStore());
    const QString iniName = Path(QStringLiteral("recent.ini"));
    Controller.SaveToIniFile(iniName);

    TRegistryIniFile *settings = SettingsStore();
    // Each list has a section of its own with Count, the paths under their positions from 0 on,
    // and the pin under the position followed by "Pinned". Position 0 is the newest entry.
    EXPECT_EQ(settings->ReadInteger(QStringLiteral("RecentDocuments"), QStringLiteral("Count"), -1), 3);
    EXPECT_EQ(settings->ReadString(QStringLiteral("RecentDocuments"), QStringLiteral("0"), QString()),
              QStringLiteral("/a/1.mnkt"));
    EXPECT_TRUE(settings->ReadBool(QStringLiteral("RecentDocuments"), QStringLiteral("1Pinned"), false));
    EXPECT_EQ(settings->ReadString(QStringLiteral("RecentPaths"), QStringLiteral("2"), QString()),
              QStringLiteral("/c"));

    ResetSettingsStore(); // as after a restart
    // Both overloads of the load must give the same lists. std::function gives the two lambdas a
    // common type, without which the braced list could not be looped over.
    for (const auto &load :
         {std::function<void(TdxRibbonRecentDocumentsController &)>(
              [](auto &c) { c.LoadFromIniFile(*SettingsStore()); }),
          std::function<void(TdxRibbonRecentDocumentsController &)>([&](auto &c) { c.LoadFromIniFile(iniName); })}) {
        TBackstageGallery documents, paths, current;
        TdxRibbonRecentDocumentsController again(&documents, &paths, &current);
        // This entry must be gone afterwards: loading replaces the lists and does not merge into
        // them.
        again.Add(QStringLiteral("/dropped/by/the/load.mnkt"));
        load(again);
        EXPECT_EQ(
            PathsOf(documents),
            (QStringList {QStringLiteral("/a/1.mnkt"), QStringLiteral("/b/2.mnkt"), QStringLiteral("/c/3.mnkt")}));
        EXPECT_EQ(PinsOf(documents), (QList<bool> {false, true, false}));
        EXPECT_EQ(PathsOf(paths), (QStringList {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}));
        EXPECT_EQ(PinsOf(paths), (QList<bool> {false, false, true}));
        EXPECT_EQ(documents.Item(0, 0).Caption, QStringLiteral("1.mnkt"));
        EXPECT_EQ(current.GroupCount(), 0); // the current folder is not stored
    }
}

TEST_F(RecentDocuments, DamagedStoredListsLoadWhatIsThereAndNeverHang)
{
    // Section is written word for word below the section heading, so a case can leave out
    // positions or spoil the count.
    struct Case
    {
        const char *Name;
        QByteArray Section;
        QStringList Expected;
    };
    const QList<Case> cases = {
        {"more than ten: the ten newest",
         "Count=12\n0=/p/0\n1=/p/1\n2=/p/2\n3=/p/3\n4=/p/4\n5=/p/5\n6=/p/6\n7=/p/7\n8=/p/8\n9=/p/9\n10=/p/10\n11=/p/"
         "11\n",
         {"/p/0", "/p/1", "/p/2", "/p/3", "/p/4", "/p/5", "/p/6", "/p/7", "/p/8", "/p/9"}},
        {"a missing position: an empty path in its place", "Count=3\n0=/p/0\n2=/p/2\n", {"/p/0", "", "/p/2"}},
        {"a count that is no number: nothing", "Count=many\n0=/p/0\n", {}},
        {"a negative count: nothing", "Count=-4\n0=/p/0\n", {}},
        {"a huge count: the stored positions", "Count=2147483647\n0=/p/0\n1=/p/1\n", {"/p/0", "/p/1", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(FSandbox.WriteSettingsFile("[RecentDocuments]\n" + c.Section));
        // Without the reset the store could still answer with the values of the case before. The
        // controller is the same for all cases and needs no clearing, since a load replaces its
        // lists.
        ResetSettingsStore();
        QElapsedTimer timer;
        timer.start();
        Controller.LoadFromIniFile(*SettingsStore());
        // The limit catches a load that would run through every position up to the stored count:
        // with 2147483647 it would not end within two seconds. That case expects the two stored
        // paths and a single empty one.
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(PathsOf(Documents), c.Expected);
    }
}

// The inner block destroys the first window before the store is reset, so whatever it still writes
// on its way out is there for the second one.
TEST_F(RecentDocuments, TheWindowKeepsItsListsFromOneRunToTheNext)
{
    {
        TFormMain window;
        window.RecentDocumentsController()->AddCurrentFileName(QStringLiteral("/meetings/board.mnkt"));
        window.OpenSaveSheets()->RecentDocuments()->SetPinned(0, 0, true);
    }
    ResetSettingsStore();
    TFormMain again;
    ASSERT_EQ(again.OpenSaveSheets()->RecentDocuments()->ItemCount(0), 1);
    EXPECT_EQ(again.OpenSaveSheets()->RecentDocuments()->Item(0, 0).Data.toString(),
              QStringLiteral("/meetings/board.mnkt"));
    EXPECT_TRUE(again.OpenSaveSheets()->RecentDocuments()->Item(0, 0).Pinned);
    EXPECT_FALSE(
        again.OpenSaveSheets()->RecentDocuments()->View()->topLevelItem(0)->icon(0).isNull()); // the document picture
    EXPECT_EQ(PathsOf(*again.OpenSaveSheets()->RecentPaths()), QStringList {QStringLiteral("/meetings")});
}
