/*
 * Checks the Standard design, which prints its entries, contacts and tasks as table rows.
 * TStandardRun joins a document, the design and a renderer; a test changes parts or data, calls
 * Texts() to render, and then examines the texts, the rows or the pages. The first test reads the
 * part template without a run, and the last asks IsEmpty without rendering. Parts have to be
 * changed before Texts(), since a run prints them as they stand at that moment.
 */
#include "DesignFixtures.h"

#include "KV.Viduzav.Renderer.Design.Standard.h"
#include "rtl/RecordingCanvas.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The last row with a cell of the text (entry rows come after the contents).
TRenderRow *RowWithCell(const TRenderer &r, const QString &text)
{
    // Walks from the end so that an entry row wins over a row of the contents with the same text.
    // The comparison is exact, so part of a cell's text is not found. The row returned still
    // belongs to the renderer.
    for (int i = r.ItemCount() - 1; i >= 0; --i)
        if (auto *row = dynamic_cast<TRenderRow *>(r.Items(i)))
            for (int c = 0; c < row->CellCount(); ++c)
                if (row->Cells(c)->Text() == text)
                    return row;
    // Callers have to check for null before they use the row.
    return nullptr;
}

} // namespace

TEST_F(DesignTest, StandardDefinesItsPartsInOrder)
{
    TMinutesDataRenderDesignStandard design;
    // The template gets its parts here; no run does it for this test.
    design.InitDesign();
    const TGenericDesignTemplate *t = design.Design();
    QStringList names;
    for (int i = 0; i < t->Count(); ++i)
        names << t->Items(i)->Name();
    // A name that is missing gives -1. That is not greater than any earlier index, so the loop
    // below reports it.
    auto at = [&](const char *name) { return names.indexOf(QString::fromLatin1(name)); };

    // The page frame first, then the style parts and the sections.
    EXPECT_EQ(names.first(), QStringLiteral("Page"));
    EXPECT_EQ(at("Page.Footer.Right") + 1, at("DefaultHeadline"));
    // A selection and not the full list: of the ten columns mostly the first and the last are
    // named, and other parts may lie between two neighbours. Only the sequence counts.
    const char *const order[] = {"DefaultHeadline",
                                 "DefaultFont",
                                 "DefaultTableHeader",
                                 "Title",
                                 "Title.Type",
                                 "Title.Name",
                                 "Appointment",
                                 "Appointment.Title",
                                 "Appointment.Content",
                                 "Contacts",
                                 "Contacts.Title",
                                 "Contacts.List",
                                 "Contacts.List.Initials",
                                 "Contacts.List.Name",
                                 "Contacts.List.Company",
                                 "Contacts.List.EMail",
                                 "Contacts.List.Extras",
                                 "ContactsAsList",
                                 "ContactsAsList.Header",
                                 "ContactsAsList.Header.0",
                                 "ContactsAsList.Header.9",
                                 "ContactsAsList.Contact",
                                 "ContactsAsList.Contact.0",
                                 "ContactsAsList.Contact.9",
                                 "Description",
                                 "Description.Title",
                                 "Description.Text",
                                 "Summary",
                                 "Summary.Title",
                                 "Summary.Text",
                                 "TableOfContent",
                                 "TableOfContent.Title",
                                 "TableOfContent.Text",
                                 "Protocol",
                                 "Protocol.Header",
                                 "Protocol.Header.0",
                                 "Protocol.Header.9",
                                 "Protocol.Items",
                                 "Protocol.Items.1",
                                 "Protocol.Items.1.0",
                                 "Protocol.Items.1.9",
                                 "Protocol.Items.2",
                                 "Protocol.Items.A",
                                 "Protocol.Items.B",
                                 "Protocol.Items.F",
                                 "Protocol.Items.I",
                                 "Protocol.Items.?",
                                 "Protocol.Items.?.9",
                                 "Protocol.Legend",
                                 "Protocol.Legend.Item",
                                 "Protocol.Legend.Caption",
                                 "Tasklist",
                                 "Tasklist.Header",
                                 "Tasklist.Header.9",
                                 "Tasklist.Bezug",
                                 "Tasklist.Task",
                                 "Tasklist.Task.0",
                                 "Tasklist.Task.9",
                                 "IdeaRepository",
                                 "IdeaRepository.Title",
                                 "IdeaRepository.Text"};
    // Starting at -1 lets index 0 pass while a missing first name still fails.
    int previous = -1;
    for (const char *name : order) {
        const int index = at(name);
        EXPECT_GT(index, previous) << name;
        previous = index;
    }
    // The last name in the selection is also the last part of all, so nothing may be defined after
    // the idea section.
    EXPECT_EQ(previous, t->Count() - 1);
    // Ten columns for each of the seven kinds, no more.
    EXPECT_EQ(names.filter(QStringLiteral("Protocol.Items.")).size(), 7 * 11);

    // Defaults a reader notices at once.
    const TGenericDesignPart *h1 = t->GetAspects(QStringLiteral("Protocol.Items.1"));
    EXPECT_EQ(h1->Font().Size, 12);
    EXPECT_EQ(h1->Font().Style, fsBold);
    EXPECT_EQ(t->GetAspects(QStringLiteral("Protocol.Items.1.2"))->Font().Size, 12); // from its kind
    // Column 1 shows the kind as a character of the symbol font, so its font does not come from
    // the kind as it does in column 2.
    EXPECT_EQ(t->GetAspects(QStringLiteral("Protocol.Items.F.1"))->Font().Name, QStringLiteral("Kestrane Symbols"));
    EXPECT_EQ(t->GetAspects(QStringLiteral("Protocol.Items.F.4"))->ListID(), 6);
    // The text is an open square, printed as a box to tick in the status column of a task.
    EXPECT_EQ(t->GetAspects(QStringLiteral("Tasklist.Task.5"))->Text(), QStringLiteral("\u25A1"));
    EXPECT_TRUE(t->GetAspects(QStringLiteral("DefaultFont"))->Hidden());
    // The task list is off at first; tests that want it have to switch it on.
    EXPECT_FALSE(t->GetAspects(QStringLiteral("Tasklist"))->Visible());
    EXPECT_EQ(t->GetAspects(QStringLiteral("Title.Type"))->Text(), QStringLiteral("Besprechungsprotokoll"));
    EXPECT_EQ(t->GetAspects(QStringLiteral("Contacts.Title"))->Font().Color,
              RGB(79, 129, 189)); // from the headline style
}

