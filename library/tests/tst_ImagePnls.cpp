/*
 * Checks how TSmartButton paints and how it answers the mouse. The skins come from a global
 * registry that buttons share, so the fixture fills it with known items before each test and
 * empties it afterwards. Painting is looked at in two ways: as real pixels, to show that shared
 * items stay unchanged, and as recorded canvas calls, to check where picture and texts go. The
 * mouse tests follow the button's state through press, release, enter and leave, with the real
 * pointer placed to match.
 */
#include "ImagePnls.h"
#include "SmartGraphics.h"
#include "rtl/Canvas.h"
#include "rtl/RecordingCanvas.h"
#include "ui/ImageList.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace SmartGraphics;

namespace {

// A 30x30 frame: a 3-pixel dark border around a light centre with a red
// stripe in columns 8 and 9. With left margin 10 the stripe lies in the
// unstretched left slice; with margin 3 it is stretched with the centre, so
// the margins used show in the painted pixels.
TBitmap FrameBitmap(QRgb border, QRgb centre)
{
    // The order of the fills matters: the centre covers the border colour, and the stripe then
    // covers part of the centre.
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(border);
    QPainter painter(&image);
    painter.fillRect(3, 3, 24, 24, centre);
    painter.fillRect(8, 3, 2, 24, qRgb(255, 0, 0));
    painter.end();
    TBitmap bitmap;
    bitmap.SetImage(image);
    return bitmap;
}

// The margins of 3 match the dark border of the bitmap. Padding, font and colour get definite
// values as well, so that a painting which alters one of them shows in the ItemLook comparison.
// The registry owns the item from the last line on.
void AddSkinItem(const QString &name, QRgb centre)
{
    auto item = std::make_unique<TSkinItem>();
    item->SetResName(name);
    item->SetBitmap(FrameBitmap(qRgb(20, 20, 20), centre));
    item->SetMargins(3, 3, 3, 3);
    item->SetPadding(4, 2, 4, 2);
    item->SetFont(QStringLiteral("Arial"), 9, clNavy, fsBold);
    item->SetColor(RGB(9, 8, 7));
    SkinItems().Add(std::move(item));
}

// Everything painting could disturb in a registry item.
struct ItemLook
{
    TRect Margins;
    TRect Padding;
    TFont Font;
    TColor Color;
    QImage Image;
    // The defaulted comparison covers all members, so a field added here is checked without
    // further code. QImage compares by pixel content, not by identity.
    bool operator==(const ItemLook &) const = default;
};

// The snapshot holds values, not references into the item, so a later change to the item does not
// reach it.
ItemLook LookOf(const TSkinItem *item)
{
    return {item->Margins(), item->Padding(), item->Font(), item->Color(), item->Bitmap().Image()};
}

QImage Grab(TSmartButton &button)
{
    // The white ground is set first because the image starts uninitialised. Without it, parts the
    // button leaves unpainted could make two equal paintings differ.
    QImage image(button.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    button.render(&image);
    return image;
}

class SmartButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left behind. Both skins then get four items under
        // the same suffixes. DEFAULT is left out on purpose of the loop, so tests can see the
        // built-in pictures appear or add their own.
        SkinItems().Clear();
        for (const char *skin : {"PLAIN", "Kestrane.SmartButton.11.Default"}) {
            const QString name = QString::fromLatin1(skin);
            AddSkinItem(name + QStringLiteral("_NORMAL"), qRgb(200, 220, 240));
            AddSkinItem(name + QStringLiteral("_NORMALHINT"), qRgb(200, 220, 240));
            AddSkinItem(name + QStringLiteral("_HOVER"), qRgb(240, 220, 200));
            AddSkinItem(name + QStringLiteral("_PRESSED"), qRgb(150, 150, 150));
        }
    }
    void TearDown() override { SkinItems().Clear(); }
};

TEST_F(SmartButtonTest, PaintingLeavesTheRegistryItemsAsTheyWere)
{
    for (const char *skin : {"PLAIN", "Kestrane.SmartButton.11.Default", "DEFAULT"}) {
        SCOPED_TRACE(skin);
        const QString name = QString::fromLatin1(skin);
        TSmartButton button;
        button.resize(160, 48);
        button.SetSkinName(name);
        button.SetCaption(QStringLiteral("Speichern"));
        button.SetHint(QStringLiteral("Die Sitzung sichern"));
        // GetItem also brings the built-in looks into the registry.
        TSkinItem *normal = SkinItems().GetItem(name + QStringLiteral("_NORMAL"));
        const ItemLook before = LookOf(normal);
        const QImage first = Grab(button);
        EXPECT_TRUE(LookOf(normal) == before);
        EXPECT_EQ(Grab(button), first) << "a second painting differs from the first";
    }
}

