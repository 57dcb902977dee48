/*
 * Checks how skin items paint, measure text and copy themselves, how the colour functions
 * calculate, and how skin lists find, load, merge and save their items. Painting is mostly
 * verified with a recording canvas that keeps the calls with their rectangles, flags and fonts;
 * one test reads real pixels. Sizes are stored for 96 dpi and scaled by the dpi passed to each
 * drawing call. For the file format, a stream written value by value stands beside the library's
 * own output, so old versions and damaged data can be tried as well.
 */
#include "SmartGraphics.h"
#include "SmartSkins.h"
#include "SmartStreams.h"
#include "rtl/Canvas.h"
#include "rtl/RecordingCanvas.h"
#include "testing/StreamBytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SmartGraphics;

namespace {

// Format_RGB32 carries no alpha channel, so the colour arrives in the bitmap exactly as given.
TBitmap MakeBitmap(int w, int h, QRgb color = qRgb(10, 20, 30))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    TBitmap bitmap;
    bitmap.SetImage(image);
    return bitmap;
}

// The number shapes both the margins and the colour: 5 gives margins 5, 6, 7, 8 and a bitmap of
// qRgb(5, 0, 0). Items made with different numbers can be told apart, and swapped fields show up
// because neighbouring values differ.
std::unique_ptr<TSkinItem> MakeItem(const QString &name, int margin)
{
    auto item = std::make_unique<TSkinItem>();
    item->SetResName(name);
    item->SetBitmap(MakeBitmap(12, 10, qRgb(margin, 0, 0)));
    item->SetMargins(margin, margin + 1, margin + 2, margin + 3);
    item->SetPadding(1, 2, 3, 4);
    item->SetFont(QStringLiteral("Arial"), 11, clRed, fsBold | fsUnderline);
    item->SetSize(7, 8);
    item->SetSpacing(2, 3);
    item->SetColor(RGB(1, 2, 3));
    return item;
}

// A skin stream of the given versions with one item, written value by value.
QByteArray HandWrittenSkin(qint32 fileVersion, qint32 itemVersion)
{
    TMemoryStream s;
    // The order of these writes is the file format. The values carry no field names, so moving one
    // would make the reader take it for another.
    SmartStreams::SaveToStream(&s, QByteArray(SkinFileSignature));
    SmartStreams::WriteSubStreamVersion(&s, fileVersion);
    // Version 1 has no property block; the item count follows the version directly.
    if (fileVersion > 1)
        SmartStreams::SaveToStream(&s, QStringLiteral("Theme=Blue\r\n"));
    SmartStreams::SaveToStream(&s, qint32(1));
    // Only the number changes with the parameter. The values after it are written in the same
    // layout for whichever item version is asked for.
    SmartStreams::WriteSubStreamVersion(&s, itemVersion);
    const TBitmap bitmap = MakeBitmap(4, 4);
    SmartStreams::SaveToStream(&s, &bitmap);
    SmartStreams::SaveToStream(&s, QStringLiteral("HAND"));
    SmartStreams::SaveToStream(&s, TRect(1, 1, 1, 1));
    SmartStreams::SaveToStream(&s, TRect(2, 2, 2, 2));
    SmartStreams::SaveToStream(&s, TFont());
    SmartStreams::SaveToStream(&s, TPoint(3, 3));
    SmartStreams::SaveToStream(&s, TPoint(4, 4));
    SmartStreams::SaveToStream(&s, qint32(clBlue));
    return s.Bytes();
}

} // namespace

// ---- nine-slice painting --------------------------------------------------

