/*
 * Checks how paragraphs break items into lines and place them, how a text renderer stacks,
 * measures and draws paragraphs, and how paragraph lists are stored in streams. Most layout tests
 * fill a paragraph with boxes of known size, call Format with a rectangle and compare the bounds
 * it leaves in the items. Words, tiles and nested texts need steps before that: PreFormat measures
 * words on a canvas, and CalcSize is given the width before Format places the items. The stream
 * tests save a list to bytes, load them into another list and compare items, or damage the bytes
 * and expect the target to keep what it had.
 */
#include "SmartStreams.h"
#include "SmartTextDrawClasses.h"
#include "SmartTextDrawStandardClasses.h"
#include "rtl/RecordingCanvas.h"

#include "testing/ExceptionText.h"
#include "testing/StreamBytes.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A box of a fixed size: layouts of boxes need no fonts.
std::unique_ptr<TParagraphItemRect> Box(int width, int height = 20, int baseLine = 0, TWrapMode wrap = wmWrapDefault)
{
    // SetSize takes the height first and the width second, the reverse of this helper's own
    // parameters.
    auto item = std::make_unique<TParagraphItemRect>();
    item->SetSize(height, width);
    item->SetBaseLineOffSet(baseLine);
    item->SetWrapMode(wrap);
    return item;
}

// A box that gives up its room when it falls at the end of a line, as the blank between two words
// does.
std::unique_ptr<TParagraphItemRect> Blank(int width)
{
    auto item = Box(width);
    item->SetIgnoreWhenTail(true);
    return item;
}

// The bounds are those the last Format left, so a paragraph has to be formatted before they mean
// anything.
TRect BoundsOf(const TParagraph &paragraph, int index) { return paragraph.ParagraphItems().Items(index)->CalcBounds(); }

QList<int> LeftsOf(const TParagraph &paragraph)
{
    QList<int> lefts;
    for (int i = 0; i < paragraph.ParagraphItems().Count(); ++i)
        lefts << BoundsOf(paragraph, i).Left;
    return lefts;
}

} // namespace

// Two boxes take 80 of the 100, a third would need 120 and so starts the second line. Each line is
// 20 high times the default factor, rounded to 23, which makes 46 in all. The returned box spans
// the whole width given, not just the 80 in use.
TEST(ParagraphLayout, ItemsBreakIntoLinesThatFit)
{
    TParagraph paragraph;
    for (int i = 0; i < 3; ++i)
        paragraph.Add(Box(40));
    const TRect box = paragraph.Format(TRect(0, 0, 100, 500));
    EXPECT_EQ(BoundsOf(paragraph, 0), TRect(0, 0, 40, 20));
    EXPECT_EQ(BoundsOf(paragraph, 1), TRect(40, 0, 80, 20));
    EXPECT_EQ(BoundsOf(paragraph, 2), TRect(0, 23, 40, 43)); // round(20 * 1.15) below
    EXPECT_EQ(box, TRect(0, 0, 100, 46));
}

// The blank would reach 110 and is hidden at the end of the first line. It still parts its
// neighbours: 90 + 10 would just fit into 100, yet the last box goes to the second line.
TEST(ParagraphLayout, BlankAtTheEndOfALineTakesNoRoomAndIsNotDrawn)
{
    TParagraph paragraph;
    paragraph.Add(Box(90));
    paragraph.Add(Blank(20));
    paragraph.Add(Box(10));
    paragraph.Format(TRect(0, 0, 100, 500));
    EXPECT_EQ(BoundsOf(paragraph, 0), TRect(0, 0, 90, 20));
    EXPECT_FALSE(paragraph.ParagraphItems().Items(1)->CalcVisible());
    EXPECT_EQ(BoundsOf(paragraph, 2), TRect(0, 23, 10, 43));

    TRecordingCanvas canvas;
    // A hidden item makes no canvas call; a drawn blank would show up as a fourth rectangle.
    paragraph.Draw(&canvas);
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::Rectangle).size(), 3); // the paragraph and two boxes
}

