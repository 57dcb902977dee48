/*
 * Checks the page frame that the Standard design puts around the minutes: header and footer slots,
 * pictures, and the watermark. The tests start from a TFrame, which ties a design to a renderer
 * with a page size and to an empty document, and then change named parts of the design. Drawing
 * goes to a recording canvas or metafile, so texts, rectangles and fonts can be read back as data.
 * Slot texts and picture placement are asked for directly, with nothing drawn.
 */
#include "DesignFixtures.h"

#include "KV.Utils.LocContext.Types.h"
#include "KV.Viduzav.Renderer.Design.Standard.h"
#include "rtl/Imaging.h"
#include "rtl/RecordingCanvas.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The page frame of a Standard design on an A4 page of a renderer.
struct TFrame
{
    TMinutesDataRenderDesignStandard Design;
    TRenderer Renderer;
    TMinutesData Doc;

    TFrame()
    {
        Design.InitDesign();
        Design.SetRenderer(&Renderer);
        Design.SetMinutesData(&Doc);
        // 2100 by 2970 is A4 in tenths of a millimetre; the rectangles expected in these tests are
        // worked out from this size.
        Renderer.PreInitPageSize(TRect(0, 0, 2100, 2970));
    }
    TGenericDesignPart *Part(const char *name) { return Design.Design()->GetAspects(QString::fromLatin1(name)); }
    QStringList Drawn(int page, int pages)
    {
        TRecordingCanvas canvas;
        Design.DrawHeader(pages, page, TRect(), nullptr, &canvas);
        Design.DrawFooter(pages, page, TRect(), nullptr, &canvas);
        return canvas.TextLines();
    }
};

// The bitmap gets a size and no content, since the tests using it look at where and whether a
// picture is drawn, not at its pixels.
TPicture PictureOf(int w, int h)
{
    TBitmap bmp;
    bmp.SetSize(w, h);
    TPicture p;
    p.SetGraphic(&bmp);
    return p;
}

} // namespace

