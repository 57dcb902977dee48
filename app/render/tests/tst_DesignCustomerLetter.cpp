/*
 * Checks the letter design with ID 80 from its wording down to the drawn page. The early tests
 * render small documents and compare the texts, their order and the gaps between them; the later
 * ones check the indent of the information column and what each page of a long letter carries. The
 * design takes its wording from stored settings or from company data handed to it, and either has
 * to be in place before the letter is rendered. TDesignRun holds the design by its base type, so
 * tests that need the letter's own methods cast it, which relies on ID 80 creating that class.
 */
#include "DesignFixtures.h"

#include "FixedTextMetrics.h"
#include "KV.Viduzav.Renderer.Design.CustomerLetter.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "rtl/RecordingCanvas.h"
#include "testing/SettingsSandbox.h"

TEST_F(DesignTest, CompanyLetterCountsParticipantsAndEntriesInTheirForms)
{
    // "Teilnehmer" is the same in singular and plural, so only the entries change their form: 1
    // gives "Eintrag", while 0 and 3 give "Einträge".
    const struct
    {
        int Contacts;
        int Entries;
        const char *Expected;
    } cases[] = {
        {1, 3, "in diesem Protokoll 1 Teilnehmer und insgesamt 3 Einträge enthalten."},
        {2, 1, "in diesem Protokoll 2 Teilnehmer und insgesamt 1 Eintrag enthalten."},
        {0, 0, "in diesem Protokoll 0 Teilnehmer und insgesamt 0 Einträge enthalten."},
    };
    for (const auto &c : cases) {
        TMinutesData doc;
        for (int i = 0; i < c.Contacts; ++i)
            AddContact(doc, QStringLiteral("P%1").arg(i), QString());
        for (int i = 0; i < c.Entries; ++i)
            AddEntry(doc, QStringLiteral("F"), QString(), QStringLiteral("E"));
        TDesignRun run(80, doc);
        const QString paragraph =
            static_cast<TMinutesDataRenderDesignCustomProtocol *>(run.Design.get())->CountParagraph();
        // Only the end is compared, because the counts stand there; the wording before it is left
        // open. The next check makes sure that this same paragraph reaches the output.
        EXPECT_TRUE(paragraph.endsWith(QString::fromUtf8(c.Expected))) << paragraph.toStdString();
        EXPECT_TRUE(run.Texts().contains(paragraph));
    }
}

TEST_F(DesignTest, CompanyLetterWritesToTheUserFromTheCompanysData)
{
    TSettingsSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    SettingsStore()->WriteString(Options::Section, QStringLiteral("Print.CompanyLetter.CompanyName"),
                                 QStringLiteral("Beispiel AG"));
    // The bar separates the parts, so this one value becomes four paragraphs and the next setting
    // two list lines. All are stored before the design is created.
    SettingsStore()->WriteString(Options::Section, QStringLiteral("Print.CompanyLetter.Paragraphs"),
                                 QStringLiteral("Eins|Zwei|Drei|Vier"));
    SettingsStore()->WriteString(Options::Section, QStringLiteral("Print.CompanyLetter.ListLines"),
                                 QStringLiteral("- a|- b"));
    TKestraneMinutesDataModule module;
    module.ActiveUser()->SetFullName(QStringLiteral("Anna Berg"));
    TMinutesData doc;
    TDesignRun run(80, doc);
    const QStringList texts = run.Texts();
    // The company's name is expected twice, at the top and again below the closing words. The list
    // lines come between the third and the fourth paragraph.
    EXPECT_TRUE(InOrder(texts,
                        {QStringLiteral("Beispiel AG"), QStringLiteral("Info-Hotline:"), QStringLiteral("Datum"),
                         QStringLiteral("Sehr geehrte(r) Anna Berg,"), QStringLiteral("Eins"), QStringLiteral("Zwei"),
                         QStringLiteral("Drei"), QStringLiteral("- a"), QStringLiteral("- b"), QStringLiteral("Vier"),
                         QStringLiteral("Mit freundlichen Grüßen"), QStringLiteral("Beispiel AG")}));
    // The list lines follow the third paragraph closely; each paragraph
    // otherwise has its gap after it.
    auto next = [&](const QString &text) {
        for (int i = 0; i + 1 < run.Renderer.ItemCount(); ++i)
            if (auto *t = dynamic_cast<TRenderText *>(run.Renderer.Items(i)); t && t->Text() == text)
                return run.Renderer.Items(i + 1);
        // The cast gives both returns the same type, which a lambda without a declared return type
        // needs.
        return static_cast<TRenderItem *>(nullptr);
    };
    EXPECT_EQ(dynamic_cast<TRenderSeparator *>(next(QStringLiteral("Drei"))), nullptr);
    EXPECT_EQ(dynamic_cast<TRenderSeparator *>(next(QStringLiteral("- a"))), nullptr);
    // This has to hold before the height is read, since the static_cast that follows checks
    // nothing.
    ASSERT_NE(dynamic_cast<TRenderSeparator *>(next(QStringLiteral("- b"))), nullptr);
    EXPECT_EQ(static_cast<TRenderSeparator *>(next(QStringLiteral("- b")))->Height(), 60);

    // Starts filled so that the call can be seen to clear it. Even for a document without content
    // the letter does not count as empty.
    QString reference = QStringLiteral("x");
    EXPECT_FALSE(run.Design->IsEmpty(reference));
    EXPECT_TRUE(reference.isEmpty());
    EXPECT_FALSE(run.Design->IsLocalized());
}

