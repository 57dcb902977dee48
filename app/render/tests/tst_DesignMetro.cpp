/*
 * Lays out minutes with the Metro design and checks the tiles it forms: how many fit in a row, how
 * wide they are, which rows stay together and which texts and colours they carry. The tests fill a
 * document, start a TDesignRun with design ID 20 and call Laid() or Texts(), and only then look up
 * rows in the renderer. A row is found by the text of one of its cells. Two tests work without a
 * layout, on the column rule and on the list of design parts.
 */
#include "DesignFixtures.h"

#include "Kestrane.Tools.Viduzav.Renderer.Design.Metro.h"

namespace {

// The rows of the tables in item order.
QList<TRenderRow *> Rows(const TRenderer &r)
{
    QList<TRenderRow *> rows;
    for (int i = 0; i < r.ItemCount(); ++i)
        if (auto *row = dynamic_cast<TRenderRow *>(r.Items(i)))
            rows << row;
    return rows;
}

} // namespace

// The counts match the width divided by 600, with halves rounded to the even number and at least 1
// as the result: 900 gives 1.5 and so 2, 1500 gives 2.5 and also 2, 2700 gives 4.5 and so 4. A
// width of 300 gives 0.5, which rounds to 0 and is raised to 1, as are zero and negative widths.
TEST(MetroTiles, ColumnsFollowTheWidthAndNeverDropToNone)
{
    const struct
    {
        int Width;
        int Columns;
    } cases[] = {
        {1800, 3}, {2700, 4}, {900, 2}, {1500, 2}, {300, 1}, {299, 1}, {0, 1}, {-50, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TMinutesDataRenderDesignMetroBase::TileColumns(c.Width), c.Columns) << c.Width;
}

TEST_F(DesignTest, MetroDefinesItsColourSchemeAfterThePageFrame)
{
    TMinutesDataRenderDesignMetroProtocol design;
    design.InitDesign();
    const QStringList names = PartNames(design.Design());
    // With fewer than three names the start index for mid below would be negative.
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.mid(names.size() - 3),
              (QStringList {QStringLiteral("Colorscheme"), QStringLiteral("Colorscheme.Title"),
                            QStringLiteral("Colorscheme.Headlines")}));
    // The colour scheme follows the last footer slot directly, so nothing may be inserted between
    // the page frame and it.
    EXPECT_EQ(names.indexOf(QStringLiteral("Page.Footer.Right")) + 1, names.indexOf(QStringLiteral("Colorscheme")));
    EXPECT_EQ(design.Design()->GetAspects(QStringLiteral("Colorscheme"))->BackgroundColor(), RGB(180, 200, 230));
    EXPECT_EQ(design.Caption(), QStringLiteral("Metro"));
}

