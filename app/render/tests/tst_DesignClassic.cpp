// The Classic family: Classic, Times and the school notebook.
#include "DesignFixtures.h"

#include "KV.Viduzav.Renderer.Design.School.h"
#include "Kestrane.Tools.Viduzav.Renderer.Design.Classic.h"
#include "rtl/RecordingCanvas.h"

namespace {

// Counts the items that begin a page in whatever the renderer holds at the moment of the call, so
// it has to follow run.Texts(). An empty renderer gives 0.
int PageSkips(const TRenderer &r)
{
    int skips = 0;
    for (int i = 0; i < r.ItemCount(); ++i)
        skips += r.Items(i)->PageBegin() ? 1 : 0;
    return skips;
}

} // namespace

TEST(FormCell, ShowsThePlaceholdersWordWithoutItsBrackets)
{
    const struct
    {
        // The cases go from a plain pair of brackets to line breaks on either side of them. An
        // empty pair and a lone opening bracket both have to give an empty word, so stripping must
        // not assume that a closing bracket exists.
        const char *Text;
        const char *Field;
    } cases[] = {
        {"[Budget]", "Budget"}, {"<Name>\r\n\r\n", "Name"}, {"\r\n[x]\n", "x"}, {"[]", ""}, {"[", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TRenderRowFormCell::FieldText(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Field)) << c.Text;
}

TEST_F(DesignTest, ClassicDrawsAFormFieldAsAGreyBoxTwoLinesTaller)
{
    TMinutesData doc;
    AddEntry(doc, QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("[Budget]"));
    AddEntry(doc, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("Angebot"), QStringLiteral("<Wer>"));
    TDesignRun run(40, doc);
    // Bands and their rectangles are read below, which is why this test uses Laid(); tests that
    // look at items alone make do with Texts().
    run.Laid();
    TRenderRow *row = RowOf(run.Renderer, QStringLiteral("1"));
    ASSERT_NE(row, nullptr);
    auto *field = dynamic_cast<TRenderRowFormCell *>(row->Cells(1));
    ASSERT_NE(field, nullptr);
    // The cell keeps the brackets and gains two line breaks, which account for the two extra lines
    // of height. The word that is drawn has neither.
    EXPECT_EQ(field->Text(), QStringLiteral("[Budget]\r\n\r\n"));
    // The owner's value is a form field too.
    EXPECT_NE(dynamic_cast<TRenderRowFormCell *>(RowOf(run.Renderer, QStringLiteral("<Wer>"))->Cells(1)), nullptr);
    EXPECT_EQ(dynamic_cast<TRenderRowFormCell *>(RowOf(run.Renderer, QStringLiteral("Angebot"))->Cells(1)), nullptr);

    const TRenderBand *band = BandOf(run.Renderer, QStringLiteral("1"));
    ASSERT_NE(band, nullptr);
    TRecordingCanvas canvas;
    // The row is drawn by itself at its band's rectangle, so the recording holds this row's calls
    // and the single Rectangle has to be the field's box.
    row->DoDraw(0, 0, band->Rect(), nullptr, &canvas);
    const QVector<TCanvasCall> boxes = canvas.CallsOf(TCanvasOp::Rectangle);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Pen.Color, TColor(0x808080));
    EXPECT_EQ(boxes[0].Brush.Color, RGB(240, 240, 240));
    EXPECT_TRUE(canvas.TextLines().contains(QStringLiteral("Budget")));
    // Calls with other text may have any style. The mask tests the italic bit alone, so further
    // style bits on the word do no harm.
    for (const TCanvasCall &c : canvas.CallsOf(TCanvasOp::TextOut))
        if (c.Text == QStringLiteral("Budget"))
            EXPECT_TRUE(c.Font.Style & fsItalic);
}

