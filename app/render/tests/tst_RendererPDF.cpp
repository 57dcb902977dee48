/*
 * Exports documents to PDF and reads the files back with the Poppler tools, and in one case
 * through the bytes of the cross-reference tables. PdfTest saves a standard design to a file;
 * SetPDFExportStyles binds a design from such a file to the printer, and Print then lays the
 * document out, writes the PDF and leaves its pages in Pictures. Without a bound design Print
 * raises, so the styles must be set first. PrintRouteTest passes those same pictures to
 * PrintPagePictures with a QPrinter that writes a second PDF, which is compared page by page with
 * the export.
 */
#include "DesignFixtures.h"

#include "KV.Viduzav.Renderer.Design.Standard.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "rtl/SysUtils.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString InfoField(const QString &info, const QString &field)
{
    // pdfinfo writes a line for each field, with the name, a colon and the value; the multiline
    // option lets ^ and $ match at those lines. The name goes into the pattern as it is and must
    // hold no pattern characters. A field that isn't there gives an empty string.
    const QRegularExpression re(QStringLiteral("^") + field + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

// Gives each test a directory of its own with a saved standard design in it. The directory goes
// with the fixture, and the PDF files written through Out with it.
class PdfTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        ASSERT_TRUE(FDir.isValid());
        FDesignFile = FDir.filePath(QStringLiteral("Standard.minutes-design"));
        TMinutesDataRenderDesignStandard design;
        design.InitDesign();
        design.Design()->SaveToFile(FDesignFile);
    }
    // Paper 7 is A4 and 8 is A5 in these tests. The parameters come in another order than the
    // members of TPDFExportStyle, which has landscape before paper.
    TPDFExportStyle Style(int paper = 7, bool landscape = false) const
    {
        return TPDFExportStyle {FDesignFile, landscape, paper};
    }
    QString Out(const char *name) const { return FDir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir FDir;
    QString FDesignFile;
};

} // namespace

