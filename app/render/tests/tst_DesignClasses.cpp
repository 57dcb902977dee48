/*
 * Checks design templates from definition through storage to use: parts are defined by name, saved
 * to a binary stream, read back, merged into a design and handed on to renderer items.
 * SampleDesign supplies a template rich in values that differ from the defaults, and
 * ExpectSameValues compares two parts value by value. HandMadeFile and HandMadeTemplate describe
 * one and the same template, once as written stream values and once through the setters, so a
 * change to the format has to be made in both. The damaged-file cases patch bytes of HandMadeFile
 * at computed offsets and therefore depend on its exact order of values.
 */
#include "KV.Viduzav.Design.Classes.h"

#include "SmartStreams.h"
#include "rtl/Classes.h"
#include "testing/StreamBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A template as a design defines it: a family of parts, captions, a choice list.
std::unique_ptr<TGenericDesignTemplate> SampleDesign()
{
    auto t = std::make_unique<TGenericDesignTemplate>(20);
    TGenericDesignPart *header =
        t->DefineAspect(QStringLiteral("Page.Header"), {daFont, daText, daAlignment}, QStringLiteral("Kopfzeile"));
    header->Font().Name = QStringLiteral("Calibri");
    header->Font().Size = 11;
    header->Font().Style = fsBold | fsItalic;
    header->SetText(QStringLiteral("Protokoll – Müller"));
    header->SetAlignment(riaCenter);
    // The last argument names the part this one takes its defaults from. That part has to be
    // defined already, because an unknown name raises, so the order of the definitions matters
    // here.
    TGenericDesignPart *left = t->DefineAspect(QStringLiteral("Page.Header.Left"), {daFont, daVerticalAlignment},
                                               QString(), QStringLiteral("Page.Header"));
    left->SetVerticalAlignment(rivBottom);
    TGenericDesignPart *footer = t->DefineAspect(QStringLiteral("Page.Footer"),
                                                 {daHeight, daBorders, daPadding, daMargins, daBackgroundColor, daColor,
                                                  daList, daPagebreak, daSeparator, daImage, daVisible, daWidth},
                                                 QStringLiteral("Fußzeile"));
    footer->SetHeight(120);
    // Negative on purpose, like the left margin below: the sign has to survive saving and loading.
    footer->SetWidth(-7);
    footer->SetBackgroundColor(clYellow);
    footer->SetColor(clNavy);
    footer->Padding().SetBounds(1, 2, 3, 4);
    footer->Margins().SetBounds(-5, 6, 7, 8);
    footer->Border().Color = clRed;
    footer->Border().Width = 3;
    footer->Border().Style = psDash;
    footer->SetBorderEdges(TBorderEdges {ribTop, ribHorizontal});
    footer->SetVisible(false);
    // ExpectSameValues does not look at this flag, so the round-trip test checks it by itself.
    footer->SetHidden(true);
    footer->AddListItem(4, QStringLiteral("Vier"));
    footer->AddListItem(9, QStringLiteral("Neun"));
    // The chosen ID is stored with the part but the choices are not: after loading, ListID is
    // still 9 while ListCount is 0.
    footer->SetListID(9);
    footer->SetListCaption(QStringLiteral("Auswahl"));
    footer->SetSeparatorHeight(33);
    footer->SetPageBreakBefore(true);
    TBitmap bmp;
    // Width and height differ so that a mix-up of the two would show in ExpectSameValues.
    bmp.SetSize(3, 2);
    footer->Picture().SetGraphic(&bmp);
    return t;
}

// Compares stored values only. Caption and choices are left out because a loaded part has none;
// Hidden and the aspects are left to the callers. The checks do not stop at the first difference,
// so one run reports all that differ.
void ExpectSameValues(const TGenericDesignPart &a, const TGenericDesignPart &b)
{
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.Visible(), b.Visible());
    EXPECT_EQ(a.Font(), b.Font());
    EXPECT_EQ(a.BackgroundColor(), b.BackgroundColor());
    EXPECT_EQ(a.Color(), b.Color());
    EXPECT_EQ(a.Padding(), b.Padding());
    EXPECT_EQ(a.Margins(), b.Margins());
    EXPECT_EQ(a.Height(), b.Height());
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.Alignment(), b.Alignment());
    EXPECT_EQ(a.VerticalAlignment(), b.VerticalAlignment());
    EXPECT_EQ(a.Border(), b.Border());
    EXPECT_EQ(a.BorderEdges(), b.BorderEdges());
    EXPECT_EQ(a.ListID(), b.ListID());
    EXPECT_EQ(a.SeparatorHeight(), b.SeparatorHeight());
    EXPECT_EQ(a.PageBreakBefore(), b.PageBreakBefore());
    // Pictures are compared by size alone, not by their pixels.
    EXPECT_EQ(a.Picture().Width(), b.Picture().Width());
    EXPECT_EQ(a.Picture().Height(), b.Picture().Height());
}