// The first two boxes take 80 and the third would reach 110. The second may not end a line, so the
// break moves back before it and both later boxes go down together, at 0 and 30.
TEST(ParagraphLayout, ItemsThatMayNotEndALineStayTogether)
{
    TParagraph paragraph;
    paragraph.Add(Box(50));
    paragraph.Add(Box(30, 20, 0, wmWrapNone));
    paragraph.Add(Box(30));
    paragraph.Format(TRect(0, 0, 100, 500));
    EXPECT_EQ(LeftsOf(paragraph), (QList<int> {0, 0, 30}));
    EXPECT_EQ(BoundsOf(paragraph, 1).Top, 23);
}

TEST(ParagraphLayout, ItemsShareOneBaseline)
{
    TParagraph paragraph;
    paragraph.Add(Box(10, 20, 4)); // 16 above the baseline, 4 below
    paragraph.Add(Box(10, 30, 2)); // 28 above, 2 below
    paragraph.Add(Box(10, 10, 0));
    // A factor of 0 leaves the line at its natural height, 28 + 4 = 32, instead of scaling it to
    // nothing.
    paragraph.SetLineFactor(0);
    const TRect box = paragraph.Format(TRect(0, 0, 100, 500));
    // The baseline lies 28 below the line's top; the line is 28 + 4 high.
    EXPECT_EQ(BoundsOf(paragraph, 0).Top, 12);
    // Each top is 28 less the item's own part above the baseline: 28 - 16 = 12, 28 - 28 = 0 and 28
    // - 10 = 18.
    EXPECT_EQ(BoundsOf(paragraph, 1).Top, 0);
    EXPECT_EQ(BoundsOf(paragraph, 2).Top, 18);
    EXPECT_EQ(box.Height(), 32);
}

TEST(ParagraphLayout, Alignments)
{
    // The three boxes take 60, so a line of 100 leaves 40 free. Block alignment shares that
    // between the two gaps. With 101 wide the free 41 puts the second box at 20 + 20.5, which
    // becomes 40, while the third is moved by the full 41 to 81, so the line still ends exactly at
    // its right edge.
    struct Case
    {
        TParagraphAlignment Alignment;
        int LineWidth;
        QList<int> Lefts;
    };
    // clang-format off
    const Case cases[] = {
        {paLeft,   100, {0, 20, 40}},
        {paRight,  100, {40, 60, 80}},
        {paCenter, 65,  {2, 22, 42}},  // free 5: round(2.5) to the even 2
        {paCenter, 67,  {4, 24, 44}},  // free 7: round(3.5) to 4
        {paBlock,  100, {0, 40, 80}},  // the second item by 20, the third by 40
        {paBlock,  101, {0, 40, 81}},
    };
    // clang-format on
    for (const Case &c : cases) {
        // The paragraph is built anew for each case, so no alignment or bounds carry over from the
        // one before.
        TParagraph paragraph;
        paragraph.SetAlignment(c.Alignment);
        paragraph.Add(Box(20));
        paragraph.Add(Box(20));
        paragraph.Add(Box(20, 20, 0, wmWrapForced)); // so that this line is not the last
        paragraph.Format(TRect(0, 0, c.LineWidth, 500));
        EXPECT_EQ(LeftsOf(paragraph), c.Lefts) << c.Alignment << " " << c.LineWidth;
    }

    TParagraph last;
    last.SetAlignment(paBlock);
    for (int i = 0; i < 3; ++i)
        last.Add(Box(20));
    last.Format(TRect(0, 0, 100, 500));
    EXPECT_EQ(LeftsOf(last), (QList<int> {0, 20, 40})); // the last line is not spread
}