TEST_F(SmartButtonTest, PlainLookDrawsWideMarginsWithoutChangingTheSharedItem)
{
    TSkinItem *shared = SkinItems().GetItem(QStringLiteral("PLAIN_NORMAL"));
    // Another user of the item, drawn before and after a button painted.
    auto drawShared = [shared] {
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        TCanvas canvas(&image);
        shared->SkinDraw(&canvas, TRect(0, 0, 60, 60), 96);
        return image;
    };
    const QImage sharedBefore = drawShared();

    // Two buttons use the same item one after the other. If the first widened the margins in the
    // item itself, the shared drawing afterwards would differ.
    TSmartButton first;
    TSmartButton second;
    for (TSmartButton *b : {&first, &second}) {
        b->resize(60, 60);
        b->SetSkinName(QStringLiteral("PLAIN"));
    }
    const QImage a = Grab(first);
    const QImage b = Grab(second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(drawShared(), sharedBefore);
    EXPECT_EQ(shared->Margins(), TRect(3, 3, 3, 3));
    // The button's own copy used margins of 10: the stripe stays at column 8,
    // where the shared item's stretched centre moves it further right.
    // (Smooth stretching may shift a channel by a step.)
    EXPECT_LT(qGreen(a.pixel(8, 30)), 40) << "stripe expected";
    EXPECT_GT(qGreen(sharedBefore.pixel(8, 30)), 180) << "centre expected";
}

TEST_F(SmartButtonTest, DefaultSkinUsesBuiltInPicturesAndNoHintItem)
{
    // With an empty registry, the items found below must have been brought in by painting the
    // button. One painting in the normal state is enough to load the hover and pressed pictures as
    // well.
    SkinItems().Clear();
    TSmartButton button;
    EXPECT_EQ(button.SkinName(), QStringLiteral("DEFAULT"));
    button.resize(80, 30);
    const QImage normal = Grab(button);
    for (const char *name : {"DEFAULT_NORMAL", "DEFAULT_HOVER", "DEFAULT_PRESSED"})
        EXPECT_TRUE(SkinItems().Exists(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(SkinItems().Exists(QStringLiteral("DEFAULT_NORMALHINT")));

    // An empty handler is still needed, because a button without one does not take on the pressed
    // look.
    button.OnClick = [](QObject *) {};
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(button.ButtonState(), TSmartButton::bsPressed);
    EXPECT_NE(Grab(button), normal) << "the pressed look is drawn from its own picture";
}

TEST_F(SmartButtonTest, SkinnedLooksPlaceImageAndTexts)
{
    TCustomImageList images(16, 16);
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    images.Add(red);

    struct Case
    {
        const char *Skin;
        TRect ImageRect;
        int CaptionLeft;
        int CaptionRightMax;
    };
    // 120 x 40 button, padding 4/2/4/2, Intend 8.
    // clang-format off
    const Case cases[] = {
        {"Kestrane.SmartButton.11.Default", TRect(4, 12, 20, 28), 20 + 4, 120 - 4},
        {"DEFAULT", TRect(120 - 16 - 4, 2, 120 - 4, 18), 4, 120 - 16 - 8 - 4},
        {"PLAIN", TRect(8, 12, 24, 28), 8 + 16 + 8, 120 - 8},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Skin);
        const QString name = QString::fromLatin1(c.Skin);
        // The fixture has no DEFAULT items, so they are added here with the padding of 4/2/4/2
        // that the expected positions build on. The hint variant is added too, as this button
        // shows a hint.
        if (name == QStringLiteral("DEFAULT")) {
            AddSkinItem(QStringLiteral("DEFAULT_NORMAL"), qRgb(200, 220, 240));
            AddSkinItem(QStringLiteral("DEFAULT_NORMALHINT"), qRgb(200, 220, 240));
        }
        TSmartButton button;
        button.resize(120, 40);
        button.SetSkinName(name);
        button.SetCaption(QStringLiteral("Neu"));
        button.SetHint(QStringLiteral("Zweite Zeile"));
        button.SetImages(&images);
        button.SetImageIndex(0);
        TRecordingCanvas canvas;
        button.PaintTo(&canvas);

        // The skin is drawn with StretchDraw as well, so the button's picture is picked out by its
        // size and its red corner. The size is tested first, which keeps pixel() from being called
        // on an image of another size.
        QVector<TCanvasCall> pictures;
        for (const TCanvasCall &call : canvas.CallsOf(TCanvasOp::StretchDraw))
            if (call.Image.size() == QSize(16, 16) && call.Image.pixel(0, 0) == qRgb(255, 0, 0))
                pictures.append(call);
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_EQ(pictures[0].Rect, c.ImageRect);

        const QVector<TCanvasCall> texts = canvas.CallsOf(TCanvasOp::DrawText);
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0].Text, QStringLiteral("Neu"));
        EXPECT_EQ(texts[1].Text, QStringLiteral("Zweite Zeile"));
        ASSERT_FALSE(texts[0].Block.Lines.isEmpty());
        // The position of the laid-out line is checked here, not the text rectangle, which may
        // begin further left than the visible text.
        EXPECT_GE(texts[0].Block.Lines[0].X, c.CaptionLeft) << "caption overlaps the picture";
        EXPECT_LE(texts[0].Rect.Right, c.CaptionRightMax);
        // The hint is the second line: below the caption's top.
        ASSERT_FALSE(texts[1].Block.Lines.isEmpty());
        EXPECT_GT(texts[1].Block.Lines[0].Y, texts[0].Block.Lines[0].Y);
    }
}