TEST(DesignTemplate, PartsFindTheirDefaultsAndMatchNamesWithoutCase)
{
    auto t = SampleDesign();
    TGenericDesignPart *left = t->GetAspects(QStringLiteral("page.header.LEFT"));
    EXPECT_EQ(left->Font().Name, QStringLiteral("Calibri")); // taken from "Page.Header"
    EXPECT_EQ(left->Text(), QStringLiteral("Protokoll – Müller"));
    // The part was defined with an empty caption, so its name stands in for it.
    EXPECT_EQ(left->Caption(), QStringLiteral("Page.Header.Left"));
    EXPECT_EQ(left->DesignAspects(), (TDesignAspects {daFont, daVerticalAlignment}));
    EXPECT_EQ(t->GetByName(QStringLiteral("page.footer")), t->Items(2));
    // "Page" begins all three names but is no part itself: only whole names match. GetByName
    // answers null for an unknown name, where GetAspects below raises.
    EXPECT_EQ(t->GetByName(QStringLiteral("Page")), nullptr);
    try {
        t->GetAspects(QStringLiteral("Protocol.Items.X"));
        FAIL() << "no error for an unknown part";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown Aspect: Protocol.Items.X"));
    }
    EXPECT_THROW(t->DefineAspect(QStringLiteral("X"), {}, QString(), QStringLiteral("Nope")), Exception);

    // The values of a part made outside any template. HandMadeTemplate leaves font and background
    // at these defaults, and HandMadeFile writes them out, so changing a default also breaks the
    // byte comparison.
    TGenericDesignPart fresh(QStringLiteral("A"));
    EXPECT_EQ(fresh.Font().Name, QStringLiteral("Arial"));
    EXPECT_EQ(fresh.Font().Size, 9);
    EXPECT_EQ(fresh.BackgroundColor(), clNone);
    EXPECT_EQ(fresh.Border().Width, 1);
    EXPECT_EQ(fresh.ListID(), -1);
    EXPECT_TRUE(fresh.Visible());
}

TEST(DesignTemplate, SavedAndLoadedKeepsEveryStoredValue)
{
    auto t = SampleDesign();
    TMemoryStream s;
    t->SaveToStream(&s);
    // Saving leaves the position behind the last byte; without going back the reader would find
    // nothing to read.
    s.SetPosition(0);
    TGenericDesignTemplate loaded(0);
    loaded.LoadFromStream(&s);
    // The reader has to consume exactly what the writer produced; a value skipped at the end would
    // show up here.
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(loaded.ID(), 20);
    // Stops the test on a wrong count, since the loop below indexes three parts in both templates.
    ASSERT_EQ(loaded.Count(), 3);
    for (int i = 0; i < 3; ++i)
        ExpectSameValues(*loaded.Items(i), *t->Items(i));
    const TGenericDesignPart *footer = loaded.Items(2);
    EXPECT_TRUE(footer->Hidden());
    EXPECT_EQ(footer->DesignAspects(), t->Items(2)->DesignAspects());
    // Not stored: caption, choices, their caption, the vertical-alignment aspect.
    EXPECT_TRUE(footer->Caption().isEmpty());
    EXPECT_EQ(footer->ListCount(), 0);
    EXPECT_TRUE(footer->ListCaption().isEmpty());
    EXPECT_EQ(loaded.Items(1)->DesignAspects(), (TDesignAspects {daFont}));
    // Writing the loaded template again gives the same bytes.
    EXPECT_EQ(SavedBytes(loaded), SavedBytes(*t));
}