// The column starts where the formula puts it: the page width less the
// right margin and 875, counted from the content's left edge.
TEST_F(DesignTest, CompanyLetterIndentsItsInformationColumnByTheFormula)
{
    TMinutesData doc;
    TDesignRun run(80, doc);
    run.Texts();
    auto *letter = static_cast<TMinutesDataRenderDesignCustomProtocol *>(run.Design.get());
    // 2100 - 80 - 875 = 1145, with 80 being the right margin, the third value in the margins
    // checked below.
    EXPECT_EQ(letter->InformationIndent(), 1145);
    TRenderRow *row = RowOf(run.Renderer, letter->Company().CompanyName);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Padding().Left(), 1145);
    EXPECT_EQ(row->Cells(0)->Font().Style, fsBold);
    EXPECT_EQ(row->Cells(0)->Font().Name, QStringLiteral("Arial"));
    EXPECT_EQ(run.Renderer.Margins(), TMarginsEx(270, 575, 80, 60));
}

TEST_F(DesignTest, EveryPageOfALongLetterCarriesLogoBoxAndLetterheadBelowTheContent)
{
    TMinutesData doc;
    TDesignRun run(80, doc);
    auto *letter = static_cast<TMinutesDataRenderDesignCustomProtocol *>(run.Design.get());
    // The company data is changed in a copy and takes effect when it is handed back through
    // SetCompany(), ahead of the layout.
    TCompanyLetterData company = letter->Company();
    for (int i = 0; i < 60; ++i)
        company.Paragraphs << QStringLiteral("Absatz %1 mit etwas mehr Text, damit der Brief lang wird.").arg(i);
    letter->SetCompany(company);
    run.Renderer.SetTextMeasurer(std::make_unique<TFixedTextMetrics>());
    run.Laid();
    // With a single page the loop below would say nothing about the pages that follow the first.
    ASSERT_GT(run.Renderer.PageCount(), 1);
    const int footer = letter->CalcFooter(0, 0, 2100 - 270 - 80, nullptr, nullptr);
    EXPECT_EQ(footer, 3 * 5 * 6); // three lines of the 6-point font
    // The footer's 90 and the bottom margin of 60 are kept free, so no band may reach below 2970 -
    // 60 - 90 = 2820.
    for (int b = 0; b < run.Renderer.BandCount(); ++b)
        EXPECT_LE(run.Renderer.Bands(b)->Rect().Bottom, 2970 - 60 - footer) << b;

    for (int page = 1; page <= run.Renderer.PageCount(); ++page) {
        TRecordingCanvas canvas;
        // The loop counts pages from 1 for its messages, while DrawReport takes an index from 0.
        run.Renderer.DrawReport(&canvas, page - 1);
        bool box = false;
        // Other rectangles may be drawn too; one that matches in place, pen width and colour is
        // enough.
        for (const TCanvasCall &c : canvas.CallsOf(TCanvasOp::Rectangle))
            box |= c.Rect == TMinutesDataRenderDesignCustomProtocol::LogoBox(TRect(0, 0, 2100, 2970)) &&
                c.Pen.Width == 5 && c.Pen.Color == clWhite;
        EXPECT_TRUE(box) << page;
        EXPECT_TRUE(canvas.TextLines().contains(company.Letterhead.last())) << page;
    }
}
