// Renders the library's list, chart and button components offscreen into PNG
// files (in $KV_LOOK_DIR, else pendral-look in the temporary folder), so that
// their look can be seen, and checks the pixels that tell the parts apart.
#include "ImgComboBox.h"
#include "ImgListBox.h"
#include "Smart.Comps.MultiButtonPanel.h"
#include "SmartGraphics.h"
#include "SmartLists.h"
#include "SmartSkins.h"
#include "rtl/Canvas.h"
#include "ui/ImageList.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// mkpath runs on each call and succeeds when the folder is already there, so the tests need no
// set-up step. Its result is not looked at: a folder that cannot be made shows up when save
// returns false in the caller's ASSERT_TRUE. The temporary folder is used when the variable is
// unset.
QString LookFile(const QString &name)
{
    const QString dir = qEnvironmentVariable("KV_LOOK_DIR", QDir::tempPath() + QStringLiteral("/pendral-look"));
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

QImage Render(QWidget &widget)
{
    // A new QImage holds uninitialised memory, so the fill gives pixels the widget leaves alone a
    // known white. RGB32 reads back opaque, which lets pixel() be compared directly with qRgb
    // values.
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// Round glyphs on a fuchsia ground, one colour each.
void FillGlyphs(TCustomImageList &images)
{
    // The order fixes the picture indexes the tests use: 0 green, 1 blue, 2 orange, 3 red. The
    // painter's antialiasing stays off, so the rim holds no blends of fuchsia and glyph colour
    // that an exact colour key would miss.
    for (QRgb colour : {qRgb(46, 125, 50), qRgb(25, 118, 210), qRgb(239, 108, 0), qRgb(198, 40, 40)}) {
        QImage glyph(16, 16, QImage::Format_ARGB32);
        glyph.fill(qRgb(255, 0, 255));
        QPainter painter(&glyph);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(colour));
        painter.drawEllipse(2, 2, 12, 12);
        painter.end();
        images.Add(glyph);
    }
}

// Looks for an exact match and stops at the first hit. The mask drops the alpha byte, so opaque
// and transparent versions of a colour count as the same. An empty image gives false.
bool HasColour(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

// Smoothed text seldom reaches pure black, so a grey value below 96 counts as ink instead of one
// exact colour.
bool HasDarkPixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 96)
                return true;
    return false;
}

} // namespace

TEST(ComponentsLook, CountListChart)
{
    TCountList list;
    // clang-format off
    const struct { const char *Item; int Count; } counts[] = {
        {"Aufgaben", 7}, {"Feststellungen", 4}, {"Entscheidungen", 3}, {"Ideen", 2}, {"Unklar", 1},
    };
    // clang-format on
    for (const auto &c : counts)
        list.Add(QString::fromUtf8(c.Item), QString(), c.Count, clGreen);
    list.Calculate(true);
    list.Sort();
    QImage image(360, 420, QImage::Format_RGB32);
    {
        // The inner scope ends the canvas before the image is saved and its pixels are read.
        TCanvas canvas(&image);
        CountListToCanvas(list, &canvas, TRect(0, 0, 360, 420));
    }
    ASSERT_TRUE(image.save(LookFile(QStringLiteral("count-list.png"))));
    EXPECT_EQ(image.pixel(5, 5), qRgb(192, 192, 192)); // the silver ground
    // The tallest bar reaches round(7 * 214 / 8) = 187 above the plot's bottom.
    const int plotBottom = 420 - 175 - 1;
    // plotBottom is 244, so a bar of 187 has its top near row 57. The probe 150 above the bottom
    // (row 94) must hit the bar, the one 200 above (row 44) the white plot over it. The bar is
    // expected in a lighter green than the clGreen handed to Add.
    const int middle = 20 + 33;
    EXPECT_EQ(image.pixel(middle, plotBottom - 150), qRgb(100, 200, 100));
    EXPECT_EQ(image.pixel(middle, plotBottom - 200), qRgb(255, 255, 255));
    EXPECT_TRUE(HasDarkPixel(image.copy(25, plotBottom + 8, 20, 160))); // the first label, turned downwards
}