// The file laid out value by value, as the format lists them.
QByteArray HandMadeFile(int partVersion)
{
    using namespace SmartStreams;
    TMemoryStream s;
    // The signature has 50 characters and takes 6 + 2 * 50 = 106 bytes. The damaged-file test
    // counts its offsets from there, so a longer or shorter text would shift them all.
    SmartStreams::SaveToStream(&s, QStringLiteral("****KVMDW**** KESTRANE WORKS, MINUTES / STORE ****"));
    // First the format version, then the template's own version, its ID and the number of parts.
    // These four values start at bytes 106, 116, 126 and 136.
    WriteSubStreamVersion(&s, 3000);
    WriteSubStreamVersion(&s, 0);
    SmartStreams::SaveToStream(&s, qint32(77));
    SmartStreams::SaveToStream(&s, qint32(1));
    WriteSubStreamVersion(&s, partVersion);
    SmartStreams::SaveToStream(&s, true); // visible
    SmartStreams::SaveToStream(&s, QStringLiteral("Page")); // name
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 9;
    font.Color = clBlack;
    SmartStreams::SaveToStream(&s, font);
    SaveToStreamColor(&s, clNone);
    SaveToStreamColor(&s, clMaroon);
    // Padding and margins are records of their own, each with a version in front of its rectangle.
    WriteSubStreamVersion(&s, 0);
    SmartStreams::SaveToStream(&s, TRect(1, 2, 3, 4)); // padding
    WriteSubStreamVersion(&s, 0);
    SmartStreams::SaveToStream(&s, TRect(5, 6, 7, 8)); // margins
    SmartStreams::SaveToStream(&s, qint32(10)); // height
    SmartStreams::SaveToStream(&s, qint32(20)); // width
    SmartStreams::SaveToStream(&s, QStringLiteral("T"));
    SmartStreams::SaveToStream(&s, qint32(riaRight));
    TPen pen;
    pen.Width = 2;
    SmartStreams::SaveToStream(&s, pen);
    SmartStreams::SaveToStream(&s, qint32(rivMiddle));
    // height width font padding margins background borders text alignment separator visible image color list
    for (bool b : {true, false, true, false, false, false, true, false, false, false, false, false, false, true})
        SmartStreams::SaveToStream(&s, b);
    TPicture none;
    // A part without a picture still writes an empty one, so that the values after it keep their
    // place.
    SmartStreams::SaveToStream(&s, &none);
    SmartStreams::SaveToStream(&s, qint32(3)); // list ID
    // Six flags, of which the second and the fourth are ribTop and ribBottom, the edges
    // HandMadeTemplate sets.
    for (bool b : {false, true, false, true, false, false}) // edges
        SmartStreams::SaveToStream(&s, b);
    // This aspect is stored apart from the fourteen flags above. Together with height, font,
    // borders and list it makes the five aspects HandMadeTemplate defines.
    SmartStreams::SaveToStream(&s, true); // page-break aspect
    SmartStreams::SaveToStream(&s, qint32(15)); // separator height
    SmartStreams::SaveToStream(&s, false); // page break before
    SmartStreams::SaveToStream(&s, false); // hidden
    return s.Bytes();
}

// Builds through the setters what HandMadeFile writes by hand. Whatever is not set here, such as
// font, background, visibility and the hidden flag, has to equal a new part's default.
std::unique_ptr<TGenericDesignTemplate> HandMadeTemplate()
{
    auto t = std::make_unique<TGenericDesignTemplate>(77);
    TGenericDesignPart *p = t->DefineAspect(QStringLiteral("Page"), {daHeight, daFont, daBorders, daList, daPagebreak});
    // Colour is not among the part's aspects, yet it is stored: the file holds the values of a
    // part whether or not its aspects offer them.
    p->SetColor(clMaroon);
    p->Padding().SetBounds(1, 2, 3, 4);
    p->Margins().SetBounds(5, 6, 7, 8);
    p->SetHeight(10);
    p->SetWidth(20);
    p->SetText(QStringLiteral("T"));
    p->SetAlignment(riaRight);
    p->Border().Width = 2;
    p->SetVerticalAlignment(rivMiddle);
    p->SetListID(3);
    p->SetBorderEdges(TBorderEdges {ribTop, ribBottom});
    p->SetSeparatorHeight(15);
    return t;
}