TEST_F(DesignTest, ClassicSeparatesItsColumnsAndEndsTheLastEntryWithRoom)
{
    // A heading, an entry in the middle and a last entry: the heading gets 48 of room above and
    // the entry below it 12, while the 120 below belongs to the last one alone.
    TMinutesData doc;
    AddEntry(doc, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ziele"));
    AddEntry(doc, QStringLiteral("F"), QStringLiteral("2"), QStringLiteral("Erstens"));
    AddEntry(doc, QStringLiteral("F"), QStringLiteral("3"), QStringLiteral("Zuletzt"));
    TDesignRun run(40, doc);
    run.Texts();
    for (const char *number : {"1", "2", "3"}) {
        TRenderRow *row = RowOf(run.Renderer, QString::fromLatin1(number));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->BorderEdges(), TBorderEdges {ribVertical});
        EXPECT_EQ(row->Border().Width, 1);
        EXPECT_EQ(row->Cells(0)->Alignment(), riaRight);
        // QByteArray makes this a comparison of characters; comparing the bare pointers would
        // compare addresses. "1" and "2" expect 0, "3" expects 120.
        EXPECT_EQ(row->Margins().Bottom(), QByteArray(number) == "3" ? 120 : 0) << number;
    }
    EXPECT_EQ(RowOf(run.Renderer, QStringLiteral("1"))->Padding().Top(), 48);
    EXPECT_EQ(RowOf(run.Renderer, QStringLiteral("2"))->Padding().Top(), 12);
}

TEST_F(DesignTest, ClassicTitlesAnUntitledDocumentWithItsPathAsItStands)
{
    TMinutesData doc;
    AddEntry(doc, QStringLiteral("F"), QString(), QStringLiteral("Etwas"));
    TDesignRun run(40, doc);
    // The path contains an ampersand and angle brackets so that escaping it as markup, or treating
    // "<alt>" as a form field, would show up in the first text. It is set before Texts() builds
    // the output.
    run.Design->SetMinutesFilename(QStringLiteral("/home/anna/R&D <alt>/Treffen.mnkt"));
    const QStringList texts = run.Texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), QStringLiteral("/home/anna/R&D <alt>/Treffen.mnkt"));
    EXPECT_EQ(texts.at(1), QStringLiteral("Protokoll"));
}

TEST_F(DesignTest, TheFamilyDiffersInMarginsTitleRoomAndRules)
{
    // The three designs share their structure, so the table holds just the values that tell them
    // apart. Lengths are in tenths of a millimetre: a margin of 150 is 15 mm.
    const struct
    {
        int ID;
        int Margin;
        int TitleSeparator;
        int H2;
        bool Rules;
    } cases[] = {{40, 150, 480, 11, true}, {41, 200, 360, 12, false}, {70, 150, 500, 13, true}};
    for (const auto &c : cases) {
        TMinutesData doc;
        FillSampleDocument(doc);
        TDesignRun run(c.ID, doc);
        run.Texts();
        EXPECT_EQ(run.Renderer.Margins(), TMarginsEx(c.Margin, c.Margin, c.Margin, c.Margin)) << c.ID;
        EXPECT_EQ(run.Renderer.DefaultFontH2().Size, c.H2) << c.ID;
        // Both flags gather over all separators. One match is enough to make them true, but for
        // design 41 not a single separator may have a brush colour other than clNone.
        bool titleRoom = false, rule = false;
        for (int i = 0; i < run.Renderer.ItemCount(); ++i)
            if (auto *s = dynamic_cast<TRenderSeparator *>(run.Renderer.Items(i))) {
                titleRoom |= s->Height() == c.TitleSeparator;
                rule |= s->Brush().Color != clNone;
            }
        EXPECT_TRUE(titleRoom) << c.ID;
        EXPECT_EQ(rule, c.Rules) << c.ID;
    }
}