TEST(SkinNineSlice, PiecesInOrderWithScaledMarginsAndUnscaledSources)
{
    TSkinItem item;
    item.SetBitmap(MakeBitmap(12, 10));
    item.SetMargins(4, 2, 3, 1);
    TRecordingCanvas canvas;
    // 144 dpi scales by 1.5, so the margins 4, 2, 3, 1 become 6, 3, 4.5 and 1.5 before rounding.
    // Source rectangles stay in bitmap pixels.
    item.SkinDraw(&canvas, TRect(0, 0, 100, 50), 144);
    const auto calls = canvas.CallsOf(TCanvasOp::StretchDraw);
    // The order is the four corners, the centre, then the left, top, bottom and right edges. The
    // right column starts at 12 - 3 = 9 in the bitmap and at 100 - 5 = 95 in the target.
    ASSERT_EQ(calls.size(), 9);
    // l = 6, t = 3, r = round(4.5) = 5 (halves away from zero), b = round(1.5) = 2
    const TRect expected[9][2] = {
        {TRect(0, 0, 4, 2), TRect(0, 0, 6, 3)},      {TRect(9, 0, 12, 2), TRect(95, 0, 100, 3)},
        {TRect(0, 9, 4, 10), TRect(0, 48, 6, 50)},   {TRect(9, 9, 12, 10), TRect(95, 48, 100, 50)},
        {TRect(4, 2, 9, 9), TRect(6, 3, 95, 48)},    {TRect(0, 2, 4, 9), TRect(0, 3, 6, 48)},
        {TRect(4, 0, 9, 2), TRect(6, 0, 95, 3)},     {TRect(4, 9, 9, 10), TRect(6, 48, 95, 50)},
        {TRect(9, 2, 12, 9), TRect(95, 3, 100, 48)},
    };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(calls[i].Source, expected[i][0]) << "piece " << i;
        EXPECT_EQ(calls[i].Rect, expected[i][1]) << "piece " << i;
    }
}

TEST(SkinNineSlice, ZeroMarginsStretchTheWholeBitmapAndOversizedOnesSkipInvertedPieces)
{
    TSkinItem plain;
    // No margins are set, so one stretch of the whole bitmap replaces the nine pieces.
    plain.SetBitmap(MakeBitmap(12, 10));
    TRecordingCanvas canvas;
    plain.SkinDraw(&canvas, TRect(5, 5, 50, 40), 96);
    ASSERT_EQ(canvas.Calls().size(), 1);
    EXPECT_EQ(canvas.Calls()[0].Source, TRect(0, 0, 12, 10));
    EXPECT_EQ(canvas.Calls()[0].Rect, TRect(5, 5, 50, 40));

    // Margins wider than the bitmap and the target: nothing may be drawn
    // with a reversed rectangle (that would mirror the picture).
    TSkinItem big;
    big.SetBitmap(MakeBitmap(12, 10));
    // In a target 10 wide the middle would run from 8 to 10 - 8 = 2, in the bitmap from 8 to 12 -
    // 8 = 4. Both are reversed, so those pieces must be left out.
    big.SetMargins(8, 8, 8, 8);
    // The canvas still holds the call from the first item, which would spoil the count of 4.
    canvas.ClearCalls();
    big.SkinDraw(&canvas, TRect(0, 0, 10, 10), 96);
    for (const TCanvasCall &c : canvas.Calls()) {
        EXPECT_GT(c.Rect.Width(), 0);
        EXPECT_GT(c.Rect.Height(), 0);
        EXPECT_GT(c.Source.Width(), 0);
        EXPECT_GT(c.Source.Height(), 0);
    }
    // Only the four corners are whole; every piece between them is turned over.
    ASSERT_EQ(canvas.Calls().size(), 4);
    // The last corner is the bottom right one. It starts at 10 - 8 = 2 and so overlaps the others
    // instead of being shrunk.
    EXPECT_EQ(canvas.Calls()[3].Rect, TRect(2, 2, 10, 10));
}