TEST(DesignTemplate, TheFileIsLaidOutValueByValue)
{
    // Compares whole files, so a value added, dropped or moved by the writer fails here even if
    // the reader was changed to match.
    EXPECT_EQ(SavedBytes(*HandMadeTemplate()), HandMadeFile(0));
    // A part record of a later program reads like one of version 0.
    TMemoryStream s(HandMadeFile(5));
    TGenericDesignTemplate t(0);
    t.LoadFromStream(&s);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.ID(), 77);
    ExpectSameValues(*t.Items(0), *HandMadeTemplate()->Items(0));
    EXPECT_EQ(t.Items(0)->DesignAspects(), (TDesignAspects {daHeight, daFont, daBorders, daList, daPagebreak}));
}

TEST(DesignTemplate, DamagedFilesRaiseAndLeaveTheTemplateAlone)
{
    const QByteArray good = HandMadeFile(0);
    auto versionAt = [&](int valueIndex, qint32 v) {
        // the signature value is 6 + 2 * 50 bytes; each version value 10
        QByteArray b = good;
        // Skips the signature and the values before the wanted one, then the 6 bytes that precede
        // the number itself. For index 1 that is 106 + 10 + 6 = 122.
        const int at = 106 + 10 * valueIndex + 6;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    QByteArray wrongSig = good;
    // Byte 10 lies within the signature's characters, behind its 6 leading bytes, so the value
    // still reads as a text but no longer matches.
    wrongSig[10] = 'X';
    QByteArray hugeCount = good;
    {
        const qint32 n = 0x7FFFFFFF;
        // The part count's number: signature 106, two versions 20, ID 10 and 6 leading bytes give
        // offset 142.
        std::memcpy(hugeCount.data() + 106 + 20 + 10 + 6, &n, 4);
    }
    QByteArray negativeCount = good;
    {
        // A negative count has to raise like one that is too large, not pass for a template
        // without parts.
        const qint32 n = -1;
        std::memcpy(negativeCount.data() + 106 + 20 + 10 + 6, &n, 4);
    }
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString message; // empty: any stream error
        // Tells which handler below has to receive the error: true for a version that is too new,
        // false for all other damage.
        bool outdated;
    };
    const QString fmt = QStringLiteral("FILEFORMAT IS NOT CORRECT");
    const QString readError = QStringLiteral("Stream read error");
    // clang-format off
    const std::vector<Case> cases = {
        {"wrong signature", wrongSig, fmt, false},
        {"not a text first", QByteArray::fromHex("01200000000000"), fmt, false},
        {"empty", QByteArray(), readError, false},
        {"cut off in the signature", good.left(9), readError, false},
        {"format version above 3000", versionAt(0, 3001),
         QStringLiteral("Streamversion 3001 ist nicht zulässig, da höchstens Version 3000 unterstützt wird."), true},
        {"template version above 0", versionAt(1, 1),
         QStringLiteral("Streamversion 1 ist nicht zulässig, da höchstens Version 0 unterstützt wird."), true},
        {"part version above 5", HandMadeFile(6),
         QStringLiteral("Streamversion 6 ist nicht zulässig, da höchstens Version 5 unterstützt wird."), true},
        {"count beyond the bytes", hugeCount, readError, false},
        {"negative count", negativeCount, readError, false},
        {"truncated part", good.left(good.size() - 3), readError, false},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new template for each case, so that one failed load cannot influence the next.
        auto t = SampleDesign();
        const QByteArray before = SavedBytes(*t);
        TMemoryStream s(c.bytes);
        try {
            t->LoadFromStream(&s);
            // Does not end the test, so the comparison with the earlier state still runs for this
            // case.
            ADD_FAILURE() << "no error";
        } catch (const EStreamOutdatedException &e) {
            EXPECT_TRUE(c.outdated);
            EXPECT_EQ(e.Message(), c.message);
        } catch (const Exception &e) {
            EXPECT_FALSE(c.outdated) << e.what();
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.Message(), c.message);
            }
        }
        // A load that fails halfway must not leave parts already read in the template.
        EXPECT_EQ(SavedBytes(*t), before);
        // Captions are not in the saved bytes, so the comparison above would miss a lost one.
        EXPECT_EQ(t->Items(0)->Caption(), QStringLiteral("Kopfzeile"));
    }
}