TEST_F(SmartButtonTest, PlainLookDrawsTheHintInGreyBelowTheCaption)
{
    TSmartButton button;
    button.resize(150, 60);
    // No item is registered under this name, so the button has to paint without a skin, and
    // picture calls of any kind would be wrong.
    button.SetSkinName(QStringLiteral("NOSUCHSKIN"));
    button.SetCaption(QStringLiteral("Titel"));
    button.SetHint(QStringLiteral("Beschreibung"));
    TRecordingCanvas canvas;
    button.PaintTo(&canvas);
    EXPECT_TRUE(canvas.CallsOf(TCanvasOp::StretchDraw).isEmpty()) << "no skin item, no skin drawn";
    const QVector<TCanvasCall> texts = canvas.CallsOf(TCanvasOp::DrawText);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].Rect.Left, 8);
    EXPECT_EQ(texts[0].Rect.Top, 8);
    EXPECT_NE(texts[0].Font.Color, clGray);
    EXPECT_EQ(texts[1].Font.Color, clGray);
    EXPECT_EQ(texts[1].Brush.Style, bsClear);
    // The hint must start more than one full caption line below the caption's top, so the two
    // texts cannot overlap.
    EXPECT_GT(texts[1].Rect.Top, texts[0].Rect.Top + texts[0].Block.LineHeight);
}

// Lets a test hand a release straight to the button: an exception thrown by
// a click handler must not cross Qt's event delivery, which does not unwind.
class TReleasableButton : public TSmartButton
{
public:
    using TSmartButton::mouseReleaseEvent;
};

class SmartButtonMouseTest : public SmartButtonTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the PLAIN items exist before the button is given that
        // skin. The button is a member of the fixture: it is built before SetUp and still exists
        // while TearDown clears the registry.
        SmartButtonTest::SetUp();
        button.resize(80, 30);
        button.SetSkinName(QStringLiteral("PLAIN"));
        button.show();
        // The real pointer is put over the button, so that it agrees with the positions carried by
        // the events the tests send.
        QCursor::setPos(button.mapToGlobal(QPoint(40, 15)));
    }
    void Release(const QPoint &at)
    {
        // In a release event the list of held buttons no longer contains the released one, hence
        // LeftButton followed by NoButton.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(button.mapToGlobal(at)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        button.mouseReleaseEvent(&release);
    }
    TReleasableButton button;
};

TEST_F(SmartButtonMouseTest, WithoutClickHandlerThereIsNoPressedLook)
{
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(button.ButtonState(), TSmartButton::bsNormal);
    // Entering does not change the look either, so a button without a handler does not appear
    // clickable.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.ButtonState(), TSmartButton::bsNormal);
}

TEST_F(SmartButtonMouseTest, ClickNeedsPressAndReleaseOnTheButton)
{
    int clicks = 0;
    button.OnClick = [&](QObject *sender) {
        EXPECT_EQ(sender, &button);
        ++clicks;
    };
    // A full click ends in the hover state, since the pointer is still over the button.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(button.ButtonState(), TSmartButton::bsPressed);
    Release(QPoint(40, 15));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.ButtonState(), TSmartButton::bsHover);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    // The button is 80 pixels wide, so x = 200 is outside. The pointer and the release position
    // are moved together. The press is used up although no click follows, so the next release,
    // back over the button, must not count.
    QCursor::setPos(button.mapToGlobal(QPoint(200, 15)));
    Release(QPoint(200, 15));
    EXPECT_EQ(clicks, 1) << "released outside the button";
    EXPECT_EQ(button.ButtonState(), TSmartButton::bsNormal);

    Release(QPoint(40, 15));
    EXPECT_EQ(clicks, 1) << "a release without a press on the button";
}

TEST_F(SmartButtonMouseTest, ClickIsNotReenteredAndTheGuardClearsOnAnError)
{
    int clicks = 0;
    // While the handler runs, a second press and release must not call it again, so the count
    // stays at 1. The exception is thrown in the first run only, after the nested checks are done.
    button.OnClick = [&](QObject *) {
        ++clicks;
        // A release delivered while the handler runs (a nested event loop).
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
        Release(QPoint(40, 15));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        EXPECT_EQ(button.ButtonState(), TSmartButton::bsHover) << "leaving during a click keeps the look";
        if (clicks == 1)
            throw std::runtime_error("handler failed");
    };
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    // The exception passes through the button's release code, which must clear its guard on the
    // way out. The second click shows that it did: a guard still set would swallow it and leave
    // the count at 1.
    EXPECT_THROW(Release(QPoint(40, 15)), std::runtime_error);
    EXPECT_EQ(clicks, 1);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    Release(QPoint(40, 15));
    EXPECT_EQ(clicks, 2) << "the guard stayed set after the failed click";
}

} // namespace