TEST(ComponentsLook, ImageListAndComboBoxes)
{
    TCustomImageList images;
    FillGlyphs(images);
    // The form is declared before its child widgets. Locals are destroyed in reverse order, so the
    // children leave the form first and its destructor does not try to delete objects on the
    // stack.
    QWidget form;
    form.resize(420, 140);
    form.setAutoFillBackground(true);
    TImgListBox box(&form);
    box.setGeometry(10, 10, 190, 110);
    box.SetImages(&images);
    box.AddImgItem(QStringLiteral("Erledigt"), 0);
    box.AddImgItem(QStringLiteral("In Arbeit"), 1);
    box.AddImgItem(QStringLiteral("Wartet"), 2);
    box.AddImgItem(QStringLiteral("Überfällig"), 3);
    // This row is added without a picture index, so a row with no glyph is painted too.
    box.addItem(QStringLiteral("Ohne Bild"));
    box.setCurrentRow(1);
    TImgComboBox combo(&form);
    combo.setGeometry(220, 10, 190, 26);
    combo.SetImages(&images);
    combo.SetTransparentColor(clFuchsia);
    for (const QString &text : {QStringLiteral("Erledigt"), QStringLiteral("In Arbeit")})
        combo.addItem(text);
    combo.SetImageIndex(0, 0);
    combo.SetImageIndex(1, 1);
    // Entry 1 is shown in the closed box, so its blue glyph is the one looked for in the leftmost
    // 40 pixels below.
    combo.setCurrentIndex(1);
    form.show();
    const QImage image = Render(form);
    ASSERT_TRUE(image.save(LookFile(QStringLiteral("image-list-boxes.png"))));
    // Every glyph is drawn without its fuchsia ground.
    EXPECT_FALSE(HasColour(image, qRgb(255, 0, 255)));
    // Green belongs to the first row and red to the fourth, so finding both in the left strip
    // shows that the rows carry different pictures.
    EXPECT_TRUE(HasColour(image.copy(10, 10, 30, 110), qRgb(46, 125, 50)));
    EXPECT_TRUE(HasColour(image.copy(10, 10, 30, 110), qRgb(198, 40, 40)));
    EXPECT_TRUE(HasColour(image.copy(220, 10, 40, 26), qRgb(25, 118, 210)));
}

TEST(ComponentsLook, MultiButtonPanel)
{
    TSkinItem *normal = SmartGraphics::SkinItems().TryLoad(QStringLiteral("DEFAULT_NORMAL"));
    TSkinItem *hover = SmartGraphics::SkinItems().TryLoad(QStringLiteral("DEFAULT_HOVER"));
    ASSERT_TRUE(normal && hover);
    // The skins are declared before the form and the panel, which are handed their addresses, and
    // so are destroyed after them.
    TSmartSkinItem normalSkin, hoverSkin, background;
    normalSkin.Assign(*normal);
    hoverSkin.Assign(*hover);
    // Both skins get the same padding and font size, so these settings cannot cause the difference
    // between the normal and the hovered button.
    for (TSmartSkinItem *skin : {&normalSkin, &hoverSkin}) {
        TSmartSkinRect padding;
        padding.Left = 12;
        skin->SetPadding(padding);
        skin->Font().Size = 10;
    }
    background.SetColor(RGB(236, 242, 250));

    QWidget form;
    form.resize(340, 200);
    TSmartMultiButtonPanel panel(&form);
    panel.setGeometry(0, 0, 340, 200);
    panel.SetBackground(&background);
    // clang-format off
    const struct { const char *Text; int Left, Top, Width, Height; } buttons[] = {
        {"Neues Protokoll", 16, 16, 150, 40},  {"Öffnen", 176, 16, 148, 40},
        {"Zuletzt verwendet", 16, 66, 308, 40}, {"Vorlagen", 16, 116, 150, 60},
        {"Hilfe", 176, 116, 148, 60},
    };
    // clang-format on
    for (const auto &b : buttons) {
        TSmartButtonItem *item = panel.Items().Add();
        item->SetText(QString::fromUtf8(b.Text));
        item->SetLeft(b.Left);
        item->SetTop(b.Top);
        item->SetWidth(b.Width);
        item->SetHeight(b.Height);
        item->SetSkinItem(&normalSkin);
        item->SetHoover(&hoverSkin);
    }
    form.show();
    const QImage before = Render(form);
    // The point (200, 86) lies in the third button, which spans 16 to 324 across and 66 to 106
    // down, hence index 2 below. sendEvent delivers at once, so the hover state can be checked on
    // the next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 86), QPointF(200, 86), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &move);
    ASSERT_TRUE(panel.Items().Items(2)->IsHoover());
    const QImage image = Render(form);
    ASSERT_TRUE(image.save(LookFile(QStringLiteral("multi-button-panel.png"))));
    EXPECT_EQ(image.pixel(5, 5), qRgb(236, 242, 250)); // the background skin
    EXPECT_NE(image.pixel(5, 5), image.pixel(90, 36)); // a button over it
    // Both paintings are probed at the same points: (250, 70) is inside the hovered button, and
    // (90, 20) inside the first one, which spans 16 to 166 across and 16 to 56 down.
    EXPECT_NE(before.pixel(250, 70), image.pixel(250, 70)); // the hovered one looks different
    EXPECT_EQ(before.pixel(90, 20), image.pixel(90, 20)); // the others do not
}