TEST_F(DesignTest, StandardPrintsTheSectionsInOrder)
{
    TMinutesData doc;
    FillSampleDocument(doc);
    // The sample document is given a summary and ideas so that these two sections have something
    // to print.
    doc.SetSummary(QStringLiteral("Alles gut"));
    doc.SetIdeenspeicher(QStringLiteral("Neue Messe"));
    TStandardRun run(doc);
    const QStringList texts = run.Texts();
    // Finds the first occurrence. For "Ziele" that is the line in the contents, which is why it
    // stands before the column header "#/!" in the list below.
    auto at = [&](const QString &s) { return int(texts.indexOf(s)); };

    const QStringList order = {QStringLiteral("Besprechungsprotokoll"),
                               QStringLiteral("Jahresplanung"),
                               QStringLiteral("Besprechung"),
                               QStringLiteral("Raum 3"),
                               QStringLiteral("Teilnehmer"),
                               QStringLiteral("AB"),
                               QStringLiteral("Beschreibung"),
                               QStringLiteral("Planung des kommenden Jahres"),
                               QStringLiteral("Zusammenfassung"),
                               QStringLiteral("Alles gut"),
                               QStringLiteral("Inhaltsverzeichnis"),
                               QStringLiteral("Ziele"),
                               QStringLiteral("#/!"),
                               QStringLiteral("Umsatz gestiegen"),
                               QStringLiteral("Angebot einholen"),
                               QStringLiteral("Messe findet statt"),
                               KindToText(QStringLiteral("1")),
                               QStringLiteral("Ideenspeicher"),
                               QStringLiteral("Neue Messe")};
    int previous = -1;
    for (const QString &s : order) {
        EXPECT_GT(at(s), previous) << s.toStdString() << " in " << texts.join(QLatin1Char('|')).toStdString();
        // The maximum keeps a missing text from pulling the mark back. If the mark is 4 and a text
        // gives -1, it stays at 4 and the next text is still compared with 4.
        previous = std::max(previous, at(s));
    }
    // Headlines are in the contents and again among the entries.
    EXPECT_GT(texts.lastIndexOf(QStringLiteral("Budget")), at(QStringLiteral("#/!")));
    // The participant's name and address share one cell.
    EXPECT_TRUE(texts.contains(QStringLiteral("Anna Berg\r\n")));
    // The legend shows the symbol character and the kind's name.
    EXPECT_TRUE(texts.contains(QString(KindToSymbol(QStringLiteral("A")))));
    EXPECT_TRUE(texts.contains(KindToText(QStringLiteral("A"))));
}

