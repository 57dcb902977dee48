/*
 * Checks the simple design from its part definitions to its printed items. The first test builds
 * the design directly and reads its template; the others create design 21 through TDesignRun and a
 * document of their own. There Texts() does the rendering and returns the texts in print order,
 * after which the renderer's items can be examined. Layout is a further step, needed before bands
 * are looked up.
 */
#include "DesignFixtures.h"

#include "KV.Viduzav.Renderer.Design.Simple.h"
#include "rtl/FormatSettings.h"

TEST_F(DesignTest, ModernDefinesItsPartsInOrder)
{
    TMinutesDataRenderDesignSimple design;
    // No run is involved here, so the parts have to be set up by hand before the template is read.
    design.InitDesign();
    const QStringList names = PartNames(design.Design());
    const QStringList own = {"DefaultHeadline",
                             "DefaultFont",
                             "PrefixFont",
                             "Title",
                             "Title.Type",
                             "Title.Name",
                             "Appointment",
                             "Appointment.Title",
                             "Appointment.Text",
                             "Description",
                             "Description.Title",
                             "Description.Text",
                             "Summary",
                             "Summary.Title",
                             "Summary.Text",
                             "Contacts",
                             "Contacts.Title",
                             "Contacts.List",
                             "Contacts.List.Item",
                             "Protocol",
                             "Protocol.List",
                             "Protocol.List.Type",
                             "Protocol.List.Extra",
                             "Protocol.List.Headline1",
                             "Protocol.List.Headline2",
                             "Protocol.List.Item",
                             "Protocol.List.Separator",
                             "IdeaRepository",
                             "IdeaRepository.Title",
                             "IdeaRepository.Text"};
    // Has to hold before the index further down is used: with as many names as own or fewer it
    // would fall below 0.
    ASSERT_GT(names.size(), own.size());
    // The frame parts come first and are shared, so the comparison covers the end of the list.
    // With 30 own names the one at size - 31 is the last part of the page frame.
    EXPECT_EQ(names.mid(names.size() - own.size()), own);
    EXPECT_EQ(names.at(names.size() - own.size() - 1), QStringLiteral("Page.Footer.Right"));

    const TGenericDesignTemplate *t = design.Design();
    EXPECT_EQ(t->GetAspects(QStringLiteral("Title.Type"))->Text(), QStringLiteral("PROTOKOLL"));
    EXPECT_EQ(t->GetAspects(QStringLiteral("Title.Type"))->Font().Size, 36);
    // clNone means that no background is painted, in contrast to the section titles below with
    // their filled bar.
    EXPECT_EQ(t->GetAspects(QStringLiteral("Title.Type"))->BackgroundColor(), clNone);
    // Taken from the style parts they were defined from.
    EXPECT_EQ(t->GetAspects(QStringLiteral("Summary.Title"))->BackgroundColor(), RGB(147, 192, 31));
    EXPECT_EQ(t->GetAspects(QStringLiteral("Summary.Title"))->Font().Color, clWhite);
    EXPECT_EQ(t->GetAspects(QStringLiteral("Contacts.List.Item"))->Padding(), TMarginsEx(20, 14, 20, 14));
    EXPECT_EQ(t->GetAspects(QStringLiteral("Protocol.List.Headline2"))->Color(), RGB(174, 222, 50));
    EXPECT_EQ(t->GetAspects(QStringLiteral("Protocol.List.Item"))->Color(), clNone);
    // The entries start on a new page because their section part carries this flag.
    EXPECT_TRUE(t->GetAspects(QStringLiteral("Protocol"))->PageBreakBefore());
    // A style part serves as a source of fonts for others and is hidden, as it has nothing to
    // print itself.
    EXPECT_TRUE(t->GetAspects(QStringLiteral("PrefixFont"))->Hidden());
}