// A break forced after the last item adds no height: both paragraphs measure 23, the height of one
// line.
TEST(ParagraphLayout, ForcedBreakAtTheEndLeavesAnEmptyLastLine)
{
    TParagraph paragraph;
    paragraph.Add(Box(20, 20, 0, wmWrapForced));
    EXPECT_EQ(paragraph.Format(TRect(0, 0, 100, 500)).Height(), 23);
    TParagraph plain;
    plain.Add(Box(20));
    EXPECT_EQ(plain.Format(TRect(0, 0, 100, 500)).Height(), 23);

    // A break forced between two items starts a new line with the second.
    TParagraph two;
    // The break comes after the item that carries the mode, although both boxes would fit side by
    // side in 100.
    two.Add(Box(20, 20, 0, wmWrapForced));
    two.Add(Box(20));
    two.Format(TRect(0, 0, 100, 500));
    EXPECT_EQ(BoundsOf(two, 1), TRect(0, 23, 20, 43));
}

TEST(ParagraphLayout, MarginsPaddingAndFirstLineIndent)
{
    TParagraph paragraph;
    // The rectangles of margin and padding hold four widths in the order left, top, right, bottom,
    // not a position.
    paragraph.SetMargin(TRect(10, 5, 10, 3));
    paragraph.SetPadding(TRect(2, 4, 0, 6));
    paragraph.SetFirstLineIntentLeft(30);
    for (int i = 0; i < 3; ++i)
        paragraph.Add(Box(40));
    const TRect box = paragraph.Format(TRect(0, 100, 120, 500));
    // 100 wide inside the margins; the indent leaves room for one item on the
    // first line, and the padding moves the items without narrowing the line.
    EXPECT_EQ(BoundsOf(paragraph, 0), TRect(42, 109, 82, 129));
    EXPECT_EQ(BoundsOf(paragraph, 1), TRect(12, 132, 52, 152));
    EXPECT_EQ(BoundsOf(paragraph, 2), TRect(52, 132, 92, 152));
    // The box begins below the top margin but takes in the bottom one: two lines make 46, the
    // bottom margin 3 and the padding 4 + 6.
    EXPECT_EQ(box, TRect(10, 105, 110, 105 + 46 + 3 + 4 + 6));
}

// An item of 150 in a line of 100 is neither cut nor pushed down behind an empty line. It keeps
// its width and runs over the edge, and the next item starts a new line.
TEST(ParagraphLayout, ItemTooWideForTheLineStandsAlone)
{
    TParagraph paragraph;
    paragraph.Add(Box(150));
    paragraph.Add(Box(10));
    paragraph.Format(TRect(0, 0, 100, 500));
    EXPECT_EQ(BoundsOf(paragraph, 0), TRect(0, 0, 150, 20));
    EXPECT_EQ(BoundsOf(paragraph, 1).Top, 23);
}

TEST(TextRenderer, ParagraphsStackAndEmptyOnesTakeTheirHeight)
{
    TTextRenderer text;
    auto empty = std::make_unique<TParagraph>();
    empty->SetHeightEmpty(23);
    empty->SetMargin(TRect(0, 7, 0, 0));
    // The list takes over the paragraph, so it is set up before the move and reached through Items
    // afterwards.
    text.Paragraphs().Add(std::move(empty));
    auto second = std::make_unique<TParagraph>();
    second->Add(Box(40));
    text.Paragraphs().Add(std::move(second));
    // The bottom of 0 sets no limit, since the height comes out of the text: 10 + 7 margin + 23
    // for the empty paragraph gives 40, and one line of 23 more gives 63.
    const TRect box = text.Format(TRect(0, 10, 200, 0));
    EXPECT_EQ(text.Paragraphs().Items(0)->CalcBounds(), TRect(0, 17, 200, 40));
    EXPECT_EQ(text.Paragraphs().Items(1)->CalcBounds().Top, 40);
    EXPECT_EQ(box, TRect(0, 10, 200, 63));
    EXPECT_EQ(text.CalcRect(), box);

    // The height 40 is both the lower edge of the first paragraph and the upper edge of the
    // second; the earlier one wins.
    EXPECT_EQ(text.Paragraphs().ItemIndexAtPoint(TPoint(0, 40)), 0); // edges included
    EXPECT_EQ(text.Paragraphs().ItemIndexAtPoint(TPoint(50, 41)), 1);
    EXPECT_EQ(text.Paragraphs().ItemAtPoint(TPoint(50, 64)), nullptr);
    // The point is the lower right corner of the box, which spans 0 to 40 across and 40 to 60
    // down, so the edges count for items too.
    EXPECT_EQ(text.Paragraphs().Items(1)->ParagraphItems().ItemIndexAtPoint(TPoint(40, 60)), 0);

    // The text starts at 30 and the indent pulls the first line back to 10, so a point at 10 has
    // to hit the paragraph although it lies left of the rectangle given.
    text.Paragraphs().Items(1)->SetFirstLineIntentLeft(-20);
    text.Format(TRect(30, 10, 200, 0));
    EXPECT_EQ(text.Paragraphs().ItemIndexAtPoint(TPoint(10, 41)), 1); // widened by the hanging indent
}