TEST_F(DesignTest, TitleFallsBackToTheFileName)
{
    TMinutesData doc;
    // The document has an entry but no title, so the design has to look elsewhere for one. Without
    // a file name it prints the name of a new document.
    AddEntry(doc, QStringLiteral("F"), QString(), QStringLiteral("Etwas"));
    TStandardRun run(doc);
    EXPECT_TRUE(run.Texts().contains(QStringLiteral("Neues Protokoll.mnkt")));
    run.Design.SetMinutesFilename(QStringLiteral("/home/anna/Treffen.mnkt"));
    // Texts() renders anew, so the changed name shows up. The folder is cut off and the extension
    // stays.
    EXPECT_TRUE(run.Texts().contains(QStringLiteral("Treffen.mnkt")));
}

TEST_F(DesignTest, TableOfContentsAndEntriesStartOnNewPages)
{
    TMinutesData doc;
    AddEntry(doc, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ziele"));
    AddEntry(doc, QStringLiteral("2"), QStringLiteral("1.1"), QStringLiteral("Budget"));
    TStandardRun run(doc);
    EXPECT_EQ(run.PageOf(QStringLiteral("Besprechungsprotokoll")), 0);
    // Page numbers count from 0: the title is on page 0, the contents on page 1 and the entries on
    // page 2.
    EXPECT_EQ(run.PageOf(QStringLiteral("Inhaltsverzeichnis")), 1);
    // The number 1.1 may stand in the contents too, so a row must have more than three cells to be
    // taken for an entry. The search goes through the bands because they know their page.
    const int protocolPage = [&] {
        for (int b = 0; b < run.Renderer.BandCount(); ++b)
            if (auto *row = dynamic_cast<TRenderRow *>(run.Renderer.Bands(b)->RenderItem()))
                for (int c = 0; c < row->CellCount(); ++c)
                    if (row->Cells(c)->Text() == QStringLiteral("1.1") && row->CellCount() > 3)
                        return run.Renderer.Bands(b)->PageID();
        // Not found gives -1, which the check below reports instead of a page.
        return -1;
    }();
    EXPECT_EQ(protocolPage, 2);
}

TEST_F(DesignTest, ColumnsFollowTheHeaderAndTheirChoices)
{
    TMinutesData doc;
    AddEntry(doc, QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("Angebot"), QStringLiteral("AB"))
        ->SetStatus(QStringLiteral("offen"));
    TStandardRun run(doc);
    // Hiding a header part removes the whole column: its caption and the cells of the rows, here
    // "AB", go with it.
    run.Part("Protocol.Header.3")->SetVisible(false);
    // A list number of 1 makes the cell print the part's own text, so "erledigt?" replaces the
    // status "offen" of the entry.
    run.Part("Protocol.Items.A.5")->SetListID(1);
    run.Part("Protocol.Items.A.5")->SetText(QStringLiteral("erledigt?"));
    const QStringList texts = run.Texts();
    EXPECT_FALSE(texts.contains(QStringLiteral("Wer?")));
    EXPECT_FALSE(texts.contains(QStringLiteral("AB")));
    EXPECT_FALSE(texts.contains(QStringLiteral("offen")));
    TRenderRow *row = RowWithCell(run.Renderer, QStringLiteral("Angebot"));
    ASSERT_NE(row, nullptr);
    // Six columns less the hidden one leave five, so the status of part column 5 is found in cell
    // 4. The check is fatal because that cell is read next.
    ASSERT_EQ(row->CellCount(), 5);
    EXPECT_EQ(row->Cells(4)->Text(), QStringLiteral("erledigt?"));
    // Weights are the header widths: #/!, icon, Was?, Wann?, Status?.
    EXPECT_EQ(row->Cells(2)->Width(), 300);
    // Cell 3 has moved up from column 4 and brings its own width of 70 along, not that of the
    // hidden column.
    EXPECT_EQ(row->Cells(3)->Width(), 70);
    EXPECT_EQ(row->Cells(1)->Font().Name, QStringLiteral("Kestrane Symbols"));
}

TEST_F(DesignTest, SignatureListAndTaskListShowWhatTheirPartsChoose)
{
    TMinutesData doc;
    // The contact has initials and no name, so the signature list has to print the initials in the
    // name column.
    AddContact(doc, QStringLiteral("CD"), QString());
    AddEntry(doc, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ziele"));
    AddEntry(doc, QStringLiteral("2"), QStringLiteral("1.1"), QStringLiteral("Budget"));
    // The task is assigned to initials that belong to no contact of the document, and it is
    // printed all the same.
    AddEntry(doc, QStringLiteral("A"), QString(), QStringLiteral("Angebot einholen"), QStringLiteral("XY"));
    TStandardRun run(doc);
    // The signature list replaces the usual contact table, and the task list gets its reference
    // lines. These parts are switched before Texts() renders.
    run.Part("ContactsAsList")->SetVisible(true);
    run.Part("Contacts")->SetVisible(false);
    run.Part("Tasklist")->SetVisible(true);
    run.Part("Tasklist.Bezug")->SetVisible(true);
    const QStringList texts = run.Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Unterschrift")));
    TRenderRow *signature = RowWithCell(run.Renderer, QStringLiteral("CD"));
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->CellCount(), 3); // name (the initials), company, room to sign
    // The reference names the headlines above a task from the outer to the inner one, number and
    // text, joined by a slash: "1 Ziele" and "1.1 Budget".
    const int reference = texts.indexOf(QStringLiteral("1 Ziele / 1.1 Budget"));
    ASSERT_GE(reference, 0);
    // The task stands among the entries first and in the task list later, so the last occurrence
    // is meant. It has to follow its reference line directly.
    EXPECT_EQ(texts.lastIndexOf(QStringLiteral("Angebot einholen")), reference + 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("\u25A1")));
}