TEST_F(PdfTest, OnePageDocumentGivesOnePdfPageWithTitleProducerTextAndEmbeddedFonts)
{
    TMinutesData doc;
    FillSampleDocument(doc);
    doc.SetTopic(QStringLiteral("Jahresplanung (Entwurf) ÄÖÜ"));
    // Only the title page's sections, so that all of it fits one page.
    TMinutesPDFPrinter printer(&doc);
    printer.SetPDFExportStyles(Style());
    // Changes to the design have to follow SetPDFExportStyles, which binds it, and come before
    // Print, which lays the pages out from it.
    printer.Design()->Design()->GetAspects(QStringLiteral("TableOfContent"))->SetVisible(false);
    printer.Design()->Design()->GetAspects(QStringLiteral("Protocol"))->SetPageBreakBefore(false);
    const QString file = Out("one.pdf");
    printer.Print(file);

    const QString info = Poppler(QStringLiteral("pdfinfo"), {file});
    EXPECT_EQ(InfoField(info, QStringLiteral("Pages")), QStringLiteral("1")) << info.toStdString();
    EXPECT_EQ(InfoField(info, QStringLiteral("Title")), QStringLiteral("Jahresplanung (Entwurf) ÄÖÜ"));
    EXPECT_EQ(InfoField(info, QStringLiteral("Producer")), QStringLiteral("Kestrane Viduzav (Version 6.0.0)"));
    // The writer gives the page box in whole points.
    EXPECT_EQ(InfoField(info, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    EXPECT_EQ(InfoField(info, QStringLiteral("Encrypted")), QStringLiteral("no"));

    // Ligatures come out as their compatibility characters ("ﬁ").
    const QString text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
                             .normalized(QString::NormalizationForm_KC);
    // Each string must start after the one before it. A missing one gives -1 and fails; taking the
    // maximum keeps that -1 from becoming the mark for the next string, so one gap doesn't hide a
    // wrong order later on.
    int previous = -1;
    for (const char *s : {"Besprechungsprotokoll", "Anna Berg", "Ziele", "Budget", "Umsatz gestiegen",
                          "Angebot einholen", "Messe findet statt", "Gedruckt am 27.12.2026 um 00:30 Uhr"}) {
        const int at = int(text.indexOf(QString::fromUtf8(s)));
        EXPECT_GT(at, previous) << s << "\n" << text.toStdString();
        previous = std::max(previous, at);
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1")));

    const QStringList fonts = Poppler(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 2) << fonts.join(QLatin1Char('\n')).toStdString();
    // The kind icons are glyphs of the program's own symbol font.
    EXPECT_TRUE(fonts.join(QLatin1Char('\n')).contains(QStringLiteral("KestraneSymbols")))
        << fonts.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : fonts.mid(2)) {
        // name type encoding emb sub uni object ID
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(cols.size(), 7);
        // Counted from the end, because a type such as "CID TrueType" splits into two words and
        // shifts the columns after it. The object ID takes the last two words, before it stand uni
        // and sub, and the fifth from the end is emb.
        EXPECT_EQ(cols.at(cols.size() - 5), QStringLiteral("yes")) << line.toStdString();
    }
}

TEST_F(PdfTest, EveryPagePictureIsOnePageAndNoBlankPageFollows)
{
    TMinutesData doc;
    FillSampleDocument(doc);
    for (int i = 0; i < 120; ++i)
        AddEntry(doc, QStringLiteral("F"), QString::number(i),
                 QStringLiteral("Eintrag Nummer %1 mit etwas Text").arg(i));
    TMinutesPDFPrinter printer(&doc);
    printer.SetPDFExportStyles(Style());
    const QString file = Out("many.pdf");
    printer.Print(file);
    const int pages = printer.Pictures().Count();
    ASSERT_GT(pages, 3);
    // Print leaves one picture for each page, so an extra blank page in the file would make the
    // two counts differ.
    EXPECT_EQ(InfoField(Poppler(QStringLiteral("pdfinfo"), {file}), QStringLiteral("Pages")), QString::number(pages));
    const QString last = Poppler(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-f"), QString::number(pages), QStringLiteral("-l"),
                                  QString::number(pages), file, QStringLiteral("-")});
    EXPECT_TRUE(last.contains(QStringLiteral("Gedruckt am"))) << last.toStdString();
    const QString all =
        Poppler(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC);
    EXPECT_LT(all.indexOf(QStringLiteral("Eintrag Nummer 7 ")), all.indexOf(QStringLiteral("Eintrag Nummer 119 ")));
}

TEST_F(PdfTest, PagesHaveTheFullPaperSizeOfTheChosenPaper)
{
    // The rectangles are in tenths of a millimetre: 2100 by 2970 is A4, and 2159 by 2794 is 8.5 by
    // 11 inches. Landscape swaps the sides, so paper 8 gives 2100 by 1480. Paper 0 gets the same
    // sheet as paper 7.
    EXPECT_EQ(TMinutesPDFPrinter::PaperPageRect(7, false), TRect(0, 0, 2100, 2970));
    EXPECT_EQ(TMinutesPDFPrinter::PaperPageRect(8, true), TRect(0, 0, 2100, 1480));
    EXPECT_EQ(TMinutesPDFPrinter::PaperPageRect(1, false), TRect(0, 0, 2159, 2794));
    EXPECT_EQ(TMinutesPDFPrinter::PaperPageRect(0, false), TRect(0, 0, 2100, 2970));

    TMinutesData doc;
    FillSampleDocument(doc);
    TMinutesPDFPrinter printer(&doc);
    printer.SetPDFExportStyles(Style(8, true));
    const QString file = Out("a5.pdf");
    printer.Print(file);
    ASSERT_GT(printer.Pictures().Count(), 0);
    EXPECT_EQ(printer.Pictures().Items(0)->Width(), 2100);
    EXPECT_EQ(printer.Pictures().Items(0)->Height(), 1480);
    EXPECT_EQ(InfoField(Poppler(QStringLiteral("pdfinfo"), {file}), QStringLiteral("Page size")),
              QStringLiteral("595 x 420 pts (A5)"));
}

TEST_F(PdfTest, TheBoundDesignStaysWhileTheDesignFileStays)
{
    TMinutesData doc;
    TMinutesPDFPrinter printer(&doc);
    printer.SetPDFExportStyles(Style());
    // Compared by address below: while the path of the design file is the same, another paper or
    // orientation changes the stored style and leaves the design object in place. Another path
    // binds another design, so this pointer isn't used after that.
    TMinutesDataRenderDesign *bound = printer.Design();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->ClassID(), 10);
    EXPECT_EQ(bound->MinutesData(), &doc);
    printer.SetPDFExportStyles(Style());
    EXPECT_EQ(printer.Design(), bound);
    printer.SetPDFExportStyles(Style(8, true));
    EXPECT_EQ(printer.Design(), bound);
    EXPECT_EQ(printer.PDFExportStyles().PaperSize, 8);

    // A file's stored values reach the bound design.
    TMinutesDataRenderDesignStandard changed;
    changed.InitDesign();
    changed.Design()->GetAspects(QStringLiteral("Title.Type"))->SetText(QStringLiteral("Niederschrift"));
    const QString other = Out("other.minutes-design");
    changed.Design()->SaveToFile(other);
    printer.SetPDFExportStyles(TPDFExportStyle {other, false, 7});
    ASSERT_NE(printer.Design(), nullptr);
    EXPECT_EQ(printer.Design()->Design()->GetAspects(QStringLiteral("Title.Type"))->Text(),
              QStringLiteral("Niederschrift"));
}

