/*
 * Drives the preview window of a print design with a document long enough to fill several pages.
 * The fixture fills the document, adds 150 entries and loads the design; a test then builds its
 * form on both and works it through named actions, the zoom bar and page calls. The zoom level
 * travels between form and settings store. For printing, a callback takes the place of the dialog
 * and sends the printer to PDF files, which the Poppler tools then read. Document and design
 * belong to the fixture and have to outlive the forms.
 */
#include "DesignFixtures.h"

#include "KV.Viduzav.Design.Preview.Form.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "os/Registry.h"
#include "pagehost/PageHost.h"
#include "testing/SettingsSandbox.h"
#include "ui/ZoomTrackBar.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A document of many pages in the shipped Standard design.
class DesignPreviewTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        FillSampleDocument(FDoc);
        // The numbers run from 1 to 150, and the printing test looks up entries 1, 75 and 150 by
        // this text, so the wording and the count have to stay in step with it.
        for (int i = 0; i < 150; ++i)
            AddEntry(FDoc, QStringLiteral("B"), QString(),
                     QStringLiteral("Eintrag %1 mit einem Text, der über mehr als eine Zeile der Tabelle läuft, damit "
                                    "die Seiten sich füllen")
                         .arg(i + 1));
        FDesign = CreateDesignFromFile(DefaultDesignFolder() + QStringLiteral("/Standard.minutes-design"));
    }

    static int StoredZoom()
    {
        // The default of -1 tells a level that was not stored from the levels the tests set.
        return SettingsStore()->ReadInteger(Options::Section, Options::ViewsDesignPreviewZoomLevel, -1);
    }

    // Members are built in this order and destroyed in reverse, so the sandbox surrounds the whole
    // life of the module, the document and the design.
    TSettingsSandbox FSandbox;
    TKestraneMinutesDataModule FModule;
    TMinutesData FDoc;
    std::unique_ptr<TMinutesDataRenderDesign> FDesign;
};