TEST(TextRenderer, WordsAreMeasuredAndDrawnInTheirFont)
{
    TTextRenderer text;
    auto paragraph = std::make_unique<TParagraph>();
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 12;
    for (const char *word : {"Kestrane", " ", "Viduzav"}) {
        auto item = std::make_unique<TParagraphItemWord>(QString::fromLatin1(word));
        item->SetFont(font);
        // Just the blank may vanish at a line's end; the words keep their room wherever they fall.
        item->SetIgnoreWhenTail(QString::fromLatin1(word) == QStringLiteral(" "));
        paragraph->Add(std::move(item));
    }
    text.Paragraphs().Add(std::move(paragraph));
    TRecordingCanvas canvas;
    // The size differs from the words' 12, so a font left behind by measuring would be noticed.
    canvas.Font.Size = 7;
    text.PreFormat(&canvas);
    EXPECT_EQ(canvas.Font.Size, 7); // measuring leaves the canvas's font
    // The expected sizes are taken from the same canvas in the words' own font, so the test
    // depends on no fixed glyph widths.
    canvas.Font = font;
    const TParagraphItem *first = text.Paragraphs().Items(0)->ParagraphItems().Items(0);
    EXPECT_EQ(first->Width(), canvas.TextWidth(QStringLiteral("Kestrane")));
    EXPECT_EQ(first->Height(), canvas.FontMetrics().height());
    EXPECT_EQ(first->BaseLineOffSet(), canvas.FontMetrics().descent());

    text.CalcSize(400);
    text.Format(TRect(0, 0, 400, 0));
    // Dropping the calls recorded so far makes the indexes below count drawing alone.
    canvas.ClearCalls();
    text.Draw(&canvas);
    // The blank stands in the middle of the line here and is drawn like the words around it.
    EXPECT_EQ(canvas.TextLines(), (QStringList {"Kestrane", " ", "Viduzav"}));
    // The third call belongs to the third item. The line starts at 0, so it has to begin where the
    // widths of the first two add up.
    const auto calls = canvas.CallsOf(TCanvasOp::TextOut);
    EXPECT_EQ(calls[2].Points.first().X,
              first->Width() + text.Paragraphs().Items(0)->ParagraphItems().Items(1)->Width());
    EXPECT_EQ(calls[2].Font, font);
}