TEST_F(PdfTest, NoDesignIsBoundForAnUnknownOrBrokenFileAndNothingIsWritten)
{
    TMinutesData doc;
    TMinutesPDFPrinter printer(&doc);
    const QString file = Out("none.pdf");
    EXPECT_THROW(printer.Print(file), Exception);
    EXPECT_FALSE(QFile::exists(file));

    TGenericDesignTemplate unknown(99);
    const QString unknownFile = Out("unknown.minutes-design");
    unknown.SaveToFile(unknownFile);
    // A working design is bound first, so that the failed call is seen to drop it and not to keep
    // the old one.
    printer.SetPDFExportStyles(Style());
    EXPECT_THROW(printer.SetPDFExportStyles(TPDFExportStyle {unknownFile, false, 7}), Exception);
    EXPECT_EQ(printer.Design(), nullptr);

    QFile broken(Out("broken.minutes-design"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a design");
    broken.close();
    EXPECT_THROW(printer.SetPDFExportStyles(TPDFExportStyle {broken.fileName(), false, 7}), Exception);
    EXPECT_EQ(printer.Design(), nullptr);
    EXPECT_THROW(printer.Print(file), Exception);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PdfTest, TheRewrittenInformationKeepsEveryCrossReferenceRight)
{
    TMinutesData doc;
    doc.SetTopic(QStringLiteral("Klammern ( ) und \\ Schrägstrich"));
    TMinutesPDFPrinter printer(&doc);
    printer.SetPDFExportStyles(Style());
    const QString file = Out("xref.pdf");
    printer.Print(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();

    // Each cross-reference section the trailers chain together starts where
    // its startxref or /Prev says, and each of its entries points at the
    // start of the object of its number.
    const QRegularExpression startXref(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    // Latin-1 turns each byte into exactly one character, so positions in the string are also byte
    // offsets into the file. The pattern is tied to the end of the file, which picks the last
    // startxref, the one a reader starts from.
    qsizetype section = startXref.match(QString::fromLatin1(pdf)).captured(1).toLongLong();
    int sections = 0;
    while (section > 0) {
        ASSERT_LT(section, pdf.size());
        ASSERT_TRUE(pdf.mid(section, 4) == "xref") << section;
        ++sections;
        const QString rest = QString::fromLatin1(pdf.mid(section));
        const QStringList lines = rest.split(QLatin1Char('\n'));
        int line = 1;
        while (!lines.at(line).startsWith(QStringLiteral("trailer"))) {
            const QStringList head = lines.at(line).split(QLatin1Char(' '));
            ASSERT_EQ(head.size(), 2) << lines.at(line).toStdString();
            const int first = head[0].toInt(), count = head[1].toInt();
            for (int i = 0; i < count; ++i) {
                const QString entry = lines.at(line + 1 + i);
                // An entry has a ten-digit offset, a blank, a five-digit generation and another
                // blank, which puts the type at position 10 + 1 + 5 + 1 = 17. Only entries in use,
                // marked n, point at an object; free ones are passed over.
                if (entry.mid(17, 1) != QStringLiteral("n"))
                    continue;
                const qsizetype at = entry.left(10).toLongLong();
                EXPECT_TRUE(pdf.mid(at).startsWith(QByteArray(QByteArray::number(first + i) + " 0 obj"))) << first + i;
            }
            line += 1 + count;
        }
        // The text runs from this section to the end of the file, so it is cut at the first
        // startxref. Otherwise a section without /Prev could pick up the one of a later trailer,
        // and the walk would go round again.
        const QRegularExpressionMatch prev = QRegularExpression(QStringLiteral("/Prev\\s+(\\d+)"))
                                                 .match(rest.left(rest.indexOf(QStringLiteral("startxref"))));
        section = prev.hasMatch() ? prev.captured(1).toLongLong() : 0;
    }
    EXPECT_EQ(sections, 2);
    const QString info = Poppler(QStringLiteral("pdfinfo"), {file});
    EXPECT_EQ(InfoField(info, QStringLiteral("Title")), doc.Topic());
    EXPECT_EQ(InfoField(info, QStringLiteral("Producer")), QStringLiteral("Kestrane Viduzav (Version 6.0.0)"));
    EXPECT_EQ(InfoField(info, QStringLiteral("Creator")), QStringLiteral("Kestrane Viduzav"));
}

TEST(PdfProducer, AnythingButAPdfIsRefused)
{
    EXPECT_THROW(TMinutesPDFPrinter::SetPDFProducer(QByteArray("hello"), QStringLiteral("x")), Exception);
    // It begins like a PDF and has a trailer, but the 9 after startxref leads to the word trailer,
    // right after the nine bytes of the header line, and there is no cross-reference table.
    EXPECT_THROW(TMinutesPDFPrinter::SetPDFProducer(QByteArray("%PDF-1.4\ntrailer\n<< >>\nstartxref\n9\n%%EOF"),
                                                    QStringLiteral("x")),
                 Exception);
}

// The design's column weights were chosen for the fonts it names; with their
// substitutes a date and a percentage still fit their columns whole.
TEST_F(PdfTest, DatesAndPercentagesFitTheirColumnsAtTheDefaultFonts)
{
    TMinutesData doc;
    FillSampleDocument(doc);
    doc.SetAppointmentDate(45450); // 07.06.2024
    // Times are fractions of a day, so 9.0 / 24 is 09:00 and 10.5 / 24 is 10:30.
    doc.SetAppointmentStartTime(9.0 / 24);
    doc.SetAppointmentEndTime(10.5 / 24);
    // At the default font and at the bold one of level-2 headlines (a level-1
    // headline's 12 pt are wider than the column in any font).
    for (const char *kind : {"A", "2", "F"}) {
        TMinutesItem *item = AddEntry(doc, QString::fromLatin1(kind), QStringLiteral("2.10"),
                                      QStringLiteral("Termin halten"), QStringLiteral("AB"));
        item->SetDueDate(QStringLiteral("07.06.2024"));
        item->SetStatus(QStringLiteral("50 %"));
    }
    AddEntry(doc, QStringLiteral("F"), QString(), QStringLiteral("Gut gemacht 👍 ☺"));
    TMinutesPDFPrinter printer(&doc);
    printer.SetPDFExportStyles(Style());
    // The task list repeats the entry of kind A, which makes four rows out of the three entries. A
    // date or percentage broken over two lines would be missing from the counts below.
    printer.Design()->Design()->GetAspects(QStringLiteral("Tasklist"))->SetVisible(true);
    const QString file = Out("columns.pdf");
    printer.Print(file);

    const QString text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // Three entry rows and a task row, each whole on its line.
    EXPECT_EQ(text.count(QStringLiteral("07.06.2024")), 4) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("50 %")), 4) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("09:00 - 10:30 Uhr"))) << text.toStdString();
    // A symbol the text font lacks comes from a font that has it.
    EXPECT_TRUE(Poppler(QStringLiteral("pdffonts"), {file}).contains(QStringLiteral("Symbola")));
}