TEST_F(DesignPreviewTest, ShowsEveryPageAndTurnsThem)
{
    TFormGenericDesignPreview form(nullptr, &FDoc, FDesign.get());
    form.resize(900, 700);
    form.show();
    const int pages = form.RichText()->PageCount();
    // Page index 2 is turned to further down, which needs at least three pages.
    ASSERT_GT(pages, 2);
    EXPECT_EQ(form.PictureCount(), pages);
    EXPECT_EQ(form.PageLabel()->text(), QStringLiteral("Seite 1 von %1").arg(pages));
    EXPECT_FALSE(form.Action(QStringLiteral("actPriorPage"))->isEnabled());

    form.Action(QStringLiteral("actNextPage"))->trigger();
    // CurrentPage counts from 0 and the label from 1, so index 1 reads "Seite 2".
    EXPECT_EQ(form.RichText()->CurrentPage(), 1);
    EXPECT_EQ(form.PageLabel()->text(), QStringLiteral("Seite 2 von %1").arg(pages));
    form.Action(QStringLiteral("actLastPage"))->trigger();
    EXPECT_EQ(form.RichText()->CurrentPage(), pages - 1);
    EXPECT_FALSE(form.Action(QStringLiteral("actNextPage"))->isEnabled());
    form.Action(QStringLiteral("actPriorPage"))->trigger();
    EXPECT_EQ(form.RichText()->CurrentPage(), pages - 2);
    form.Action(QStringLiteral("actFirstPage"))->trigger();
    EXPECT_EQ(form.RichText()->CurrentPage(), 0);
    // Beyond the ends a turn stays on the first or last page.
    form.GoToPage(pages + 5);
    // With 10 pages the call asks for index 15 and ends at index 9.
    EXPECT_EQ(form.RichText()->CurrentPage(), pages - 1);

    // A page turned to stays at the top when the zoom changes.
    form.GoToPage(2);
    form.ZoomBar()->SetPosition(60);
    EXPECT_EQ(form.RichText()->Zooming(), 60);
    EXPECT_EQ(form.RichText()->CurrentPage(), 2);
    EXPECT_TRUE(form.Action(QStringLiteral("actPrint"))->isEnabled());
    EXPECT_EQ(form.Action(QStringLiteral("actClose"))->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST_F(DesignPreviewTest, TheZoomLevelComesBackAsItWasStored)
{
    SettingsStore()->WriteInteger(Options::Section, Options::ViewsDesignPreviewZoomLevel, 150);
    // The first round shows that opening takes over the stored 150 and closing writes it back; the
    // second that a further open and close does not make the value drift.
    for (int round = 0; round < 2; ++round) {
        TFormGenericDesignPreview form(nullptr, &FDoc, FDesign.get());
        form.show();
        EXPECT_EQ(form.ZoomBar()->Position(), 150);
        EXPECT_EQ(form.RichText()->Zooming(), 150);
        form.Action(QStringLiteral("actClose"))->trigger();
        EXPECT_EQ(StoredZoom(), 150) << "round " << round;
    }
    TFormGenericDesignPreview form(nullptr, &FDoc, FDesign.get());
    form.show();
    form.ZoomBar()->SetPosition(70);
    // Leaving through reject stores the zoom as well, as it is no choice that could be cancelled.
    form.reject();
    EXPECT_EQ(StoredZoom(), 70);
}

TEST_F(DesignPreviewTest, TheDesignGoesBackToWhatItWorkedOnBefore)
{
    TRenderer own;
    TMinutesData other;
    // Both objects are set before the form exists and live outside its block, so their addresses
    // can still be compared after the form is gone.
    FDesign->SetRenderer(&own);
    FDesign->SetMinutesData(&other);
    {
        // The form borrows the design for as long as it lives. Its end at the closing brace is
        // what puts the earlier renderer and document back.
        TFormGenericDesignPreview form(nullptr, &FDoc, FDesign.get());
        form.show();
        EXPECT_NE(FDesign->Renderer(), &own);
        EXPECT_EQ(FDesign->MinutesData(), &FDoc);
    }
    EXPECT_EQ(FDesign->Renderer(), &own);
    EXPECT_EQ(FDesign->MinutesData(), &other);
}

} // namespace

namespace {

QString PdfPages(const QString &file)
{
    // The line stands among others in the output, so ^ has to match at line starts. Without a
    // match the result is an empty string, which equals no page count.
    const QRegularExpression re(QStringLiteral("^Pages:\\s*(\\d+)"), QRegularExpression::MultilineOption);
    return re.match(Poppler(QStringLiteral("pdfinfo"), {file})).captured(1);
}

} // namespace

TEST_F(DesignPreviewTest, PrintingAsksThroughThePageHostAndPrintsTheChosenPagesOnItsPaper)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TFormGenericDesignPreview form(nullptr, &FDoc, FDesign.get());
    // A5 across, so that the paper the printer is handed is seen to be the
    // preview's and not the printer's own.
    form.RichText()->SetPageSize(8);
    form.RichText()->SetLandscape(true);
    form.show();
    // Counted after paper, orientation and show(), since the number of pages depends on the page
    // they are laid out on.
    const int pages = form.PictureCount();
    ASSERT_GT(pages, 3);

    const QString all = dir.filePath(QStringLiteral("all.pdf"));
    QPageLayout asked;
    // Stands in for the print dialog. The layout is copied before the printer is changed, so it is
    // the one the preview handed over; returning true lets the printing go ahead.
    form.RichText()->OnPrintDialog = [&](QPrinter *printer) {
        asked = printer->pageLayout();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(all);
        return true;
    };
    form.Action(QStringLiteral("actPrint"))->trigger();
    EXPECT_EQ(TPageHost::CodeOfPageSize(asked.pageSize()), 8);
    EXPECT_EQ(asked.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(PdfPages(all), QString::number(pages));
    const QString info = Poppler(QStringLiteral("pdfinfo"), {all});
    // A5 across is 210 x 148 mm; at 72 points to 25.4 mm that gives 595 x 420.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("^Page size:\\s*595 x 420 pts \\(A5\\)$"),
                                                 QRegularExpression::MultilineOption)))
        << info.toStdString();
    // The entries run on in order from page to page.
    auto pageOf = [&](int entry) {
        // The word after the number keeps entry 1 from being found in "Eintrag 10" or "Eintrag
        // 150".
        const QString text = QStringLiteral("Eintrag %1 mit").arg(entry);
        for (int page = 1; page <= pages; ++page)
            if (PdfPageText(all, page).contains(text))
                return page;
        // Pages count from 1 here, so 0 means not found and fails the check on firstPage.
        return 0;
    };
    const int firstPage = pageOf(1);
    const int middlePage = pageOf(75);
    const int lastPage = pageOf(150);
    EXPECT_GE(firstPage, 1);
    EXPECT_LT(firstPage, middlePage);
    EXPECT_LT(middlePage, lastPage);
    EXPECT_TRUE(PdfPageText(all, pages).contains(QStringLiteral("Seite %1 von %1").arg(pages)));

    // The pages chosen in the dialog, in the copies chosen.
    const QString some = dir.filePath(QStringLiteral("some.pdf"));
    form.RichText()->OnPrintDialog = [&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(some);
        printer->setPrintRange(QPrinter::PageRange);
        // One page in two copies makes the two PDF pages expected below, both with the text of
        // middlePage.
        printer->setFromTo(middlePage, middlePage);
        printer->setCopyCount(2);
        return true;
    };
    form.Action(QStringLiteral("actPrint"))->trigger();
    EXPECT_EQ(PdfPages(some), QStringLiteral("2"));
    EXPECT_EQ(PdfPageText(some, 1), PdfPageText(all, middlePage));
    EXPECT_EQ(PdfPageText(some, 2), PdfPageText(all, middlePage));

    // A dialog cancelled prints nothing.
    const QString none = dir.filePath(QStringLiteral("none.pdf"));
    form.RichText()->OnPrintDialog = [&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(none);
        // The printer is fully set up before the refusal, so printing in spite of it would leave a
        // file behind.
        return false;
    };
    form.Action(QStringLiteral("actPrint"))->trigger();
    EXPECT_FALSE(QFile::exists(none));
    // The callback holds references to locals that are destroyed before the form, so it is taken
    // away first.
    form.RichText()->OnPrintDialog = nullptr;
}
