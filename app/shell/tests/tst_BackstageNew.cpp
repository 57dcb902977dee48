/*
 * Checks the page that starts a new document, working through its tile gallery and a fake main
 * window. The gallery tests lay out template folders and settings first, then let the page fill
 * itself, because a later showing does not read the folders again. Groups 0 to 3 are fixed (blank
 * kinds, examples, personal, company), and company sub-folders follow from 4 on. A tile carries
 * either a blank kind in its tag or a file path in its data, and a click hands these to the
 * window's NewDocument. The last test draws the small document preview onto a recording canvas and
 * needs no page.
 */
#include "FakeFormMain.h"
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Classes.Preview.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.New.h"
#include "os/Registry.h"
#include "rtl/RecordingCanvas.h"
#include "ui/BackstageTileGallery.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>

namespace {

// Gives each test a data module, a page and a dialog hook of its own. Nothing is shown in SetUp,
// so a test can still write templates and settings that the first ShowPart picks up.
class BackstageNewTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The module is made before the page and released after it in TearDown.
        Module = std::make_unique<TKestraneMinutesDataModule>();
        Page = std::make_unique<TFrameBackstageNew>();
        // Points the examples at a folder of the fixture, so the examples group holds nothing but
        // what a test writes there. The shipped examples are reached by a page that skips this
        // call.
        Page->SetExamplesFolder(Path(QStringLiteral("programm/templates")));
        Page->InitPart(&Main);
        // Answers the folder dialog without showing it. An empty ChosenFolder plays the user who
        // cancels; otherwise that path is returned as the choice.
        SetFileSelectDlgHook([this](const QString &, QString &folder) {
            if (ChosenFolder.isEmpty())
                return int(mrCancel);
            folder = ChosenFolder;
            return int(mrOK);
        });
    }
    void TearDown() override
    {
        // The hook captured this fixture, so it is taken out before the fixture goes away.
        SetFileSelectDlgHook(nullptr);
        Page.reset();
        Module.reset();
        ShellFixture::TearDown();
    }

    QString Folder(const QString &name)
    {
        const QString folder = Path(name);
        QDir().mkpath(folder);
        return folder;
    }
    // Writes a loadable minutes file with a single headline entry. The extension in the name
    // decides whether it counts as a document (mnkt) or a template (mnktt), and an empty topic
    // leaves the tile to be named after the file.
    void Template(const QString &folder, const QString &name, const QString &topic, int kind = 0)
    {
        TMinutesData document;
        document.SetTopic(topic);
        document.SetProtocolKind(kind);
        TMinutesItem *item = document.Items()->Add();
        item->SetKind(ikHeadline1);
        item->SetText(QStringLiteral("Bereich"));
        document.SaveToFile(QDir(Folder(folder)).filePath(name));
    }
    TBackstageTileGallery *Gallery() const { return Page->bvgcTemplates; }
    // Reads the captions in gallery order, whether or not the group is visible.
    QStringList Captions(int group) const
    {
        QStringList captions;
        for (int i = 0; i < Gallery()->ItemCount(group); ++i)
            captions << Gallery()->Item(group, i).Caption;
        return captions;
    }
    // Hidden groups still count in GroupCount, so visibility has to be asked group by group.
    QStringList VisibleGroups() const
    {
        QStringList groups;
        for (int g = 0; g < Gallery()->GroupCount(); ++g)
            if (Gallery()->GroupVisible(g))
                groups << Gallery()->GroupCaption(g);
        return groups;
    }
    // Takes effect at the next fill, so it is called before ShowPart.
    void SetCompanyPath(const QString &folder)
    {
        SettingsStore()->WriteString(Options::Section, Options::EnterprisePath, folder);
    }

    TFakeFormMain Main;
    std::unique_ptr<TKestraneMinutesDataModule> Module;
    std::unique_ptr<TFrameBackstageNew> Page;
    QString ChosenFolder;
};