namespace {

// One page of a PDF as text, without the spaces and breaks that depend on
// how the text was laid into the file.
QString PageText(const QString &file, int page) { return PdfPageText(file, page).simplified(); }

// The words of one PDF page with where they start, to the point, a line each.
QString PageWords(const QString &file, int page)
{
    const QString n = QString::number(page);
    const QString html =
        Poppler(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, file, QStringLiteral("-")});
    // Built once, as this runs for each page of two files. The groups take the left edge, the top
    // edge and the word. The result puts the word first and rounds the edges to whole points,
    // which evens out small differences between the two writers.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QStringList words;
    for (const QRegularExpressionMatch &m : word.globalMatch(html))
        words << QStringLiteral("%1 %2 %3")
                     .arg(m.captured(3))
                     .arg(qRound(m.captured(1).toDouble()))
                     .arg(qRound(m.captured(2).toDouble()));
    return words.join(QLatin1Char('\n'));
}

// Exports a long document once for each test and keeps the pictures and the file, so that what a
// QPrinter gets can be held against the export.
class PrintRouteTest : public PdfTest
{
protected:
    void SetUp() override
    {
        PdfTest::SetUp();
        FillSampleDocument(FDoc);
        for (int i = 0; i < 120; ++i)
            AddEntry(FDoc, QStringLiteral("F"), QString::number(i),
                     QStringLiteral("Eintrag Nummer %1 mit etwas Text").arg(i));
        FPdf.SetPDFExportStyles(Style());
        FPdfFile = Out("export.pdf");
        FPdf.Print(FPdfFile);
    }