TEST_F(DesignTest, ModernPrintsTheSectionsAndEntriesInOrder)
{
    TMinutesData doc;
    FillSampleDocument(doc);
    // Company and extra text are added to the sample contact to show the full form of a line,
    // "Anna Berg [AB], Berg AG", with the extra text printed as an item before it. The second
    // contact has initials only and shrinks to "CD".
    doc.Contacts()->Items(0)->SetCompanyName(QStringLiteral("Berg AG"));
    doc.Contacts()->Items(0)->SetExtraText(QStringLiteral("Protokoll"));
    AddContact(doc, QStringLiteral("CD"), QString());
    doc.SetSummary(QStringLiteral("Alles gut"));
    doc.SetIdeenspeicher(QStringLiteral("Neue Messe"));
    TDesignRun run(21, doc);
    const QStringList texts = run.Texts();
    // The expected date is formatted with the same "ddddd" pattern from the day number 46382, so
    // the check follows the format settings in force instead of a fixed spelling. The list names a
    // kind before its text, such as THEMA before Budget.
    EXPECT_TRUE(InOrder(texts,
                        {QStringLiteral("PROTOKOLL"),
                         QStringLiteral("Jahresplanung"),
                         QStringLiteral("Termin"),
                         QStringLiteral("Datum: ") + FormatDateTime(QStringLiteral("ddddd"), 46382),
                         QStringLiteral("Ort: Raum 3"),
                         QStringLiteral("Teilnehmer"),
                         QStringLiteral("Protokoll"),
                         QStringLiteral("Anna Berg [AB], Berg AG"),
                         QStringLiteral("CD"),
                         QStringLiteral("Beschreibung"),
                         QStringLiteral("Planung des kommenden Jahres"),
                         QStringLiteral("Zusammenfassung"),
                         QStringLiteral("Alles gut"),
                         QStringLiteral("BEREICH"),
                         QStringLiteral("Ziele"),
                         QStringLiteral("THEMA"),
                         QStringLiteral("Budget"),
                         QStringLiteral("Umsatz gestiegen"),
                         QStringLiteral("AUFGABE"),
                         QStringLiteral("Angebot einholen"),
                         QStringLiteral("WER: AB"),
                         QStringLiteral("Messe findet statt"),
                         QStringLiteral("Ideenspeicher"),
                         QStringLiteral("Neue Messe")}));
}

TEST_F(DesignTest, ModernRulesOffEntriesAndColoursHeadlines)
{
    TMinutesData doc;
    AddEntry(doc, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ziele"));
    AddEntry(doc, QStringLiteral("F"), QString(), QStringLiteral("Erstens"));
    // Only the second finding gets a status. Its extra text then has both lines, with nothing
    // after WER, while the first finding has no extra text.
    AddEntry(doc, QStringLiteral("F"), QString(), QStringLiteral("Zweitens"))->SetStatus(QStringLiteral("offen"));
    TDesignRun run(21, doc);
    // Called for its effect: it renders the document, and without it the loop below would have no
    // items to walk.
    run.Texts();
    // The items between the page skip and the section's separator.
    QStringList kinds;
    for (int i = 0; i < run.Renderer.ItemCount(); ++i) {
        auto *t = dynamic_cast<TRenderText *>(run.Renderer.Items(i));
        // Separators are asked for first, and a height of 1 tells a rule from the taller gaps,
        // which have no text and fall through both branches. Items that are no TRenderText give a
        // null t, and both tests let that pass.
        if (auto *s = dynamic_cast<TRenderSeparator *>(t); s && s->Height() == 1) {
            kinds << QStringLiteral("rule");
            EXPECT_EQ(s->Brush().Color, clBlack);
        } else if (t && !t->Text().isEmpty()) {
            kinds << t->Text();
        }
    }
    EXPECT_TRUE(InOrder(kinds,
                        {QStringLiteral("BEREICH"), QStringLiteral("Ziele"), QStringLiteral("FESTSTELLUNG"),
                         QStringLiteral("Erstens"), QStringLiteral("rule"), QStringLiteral("FESTSTELLUNG"),
                         QStringLiteral("Zweitens"), QStringLiteral("WER: \r\nSTATUS: offen"), QStringLiteral("rule")}))
        << kinds.join(QLatin1Char('|')).toStdString();
    // Two findings make two rules, so the headline above them is not followed by one.
    EXPECT_EQ(kinds.count(QStringLiteral("rule")), 2);
    const TRenderBand *headline = nullptr;
    // Bands come from the layout, so this has to run before BandOf can find the headline.
    LayOut(run.Renderer);
    headline = BandOf(run.Renderer, QStringLiteral("Ziele"));
    ASSERT_NE(headline, nullptr);
    auto *h = static_cast<TRenderText *>(headline->RenderItem());
    EXPECT_EQ(h->Brush().Color, RGB(147, 192, 31));
    EXPECT_EQ(h->Font().Color, clWhite);
    // No page break may fall before the headline, which keeps it on the page of the BEREICH line
    // above it.
    EXPECT_FALSE(h->BreakBeforeAllowed());
}

TEST_F(DesignTest, ModernAppointmentWithOnlyTimesPrintsTheTitleAlone)
{
    TMinutesData doc;
    // Times are fractions of a day: 9.0 / 24 is 0.375. With no whole days in the value there is no
    // date to print.
    doc.SetAppointmentStartTime(9.0 / 24);
    doc.SetAppointmentEndTime(10.0 / 24);
    TDesignRun run(21, doc);
    const QStringList texts = run.Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Termin")));
    for (const QString &t : texts)
        EXPECT_FALSE(t.startsWith(QStringLiteral("Beginn")) || t.startsWith(QStringLiteral("Ort:"))) << t.toStdString();
    QString reference;
    // The title alone counts as content. Hiding the section takes it away, and the same document
    // becomes empty.
    EXPECT_FALSE(run.Design->IsEmpty(reference));
    run.Part("Appointment")->SetVisible(false);
    EXPECT_TRUE(run.Design->IsEmpty(reference));
}