TEST(SkinNineSlice, PaintedPixelsCoverTheTarget)
{
    TSkinItem item;
    QImage source(9, 9, QImage::Format_RGB32);
    source.fill(qRgb(0, 0, 255));
    for (int i = 0; i < 9; ++i) {
        source.setPixel(i, 0, qRgb(255, 0, 0)); // a red top border row
        source.setPixel(i, 8, qRgb(0, 255, 0)); // a green bottom border row
    }
    TBitmap bitmap;
    bitmap.SetImage(source);
    item.SetBitmap(bitmap);
    item.SetMargins(1, 1, 1, 1);
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner block ends the canvas before the target's pixels are read.
        TCanvas canvas(&target);
        item.SkinDraw(&canvas, TRect(0, 0, 40, 30), 192);
    }
    // Margins of 1 source pixel become 2 target pixels.
    EXPECT_EQ(target.pixel(20, 0), qRgb(255, 0, 0));
    // The single red source row fills target rows 0 and 1 at 192 dpi; row 2 already belongs to the
    // blue centre.
    EXPECT_EQ(target.pixel(20, 1), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(20, 2), qRgb(0, 0, 255));
    // The green border takes the last two of 30 rows, so 28 is its first.
    EXPECT_EQ(target.pixel(20, 28), qRgb(0, 255, 0));
    // The side borders are blue in the source, so the last column proves that the right edge was
    // painted over the white background.
    EXPECT_EQ(target.pixel(39, 15), qRgb(0, 0, 255));
}

TEST(SmartSkinItem, WithoutBitmapFillsWithItsColourOrNothing)
{
    TSmartSkinItem item;
    TRecordingCanvas canvas;
    item.Draw(&canvas, TRect(0, 0, 20, 10), 96);
    // A new item has neither bitmap nor colour and must leave the canvas untouched, not fill with
    // some default.
    EXPECT_TRUE(canvas.Calls().isEmpty());
    item.SetColor(clYellow);
    item.Draw(&canvas, TRect(0, 0, 20, 10), 96);
    ASSERT_EQ(canvas.Calls().size(), 1);
    EXPECT_EQ(canvas.Calls()[0].Op, TCanvasOp::FillRect);
    EXPECT_EQ(canvas.Calls()[0].Rect, TRect(0, 0, 20, 10));
    EXPECT_EQ(canvas.Calls()[0].Brush.Color, clYellow);
    EXPECT_EQ(canvas.Calls()[0].Brush.Style, bsSolid);
}

// ---- text -------------------------------------------------------------------

TEST(SkinText, FlagsPaddingAndFontPerRoutine)
{
    TSkinItem skin;
    skin.SetPadding(4, 2, 6, 8);
    skin.SetFont(QStringLiteral("DejaVu Sans"), 8, clNavy, 0);
    TSmartSkinItem smart;
    smart.SetPadding(TSmartSkinRect {4, 2, 6, 8});
    // The size is not set and stays at the default of 8, the same as given to the other item, so
    // both expect 12 at 144 dpi.
    smart.Font().Name = QStringLiteral("DejaVu Sans");

    const unsigned base = DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;
    const TRect r(0, 0, 200, 100);
    // Left 4 and top 2 become 6 and 3. Right 6 and bottom 8 become 9 and 12, taken off 200 and
    // 100.
    const TRect scaled(6, 3, 191, 88); // padding at 144 dpi
    // One row per routine. When wrapping, the TSkinItem routine adds an ellipsis and the
    // TSmartSkinItem one does not. Both TextRect methods pass the flags through as they are and
    // apply the padding unscaled, 200 - 6 = 194 and 100 - 8 = 92, though their font is still
    // scaled.
    struct Case
    {
        std::function<void(TCanvas *)> draw;
        unsigned flags;
        TRect rect;
    };
    // clang-format off
    const Case cases[] = {
        {[&](TCanvas *c) { smart.DrawTextEx(c, r, "x", taCenter, taVerticalCenter, true, 144); },
         base | DT_WORDBREAK | DT_CENTER | DT_VCENTER, scaled},
        {[&](TCanvas *c) { smart.DrawTextEx(c, r, "x", taRightJustify, taAlignBottom, false, 144); },
         base | DT_SINGLELINE | DT_END_ELLIPSIS | DT_RIGHT | DT_BOTTOM, scaled},
        {[&](TCanvas *c) { skin.SkinDrawTextEx(c, r, "x", taLeftJustify, taAlignTop, true, 144); },
         base | DT_WORDBREAK | DT_END_ELLIPSIS, scaled},
        {[&](TCanvas *c) { skin.SkinDrawTextEx(c, r, "x", taLeftJustify, taAlignTop, false, 144); },
         base | DT_SINGLELINE | DT_END_ELLIPSIS, scaled},
        {[&](TCanvas *c) { skin.SkinDrawText(c, r, "x", 144); },
         base | DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, scaled},
        {[&](TCanvas *c) { skin.TextRect(c, r, "x", DT_CENTER, 144); }, DT_CENTER, TRect(4, 2, 194, 92)},
        {[&](TCanvas *c) { smart.TextRect(c, r, "x", DT_RIGHT, 144); }, DT_RIGHT, TRect(4, 2, 194, 92)},
        {[&](TCanvas *c) { DrawTextEx(c, r, "x", taLeftJustify, taAlignTop, false); },
         base | DT_SINGLELINE | DT_END_ELLIPSIS, r},
    };
    // clang-format on
    for (size_t i = 0; i < std::size(cases); ++i) {
        TRecordingCanvas canvas;
        // Starts solid so that the bsClear expected below must come from the routine itself.
        canvas.Brush.Style = bsSolid;
        cases[i].draw(&canvas);
        const auto calls = canvas.CallsOf(TCanvasOp::DrawText);
        ASSERT_EQ(calls.size(), 1) << i;
        EXPECT_EQ(calls[0].Format, cases[i].flags) << i;
        EXPECT_EQ(calls[0].Rect, cases[i].rect) << i;
        EXPECT_EQ(calls[0].Brush.Style, bsClear) << i;
        // The last case is the free function, which has no item and so no font of its own. Keep it
        // last when adding cases, or change this limit.
        if (i < 7) { // the item's font, sized for 144 dpi
            EXPECT_EQ(calls[0].Font.Size, 12) << i;
        }
    }
}