    // A printer writing a PDF file, with the paper of the export.
    std::unique_ptr<QPrinter> PdfPrinter(const QString &file) const
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return printer;
    }

    TMinutesData FDoc;
    // Takes the address of FDoc, which is declared before it and so is made first and outlives it.
    TMinutesPDFPrinter FPdf {&FDoc};
    QString FPdfFile;
};

} // namespace

TEST_F(PrintRouteTest, APrinterGetsEveryPagePictureAtItsFullPageAsThePdfHasIt)
{
    const int pages = FPdf.Pictures().Count();
    ASSERT_GT(pages, 3);
    const QString file = Out("printed.pdf");
    std::unique_ptr<QPrinter> printer = PdfPrinter(file);
    PrintPagePictures(printer.get(), FPdf.Pictures());
    printer.reset();

    const QString info = Poppler(QStringLiteral("pdfinfo"), {file});
    EXPECT_EQ(InfoField(info, QStringLiteral("Pages")), QString::number(pages)) << info.toStdString();
    EXPECT_EQ(InfoField(info, QStringLiteral("Page size")),
              InfoField(Poppler(QStringLiteral("pdfinfo"), {FPdfFile}), QStringLiteral("Page size")));
    // Two missing fields would compare equal above, so the value itself is checked as well.
    EXPECT_TRUE(InfoField(info, QStringLiteral("Page size")).startsWith(QStringLiteral("595"))) << info.toStdString();
    // The same text on the same page as the export: nothing was laid out
    // again, and the margins the printer would keep cut nothing off.
    for (int page = 1; page <= pages; ++page) {
        const QString words = PageWords(file, page);
        EXPECT_FALSE(words.isEmpty()) << "page " << page;
        EXPECT_EQ(words, PageWords(FPdfFile, page)) << "page " << page;
    }
    const QString all =
        Poppler(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC);
    EXPECT_LT(all.indexOf(QStringLiteral("Eintrag Nummer 0 ")), all.indexOf(QStringLiteral("Eintrag Nummer 60 ")));
    EXPECT_LT(all.indexOf(QStringLiteral("Eintrag Nummer 60 ")), all.indexOf(QStringLiteral("Eintrag Nummer 119 ")));
    EXPECT_TRUE(PageText(file, pages).contains(QStringLiteral("Gedruckt am")));
}