TEST(TextRenderer, TilesAndNestedTextsLayOutInside)
{
    // Margins of 4 + 4 and paddings of 6 + 6 leave 40 of the 60. Two boxes of 30 cannot share
    // that, so they stack to 40, and the tile adds 2 + 2 and 3 + 3 to reach 50. Its content starts
    // at 4 + 6 = 10 across and 2 + 3 = 5 down.
    auto tile = std::make_unique<TParagraphItemTile>();
    tile->SetMargin(TRect(4, 2, 4, 2));
    tile->SetPadding(TRect(6, 3, 6, 3));
    tile->SetColor(clYellow);
    auto inner = std::make_unique<TParagraph>();
    inner->SetLineFactor(0);
    inner->Add(Box(30));
    inner->Add(Box(30));
    tile->Text().Paragraphs().Add(std::move(inner));
    TParagraph paragraph;
    // Add returns the item it took over, which keeps it within reach after the unique pointer has
    // been moved.
    TParagraphItemTile *tileItem = static_cast<TParagraphItemTile *>(paragraph.Add(std::move(tile)));
    paragraph.CalcSize(60);
    paragraph.Format(TRect(0, 0, 60, 0));
    // 40 inside margin and padding: the two boxes take a line each.
    EXPECT_EQ(tileItem->CalcBounds(), TRect(0, 0, 60, 40 + 4 + 6));
    const TParagraph *nested = tileItem->Text().Paragraphs().Items(0);
    EXPECT_EQ(nested->ParagraphItems().Items(0)->CalcBounds(), TRect(10, 5, 40, 25));
    EXPECT_EQ(nested->ParagraphItems().Items(1)->CalcBounds(), TRect(10, 25, 40, 45));

    auto text = std::make_unique<TParagraphItemText>();
    // A nested text keeps the width set here, even in a line of 200. Two boxes of 20 need 40, so
    // they break into two lines of 23, and the item measures 35 by 46 behind the box of 10.
    text->SetWidth(35);
    auto words = std::make_unique<TParagraph>();
    words->Add(Box(20));
    words->Add(Box(20));
    text->Text().Paragraphs().Add(std::move(words));
    TParagraph outer;
    outer.Add(Box(10));
    TParagraphItem *textItem = outer.Add(std::move(text));
    outer.CalcSize(200);
    outer.Format(TRect(0, 0, 200, 0));
    EXPECT_EQ(textItem->CalcBounds(), TRect(10, 0, 45, 46));
}

TEST(TextRenderer, FontsReachEveryWord)
{
    TTextRenderer text;
    auto paragraph = std::make_unique<TParagraph>();
    paragraph->Add(std::make_unique<TParagraphItemWord>(QStringLiteral("a")));
    auto tile = std::make_unique<TParagraphItemTile>();
    auto inner = std::make_unique<TParagraph>();
    inner->Add(std::make_unique<TParagraphItemWord>(QStringLiteral("b")));
    tile->Text().Paragraphs().Add(std::move(inner));
    paragraph->Add(std::move(tile));
    text.Paragraphs().Add(std::move(paragraph));
    TFont font;
    font.Name = QStringLiteral("Times New Roman");
    font.Size = 20;
    // The second word lies in a paragraph inside a tile, so the font has to pass through the
    // tile's own text to reach it.
    text.Assign(font);
    const TParagraphItemList &items = text.Paragraphs().Items(0)->ParagraphItems();
    EXPECT_EQ(static_cast<TParagraphItemWord *>(items.Items(0))->Font(), font);
    auto *tileItem = static_cast<TParagraphItemTile *>(items.Items(1));
    EXPECT_EQ(
        static_cast<TParagraphItemWord *>(tileItem->Text().Paragraphs().Items(0)->ParagraphItems().Items(0))->Font(),
        font);

    TParagraph settings;
    settings.SetAlignment(paCenter);
    settings.SetLineFactor(0.5);
    settings.SetMargin(TRect(1, 2, 3, 4));
    settings.SetFirstLineIntentLeft(-5);
    // Red differs from the white a new paragraph has, so a copied colour would show.
    settings.SetColor(clRed);
    TParagraph copy;
    copy.Assign(settings);
    EXPECT_EQ(copy.Alignment(), paCenter);
    EXPECT_EQ(copy.LineFactor(), 0.5);
    EXPECT_EQ(copy.Margin(), TRect(1, 2, 3, 4));
    EXPECT_EQ(copy.FirstLineIntentLeft(), -5);
    EXPECT_EQ(copy.Color(), clWhite); // not one of the settings copied
}