TEST(SkinText, CalcTextRectAddsThePaddingAndMatchesGetMinHeight)
{
    TSmartSkinItem smart;
    smart.SetPadding(TSmartSkinRect {5, 3, 7, 4});
    smart.Font().Name = QStringLiteral("DejaVu Sans");
    const QString text = QStringLiteral("Ein Eintrag, der in einer schmalen Spalte auf mehrere Zeilen umbricht.");
    TCanvas canvas;
    const unsigned flags = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;
    // Only the width of 100 matters going in, as the rectangle has no height. The result starts
    // below the top padding, 20 + 3 = 23, while its left edge stays at 10.
    const TRect r = smart.CalcTextRect(&canvas, TRect(10, 20, 110, 20), text, flags, 96);
    EXPECT_EQ(r.Top, 23);
    EXPECT_EQ(r.Left, 10);
    canvas.Font = smart.Font();
    // The same measurement done by hand: left 10 + 5 = 15 and right 110 - 7 = 103, so the text
    // wraps within 88 pixels.
    TRect inner(15, 0, 103, 0);
    const int textHeight = canvas.DrawText(text, inner, flags | DT_CALCRECT);
    // Makes sure the text really wraps to more than two lines; otherwise the comparison would say
    // nothing about wrapping.
    EXPECT_GT(textHeight, 2 * canvas.TextHeight(text));
    // The 7 is the top padding of 3 plus the bottom padding of 4.
    EXPECT_EQ(r.Height(), textHeight + 7);
    EXPECT_EQ(smart.GetMinHeight(&canvas, 100, text, 96), textHeight + 7);

    // A bitmap taller than the text raises the minimum height.
    smart.SetBitmap(MakeBitmap(5, 200));
    // The larger of the two heights wins, and the bitmap's 200 is taken without adding padding.
    EXPECT_EQ(smart.GetMinHeight(&canvas, 100, text, 96), 200);

    TSkinItem skin;
    skin.SetPadding(2, 3, 2, 5);
    skin.SetFont(QStringLiteral("DejaVu Sans"), 9, clBlack, 0);
    TRect area(0, 0, 300, 0);
    const int single =
        skin.SkinCalcTextEx(&canvas, area, QStringLiteral("Zeile"), taLeftJustify, taAlignTop, false, 96);
    // Unlike CalcTextRect, this routine returns the bare text height; the paddings of 3 and 5 are
    // not in it. TextHeight uses the font the canvas holds after the call.
    EXPECT_EQ(single, canvas.TextHeight(QStringLiteral("Zeile")));
}