TEST_F(PrintRouteTest, ThePrinterRangeAndCopiesChooseThePagesInTheirOrder)
{
    ASSERT_GT(FPdf.Pictures().Count(), 3);
    const QString second = PageText(FPdfFile, 2);
    const QString third = PageText(FPdfFile, 3);
    ASSERT_NE(second, third);

    for (const bool collate : {true, false}) {
        const QString file = Out(collate ? "collated.pdf" : "uncollated.pdf");
        std::unique_ptr<QPrinter> printer = PdfPrinter(file);
        printer->setPrintRange(QPrinter::PageRange);
        // Pages count from 1 here. Pages 2 and 3 in two copies make four: 2, 3, 2, 3 when
        // collated, 2, 2, 3, 3 when not.
        printer->setFromTo(2, 3);
        printer->setCopyCount(2);
        printer->setCollateCopies(collate);
        PrintPagePictures(printer.get(), FPdf.Pictures());
        printer.reset();
        ASSERT_EQ(InfoField(Poppler(QStringLiteral("pdfinfo"), {file}), QStringLiteral("Pages")), QStringLiteral("4"));
        const QStringList expected =
            collate ? QStringList {second, third, second, third} : QStringList {second, second, third, third};
        for (int page = 1; page <= 4; ++page)
            EXPECT_EQ(PageText(file, page), expected.at(page - 1))
                << (collate ? "collated" : "uncollated") << " page " << page;
    }

    // A range the user turned away from prints everything again.
    const QString file = Out("all.pdf");
    std::unique_ptr<QPrinter> printer = PdfPrinter(file);
    printer->setFromTo(2, 3);
    printer->setPrintRange(QPrinter::AllPages);
    PrintPagePictures(printer.get(), FPdf.Pictures());
    printer.reset();
    EXPECT_EQ(InfoField(Poppler(QStringLiteral("pdfinfo"), {file}), QStringLiteral("Pages")),
              QString::number(FPdf.Pictures().Count()));
}

TEST_F(PrintRouteTest, APrinterThatCannotBeOpenedRaisesAndPrintsNothing)
{
    const QString file = Out("missing/printed.pdf");
    std::unique_ptr<QPrinter> printer = PdfPrinter(file);
    EXPECT_THROW(PrintPagePictures(printer.get(), FPdf.Pictures()), Exception);
    // Destroyed before the check, so that a file written at that point would be seen too.
    printer.reset();
    EXPECT_FALSE(QFile::exists(file));
}

TEST(PrintPageOrder, TheRangeIsKeptWithinThePages)
{
    // From and to count from 1, the results are indexes from 0. Zero for both means the whole
    // document, a zero start alone means page 1, and an end past the last page is cut: 2 to 9 of 3
    // pages gives the indexes 1 and 2. A range that starts after the last page gives nothing.
    EXPECT_EQ(PrintPageOrder(3, 0, 0, 1, true), (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(PrintPageOrder(3, 2, 9, 1, true), (std::vector<int> {1, 2}));
    EXPECT_EQ(PrintPageOrder(3, 0, 2, 2, false), (std::vector<int> {0, 0, 1, 1}));
    EXPECT_TRUE(PrintPageOrder(3, 5, 6, 1, true).empty());
    EXPECT_TRUE(PrintPageOrder(0, 0, 0, 3, true).empty());
}
