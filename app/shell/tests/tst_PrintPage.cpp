/*
 * Drives the print page from the choice of a design to the finished PDF. A stub in place of the
 * main window supplies a document of 120 entries, and copied design files and settings decide what
 * the page offers; both have to be in place before the page is opened. The first group of tests
 * hands the page a made-up list of printers and prints to a file at most. The second runs a
 * private print server and examines the PDF that comes out of its queue with pdfinfo and
 * pdftotext. The last test reaches the page through the main window's print command instead.
 */
#include "ShellFixture.h"

#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Renderer.Print.Preview.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "pagehost/PageHost.h"
#include "testing/PrivateCups.h"
#include "ui/BackstageView.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// A document of its own handed to the page as the main window would.
class TOwnerStub : public IFormMainInterface
{
public:
    // There is no backstage view behind the stub, so the page under test has to manage with a null
    // one.
    TBackstageView *GetBackstageView() override { return nullptr; }
    bool QuerySaveChanges() override { return true; }
    bool SaveDocument(bool, const QString &) override { return true; }
    bool GetIsDirty() override { return false; }
    bool GetProtected() override { return false; }
    // The printed job takes its name from here: the CUPS test expects the PDF's file name to start
    // with "Planung".
    QString GetMinutesFilename() override { return QStringLiteral("Planung.mnkt"); }
    bool NewDocument(const QString &, int) override { return true; }
    void DoResynchronizeTasks() override {}
    void DuplicateTaskTrackingList(TTaskItemLinkList *) override {}
    void RestoreMinutesData(TMinutesData *, bool, bool) override {}
    // Copies Document into the one passed in. Changes a test makes to Document therefore have to
    // come before the page fetches it.
    void StoreMinutesData(TMinutesData *document) override { document->Assign(Document); }
    TMinutesData Document;
};

class PrintPageTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        FModule = std::make_unique<TKestraneMinutesDataModule>(nullptr);
        FFolder = UserDesignFolder();
        // QFile::copy does not create folders, so the user's design folder must exist before
        // AddDesign is used.
        QDir().mkpath(FFolder);
        // Only the user's designs, so that the test sees what it put there.
        SettingsStore()->WriteBool(Options::Section, Options::PrintDefaultTemplatesUse, false);
        Owner.Document.SetTopic(QStringLiteral("Jahresplanung"));
        // Enough entries for several pages, which the page count checks rely on. The texts run
        // from 1 to 120, so that the order can be checked in the printed text.
        for (int i = 0; i < 120; ++i) {
            TMinutesItem *item = Owner.Document.Items()->Add();
            item->SetKind(QStringLiteral("F"));
            item->SetText(QStringLiteral("Feststellung %1").arg(i + 1));
        }
    }
    void TearDown() override
    {
        // The page goes first, while the module and the design lists it worked with still exist.
        // The lists are reached without the page and are cleared separately, before the module is
        // dropped.
        FPage.reset();
        ClearDesignFiles(UserDesignFiles());
        ClearDesignFiles(DefaultDesignFiles());
        FModule.reset();
        ShellFixture::TearDown();
    }
    // Puts a shipped design into the user's folder under a name of the test's choosing.
    // QFile::copy does not overwrite, so a name can be used only once per test.
    void AddDesign(const QString &shipped, const QString &name)
    {
        ASSERT_TRUE(QFile::copy(DefaultDesignFolder() + QLatin1Char('/') + shipped + QStringLiteral(".minutes-design"),
                                UserFile(name)));
    }
    // The full path in the form the setting PrintTemplateName holds; the file itself need not
    // exist.
    QString UserFile(const QString &name) const { return FFolder + QLatin1Char('/') + name + ".minutes-design"; }
    void OpenPage(const QStringList &printers = {QStringLiteral("Büro")})
    {
        // The printer list is replaced before InitPart and ShowPart, so the result does not depend
        // on the machine's printers. The lambda holds a copy of the list, because the argument may
        // be a temporary that ends with this call while the page can ask again later.
        FPage = std::make_unique<TFramePreviewPrintRenderer>();
        FPage->OnListPrinters = [printers] { return printers; };
        FPage->resize(1000, 700);
        FPage->InitPart(&Owner);
        FPage->show();
        FPage->ShowPart();
    }

    TOwnerStub Owner;
    std::unique_ptr<TKestraneMinutesDataModule> FModule;
    std::unique_ptr<TFramePreviewPrintRenderer> FPage;
    QString FFolder;
};

} // namespace