// ---- colours ------------------------------------------------------------------

TEST(SkinColours, HsvConversionFollowsItsIntegerRules)
{
    EXPECT_EQ(HSVtoRGB(0, 255, 255), clWhite); // hue 0 counts as grey
    // Pure red has to be given as 360, because 0 is taken to mean "no hue".
    EXPECT_EQ(HSVtoRGB(360, 255, 255), clRed);
    EXPECT_EQ(HSVtoRGB(120, 255, 255), clLime);
    EXPECT_EQ(HSVtoRGB(240, 255, 128), RGB(0, 0, 128));
    // The hue is raised to 0 and the other two are cut to 255, which leads to the same grey case
    // as the first line.
    EXPECT_EQ(HSVtoRGB(-10, 300, 999), clWhite); // clamped
    int h, s, v;
    RGBtoHSV(255, 0, 0, h, s, v);
    // Red is reported as 360 and not 0, so that converting back does not turn it into white.
    EXPECT_EQ(h, 360);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(v, 255);
    RGBtoHSV(0, 0, 0, h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    RGBtoHSV(0, 128, 255, h, s, v);
    // Blue is the largest channel, so the hue is 240 - 60 * 128 / 255 = 240 - 30 = 210 in whole
    // numbers.
    EXPECT_EQ(h, 210);
    EXPECT_EQ(v, 255);
    EXPECT_EQ(GetBValue(HSVtoRGB(h, s, v)), 255);
}

TEST(SkinColours, LighterAndDarkerClampTheirFactor)
{
    // The factor acts on the saturation: 0 removes it and leaves a grey as bright as the strongest
    // channel, here 200.
    EXPECT_EQ(ColorLighter(RGB(200, 50, 50), 0), RGB(200, 200, 200));
    const TColor paler = ColorLighter(RGB(200, 50, 50), 0.5);
    EXPECT_EQ(GetRValue(paler), 200);
    EXPECT_GT(GetGValue(paler), 50);
    // The brightness is divided by the factor: 200 / 2 = 100. With 0.5 it would be 400 and is cut
    // to 255.
    EXPECT_EQ(GetRValue(ColorDarker(RGB(200, 100, 0), 2)), 100);
    EXPECT_EQ(GetRValue(ColorDarker(RGB(200, 100, 0), 0.5)), 255);
    // No division by zero: a factor of 0 drives the value to its limit.
    EXPECT_EQ(GetRValue(ColorDarker(RGB(200, 100, 0), 0)), 255);
    // Black has no brightness to raise, so even the limit case leaves it black.
    EXPECT_EQ(ColorDarker(clBlack, 0), clBlack);
    // A negative factor is treated as 0 and gives the same grey as the first line.
    EXPECT_EQ(ColorLighter(RGB(200, 50, 50), -3), RGB(200, 200, 200));
}

// ---- registry and skin file ----------------------------------------------------

TEST(SkinItemList, ResourcesAreFoundWithoutRegardToCaseAndCached)
{
    TSkinItemList list;
    // Asking is enough to load the resource: the list was empty and holds one item afterwards,
    // named the way it was first asked for.
    EXPECT_TRUE(list.GetExists(QStringLiteral("default_normal")));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->ResName(), QStringLiteral("default_normal"));
    EXPECT_EQ(list.Items(0)->Bitmap().Width(), 32);
    EXPECT_EQ(list.Items(0)->Bitmap().Height(), 32);
    EXPECT_FALSE(list.Items(0)->Bitmap().Image().hasAlphaChannel());
    EXPECT_GT(qGray(list.Items(0)->Bitmap().Image().pixel(16, 16)), 200); // a light button face
    // Compares pointers: the other spelling must find the cached item and not load a second one.
    EXPECT_EQ(list.GetItem(QStringLiteral("DEFAULT_NORMAL")), list.Items(0));
    for (const char *name :
         {"DEFAULT_HOVER", "DEFAULT_PRESSED", "TRANSPARENT_NORMAL", "TRANSPARENT_HOVER", "TRANSPARENT_PRESSED"})
        EXPECT_NE(list.TryLoad(QString::fromLatin1(name)), nullptr) << name;

    EXPECT_FALSE(list.GetExists(QStringLiteral("NO_SUCH_SKIN")));
    // The three lookups differ for unknown names: GetExists says false, TryLoad gives null and
    // GetItem throws.
    EXPECT_EQ(list.TryLoad(QStringLiteral("NO_SUCH_SKIN")), nullptr);
    try {
        list.GetItem(QStringLiteral("NO_SUCH_SKIN"));
        FAIL();
    } catch (const ESkinException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SkinItem \"NO_SUCH_SKIN\" not found"));
    }
    // The first item and the five from the loop. The failed lookups must not leave empty entries
    // behind.
    EXPECT_EQ(list.Count(), 6);
}