TEST(ParagraphLists, IndexesOutsideRaise)
{
    TParagraph paragraph;
    paragraph.Add(Box(1));
    // MessageOf puts the exception's class before its text, so both are checked at once.
    EXPECT_EQ(MessageOf([&] { paragraph.ParagraphItems().Items(1); }),
              QStringLiteral("EArgumentOutOfRangeException: Argument out of range"));
    EXPECT_ANY_THROW(paragraph.ParagraphItems().Delete(-1));
    // With one item in the list, 3 lies past the end as well and is refused rather than clamped.
    EXPECT_ANY_THROW(paragraph.Insert(3, Box(1)));
    TParagraphList list;
    EXPECT_ANY_THROW(list.Items(0));
    EXPECT_ANY_THROW(list.Delete(0));
}

TEST(ParagraphStreams, EveryItemKindReadsBackWithWhatIsStored)
{
    TParagraphList list;
    auto paragraph = std::make_unique<TParagraph>();
    auto word = std::make_unique<TParagraphItemWord>(QStringLiteral("Wort"));
    // Each value differs from its neighbours, so two fields swapped between writing and reading
    // would be noticed.
    word->SetWidth(33);
    word->SetHeight(17);
    word->SetBaseLineOffSet(4);
    word->SetIgnoreWhenTail(true);
    word->SetWrapMode(wmWrapForced);
    word->SetCalcBounds(TRect(1, 2, 34, 19));
    word->SetSelected(true);
    paragraph->Add(std::move(word));
    paragraph->Add(Box(12, 8, 1, wmWrapNone));
    paragraph->Add(std::make_unique<TParagraphItemSeparator>());
    paragraph->Add(std::make_unique<TParagraphItemText>());
    paragraph->Add(std::make_unique<TParagraphItemTile>());
    auto custom = std::make_unique<TParagraphItemCustom>();
    custom->SetMargin(TRect(1, 2, 3, 4));
    custom->SetPadding(TRect(5, 6, 7, 8));
    paragraph->Add(std::move(custom));
    paragraph->SetAlignment(paRight);
    list.Add(std::move(paragraph));
    list.Add(std::make_unique<TParagraph>());
    const QByteArray bytes = SavedBytes(list);

    TParagraphList loaded;
    // This paragraph has to disappear: loading replaces the content, and appending would give
    // three instead of two.
    loaded.Add(std::make_unique<TParagraph>());
    LoadBytes(loaded, bytes);
    ASSERT_EQ(loaded.Count(), 2);
    const TParagraphItemList &items = loaded.Items(0)->ParagraphItems();
    ASSERT_EQ(items.Count(), 6);
    const QStringList kinds = {"TParagraphItemWord", "TParagraphItemRect", "TParagraphItemSeparator",
                               "TParagraphItemText", "TParagraphItemTile", "TParagraphItemCustom"};
    // The class names prove that the stream records the kind of each item and that the order of
    // adding is kept.
    for (int i = 0; i < items.Count(); ++i)
        EXPECT_EQ(items.Items(i)->ClassName(), kinds[i]);
    const TParagraphItem *first = items.Items(0);
    EXPECT_EQ(first->Width(), 33);
    EXPECT_EQ(first->Height(), 17);
    EXPECT_EQ(first->BaseLineOffSet(), 4);
    EXPECT_TRUE(first->IgnoreWhenTail());
    EXPECT_EQ(first->WrapMode(), wmWrapForced);
    EXPECT_EQ(first->CalcBounds(), TRect(1, 2, 34, 19));
    EXPECT_FALSE(first->Selected()); // neither the selection
    EXPECT_TRUE(static_cast<const TParagraphItemWord *>(first)->Text().isEmpty()); // nor the text is stored
    EXPECT_EQ(items.Items(1)->WrapMode(), wmWrapNone);
    const auto *customItem = static_cast<const TParagraphItemCustom *>(items.Items(5));
    EXPECT_EQ(customItem->Margin(), TRect(1, 2, 3, 4));
    EXPECT_EQ(customItem->Padding(), TRect(5, 6, 7, 8));
    EXPECT_EQ(loaded.Items(0)->Alignment(), paLeft); // the settings are not stored
    // The loaded list has lost the word's text, its selection and the alignment, yet it saves to
    // the same bytes, so none of these is in the stream.
    EXPECT_EQ(SavedBytes(loaded), bytes);
}