TEST_F(DesignTest, TimesSkipsToTheEntriesOnlyAfterSomethingPrinted)
{
    TMinutesData doc;
    AddEntry(doc, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ziele"));
    AddEntry(doc, QStringLiteral("A"), QStringLiteral("1.1"), QStringLiteral("Angebot"), QStringLiteral("AB"))
        ->SetStatus(QStringLiteral("offen"));
    TDesignRun run(41, doc);
    QStringList texts = run.Texts();
    // Without a description nothing is printed ahead of the entries, so a skip here would leave an
    // empty first page.
    EXPECT_EQ(PageSkips(run.Renderer), 0);
    EXPECT_TRUE(InOrder(texts,
                        {QStringLiteral("1  Ziele"), QStringLiteral("Bereich"), QStringLiteral("1.1  Angebot"),
                         QStringLiteral("Aufgabe /  Wer: AB /  Status: offen")}));
    doc.SetDescription(QStringLiteral("Worum es geht"));
    // The run works on the same document, so rendering again picks up the description. It now
    // stands before the entries and brings exactly one skip.
    texts = run.Texts();
    EXPECT_EQ(PageSkips(run.Renderer), 1);
}

TEST_F(DesignTest, SchoolNotebookRulesEveryPageButTheTitlePage)
{
    TMinutesData doc;
    TDesignRun run(70, doc);
    run.Texts();
    const struct
    {
        int Paper;
        int Horizontal;
        int Vertical;
    } cases[] = {{0, 2970 / 90, 0}, {1, 2970 / 60, 2100 / 60}};
    for (const auto &c : cases) {
        // The paper is changed without rendering again, so DrawHeader has to read the choice each
        // time it draws.
        run.Part("Paper")->SetListID(c.Paper);
        TRecordingCanvas page2;
        // The second argument is the page number and the one thing that differs from the title
        // page's call below.
        run.Design->DrawHeader(2, 2, TRect(), nullptr, &page2);
        int horizontal = 0, vertical = 0;
        for (const TCanvasCall &line : page2.CallsOf(TCanvasOp::Line)) {
            if (line.Pen.Color != TColor(0xC0C0C0))
                continue;
            // A line is horizontal when both ends share Y and vertical when they share X. Lines in
            // another colour were skipped above and do not disturb the counts.
            horizontal += line.Points[0].Y == line.Points[1].Y ? 1 : 0;
            vertical += line.Points[0].X == line.Points[1].X ? 1 : 0;
        }
        EXPECT_EQ(horizontal, c.Horizontal) << c.Paper;
        EXPECT_EQ(vertical, c.Vertical) << c.Paper;

        TRecordingCanvas page1;
        run.Design->DrawHeader(2, 1, TRect(), nullptr, &page1);
        // The title page may have no line in any colour, just one filled area.
        EXPECT_TRUE(page1.CallsOf(TCanvasOp::Line).isEmpty());
        ASSERT_EQ(page1.CallsOf(TCanvasOp::FillRect).size(), 1);
        EXPECT_EQ(page1.CallsOf(TCanvasOp::FillRect)[0].Brush.Color, RGB(230, 230, 250));
    }
}

TEST_F(DesignTest, SchoolNotebookLeavesOutHiddenSectionsAndStartsWithItsTitlePage)
{
    TMinutesData doc;
    FillSampleDocument(doc);
    TDesignRun run(70, doc);
    run.Part("Contacts")->SetVisible(false);
    const QStringList texts = run.Laid();
    EXPECT_FALSE(texts.contains(QStringLiteral("Anna Berg")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Besprechung")));
    // The title's text carries a line break and a space at its end, and the lookup needs them too.
    const TRenderBand *title = BandOf(run.Renderer, QStringLiteral("Jahresplanung\r\n "));
    ASSERT_NE(title, nullptr);
    // PageID counts from 0, so title, meeting and entries each stand on a page of their own.
    EXPECT_EQ(title->PageID(), 0);
    EXPECT_EQ(BandOf(run.Renderer, QStringLiteral("Besprechung"))->PageID(), 1);
    EXPECT_EQ(BandOf(run.Renderer, QStringLiteral("Ziele"))->PageID(), 2);
    // The title box sits 3 cm in from both sides.
    EXPECT_EQ(title->Rect().Left, 150 + 300);
    EXPECT_EQ(title->Rect().Right, 2100 - 150 - 300);
}