TEST(ResourceImages, TheLibrarysOwnFirstThenTheRegisteredFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage blue(3, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(dir.filePath(QStringLiteral("Program_Picture.png"))));
    // Same name as a picture of the library, but 3 x 2 in size, so the size tells below which of
    // the two was returned.
    ASSERT_TRUE(blue.save(dir.filePath(QStringLiteral("DEFAULT_NORMAL.png"))));
    const QString oldCurrent = QDir::currentPath();

    // Before a folder is registered only the library's pictures exist, and
    // the working directory is not searched in its place.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // An EXPECT and not an ASSERT, so that a failure still reaches the next line and restores the
    // working directory for the other tests.
    EXPECT_TRUE(LoadResourceImage(QStringLiteral("Program_Picture")).isNull());
    QDir::setCurrent(oldCurrent);

    RegisterResourceFolder(dir.path());
    // The file is called Program_Picture.png; the lower-case request must find it even where file
    // names are case-sensitive.
    EXPECT_EQ(LoadResourceImage(QStringLiteral("program_picture")).size(), QSize(3, 2));
    const QImage own = LoadResourceImage(QStringLiteral("default_normal"));
    EXPECT_FALSE(own.isNull());
    EXPECT_NE(own.size(), QSize(3, 2));
    EXPECT_TRUE(LoadResourceImage(QStringLiteral("NO_SUCH_PICTURE")).isNull());
    EXPECT_TRUE(LoadResourceImage(QString()).isNull());
    // The folder setting is shared by the whole process. Without this reset, later tests would
    // search a temporary folder that no longer exists.
    RegisterResourceFolder(QString());
    EXPECT_TRUE(LoadResourceImage(QStringLiteral("Program_Picture")).isNull());
}

TEST(SkinItemList, AddFromFileNamesTheItemAfterTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("panel.head.png"));
    MakeBitmap(6, 6).Image().save(file, "PNG");
    TSkinItemList list;
    // Only the last extension is cut off, and the rest is put in capitals. A name given by the
    // caller, as in the next line, is kept as written.
    EXPECT_EQ(list.Add(file, QString())->ResName(), QStringLiteral("PANEL.HEAD"));
    EXPECT_EQ(list.Add(file, QStringLiteral("Own"))->ResName(), QStringLiteral("Own"));
    EXPECT_EQ(list.Items(0)->Bitmap().Width(), 6);
    try {
        list.Add(dir.filePath(QStringLiteral("missing.bmp")), QString());
        FAIL();
    } catch (const ESkinException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Datei \"%1\" existiert nicht.").arg(dir.filePath("missing.bmp")));
    }
}