TEST_F(PrintPageTest, WithoutDesignsThePageSaysSoAndCannotPrint)
{
    OpenPage();
    EXPECT_TRUE(FPage->DesignNotLoaded());
    EXPECT_FALSE(FPage->PreviewShown());
    EXPECT_EQ(FPage->lblEmpty->text(), QStringLiteral("Es sind keine Druckvorlagen vorhanden..."));
    EXPECT_FALSE(FPage->btnPrint->isEnabled());
    // The properties depend on the printer alone: one is listed, so the button stays on although
    // there is no design to print.
    EXPECT_TRUE(FPage->btnPrinterProperties->isEnabled());
}

TEST_F(PrintPageTest, TheStoredDesignIsPreviewedAndPrintingWantsAPrinter)
{
    AddDesign(QStringLiteral("Standard"), QStringLiteral("A Standard"));
    AddDesign(QStringLiteral("Metro"), QStringLiteral("B Metro"));
    // Upper-cases the whole path and then puts the real folder back, which gives ".../B
    // METRO.MINUTES-DESIGN" for the file "B Metro.minutes-design". Only the file name differs in
    // case, so the design is found only if the names are compared without regard to it.
    SettingsStore()->WriteString(Options::Section, Options::PrintTemplateName,
                                 UserFile(QStringLiteral("b metro")).toUpper().replace(FFolder.toUpper(), FFolder));
    OpenPage({});
    EXPECT_EQ(FPage->lbxStyles->count(), 2);
    EXPECT_EQ(FPage->lbxStyles->currentItem()->text(), QStringLiteral("B Metro")) << "found without regard to case";
    ASSERT_FALSE(FPage->DesignNotLoaded());
    EXPECT_EQ(FPage->CurrentDesign()->ClassID(), 20);
    EXPECT_TRUE(FPage->PreviewShown());
    EXPECT_GT(FPage->RichText->PageCount(), 1);
    // One recorded picture for each page of the preview; the printing tests take their expected
    // page count from these pictures.
    EXPECT_EQ(FPage->RichText->PageCount(), FPage->Pictures().Count());
    EXPECT_EQ(FPage->cbxPrinters->count(), 0);
    EXPECT_FALSE(FPage->btnPrint->isEnabled()) << "no printer, no printing";
    EXPECT_FALSE(FPage->btnPrinterProperties->isEnabled());

    // Choosing another row loads that design and stores its path at once, without printing or
    // leaving the page.
    FPage->lbxStyles->setCurrentRow(0);
    EXPECT_EQ(FPage->CurrentDesign()->ClassID(), 10);
    EXPECT_EQ(SettingsStore()->ReadString(Options::Section, Options::PrintTemplateName, QString()),
              UserFile(QStringLiteral("A Standard")));
}