TEST_F(DesignTest, AnAuditReportPrintsWithItsKindsAsLevelTwoHeadlines)
{
    TMinutesData doc;
    doc.SetProtocolKind(1);
    const char *const auditKinds[] = {"M", "N", "K", "L", "O"};
    for (const char *k : auditKinds)
        AddEntry(doc, QString::fromLatin1(k), QString(), QStringLiteral("Befund ") + QLatin1String(k));
    TStandardRun run(doc);
    QStringList texts;
    // Rendering is guarded by itself, so that a kind without a part shows up as a failure here and
    // not as an exception that ends the test.
    ASSERT_NO_THROW(texts = run.Texts());
    for (const char *k : auditKinds) {
        EXPECT_TRUE(texts.contains(QStringLiteral("Befund ") + QLatin1String(k))) << k;
        TRenderRow *row = RowWithCell(run.Renderer, QStringLiteral("Befund ") + QLatin1String(k));
        ASSERT_NE(row, nullptr);
        // Cell 2 holds the entry text, after the number and the symbol; its bold font marks the
        // entry as a headline.
        EXPECT_EQ(row->Cells(2)->Font().Style, fsBold) << k;
    }
    // The footer is compared word for word, so date, time and version have to be fixed while the
    // test runs. Any page from 0 up means that it was found.
    EXPECT_GE(run.PageOf(QStringLiteral("Gedruckt am 27.12.2026 um 00:30 Uhr mit Kestrane Viduzav (Version 6.0.0).")),
              0);
}

TEST_F(DesignTest, StandardIsEmptyWithoutVisibleContent)
{
    TMinutesData doc;
    TStandardRun run(doc);
    QString reference;
    // The title would fall back to a file name even here, but that does not count as content.
    // IsEmpty also fills in the text to show in place of the pages.
    EXPECT_TRUE(run.Design.IsEmpty(reference));
    EXPECT_EQ(reference, QStringLiteral("Es sind keine Informationen zur Anzeige vorhanden."));

    // One entry of kind A feeds two sections, the entries and the task list. Either of them, when
    // visible, is enough to make the document count as not empty.
    AddEntry(doc, QStringLiteral("A"), QString(), QStringLiteral("Tun"));
    EXPECT_FALSE(run.Design.IsEmpty(reference));
    run.Part("Protocol")->SetVisible(false);
    EXPECT_TRUE(run.Design.IsEmpty(reference)); // the task list is hidden too
    // Only the visibility changes between these calls, so IsEmpty has to look at the parts afresh
    // and may not keep an earlier answer.
    run.Part("Tasklist")->SetVisible(true);
    EXPECT_FALSE(run.Design.IsEmpty(reference));
}