TEST(SkinFile, WritesAndReadsEveryValue)
{
    TSkinItemList list;
    list.Properties().Add(QStringLiteral("Author=Kestrane"));
    list.Properties().Add(QStringLiteral("Theme=Green"));
    list.Add(MakeItem(QStringLiteral("Cell"), 3));
    list.Add(MakeItem(QStringLiteral("Head"), 5));
    // Kept for the whole test: it is read back, compared with a second save and then loaded once
    // more.
    const QByteArray bytes = SavedBytes(list);
    // The signature leads as an AnsiString value.
    EXPECT_EQ(bytes.left(2), QByteArray("\x00\x10", 2));
    // Two bytes of type mark and four more come before the text, so the 26 characters of the
    // signature start at offset 6.
    EXPECT_EQ(bytes.mid(6, 26), QByteArray(SkinFileSignature));

    TSkinItemList back;
    LoadBytes(back, bytes);
    EXPECT_EQ(back.Properties().Lines(), (QStringList {"Author=Kestrane", "Theme=Green"}));
    ASSERT_EQ(back.Count(), 2);
    // The second item is compared because reading it correctly requires that the first was
    // consumed to its exact end.
    const TSkinItem *a = list.Items(1);
    const TSkinItem *b = back.Items(1);
    EXPECT_EQ(b->ResName(), a->ResName());
    // Made with 5, so the margins are 5, 6, 7 and 8 in the order left, top, right, bottom.
    EXPECT_EQ(b->Margins(), TRect(5, 6, 7, 8));
    EXPECT_EQ(b->Padding(), a->Padding());
    EXPECT_EQ(b->Font().Name, QStringLiteral("Arial"));
    EXPECT_EQ(b->Font().Size, 11);
    EXPECT_EQ(b->Font().Color, clRed);
    EXPECT_EQ(b->Font().Style, fsBold | fsUnderline);
    EXPECT_EQ(b->Size(), TPoint(7, 8));
    EXPECT_EQ(b->Spacing(), TPoint(2, 3));
    EXPECT_EQ(b->Color(), RGB(1, 2, 3));
    EXPECT_EQ(b->Bitmap().Image().pixel(3, 3), a->Bitmap().Image().pixel(3, 3));
    // Written again, the file is the same.
    EXPECT_EQ(SavedBytes(back), bytes);

    // Reading appends: the same file twice doubles the items, and the
    // first of a name wins.
    LoadBytes(back, bytes);
    EXPECT_EQ(back.Count(), 4);
    // Entries 1 and 3 are both called "Head"; the search ignores case and stops at the earlier
    // one.
    EXPECT_EQ(back.GetItem(QStringLiteral("head")), back.Items(1));
}

TEST(SkinFile, VersionsAndDamageLeaveTheListAsItWas)
{
    TSkinItemList list;
    LoadBytes(list, HandWrittenSkin(1, 4));
    ASSERT_EQ(list.Count(), 1);
    // Version 1 brings no properties, and the item that follows must still be read from the right
    // position.
    EXPECT_EQ(list.Properties().Count(), 0);
    EXPECT_EQ(list.Items(0)->ResName(), QStringLiteral("HAND"));
    LoadBytes(list, HandWrittenSkin(2, 1));
    EXPECT_EQ(list.Properties().Lines(), QStringList {"Theme=Blue"});
    EXPECT_EQ(list.Count(), 2);

    // File version 2 and item version 4 are the highest accepted; one more in either place is
    // refused.
    EXPECT_THROW(LoadBytes(list, HandWrittenSkin(3, 4)), EStreamOutdatedException);
    EXPECT_THROW(LoadBytes(list, HandWrittenSkin(2, 5)), EStreamOutdatedException);

    QByteArray wrong = HandWrittenSkin(2, 4);
    // Offset 10 lies inside the signature, which begins at offset 6, so the type mark and length
    // stay intact and only the text is wrong.
    wrong[10] = 'K';
    try {
        LoadBytes(list, wrong);
        FAIL();
    } catch (const EStreamError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unbekannter Streamtyp."));
    }
    const QByteArray good = HandWrittenSkin(2, 4);
    // The signature ends at byte 32, so 40 cuts shortly after it. The last value drops a single
    // byte, when the item is almost complete.
    for (int cut : {40, 60, int(good.size()) - 1})
        EXPECT_ANY_THROW(LoadBytes(list, good.left(cut))) << cut;

    // A count far beyond what the stream holds is refused before anything is allocated.
    TMemoryStream huge;
    SmartStreams::SaveToStream(&huge, QByteArray(SkinFileSignature));
    SmartStreams::WriteSubStreamVersion(&huge, 2);
    SmartStreams::SaveToStream(&huge, QString());
    SmartStreams::SaveToStream(&huge, qint32(0x7FFFFFFF));
    EXPECT_THROW(LoadBytes(list, huge.Bytes()), EStreamError);

    // Still the two items from the successful loads. Even the streams that broke off late added
    // nothing, so a load must take over its items and properties only once everything has been
    // read.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Properties().Lines(), QStringList {"Theme=Blue"});
}