// The examples group stays visible although it is empty, while the personal and company groups
// exist but are hidden: two captions visible out of four groups.
TEST_F(BackstageNewTest, WithoutTemplateFoldersOnlyTheThreeBlankKindsAreOffered)
{
    Page->ShowPart();
    EXPECT_EQ(VisibleGroups(), (QStringList {QStringLiteral("Standardvorlagen"), QStringLiteral("Beispielvorlagen")}));
    EXPECT_EQ(Captions(0),
              (QStringList {QStringLiteral("Leeres Protokoll"), QStringLiteral("Leerer Auditbericht"),
                            QStringLiteral("Leeres Scrum-Protokoll")}));
    for (int i = 0; i < 3; ++i) {
        // For a blank tile the tag is the protocol kind; the click test sees tile 2 arrive as kind
        // 2.
        EXPECT_EQ(Gallery()->Item(0, i).Tag, i);
        // The same size that DrawMinutesPreview gives its bitmap.
        EXPECT_EQ(Gallery()->Item(0, i).Picture.size(), QSize(156, 202));
    }
    EXPECT_EQ(Gallery()->ItemCount(1), 0);
    EXPECT_EQ(Gallery()->GroupCount(), 4);
}

// Three files lie in the folder: one with a topic, one without, which falls back to its file name
// without the extension, and one that is no minutes file. The last yields neither a tile nor a
// message.
TEST_F(BackstageNewTest, TemplatesAreCaptionedByTopicOrFileNameAndDamagedFilesLeftOut)
{
    Template(QStringLiteral("programm/templates"), QStringLiteral("Jour fixe.mnktt"), QStringLiteral("Jour fixe"));
    Template(QStringLiteral("programm/templates"), QStringLiteral("Ohne Thema.mnkt"), QString());
    QFile damaged(Path(QStringLiteral("programm/templates/Kaputt.mnkt")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("kein Protokoll");
    damaged.close();
    Page->ShowPart();
    // The documents come before the templates.
    EXPECT_EQ(Captions(1), (QStringList {QStringLiteral("Ohne Thema"), QStringLiteral("Jour fixe")}));
    // A template tile keeps the absolute path, which is what NewDocument later receives.
    EXPECT_EQ(Gallery()->Item(1, 1).Data.toString(),
              QFileInfo(Path(QStringLiteral("programm/templates/Jour fixe.mnktt"))).absoluteFilePath());
    // The tag of a file tile is 0 and says nothing about the file's kind; in the click test a
    // template of kind 1 is still passed on with 0.
    EXPECT_EQ(Gallery()->Item(1, 1).Tag, 0);
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(BackstageNewTest, TheProgramShipsExampleTemplatesThatOpen)
{
    // A second page without SetExamplesFolder, so it looks in the folder it uses by default.
    TFrameBackstageNew shipped;
    shipped.InitPart(&Main);
    shipped.ShowPart();
    ASSERT_GE(shipped.bvgcTemplates->ItemCount(TFrameBackstageNew::dxTemplateGalleryExamples), 3);
    QList<int> kinds;
    for (int i = 0; i < shipped.bvgcTemplates->ItemCount(1); ++i) {
        TMinutesData document;
        document.LoadFromFile(shipped.bvgcTemplates->Item(1, i).Data.toString());
        // Loading alone would also accept a file with hardly any content, so more than three
        // entries are asked for.
        EXPECT_GT(document.Items()->Count(), 3);
        kinds << document.ProtocolKind();
    }
    // Minutes, an audit report and Scrum minutes among them.
    for (int kind : {0, 1, 2})
        EXPECT_TRUE(kinds.contains(kind)) << kind;
}

TEST_F(BackstageNewTest, TheGalleryIsFilledOnceUntilAnotherPersonalFolderIsChosen)
{
    Page->ShowPart();
    // Both files appear after the first fill. The second ShowPart must not notice them, which is
    // why the examples group still counts 0.
    Template(QStringLiteral("eigene"), QStringLiteral("Meine.mnktt"), QStringLiteral("Meine Vorlage"));
    Template(QStringLiteral("programm/templates"), QStringLiteral("Neu.mnktt"), QStringLiteral("Später"));
    Page->ShowPart();
    EXPECT_EQ(Gallery()->ItemCount(1), 0);

    ChosenFolder = Path(QStringLiteral("eigene"));
    // Choosing a folder stores it in the settings and fills the whole gallery again, so the
    // example written earlier turns up along with the personal template.
    Page->ChooseTemplateFolder();
    EXPECT_EQ(SettingsStore()->ReadString(Options::Section, Options::TemplatesPath, QString()), ChosenFolder);
    EXPECT_EQ(Captions(2), QStringList {QStringLiteral("Meine Vorlage")});
    EXPECT_TRUE(Gallery()->GroupVisible(2));
    EXPECT_EQ(Captions(1), QStringList {QStringLiteral("Später")});

    // Cancelling the folder choice keeps the gallery.
    ChosenFolder.clear();
    Page->ChooseTemplateFolder();
    EXPECT_TRUE(Page->TemplatesChecked());
    EXPECT_EQ(Captions(2), QStringList {QStringLiteral("Meine Vorlage")});
}

// Files directly in the company folder go to group 3. Each folder below it gets a group of its
// own, labelled with its path relative to the company folder, as in "Vertrieb / Nord".
TEST_F(BackstageNewTest, CompanySubFoldersBecomeGroupsLabelledByTheirPathParentFirst)
{
    const QString company = Folder(QStringLiteral("firma"));
    Template(QStringLiteral("firma"), QStringLiteral("Allgemein.mnktt"), QStringLiteral("Allgemein"));
    Template(QStringLiteral("firma/Vertrieb"), QStringLiteral("Kunde.mnktt"), QStringLiteral("Kundentermin"));
    Template(QStringLiteral("firma/Vertrieb/Nord"), QStringLiteral("Nord.mnktt"), QStringLiteral("Nordtermin"));
    // A folder without templates still gets a group, but a hidden one.
    Folder(QStringLiteral("firma/Leer"));
    SetCompanyPath(company);
    Page->ShowPart();
    EXPECT_EQ(Captions(3), QStringList {QStringLiteral("Allgemein")});
    QStringList groups;
    for (int g = 4; g < Gallery()->GroupCount(); ++g)
        groups << Gallery()->GroupCaption(g);
    // Sorted so that the comparison does not hang on the order in which the file system lists
    // sibling folders.
    groups.sort();
    EXPECT_EQ(
        groups,
        (QStringList {QStringLiteral("Unternehmensvorlagen: Leer"), QStringLiteral("Unternehmensvorlagen: Vertrieb"),
                      QStringLiteral("Unternehmensvorlagen: Vertrieb / Nord")}));
    EXPECT_TRUE(VisibleGroups().contains(QStringLiteral("Unternehmensvorlagen: Vertrieb / Nord")));
    EXPECT_FALSE(VisibleGroups().contains(QStringLiteral("Unternehmensvorlagen: Leer")));

    // Filled again, the earlier sub-folder groups do not stay behind.
    ChosenFolder = Folder(QStringLiteral("eigene"));
    Page->ChooseTemplateFolder();
    // Four fixed groups plus Leer, Vertrieb and Vertrieb / Nord make 7. Had the earlier three
    // stayed behind, there would be 10.
    EXPECT_EQ(Gallery()->GroupCount(), 7);
}

TEST_F(BackstageNewTest, LinkedAndDeepCompanyFoldersDoNotLoop)
{
    const QString company = Folder(QStringLiteral("firma"));
    // A link back to the company folder, and one to a folder beside it.
    ASSERT_TRUE(QFile::link(company, company + QStringLiteral("/Schleife")));
    // The linked folder holds a template, so following the link would add a group with something
    // in it.
    Template(QStringLiteral("anderswo"), QStringLiteral("Fremd.mnktt"), QStringLiteral("Fremd"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("anderswo")), company + QStringLiteral("/Verweis")));
    QString deep = QStringLiteral("firma");
    // Builds firma/E1/E2 and so on down to E10, two levels deeper than the search goes.
    for (int level = 1; level <= 10; ++level)
        deep += QStringLiteral("/E%1").arg(level);
    Folder(deep);
    SetCompanyPath(company);
    Page->ShowPart();
    QStringList groups;
    for (int g = 4; g < Gallery()->GroupCount(); ++g)
        groups << Gallery()->GroupCaption(g);
    // The folder chain is the sole source of groups here, one per level, so the count equals the
    // depth limit.
    EXPECT_EQ(groups.size(), TFrameBackstageNew::MaxFolderDepth);
    EXPECT_TRUE(groups.filter(QStringLiteral("Schleife")).isEmpty());
    EXPECT_TRUE(groups.filter(QStringLiteral("Verweis")).isEmpty());
    // This list is not sorted: a parent comes before its child, so the last group is the deepest
    // one reached, E8 of E10.
    EXPECT_TRUE(groups.last().endsWith(QStringLiteral("E8")));
}

TEST_F(BackstageNewTest, AClickStartsTheDocumentAndClosesTheBackstageWhenItWorked)
{
    Template(QStringLiteral("programm/templates"), QStringLiteral("Audit.mnktt"), QStringLiteral("Audit"), 1);
    Page->resize(800, 600);
    Page->show();
    Page->ShowPart();
    // With NewDocument failing, the backstage has to stay open so that the user can choose again.
    Main.NewDocumentSucceeds = false;
    Gallery()->ItemButton(0, 2)->click();
    // Runs the event loop briefly, so that work queued by the click is done before the result is
    // read.
    QTest::qWait(10);
    // The fake window records file name and kind. A blank tile has no file name, which leaves two
    // spaces before the 2.
    EXPECT_EQ(Main.Calls, QStringList {QStringLiteral("NewDocument  2")});
    EXPECT_TRUE(Main.Backstage.IsViewVisible());

    Main.NewDocumentSucceeds = true;
    Gallery()->ItemButton(1, 0)->click();
    QTest::qWait(10);
    EXPECT_EQ(Main.Calls.last(),
              QStringLiteral("NewDocument %1 0")
                  .arg(QFileInfo(Path(QStringLiteral("programm/templates/Audit.mnktt"))).absoluteFilePath()));
    EXPECT_FALSE(Main.Backstage.IsViewVisible());
}

TEST(MinutesPreview, DrawsTheFirstEntriesFromTheTopAndRulesUnderLevelOneHeadlines)
{
    TMinutesData document;
    // A level one headline, a level two headline and a finding, one entry each.
    for (const char *kind : {"1", "2", "F"}) {
        TMinutesItem *item = document.Items()->Add();
        item->SetKind(QString::fromLatin1(kind));
        item->SetText(QStringLiteral("Text"));
    }
    TRecordingCanvas canvas;
    DrawMinutesPreview(document, canvas);
    QVector<TCanvasCall> texts;
    // The canvas also records calls with DT_CALCRECT, which measure a text without drawing it.
    // They are dropped, leaving one call per entry.
    for (const TCanvasCall &call : canvas.CallsOf(TCanvasOp::DrawText))
        if (!(call.Format & DT_CALCRECT))
            texts << call;
    ASSERT_EQ(texts.size(), 3);
    // A headline first in the document starts at the top, without the gap.
    EXPECT_EQ(texts.at(0).Rect.Top, 10);
    // The font shrinks with the rank of the entry: 6 for level one, 5 for level two, 3 for the
    // finding.
    EXPECT_EQ(texts.at(0).Font.Size, 6);
    EXPECT_EQ(texts.at(1).Font.Size, 5);
    EXPECT_EQ(texts.at(2).Font.Size, 3);
    // Three entries but one line: neither the level two headline nor the finding is underlined.
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::Line).size(), 1);
    // The text ends 8 short of the 156 wide sheet, at 148.
    EXPECT_EQ(texts.at(0).Rect.Right, 156 - 8);

    // The bitmap starts without a size, so the drawing routine has to set it.
    TBitmap bitmap;
    DrawMinutesPreview(document, bitmap);
    EXPECT_EQ(bitmap.Width(), 156);
    EXPECT_EQ(bitmap.Height(), 202);
}

} // namespace
