// Renders the text-draw control offscreen into a PNG file (in $KV_LOOK_DIR,
// else pendral-look in the temporary folder) with paragraphs in every
// alignment, a hanging indent, tags, a tile and separators, and checks the
// pixels that show where each part went.
#include "Smart.Comps.TextDraw.Editor.h"
#include "SmartTextDrawClasses.h"
#include "SmartTextDrawStandardClasses.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Gives the full path for an output file, creating the folder and any missing parents first. The
// result of mkpath is not looked at, so a folder that can't be made shows up later, when saving
// the image fails its assertion.
QString LookFile(const QString &name)
{
    const QString dir = qEnvironmentVariable("KV_LOOK_DIR", QDir::tempPath() + QStringLiteral("/pendral-look"));
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

TFont Font(int size, TFontStyles style = 0, TColor color = clBlack)
{
    TFont font;
    font.Name = QStringLiteral("Segoe UI");
    font.Size = size;
    font.Style = style;
    font.Color = color;
    return font;
}

// The checks address paragraphs by index, and those indices follow the order of these calls, so a
// new paragraph in the middle shifts every later index. The returned pointer is only for further
// settings; the caller does not own it.
TParagraph *AddParagraph(TTextDrawEditor &editor, TParagraphAlignment alignment, const QString &text, const TFont &font)
{
    TParagraph *paragraph = editor.NewParagraph(-1);
    paragraph->SetAlignment(alignment);
    paragraph->SetMargin(TRect(10, 6, 10, 6));
    SmartTextDraw::AddWords(*paragraph, text, font);
    return paragraph;
}

std::unique_ptr<TParagraphItemRect> Tag(TColor color)
{
    auto tag = std::make_unique<TParagraphItemRect>();
    tag->SetSize(12, 12);
    tag->SetColor(color);
    return tag;
}

// Scans from the top row down over the columns x0 up to but not including x1, and gives the first
// row holding a pixel that passes the test, or -1 when none does. The columns must lie inside the
// image, because QImage::pixel has no valid result outside it.
int FirstRowWith(const QImage &image, int x0, int x1, auto test)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (test(image.pixel(x, y)))
                return y;
    return -1;
}

} // namespace