TEST_F(DesignTest, MetroTilesOnA4AreFiveHundredFortyWideWithSixtyGaps)
{
    TMinutesData doc;
    // Five people at three tiles a row make one row of three and one of two. The three come from
    // the page width of 2100 less 150 on each side: 1800 / 600.
    for (int i = 0; i < 5; ++i)
        AddContact(doc, QStringLiteral("P%1").arg(i), QStringLiteral("Person %1").arg(i));
    TDesignRun run(20, doc);
    run.Laid();
    TRenderRow *three = RowOf(run.Renderer, QStringLiteral("Person 0 [P0]"));
    TRenderRow *two = RowOf(run.Renderer, QStringLiteral("Person 3 [P3]"));
    ASSERT_NE(three, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(three->CellCount(), 3);
    EXPECT_EQ(two->CellCount(), 2);
    // A tile takes 600 units including its gap, and the gap after the last one is dropped: 3 * 600
    // - 60 = 1740, and 1140 for two.
    EXPECT_EQ(three->MaxWidth(), 3 * 600 - 60);
    EXPECT_EQ(two->MaxWidth(), 2 * 600 - 60);
    // The two gaps between three tiles come off first: 1740 - 120 = 1620, or 540 for each tile.
    EXPECT_EQ(three->CellWidths(three->MaxWidth() - 2 * 60), (std::vector<int> {540, 540, 540}));
    // The gaps are drawn as white borders 60 units wide, not as empty space between cells.
    EXPECT_EQ(three->Border().Width, 60);
    EXPECT_EQ(three->Border().Color, clWhite);
    EXPECT_TRUE(three->BorderEdges().Contains(ribBottom));
    // The row of two stays at the left margin.
    const TRenderBand *band = BandOf(run.Renderer, QStringLiteral("Person 3 [P3]"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->Rect().Left, 150);
    // 1140 is the width of two tiles, so a short row is not stretched to the full width.
    EXPECT_EQ(band->Rect().Width(), 1140);
}

TEST_F(DesignTest, MetroCutsEntriesIntoRunsBetweenHeadlines)
{
    TMinutesData doc;
    // The headlines before and after the five entries bound the run, so the entries between them
    // are tiled on their own.
    AddEntry(doc, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ziele"));
    for (int i = 0; i < 5; ++i)
        AddEntry(doc, QStringLiteral("F"), QString::number(i + 1), QStringLiteral("Eintrag %1").arg(i),
                 QStringLiteral("AB"));
    AddEntry(doc, QStringLiteral("2"), QString(), QStringLiteral("Danach"));
    TDesignRun run(20, doc);
    const QStringList texts = run.Laid();
    EXPECT_TRUE(InOrder(texts,
                        {QStringLiteral("Protokoll"), QStringLiteral("BEREICH"), QStringLiteral("1 Ziele"),
                         QStringLiteral("FESTSTELLUNG, 1"), QStringLiteral("Eintrag 0"), QStringLiteral("WER: AB"),
                         QStringLiteral("Eintrag 3"), QStringLiteral("THEMA"), QStringLiteral("Danach")}));

    // The five entries split into groups of three and two, and each group takes three rows:
    // labels, texts and information. That makes six rows, with the labels at index 0 and 3.
    QList<TRenderRow *> runRows;
    for (TRenderRow *row : Rows(run.Renderer))
        if (row->Cells(0)->Text().startsWith(QStringLiteral("FESTSTELLUNG")) ||
            row->Cells(0)->Text().startsWith(QStringLiteral("Eintrag")) ||
            row->Cells(0)->Text().startsWith(QStringLiteral("WER")))
            runRows << row;
    ASSERT_EQ(runRows.size(), 6);
    EXPECT_EQ(runRows[0]->CellCount(), 3);
    EXPECT_EQ(runRows[3]->CellCount(), 2);
    // The text and information rows hold on to the label row above them.
    EXPECT_TRUE(runRows[0]->BreakBeforeAllowed());
    // Without this a page break could part an entry's text from the label above it.
    EXPECT_FALSE(runRows[1]->BreakBeforeAllowed());
    EXPECT_FALSE(runRows[2]->BreakBeforeAllowed());
    EXPECT_EQ(runRows[2]->Cells(0)->Font().Style, fsItalic);
}

TEST_F(DesignTest, MetroOnANarrowPageStillLaysOut)
{
    TMinutesData doc;
    FillSampleDocument(doc);
    // 500 units less 150 on each side leave 200: one column.
    TDesignRun run(20, doc, TRect(0, 0, 500, 2970));
    run.Laid();
    EXPECT_GT(run.Renderer.PageCount(), 0);
    TRenderRow *row = RowOf(run.Renderer, QStringLiteral("Anna Berg [AB]"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->CellCount(), 1);
    // The one tile is narrowed to the space there is, 200 - 60 = 140, instead of keeping its usual
    // 540.
    EXPECT_EQ(row->MaxWidth(), 200 - 60);
}

TEST_F(DesignTest, MetroShowsTheAppointmentInTilesAndTextsOnTheTileColour)
{
    TMinutesData doc;
    FillSampleDocument(doc);
    // Times are fractions of a day: 9.0 / 24 is 9:00 and 10.5 / 24 is 10:30.
    doc.SetAppointmentStartTime(9.0 / 24);
    doc.SetAppointmentEndTime(10.5 / 24);
    doc.SetSummary(QStringLiteral("Alles gut"));
    TDesignRun run(20, doc);
    // The colour is set before Texts() lays out the document, because the rows and texts take it
    // over at that point.
    run.Part("Colorscheme")->SetBackgroundColor(RGB(1, 2, 3));
    const QStringList texts = run.Texts();
    EXPECT_TRUE(InOrder(texts,
                        {QStringLiteral("Protokoll"), QStringLiteral("Besprechung"), QStringLiteral("THEMA"),
                         QStringLiteral("ORT"), QStringLiteral("TERMIN"), QStringLiteral("Jahresplanung"),
                         QStringLiteral("Raum 3"), QStringLiteral("Beschreibung"),
                         QStringLiteral("Planung des kommenden Jahres"), QStringLiteral("Teilnehmer"),
                         QStringLiteral("Zusammenfassung"), QStringLiteral("Alles gut")}));
    // Labels and values are separate rows, so the search for the place finds the row of values;
    // its third cell holds the appointment.
    TRenderRow *values = RowOf(run.Renderer, QStringLiteral("Raum 3"));
    ASSERT_NE(values, nullptr);
    // The long date, then start and end on a line of their own.
    const QStringList when = values->Cells(2)->Text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(when.size(), 2);
    EXPECT_TRUE(when[0].contains(QStringLiteral("2026")));
    EXPECT_TRUE(when[1].contains(QStringLiteral(" bis ")));
    // The end time is 10:30, so the line closes with its minutes.
    EXPECT_TRUE(when[1].endsWith(QStringLiteral("30 Uhr"))) << when[1].toStdString();
    EXPECT_EQ(values->Brush().Color, RGB(1, 2, 3));
    for (int i = 0; i < run.Renderer.ItemCount(); ++i)
        if (auto *t = dynamic_cast<TRenderText *>(run.Renderer.Items(i)); t && t->Text() == QStringLiteral("Alles gut"))
            EXPECT_EQ(t->Brush().Color, RGB(1, 2, 3));
}

TEST_F(DesignTest, MetroLeavesOutTheDateAndTimesADocumentDoesNotHave)
{
    TMinutesData doc;
    doc.SetOrt(QStringLiteral("Raum 3"));
    TDesignRun run(20, doc);
    run.Texts();
    TRenderRow *values = RowOf(run.Renderer, QStringLiteral("Raum 3"));
    ASSERT_NE(values, nullptr);
    // The cell for the appointment is still there, just empty, so the row keeps its columns.
    EXPECT_EQ(values->Cells(2)->Text(), QString());
    // The value has a time but no date. Day 0 of this date format is 30 December 1899, which must
    // not appear as if it were the appointment's date.
    doc.SetAppointmentStartTime(9.0 / 24);
    run.Texts();
    // Texts() lays the document out again, so the row is looked up anew instead of using the
    // earlier pointer.
    values = RowOf(run.Renderer, QStringLiteral("Raum 3"));
    ASSERT_NE(values, nullptr);
    EXPECT_FALSE(values->Cells(2)->Text().contains(QStringLiteral("1899")));
    EXPECT_TRUE(values->Cells(2)->Text().endsWith(QStringLiteral(" Uhr")));
    // With no date there is no first line, and so no line break before the time.
    EXPECT_FALSE(values->Cells(2)->Text().contains(QStringLiteral("\r\n")));
}

TEST_F(DesignTest, MetroIsEmptyWithoutEntriesAndTexts)
{
    TMinutesData doc;
    // A participant and a topic alone don't count as content, while a summary does. IsEmpty is
    // asked without a layout and puts the message for the user into its argument.
    AddContact(doc, QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    doc.SetTopic(QStringLiteral("Nur Teilnehmer"));
    TDesignRun run(20, doc);
    QString reference;
    EXPECT_TRUE(run.Design->IsEmpty(reference));
    EXPECT_EQ(reference, QStringLiteral("Es sind keine Informationen zur Anzeige vorhanden."));
    doc.SetSummary(QStringLiteral("Etwas"));
    EXPECT_FALSE(run.Design->IsEmpty(reference));
}