TEST_F(DesignTest, SlotsShowTheirChosenContent)
{
    TFrame f;
    TLocContext german(-1, true, QStringLiteral("DE"));
    f.Design.SetLocContext(&german);
    TGenericDesignPart *slot = f.Part("Page.Header.Left");
    // ID picks what the slot shows and Text is put before it with a blank between: on page 2 of 5,
    // ID 2 with "Seiten:" gives "Seiten: 5". An empty Text leaves no leading blank, as ID 1 shows
    // with a plain "2". ID 0 shows the text alone, and an unknown ID shows itself instead of an
    // empty slot.
    struct Case
    {
        int ID;
        const char *Text;
        const char *Expected;
    } const cases[] = {
        {0, "", ""},
        {0, "Vertraulich", "Vertraulich"},
        {1, "", "2"},
        {2, "Seiten:", "Seiten: 5"},
        {3, "Seite", "Seite 2 von 5"},
        {4, "", "Neues Protokoll.mnkt"},
        {5, "", ""}, // an unsaved document has no folder
        {7, "Stand", "Stand"}, // never saved: no file date, the text alone
        {9, "", "27.12.2026"},
        {99, "", "UNKNOWN: 99"},
    };
    for (const Case &c : cases) {
        // One slot serves all cases, so both ID and text are set in each round; otherwise a case
        // would inherit the text of the one before.
        slot->SetListID(c.ID);
        slot->SetText(QString::fromUtf8(c.Text));
        // SlotText takes the page first and the page count second, the reverse of DrawHeader and
        // DrawFooter.
        EXPECT_EQ(f.Design.SlotText(slot, 2, 5), QString::fromUtf8(c.Expected)) << c.ID;
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Treffen.mnkt"));
    // The file has to exist on disk because ID 7 shows its date. The temporary QFile creates it
    // empty and closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    f.Design.SetMinutesFilename(file);
    slot->SetText(QString());
    slot->SetListID(5);
    EXPECT_EQ(f.Design.SlotText(slot, 1, 1), dir.path() + QLatin1Char('/'));
    slot->SetListID(6);
    EXPECT_EQ(f.Design.SlotText(slot, 1, 1), file);
    slot->SetListID(7);
    // The date is that of the test run, so no fixed text can be expected here.
    EXPECT_FALSE(f.Design.SlotText(slot, 1, 1).isEmpty());
}

TEST_F(DesignTest, DefaultFooterShowsThePageCentredNearTheBottom)
{
    TFrame f;
    TRecordingCanvas canvas;
    // The page count comes before the page number: 5, 2 is page 2 of 5.
    f.Design.DrawFooter(5, 2, TRect(), nullptr, &canvas);
    const QVector<TCanvasCall> texts = canvas.CallsOf(TCanvasOp::DrawText);
    // No part was changed, so exactly one text also proves that the other footer slots draw
    // nothing by default.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].Text, QStringLiteral("Seite 2 von 5"));
    // The slot keeps 150 units from both sides and lies from 80 to 30 units above the bottom edge,
    // which is (150, 2890, 1950, 2940).
    EXPECT_EQ(texts[0].Rect, TRect(150, 2970 - 80, 2100 - 150, 2970 - 30));
    EXPECT_TRUE(texts[0].Format & DT_CENTER);
    EXPECT_EQ(texts[0].Font.Name, QStringLiteral("Arial"));
}

TEST_F(DesignTest, FirstPageOnlyPartsLeaveTheOtherPages)
{
    TFrame f;
    // List ID 1 on the header and on the image limits them to the first page. The watermark text
    // is merely made visible and so keeps its default of appearing on both pages drawn.
    f.Part("Page.Header")->SetListID(1);
    f.Part("Page.Header")->SetBackgroundColor(clYellow);
    f.Part("Page.Header.Right")->SetVisible(true);
    f.Part("Page.Header.Right")->SetText(QStringLiteral("Kopf"));
    f.Part("Page.Image")->SetVisible(true);
    f.Part("Page.Image")->SetListID(1);
    f.Part("Page.Image")->SetPicture(PictureOf(20, 10));
    f.Part("Page.Watermark.Text")->SetVisible(true);

    // A fresh canvas per page keeps the calls of page 1 out of the counts for page 2.
    auto draw = [&](int page) {
        auto canvas = std::make_unique<TRecordingCanvas>();
        f.Design.DrawHeader(3, page, TRect(), nullptr, canvas.get());
        return canvas;
    };
    auto first = draw(1);
    auto second = draw(2);
    EXPECT_TRUE(first->TextLines().contains(QStringLiteral("Kopf")));
    EXPECT_FALSE(second->TextLines().contains(QStringLiteral("Kopf")));
    // The yellow header background is the one fill expected, so the count falls to 0 when the
    // header is left out.
    EXPECT_EQ(first->CallsOf(TCanvasOp::FillRect).size(), 1);
    EXPECT_EQ(second->CallsOf(TCanvasOp::FillRect).size(), 0);
    EXPECT_EQ(first->CallsOf(TCanvasOp::StretchDraw).size(), 1);
    EXPECT_EQ(second->CallsOf(TCanvasOp::StretchDraw).size(), 0);
    // The watermark is on every page, along the diagonal of the A4 page.
    for (auto *c : {first.get(), second.get()}) {
        ASSERT_TRUE(c->TextLines().contains(QStringLiteral("ENTWURF")));
        for (const TCanvasCall &call : c->CallsOf(TCanvasOp::DrawText)) {
            if (call.Text == QStringLiteral("ENTWURF")) {
                // Orientation is in tenths of a degree, so 550 means 55 degrees. The diagonal of
                // 2100 by 2970 rises at about 54.7 degrees.
                EXPECT_EQ(call.Font.Orientation, 550);
            }
        }
    }
}

TEST_F(DesignTest, PicturesAreSizedByPercentAndPlacedByAlignment)
{
    TFrame f;
    TGenericDesignPart *part = f.Part("Page.Watermark.Image");
    // Width and height are separate percentages of the picture's own size, so the proportions may
    // change: 200 x 100 at 50 % and 100 % becomes 100 x 100. Centred in 1000 units it starts at
    // (1000 - 100) / 2 = 450.
    part->SetPicture(PictureOf(200, 100));
    part->SetWidth(50);
    part->SetHeight(100);
    struct Case
    {
        TRenderItemAlignment H;
        TRenderItemVerticalAlignment V;
        TRect Expected;
    } const cases[] = {
        {riaLeft, rivTop, TRect(0, 0, 100, 100)},
        {riaRight, rivBottom, TRect(900, 900, 1000, 1000)},
        {riaCenter, rivMiddle, TRect(450, 450, 550, 550)},
    };
    for (const Case &c : cases) {
        part->SetAlignment(c.H);
        part->SetVerticalAlignment(c.V);
        EXPECT_EQ(TMinutesDataRenderDesignGeneric::PlacePicture(part, TRect(0, 0, 1000, 1000)), c.Expected);
    }
    part->SetHeight(200);
    part->SetAlignment(riaCenter);
    part->SetVerticalAlignment(rivMiddle);
    // This area starts at 100, which shows that its offset is counted in: the height is now 200,
    // the middle is 600, and the top is 600 - 100 = 500.
    EXPECT_EQ(TMinutesDataRenderDesignGeneric::PlacePicture(part, TRect(0, 100, 1000, 1100)).Top, 500);
}

// The watermark's line starts one "yÄ" height right of the area's left edge
// and one text height below its middle, turned along the page diagonal; the
// font is reset afterwards.
TEST_F(DesignTest, TheWatermarkLineStartsBelowTheMiddleByTheMeasuredHeight)
{
    TFrame f;
    TGenericDesignPart *part = f.Part("Page.Watermark.Text");
    part->SetVisible(true);
    TKVMetaFile rec;
    f.Design.DrawHeader(1, 1, TRect(), nullptr, &rec);

    const TKVMetaFileObjectTextRectFormat *drawn = nullptr;
    for (int i = 0; i < rec.Count(); ++i)
        if (auto *op = dynamic_cast<const TKVMetaFileObjectTextRectFormat *>(rec.Items(i));
            op && op->FText == QStringLiteral("ENTWURF"))
            drawn = op;
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Font().Orientation, 550);

    // The expected position is measured on a second metafile with the part's own font, so it
    // doesn't depend on the fonts installed on the machine.
    TKVMetaFile measure;
    measure.Font = part->Font();
    const int h = measure.CustomTextHeight(QStringLiteral("yÄ"));
    // This is the A4 page less 150 units on each side. DT_CALCRECT draws nothing and sets the
    // rectangle to the measured size, so Height() is then the height of the text.
    TRect text(150, 150, 1950, 2820);
    measure.DrawText(QStringLiteral("ENTWURF"), text, DT_CALCRECT | DT_CENTER | DT_NOCLIP);
    ASSERT_GT(h, 100); // 74 pt on the recorder's scale
    EXPECT_EQ(drawn->FRect.Left, 150 + h);
    EXPECT_EQ(drawn->FRect.Right, 1950);
    EXPECT_EQ(drawn->FRect.Top, (150 + 2820) / 2 + text.Height());
    EXPECT_TRUE(drawn->FTextFormat & DT_CENTER);
    EXPECT_TRUE(drawn->FTextFormat & DT_NOCLIP);
    EXPECT_EQ(rec.Font.Orientation, 0);
    TFont ten;
    ten.SetHeight(10);
    EXPECT_EQ(rec.Font.Size, ten.Size);
}