TEST(ParagraphStreams, UnknownKindsAndDamageLeaveTheListAsItWas)
{
    TParagraphItemList list;
    list.Add(Box(5));
    list.Add(Box(6));
    const QByteArray bytes = SavedBytes(list);
    const QByteArray name = QStringLiteral("TParagraphItemRect").toUtf8();
    // The class name stands in the stream as two bytes a character, the low one first; for these
    // plain letters the second byte is zero.
    QByteArray wide;
    for (char c : name)
        wide.append(c).append('\0');

    TParagraphItemList target;
    target.Add(Box(99));
    // Another name of the same length in the stream's first entry.
    QByteArray renamed = bytes;
    QByteArray other;
    for (char c : QByteArray("TParagraphItemRekt"))
        other.append(c).append('\0');
    // The new name has the same length, so any lengths stored around it stay right and the unknown
    // class is the one thing wrong. The first match is the first entry's name.
    renamed.replace(renamed.indexOf(wide), wide.size(), other);
    EXPECT_EQ(MessageOf([&] { LoadBytes(target, renamed); }),
              QStringLiteral("Exception: Unregistered Class \"TParagraphItemRekt\""));
    // The box of 99 has to survive, so a failed load must not have emptied the target.
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.Items(0)->Width(), 99);

    // The cuts run from 1 in steps of 7 and stay shorter than the whole, so every one lacks at
    // least one byte and has to raise.
    for (int cut = 1; cut < bytes.size(); cut += 7) {
        EXPECT_ANY_THROW(LoadBytes(target, bytes.left(cut))) << cut;
        ASSERT_EQ(target.Count(), 1) << cut;
    }
    TParagraphList paragraphs;
    paragraphs.Add(std::make_unique<TParagraph>());
    // The stream ends right after the number 50000000, so nothing follows to back it up. Loading
    // has to raise and leave the one paragraph in place.
    TMemoryStream huge;
    SmartStreams::SaveToStream(&huge, SmartStreams::TagStreamObject, 0);
    SmartStreams::WriteSubStreamVersion(&huge, 0);
    SmartStreams::WriteSubStreamVersion(&huge, 0);
    SmartStreams::SaveToStream(&huge, qint32(50000000));
    // Writing leaves the position at the end, so the stream is wound back before it is read.
    huge.SetPosition(0);
    EXPECT_ANY_THROW(paragraphs.LoadFromStream(&huge));
    EXPECT_EQ(paragraphs.Count(), 1);
}

// The fuzzer's seed is a paragraph stream as it is stored: two paragraphs,
// the first with a word, a box and a custom item.
TEST(ParagraphStreams, StoredFormReadsAndWritesAlike)
{
    // The path is joined at compile time from the source directory, so the test reads the file in
    // the source tree. If it cannot be opened, the test stops here.
    QFile file(QStringLiteral(KV_SOURCE_DIR "/library/editors/tests/fuzz/corpus/ParagraphList/three-kinds.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    TParagraphList list;
    LoadBytes(list, stored);
    ASSERT_EQ(list.Count(), 2);
    const TParagraphItemList &items = list.Items(0)->ParagraphItems();
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Items(0)->Width(), 33);
    EXPECT_TRUE(items.Items(1)->IgnoreWhenTail());
    EXPECT_EQ(items.Items(2)->WrapMode(), wmWrapForced);
    EXPECT_EQ(static_cast<const TParagraphItemCustom *>(items.Items(2))->Padding(), TRect(5, 6, 7, 8));
    EXPECT_EQ(list.Items(1)->ParagraphItems().Count(), 0);
    // The bytes come from a file rather than from this run, so a change made to writing and
    // reading alike still fails here.
    EXPECT_EQ(SavedBytes(list), stored);
}