TEST(TextDrawLook, ParagraphsInEveryAlignment)
{
    // Long enough to wrap at the editor's width, which the checks on second lines and on justified
    // lines depend on.
    const QString sentence = QStringLiteral(
        "Die Planung liegt zwei Wochen hinter dem Zeitplan, weil die Abstimmung der Schnittstellen länger gedauert "
        "hat als erwartet.");
    TTextDrawEditor editor;
    // Only the width matters here: the height of 100 is a starting value, and a later check
    // expects it to have followed the content.
    editor.resize(420, 100);
    editor.Clear();
    AddParagraph(editor, paLeft, QStringLiteral("Stand des Projekts"), Font(14, fsBold, RGB(31, 73, 125)));
    AddParagraph(editor, paLeft, QStringLiteral("Links: ") + sentence, Font(9));
    AddParagraph(editor, paCenter, QStringLiteral("Zentriert: ") + sentence, Font(9));
    AddParagraph(editor, paRight, QStringLiteral("Rechts: ") + sentence, Font(9));
    TParagraph *block =
        AddParagraph(editor, paBlock, QStringLiteral("Blocksatz mit Einzug: ") + sentence + u' ' + sentence, Font(9));
    // The same 24 appears in the check on the first item's left edge; change both together.
    block->SetFirstLineIntentLeft(24);
    block->SetLineFactor(0.4);
    // The empty text must add no items, since the check on the green tag takes item 0 of this
    // paragraph to be that tag.
    TParagraph *tags = AddParagraph(editor, paLeft, QString(), Font(9));
    // Builds a new spacer on each call, because Add takes over the item it is given and one spacer
    // can't be added twice.
    auto blank = [] {
        auto item = std::make_unique<TParagraphItemRect>();
        item->SetSize(0, 6);
        item->SetIgnoreWhenTail(true);
        return item;
    };
    tags->Add(Tag(RGB(46, 125, 50)));
    tags->Add(blank());
    SmartTextDraw::AddWords(*tags, QStringLiteral("Erledigt"), Font(9));
    tags->Add(blank());
    tags->Add(blank());
    tags->Add(Tag(RGB(198, 40, 40)));
    tags->Add(blank());
    SmartTextDraw::AddWords(*tags, QStringLiteral("Überfällig"), Font(9, fsItalic));
    TParagraph *tiled = editor.NewParagraph(-1);
    tiled->SetMargin(TRect(10, 4, 10, 8));
    auto tile = std::make_unique<TParagraphItemTile>();
    tile->SetColor(RGB(220, 232, 247));
    tile->SetMargin(TRect(0, 2, 0, 2));
    tile->SetPadding(TRect(8, 4, 8, 4));
    // The inner paragraph goes into the tile and the tile into its paragraph by move, so each must
    // be fully set up before it is handed on; afterwards the local pointers are null.
    auto inner = std::make_unique<TParagraph>();
    inner->SetColor(RGB(220, 232, 247));
    SmartTextDraw::AddWords(*inner,
                            QStringLiteral("Kachel: ein eingebetteter Text, der in seiner Kachel umbricht "
                                           "und ihre Farbe trägt."),
                            Font(9, 0, RGB(31, 73, 125)));
    tile->Text().Paragraphs().Add(std::move(inner));
    tiled->Add(std::move(tile));
    // Called once all paragraphs are in place, because which one is last decides where no line is
    // drawn.
    editor.RefreshSeparators();
    editor.Invalidate();
    editor.show();

    // Created after show, so that it takes the height the editor has grown to. The format has no
    // transparency, which lets pixels be compared directly with qRgb values.
    QImage image(editor.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    editor.render(&image);
    // Saved before the layout checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(image.save(LookFile(QStringLiteral("text-draw.png"))));

    TParagraphList &paragraphs = editor.Paragraphs();
    // Heading, left, centred, right, block, tags and tile are indices 0 to 6. This is an assertion
    // because the lines below index up to 6.
    ASSERT_EQ(paragraphs.Count(), 7);
    EXPECT_EQ(editor.height(),
              paragraphs.Items(6)->CalcBounds().Bottom - paragraphs.Items(0)->CalcBounds().Top +
                  2 * editor.frameWidth());
    // Each alignment leaves its free space where it belongs: the last word of
    // the left paragraph's last line ends short of the right edge, the right
    // paragraph's last word ends at it, the centred one in between.
    auto lastItemRight = [&](int index) {
        const TParagraphItemList &items = paragraphs.Items(index)->ParagraphItems();
        return items.Items(items.Count() - 1)->CalcBounds().Right;
    };
    auto firstItemLeft = [&](int index, int line) {
        const TParagraphItemList &items = paragraphs.Items(index)->ParagraphItems();
        int top = items.Items(0)->CalcBounds().Top, seen = 0;
        for (int i = 0; i < items.Count(); ++i) {
            const TRect box = items.Items(i)->CalcBounds();
            if (box != TRect() && box.Top > top) {
                top = box.Top;
                if (++seen == line)
                    return box.Left;
            }
        }
        return items.Items(0)->CalcBounds().Left;
    };
    // The padding moves the items without narrowing their lines.
    const int shift = paragraphs.Items(1)->Padding().Left;
    // Taken from paragraph 1 but also used for paragraphs 3 and 4, which works because
    // AddParagraph gives them all the same side margins.
    const int right = paragraphs.Items(1)->CalcBounds().Right + shift;
    EXPECT_LT(lastItemRight(1), right - 20);
    EXPECT_EQ(lastItemRight(3), right);
    EXPECT_GT(firstItemLeft(2, 1), paragraphs.Items(2)->CalcBounds().Left + 10);
    EXPECT_EQ(firstItemLeft(4, 0), paragraphs.Items(4)->CalcBounds().Left + shift + 24); // the indent
    // Block lines end at the right edge, except the last.
    const TParagraphItemList &blockItems = paragraphs.Items(4)->ParagraphItems();
    int endsAtEdge = 0;
    // Stopping two items short keeps the paragraph's closing word out of the count. Each hit is an
    // item ending exactly at the edge, so two hits show that at least two lines were stretched.
    for (int i = 0; i + 2 < blockItems.Count(); ++i) {
        if (blockItems.Items(i)->CalcBounds().Right == right && blockItems.Items(i)->CalcBounds() != TRect())
            ++endsAtEdge;
    }
    EXPECT_GE(endsAtEdge, 2);
    // The heading's blue and the tags' green are drawn where they were placed.
    const TRect heading = paragraphs.Items(0)->ParagraphItems().Items(0)->CalcBounds();
    // The heading colour has blue 125 against red 31, a gap of 94, while black and white have a
    // gap of 0. The threshold of 40 leaves room for softened glyph edges.
    EXPECT_GE(FirstRowWith(image, heading.Left, heading.Right, [](QRgb p) { return qBlue(p) > qRed(p) + 40; }), 0);
    const TRect green = paragraphs.Items(5)->ParagraphItems().Items(0)->CalcBounds();
    // Six pixels in from each side is the middle of the 12 by 12 tag. Item boxes don't include the
    // editor's frame, so its width is added to reach image coordinates.
    EXPECT_EQ(image.pixel(green.Left + 6 + editor.frameWidth(), green.Top + 6 + editor.frameWidth()),
              qRgb(46, 125, 50));
    // A separator line under each paragraph but the last.
    const int separatorY = paragraphs.Items(1)->CalcBounds().Bottom - 1 + editor.frameWidth();
    EXPECT_EQ(image.pixel(200, separatorY), qRgb(0, 0, 0));
}