TEST(DesignTemplate, AssigningAStoredVariantKeepsTheDesignsStructure)
{
    auto design = SampleDesign();
    TGenericDesignTemplate stored(20);
    // Written in capitals and with another aspect to show that parts are matched without case,
    // while the design keeps its own spelling and aspects.
    TGenericDesignPart *header = stored.DefineAspect(QStringLiteral("PAGE.HEADER"), {daColor});
    header->SetText(QStringLiteral("Eigener Titel"));
    header->Font().Size = 14;
    // The design has no such part; Assign passes over it without an error, and the count stays at
    // 3.
    stored.DefineAspect(QStringLiteral("Unknown.Part"), {daText})->SetText(QStringLiteral("ignored"));
    design->Assign(&stored);

    TGenericDesignPart *h = design->GetAspects(QStringLiteral("Page.Header"));
    EXPECT_EQ(h->Text(), QStringLiteral("Eigener Titel"));
    EXPECT_EQ(h->Font().Size, 14);
    EXPECT_EQ(h->Name(), QStringLiteral("Page.Header"));
    EXPECT_EQ(h->Caption(), QStringLiteral("Kopfzeile"));
    EXPECT_EQ(h->DesignAspects(), (TDesignAspects {daFont, daText, daAlignment}));
    EXPECT_EQ(design->Count(), 3);
    // Parts the stored variant lacks keep the design's defaults.
    EXPECT_EQ(design->Items(2)->Height(), 120);
    // The choices come from the design, as a stored template does not carry them.
    EXPECT_EQ(design->Items(2)->ListCount(), 2);
    EXPECT_EQ(design->ID(), 20);
}

TEST(DesignTemplate, APartHandsOnOnlyWhatItsAspectsOffer)
{
    TGenericDesignPart part(QStringLiteral("P"));
    part.SetText(QStringLiteral("Titel"));
    part.Font().Size = 15;
    part.SetBackgroundColor(clAqua);
    part.Padding().SetBounds(1, 1, 1, 1);
    part.Margins().SetBounds(2, 2, 2, 2);
    part.Border().Width = 4;
    part.SetBorderEdges(TBorderEdges {ribBottom});
    part.SetAlignment(riaRight);
    part.SetWidth(33);

    TRenderer r;
    TRenderText *plain = r.AddText(QStringLiteral("keep"));
    // A part made directly has no aspects until they are set, so neither its text nor its font
    // size of 15 reaches the item.
    plain->Assign(&part); // no aspects: nothing changes
    EXPECT_EQ(plain->Text(), QStringLiteral("keep"));
    EXPECT_EQ(plain->Font().Size, 8);

    part.SetDesignAspects(
        {daText, daFont, daBackgroundColor, daPadding, daMargins, daBorders, daAlignment, daHeight, daColor});
    TRenderText *text = r.AddText(QString());
    text->Assign(&part);
    EXPECT_EQ(text->Text(), QStringLiteral("Titel"));
    EXPECT_EQ(text->Font().Size, 15);
    EXPECT_EQ(text->Brush().Color, clAqua);
    EXPECT_EQ(text->Padding(), TMarginsEx(1, 1, 1, 1));
    EXPECT_EQ(text->Margins(), TMarginsEx(2, 2, 2, 2));
    EXPECT_EQ(text->Border().Width, 4);
    EXPECT_EQ(text->BorderEdges(), (TBorderEdges {ribBottom}));
    EXPECT_EQ(text->Alignment(), riaRight);
    EXPECT_EQ(text->MinHeight(), 0); // the height is the design's to read

    TRenderRow *row = r.AddRow();
    TRenderRowCell *cell = row->AddCell(10, QStringLiteral("c"));
    // Only width and alignment are offered now: the cell's width goes from 10 to 33, while its
    // text stays "c" although the part holds "Titel".
    part.SetDesignAspects({daWidth, daAlignment});
    cell->Assign(&part);
    EXPECT_EQ(cell->Width(), 33);
    EXPECT_EQ(cell->Alignment(), riaRight);
    EXPECT_EQ(cell->Text(), QStringLiteral("c"));
}

TEST(DesignTemplate, FilesRoundTripAndMissingOrUnwritablePathsRaise)
{
    // The folder is removed with all its files when this object goes out of scope, also after a
    // failed check.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Eigenes.minutes-design"));
    auto t = SampleDesign();
    t->SaveToFile(name);
    TGenericDesignTemplate loaded(0);
    loaded.LoadFromFile(name);
    EXPECT_EQ(SavedBytes(loaded), SavedBytes(*t));
    EXPECT_THROW(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.minutes-design"))), EStreamError);
    // Saving does not create missing folders; it raises the same kind of error as loading a
    // missing file.
    EXPECT_THROW(t->SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.minutes-design"))), EStreamError);
}

} // namespace