TEST_F(PrintPageTest, ADesignThatCannotBeLoadedLeavesNeitherPreviewNorPrinting)
{
    QFile damaged(UserFile(QStringLiteral("Kaputt")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The file ends after this text, so there is no design in it to load. Closing it flushes the
    // text to disk before the page reads the folder.
    damaged.write("****KVMDW**** KESTRANE WORKS");
    damaged.close();
    AddDesign(QStringLiteral("Standard"), QStringLiteral("Standard"));
    SettingsStore()->WriteString(Options::Section, Options::PrintTemplateName, damaged.fileName());
    OpenPage();
    EXPECT_TRUE(FPage->DesignNotLoaded());
    EXPECT_EQ(FPage->lblEmpty->text(), QStringLiteral("Diese Druckvorlage kann nicht geladen werden..."));
    EXPECT_FALSE(FPage->PreviewShown());
    EXPECT_FALSE(FPage->btnPrint->isEnabled());
    EXPECT_TRUE(Messages.isEmpty()) << "the page says it, no box";

    // "Kaputt" is row 0 and "Standard" row 1. A design that failed must not block the page:
    // choosing a good one brings printing back.
    FPage->lbxStyles->setCurrentRow(1);
    EXPECT_FALSE(FPage->DesignNotLoaded());
    EXPECT_TRUE(FPage->btnPrint->isEnabled());
}

TEST_F(PrintPageTest, AfterTheManagerTheListShowsWhatIsLeft)
{
    AddDesign(QStringLiteral("Standard"), QStringLiteral("A"));
    AddDesign(QStringLiteral("Metro"), QStringLiteral("B"));
    // Overrides the fixture's setting, so that the list holds the shipped designs besides the two
    // copied ones.
    SettingsStore()->WriteBool(Options::Section, Options::PrintDefaultTemplatesUse, true);
    SettingsStore()->WriteString(Options::Section, Options::PrintTemplateName, UserFile(QStringLiteral("B")));
    OpenPage();
    const int offered = FPage->lbxStyles->count();
    EXPECT_GT(offered, 2) << "the default designs too";
    ASSERT_EQ(FPage->lbxStyles->currentItem()->text(), QStringLiteral("B"));
    // Plays the part of the template manager: it deletes the selected design and turns the default
    // ones off. Only "A" is left, so a page that did not read the folder and the setting again
    // would still show more than two entries.
    FPage->OnEditTemplates = [this](TMinutesData *document, const QString &path) {
        EXPECT_EQ(document, FPage->MinutesData());
        EXPECT_EQ(path, FFolder);
        QFile::remove(UserFile(QStringLiteral("B")));
        SettingsStore()->WriteBool(Options::Section, Options::PrintDefaultTemplatesUse, false);
    };
    FPage->btnCustomize->click();
    ASSERT_EQ(FPage->lbxStyles->count(), 1);
    // The selected design is gone, so the selection falls back to the first row, and the design
    // loaded is the one shown there.
    EXPECT_EQ(FPage->lbxStyles->currentRow(), 0);
    EXPECT_EQ(FPage->CurrentDesign()->ClassID(), 10);
}

TEST_F(PrintPageTest, PrintingReplaysThePagesShownOntoThePrinter)
{
    AddDesign(QStringLiteral("Standard"), QStringLiteral("Standard"));
    OpenPage();
    const QString file = Path(QStringLiteral("printed.pdf"));
    // Stands in for the print dialog: it directs the printer to a PDF file, and returning true
    // lets the printing go ahead.
    FPage->RichText->OnPrintDialog = [&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return true;
    };
    FPage->btnPrint->click();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    // Also false when pdfinfo cannot be started, so the test fails without that tool; it does not
    // skip.
    ASSERT_TRUE(info.waitForFinished(30000));
    // The line break in the pattern ends the number: with 3 pages "Pages: 3" matches, but "Pages:
    // 30" does not.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(FPage->Pictures().Count()))));
    EXPECT_TRUE(Messages.isEmpty());

    // A printer that cannot be opened is told to the user.
    FPage->RichText->OnPrintDialog = [&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        // The parent folders do not exist, so the output file cannot be created and the printer
        // fails to start.
        printer->setOutputFileName(Path(QStringLiteral("missing/folder/x.pdf")));
        return true;
    };
    FPage->btnPrint->click();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Der Drucker kann nicht angesprochen werden.")));
}

namespace {

// The print page with a print server of its own and a cups-pdf queue on it.
class PrintThroughCupsTest : public PrintPageTest
{
protected:
    // The check for a usable server comes before anything is set up, and GTEST_SKIP leaves the
    // function at once. A failed ASSERT here likewise keeps the test body from running.
    void SetUp() override
    {
        const QString why = TPrivateCups::Unavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        PrintPageTest::SetUp();
        FCups = std::make_unique<TPrivateCups>();
        ASSERT_TRUE(FCups->Running()) << FCups->ErrorLog().toStdString();
        FQueue = FCups->AddPdfQueue(QStringLiteral("KVPDF"));
        ASSERT_FALSE(FQueue.isEmpty()) << FCups->LastOutput().toStdString() << FCups->ErrorLog().toStdString();
        AddDesign(QStringLiteral("Standard"), QStringLiteral("Standard"));
    }
    void TearDown() override
    {
        // googletest calls this after a skipped set-up too, when both pointers are still null and
        // reset does nothing. The page is closed while its server still runs; the base class then
        // resets an empty pointer.
        FPage.reset();
        FCups.reset();
        PrintPageTest::TearDown();
    }
    // The page on the real list of printers, the private queue selected.
    void OpenOnQueue()
    {
        // Unlike OpenPage this leaves OnListPrinters unset, so the page asks the system and has to
        // find the private queue there.
        FPage = std::make_unique<TFramePreviewPrintRenderer>();
        FPage->resize(1000, 700);
        FPage->InitPart(&Owner);
        FPage->show();
        FPage->ShowPart();
        const int index = FPage->cbxPrinters->findText(FQueue);
        ASSERT_GE(index, 0) << "the queue is offered";
        FPage->cbxPrinters->setCurrentIndex(index);
        // Accepts the dialog without touching the printer, so the job goes to the queue chosen in
        // the box above.
        FPage->RichText->OnPrintDialog = [](QPrinter *) { return true; };
    }

    std::unique_ptr<TPrivateCups> FCups;
    QString FQueue;
};

} // namespace

TEST_F(PrintThroughCupsTest, ThePrintedJobHoldsEveryPageAtItsPaperWithTheEntriesInOrder)
{
    OpenOnQueue();
    const int pages = FPage->Pictures().Count();
    // With more than two pages a job that lost its middle or last pages would show in the count.
    ASSERT_GT(pages, 2);
    ASSERT_TRUE(FPage->btnPrint->isEnabled());
    FPage->btnPrint->click();
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    const QString pdf = FCups->WaitForPdf(FQueue);
    ASSERT_FALSE(pdf.isEmpty()) << FCups->ErrorLog().toStdString();
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("Planung"))) << "the job bears the document's name";

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
        << infoText.toStdString();
    // A4 is 210 x 297 mm, about 595.28 x 841.89 points. The pattern allows 594 or 595 by 841 or
    // 842 with any decimals, so rounding on the way through the print system does no harm.
    EXPECT_TRUE(
        infoText.contains(QRegularExpression(QStringLiteral("Page size:\\s+59[45](\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
        << infoText.toStdString();

    QProcess text;
    // The "-" makes pdftotext write to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    qsizetype at = 0;
    for (int i = 1; i <= 120; ++i) {
        // Each search starts at the previous hit, so an entry printed too early is not found. The
        // word boundary keeps "Feststellung 1" from matching "Feststellung 12". A missing entry
        // gives -1, which is below any position, including the 0 at the start.
        const qsizetype found = printed.indexOf(QRegularExpression(QStringLiteral("Feststellung %1\\b").arg(i)), at);
        ASSERT_GE(found, at) << "entry " << i << " missing or out of order";
        at = found;
    }
}

TEST_F(PrintThroughCupsTest, AQueueThatTakesNoJobOrIsGoneIsToldAndLeavesNoJob)
{
    OpenOnQueue();
    // cupsreject makes the queue refuse new jobs while it still exists; the page was opened before
    // and still offers it.
    ASSERT_EQ(FCups->Run(QStringLiteral("cupsreject"), {FQueue}), 0);
    FPage->btnPrint->click();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Der Drucker kann nicht angesprochen werden.")))
        << Messages[0].toStdString();
    EXPECT_TRUE(FCups->AllJobs(FQueue).isEmpty()) << FCups->AllJobs(FQueue).toStdString();

    // The printer disappears between choosing it and printing.
    ASSERT_EQ(FCups->Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), FQueue}), 0);
    // The page is not reopened, so its box still names the deleted queue. The message count rises
    // to 2 because the first message is still in the list.
    FPage->btnPrint->click();
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[1].startsWith(QStringLiteral("Der Drucker kann nicht angesprochen werden.")));
    // Checked once at the end for both attempts: neither left a file in the server's output
    // folder.
    EXPECT_TRUE(QDir(FCups->OutFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(PrintThroughCupsTest, AJobThatFailsOnTheWayIsToldAndCancelled)
{
    OpenOnQueue();
    // From now on the server takes a job but no document of more than 8
    // kilobytes: it fails half-way through the job.
    ASSERT_TRUE(FCups->Reconfigure(QStringLiteral("MaxRequestSize 8k")));
    FPage->btnPrint->click();
    ASSERT_EQ(Messages.size(), 1);
    // Another text than for a printer that cannot be opened: here the job had begun.
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Der Druckauftrag konnte nicht abgeschlossen werden.")))
        << Messages[0].toStdString();
    // The job the server made is gone again, not left waiting for its pages.
    EXPECT_FALSE(FCups->AllJobs(FQueue).isEmpty()) << "the server took the job before it failed";
    // AllJobs still lists the job, PendingJobs no longer does. Both are needed: without the first
    // check a job that was never created would pass as cancelled.
    EXPECT_TRUE(FCups->PendingJobs(FQueue).isEmpty()) << FCups->PendingJobs(FQueue).toStdString();
    // The 2000 limits the wait for a file that is not meant to appear.
    EXPECT_TRUE(FCups->WaitForPdf(FQueue, 2000).isEmpty()) << "nothing was printed";
}

// Uses the plain shell fixture and a real main window, since here the way from the command to the
// page is tested and no design or printer is needed.
TEST_F(ShellFixture, ThePrintCommandOpensThePrintPageOnTheWindowsDocument)
{
    TFormMain window;
    TMinutesData document;
    document.SetTopic(QStringLiteral("Planung"));
    window.RestoreMinutesData(&document);
    // The ribbon's and the quick access bar's buttons both carry the command.
    QAction *print = window.Action(QStringLiteral("actPrint"));
    EXPECT_TRUE(print->isEnabled());
    print->trigger();
    ASSERT_TRUE(window.GetBackstageView()->IsViewVisible());
    EXPECT_EQ(window.GetBackstageView()->ActiveTab(), window.bvtsPrint);
    // The cast gives null if the tab holds no frame or one of another type, so the check below
    // covers both.
    auto *page = dynamic_cast<TFramePreviewPrintRenderer *>(window.bvtsPrint->Frame());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->MinutesData()->Topic(), QStringLiteral("Planung")) << "the page prints a copy of the document";
    // Marks the document as unchanged before the window is destroyed at the end of the test.
    window.SetIsDirty(false);
}
