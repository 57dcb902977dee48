/*
 * Draws single items of the list box and the combo box onto a recording canvas and checks where
 * fill, text and glyph land, along with the glyph index kept for an item. FillImages supplies
 * glyphs whose grey gives away their index, and Draw boils the recorded calls down to one
 * DrawnItem for the tests to compare. The image list is declared ahead of the box in each test, so
 * it is still alive when the box goes.
 */
#include "ImgComboBox.h"
#include "ImgListBox.h"
#include "rtl/RecordingCanvas.h"
#include "ui/ImageList.h"

#include <QAbstractItemView>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Five 16x16 glyphs; glyph i is filled with the grey i * 40, and glyph 0
// has a fuchsia border that drawing leaves out.
void FillImages(TCustomImageList &images)
{
    for (int i = 0; i < 5; ++i) {
        QImage glyph(16, 16, QImage::Format_ARGB32);
        // A frame two pixels wide stays fuchsia: pixel (0, 0) shows how the transparent colour was
        // treated, and (8, 8) tells which glyph it is.
        glyph.fill(qRgb(255, 0, 255));
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x)
                glyph.setPixel(x, y, qRgb(i * 40, i * 40, i * 40));
        images.Add(glyph);
    }
}

// A part without a recorded call keeps its default, so a null Glyph means that no glyph was drawn.
struct DrawnItem
{
    TRect Fill;
    TPoint TextAt;
    QString Text;
    TRect GlyphAt;
    QImage Glyph;
};

template<typename Box>
DrawnItem Draw(const Box &box, int item, const TRect &rect)
{
    TRecordingCanvas canvas;
    box.DrawItem(&canvas, item, rect, false);
    DrawnItem drawn;
    const auto fills = canvas.CallsOf(TCanvasOp::FillRect);
    if (!fills.isEmpty())
        drawn.Fill = fills.first().Rect;
    const auto texts = canvas.CallsOf(TCanvasOp::TextOut);
    if (!texts.isEmpty()) {
        drawn.TextAt = texts.first().Points.first();
        drawn.Text = texts.first().Text;
    }
    const auto glyphs = canvas.CallsOf(TCanvasOp::StretchDraw);
    if (!glyphs.isEmpty()) {
        drawn.GlyphAt = glyphs.first().Rect;
        drawn.Glyph = glyphs.first().Image;
    }
    return drawn;
}

} // namespace

TEST(ImgListBox, GrowingDropsGlyphsTheImageListDoesNotHave)
{
    TCustomImageList images;
    FillImages(images);
    TImgListBox box;
    EXPECT_EQ(box.TransparentColor(), clFuchsia);
    EXPECT_EQ(box.ItemHeight(), 18);
    box.SetImages(&images);
    box.AddImgItem(QStringLiteral("a"), 3);
    box.AddImgItem(QStringLiteral("b"), 7);
    EXPECT_EQ(box.ImageIndex(0), 3);
    // The list has glyphs 0 to 4, yet 7 is kept until the next item is added.
    EXPECT_EQ(box.ImageIndex(1), 7);
    box.AddImgItem(QStringLiteral("c"), 1);
    EXPECT_EQ(box.ImageIndex(1), -1);
    EXPECT_EQ(box.ImageIndex(2), 1);

    // An item added as plain text, below one set later, gets glyph 0.
    box.addItem(QStringLiteral("d"));
    box.addItem(QStringLiteral("e"));
    // Items 0 to 4 are a, b, c, d and e; setting e fills the gap at d.
    box.SetImageIndex(4, 2);
    EXPECT_EQ(box.ImageIndex(3), 0);
    EXPECT_EQ(Draw(box, 3, TRect(0, 0, 100, 18)).Glyph.pixel(8, 8), qRgb(0, 0, 0));
    box.SetImageIndex(-1, 2); // no item there: nothing changes
    EXPECT_EQ(box.ImageIndex(4), 2);
}

TEST(ImgListBox, DrawsTheGlyphBeforeTheTextRightOfItsColumn)
{
    TCustomImageList images;
    FillImages(images);
    TImgListBox box;
    box.AddImgItem(QStringLiteral("Aufgabe"), 2);
    box.addItem(QStringLiteral("ohne"));
    QFont font = box.font();
    font.setPointSize(9);
    box.setFont(font);

    // The text line is round(9 * 96 / 72) + 2 = 14 high, centred on row 29.
    DrawnItem plain = Draw(box, 0, TRect(0, 20, 120, 38));
    // 29 less half of 14 gives 22.
    EXPECT_EQ(plain.TextAt, TPoint(3, 22));
    EXPECT_TRUE(plain.Glyph.isNull());

    box.SetImages(&images);
    DrawnItem drawn = Draw(box, 0, TRect(0, 20, 120, 38));
    // The glyph covers columns 2 to 18, and the fill starts behind it at 20, where the text starts
    // too.
    EXPECT_EQ(drawn.Fill, TRect(20, 20, 120, 38));
    EXPECT_EQ(drawn.TextAt, TPoint(20, 22));
    EXPECT_EQ(drawn.Text, QStringLiteral("Aufgabe"));
    EXPECT_EQ(drawn.GlyphAt, TRect(2, 21, 18, 37));
    EXPECT_EQ(drawn.Glyph.pixel(8, 8), qRgb(80, 80, 80));
    EXPECT_EQ(qAlpha(drawn.Glyph.pixel(0, 0)), 0); // the fuchsia border is left out

    DrawnItem none = Draw(box, 1, TRect(0, 38, 120, 56)); // beyond the last entry
    // No index was ever set for this item, and drawing it does not add one: the text comes without
    // a glyph.
    EXPECT_TRUE(none.Glyph.isNull());
    EXPECT_EQ(none.Text, QStringLiteral("ohne"));
}

TEST(ImgComboBox, FillsTheWholeItemAndKeepsEveryColour)
{
    TCustomImageList images;
    FillImages(images);
    TImgComboBox box;
    EXPECT_EQ(box.TransparentColor(), clNone);
    EXPECT_EQ(box.ItemHeight(), 15);
    box.addItem(QStringLiteral("Entscheidung"));
    box.SetImages(&images);
    box.SetImageIndex(0, 0);
    DrawnItem drawn = Draw(box, 0, TRect(0, 0, 100, 15));
    EXPECT_EQ(drawn.Fill, TRect(0, 0, 100, 15));
    EXPECT_EQ(drawn.TextAt.X, 20);
    // With clNone no colour is left out, so the fuchsia frame survives.
    EXPECT_EQ(drawn.Glyph.pixel(0, 0), qRgb(255, 0, 255));
    EXPECT_EQ(box.view()->sizeHintForRow(0), 15);
}