TEST(SkinFile, FilesAndMerging)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("look.skin"));
    TSkinItemList source;
    source.Properties().Add(QStringLiteral("Look=New"));
    source.Add(MakeItem(QStringLiteral("Cell"), 3));
    source.Add(MakeItem(QStringLiteral("Badge"), 4));
    source.SaveToFile(file);

    TSkinItemList target;
    target.Properties().Add(QStringLiteral("Look=Old"));
    // Keeps the pointer to show below that merging fills the existing item and does not put a new
    // one in its place.
    TSkinItem *cell = target.Add(MakeItem(QStringLiteral("CELL"), 1));
    // Items are matched by name without regard to case: "Cell" overwrites "CELL" in place, and
    // "Badge", which has no partner, is appended.
    target.MergeFromFile(file);
    // The new value takes the place of the old one; the two lines do not end up side by side.
    EXPECT_EQ(target.Properties().Lines(), QStringList {"Look=New"});
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Items(0), cell);
    EXPECT_EQ(cell->Margins(), TRect(3, 4, 5, 6));
    EXPECT_EQ(target.Items(1)->ResName(), QStringLiteral("Badge"));

    // A missing skin file raises a stream error, whereas a missing picture file passed to Add
    // raises ESkinException.
    EXPECT_THROW(target.LoadFromFile(dir.filePath(QStringLiteral("none.skin"))), EStreamError);
}

TEST(SkinItems, AssignBetweenTheTwoKinds)
{
    TSmartSkinItem smart;
    smart.SetColor(clAqua);
    smart.SetMargins(TSmartSkinRect {1, 2, 3, 4});
    smart.Font().Size = 14;
    TSkinItem skin;
    skin.SetResName(QStringLiteral("Keep"));
    skin.SetColor(clRed);
    // Copies margins and font but keeps the name. The colour is reset to clNone: neither the old
    // red nor the aqua of the source survives.
    skin.Assign(smart);
    EXPECT_EQ(skin.ResName(), QStringLiteral("Keep"));
    EXPECT_EQ(skin.Color(), clNone);
    EXPECT_EQ(skin.Margins(), TRect(1, 2, 3, 4));
    EXPECT_EQ(skin.Font().Size, 14);

    skin.SetMargins(9, 9, 9, 9);
    skin.SetColor(clRed);
    // In this direction the target keeps its own colour, so the red set just above must not
    // arrive.
    smart.Assign(skin);
    EXPECT_EQ(smart.Color(), clAqua); // kept
    EXPECT_EQ(smart.Margins(), (TSmartSkinRect {9, 9, 9, 9}));

    TSmartSkinItem other;
    // Between two items of the same kind the colour is copied as well.
    other.Assign(&smart);
    EXPECT_EQ(other.Color(), clAqua);
    // The cast gives the null pointer a type and so selects the pointer version of Assign. Null
    // means back to the defaults: no colour, zero margins and Segoe UI in size 8.
    other.Assign(static_cast<const TSmartSkinItem *>(nullptr));
    EXPECT_EQ(other.Color(), clNone);
    EXPECT_EQ(other.Margins(), TSmartSkinRect());
    EXPECT_EQ(other.Font().Name, QStringLiteral("Segoe UI"));
    EXPECT_EQ(other.Font().Size, 8);
}
