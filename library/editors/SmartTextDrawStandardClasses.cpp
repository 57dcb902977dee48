/*
 * Implements the concrete paragraph items (words, filled boxes, separators, nested texts and
 * tiles), a splitter that turns a string into word items, and a factory that makes an empty item
 * from its stored class name. A layout runs PreFormat, CalcSize, Format and Draw in that order,
 * each step using the sizes or the box the earlier ones left in the item. Text and tile items pass
 * these steps on to a TTextRenderer of their own, which is how a text nests inside a paragraph.
 * Items draw on one shared canvas: fills put the brush colour back, but font and brush style stay
 * as the last item set them.
 */
#include "SmartTextDrawStandardClasses.h"

#include "SmartStreams.h"
#include "rtl/Canvas.h"

using namespace SmartStreams;

namespace {

constexpr qint32 CustomVersion = 0;

// A brush or pen setting an item changes while it draws and puts back.
class TBrushColorKeeper
{
public:
    explicit TBrushColorKeeper(TCanvas *canvas) : FCanvas(canvas), FColor(canvas->Brush.Color) {}
    // Runs on every way out of the scope, exceptions included. Only the colour is put back, so a
    // changed brush style stays.
    ~TBrushColorKeeper() { FCanvas->Brush.Color = FColor; }

private:
    TCanvas *FCanvas;
    TColor FColor;
};

// The outline is drawn with whatever pen the canvas holds at the time.
void FillBox(TCanvas *canvas, const TRect &box, TColor color)
{
    TBrushColorKeeper keeper(canvas);
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = color;
    canvas->Rectangle(box);
}

} // namespace

// ---- TParagraphItemRect -----------------------------------------------------

TParagraphItemRect::TParagraphItemRect() = default;

// Height comes first: SetSize(5, 100) gives a box 100 wide and 5 high.
void TParagraphItemRect::SetSize(int AHeight, int AWidth)
{
    FHeight = AHeight;
    FWidth = AWidth;
}

void TParagraphItemRect::Draw(TCanvas *ACanvas)
{
    if (CalcVisible())
        FillBox(ACanvas, FCalcBounds, FColor);
}

// Place and selection are not taken over, and an item of another kind changes nothing.
void TParagraphItemRect::Assign(const TParagraphItem &AObject)
{
    const auto *other = dynamic_cast<const TParagraphItemRect *>(&AObject);
    if (!other)
        return;
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    FColor = other->FColor;
    FIgnoreWhenTail = other->FIgnoreWhenTail;
    FWrapMode = other->FWrapMode;
    FBaseLineOffSet = other->FBaseLineOffSet;
}

// ---- TParagraphItemWord -----------------------------------------------------

TParagraphItemWord::TParagraphItemWord() = default;

TParagraphItemWord::TParagraphItemWord(const QString &text) : FText(text) {}

void TParagraphItemWord::PreFormat(TCanvas *ACanvas)
{
    // The canvas keeps the word's font: the words of a text mostly share
    // one, and the text puts the canvas's own back when it is measured.
    ACanvas->Font = FFont;
    // Measured with the font set just above, so that assignment has to come first.
    FWidth = ACanvas->TextWidth(FText);
    const QFontMetrics &metrics = ACanvas->FontMetrics();
    // Height and descent come from the font, not from the letters, so words in the same font line
    // up whatever their text.
    FHeight = metrics.height();
    FBaseLineOffSet = metrics.descent();
}

void TParagraphItemWord::Draw(TCanvas *ACanvas)
{
    if (!CalcVisible())
        return;
    // Set again because other items may have changed the canvas font since this word was measured.
    ACanvas->Font = FFont;
    ACanvas->Brush.Style = bsClear;
    ACanvas->TextOut(FCalcBounds.Left, FCalcBounds.Top, FText);
}

// Takes the font but not the text, so one word can serve as a pattern for restyling others.
void TParagraphItemWord::Assign(const TParagraphItem &AObject)
{
    if (const auto *other = dynamic_cast<const TParagraphItemWord *>(&AObject))
        FFont = other->FFont;
}

void TParagraphItemWord::Assign(const TFont &AObject) { FFont = AObject; }

// ---- TParagraphItemSeparator ------------------------------------------------

TParagraphItemSeparator::TParagraphItemSeparator()
{
    FWidth = 100;
    FHeight = 5;
}

// Replaces the starting width of 100, so the line spans the paragraph.
void TParagraphItemSeparator::CalcSize(int AParWidth) { FWidth = AParWidth; }

void TParagraphItemSeparator::Draw(TCanvas *ACanvas) { FillBox(ACanvas, FCalcBounds, FColor); }

// ---- TParagraphItemText -----------------------------------------------------

TParagraphItemText::TParagraphItemText() : FText(std::make_unique<TTextRenderer>()) {}

TParagraphItemText::~TParagraphItemText() = default;

void TParagraphItemText::PreFormat(TCanvas *ACanvas) { FText->PreFormat(ACanvas); }

// The paragraph's width is ignored: the nested text is laid out in the item's own FWidth, which
// starts at 0 and has to be set beforehand.
void TParagraphItemText::CalcSize(int)
{
    FText->CalcSize(FWidth);
    FCalcBounds = FText->Format(TRect(0, 0, FWidth, 0));
    FWidth = FCalcBounds.Width();
    FHeight = FCalcBounds.Height();
}

// Lays the nested text out again, now at its real position; the pass in CalcSize was at the origin
// and served to find the size.
void TParagraphItemText::Format(const TPoint &APoint)
{
    FText->Format(TRect(APoint.X, APoint.Y, APoint.X + FWidth, 0));
    TParagraphItem::Format(APoint);
}

void TParagraphItemText::Draw(TCanvas *ACanvas) { FText->Draw(ACanvas); }

void TParagraphItemText::Assign(const TParagraphItem &AObject)
{
    // Another text goes to the renderer overload; any other item is handed down to the nested
    // paragraphs, so a word's font reaches the words inside.
    if (const auto *other = dynamic_cast<const TParagraphItemText *>(&AObject))
        FText->Assign(*other->FText);
    else
        FText->Assign(AObject);
}

void TParagraphItemText::Assign(const TFont &AObject) { FText->Assign(AObject); }

// ---- TParagraphItemTile -----------------------------------------------------

TParagraphItemTile::TParagraphItemTile() : FText(std::make_unique<TTextRenderer>()) {}

TParagraphItemTile::~TParagraphItemTile() = default;

void TParagraphItemTile::PreFormat(TCanvas *ACanvas) { FText->PreFormat(ACanvas); }

void TParagraphItemTile::CalcSize(int AParWidth)
{
    // With a width of 300, side margins of 10 and side paddings of 5, the text gets 270. If it
    // comes out 40 high and the vertical values are the same, the tile is 70 high.
    const int inner = AParWidth - FMargin.Left - FMargin.Right - FPadding.Left - FPadding.Right;
    FText->CalcSize(inner);
    FTextHeight = FText->Format(TRect(0, 0, inner, 0)).Height();
    FWidth = AParWidth;
    FHeight = FTextHeight + FMargin.Top + FMargin.Bottom + FPadding.Top + FPadding.Bottom;
}

// Needs the width and text height from CalcSize. The text gets the same inner width as there, so
// its lines break alike.
void TParagraphItemTile::Format(const TPoint &APoint)
{
    const int top = APoint.Y + FMargin.Top + FPadding.Top;
    FText->Format(TRect(APoint.X + FMargin.Left + FPadding.Left, top,
                        APoint.X + FWidth - FMargin.Right - FPadding.Right, top + FTextHeight));
    TParagraphItem::Format(APoint);
}

void TParagraphItemTile::Draw(TCanvas *ACanvas)
{
    {
        // The inner block ends before the text is drawn, so the brush colour is back by then.
        TBrushColorKeeper keeper(ACanvas);
        const TPenStyle penStyle = ACanvas->Pen.Style;
        ACanvas->Brush.Style = bsSolid;
        ACanvas->Brush.Color = FColor;
        ACanvas->Pen.Style = psClear;
        // Only the margin is left out, so the padding is filled with the tile's colour.
        ACanvas->Rectangle(TRect(FCalcBounds.Left + FMargin.Left, FCalcBounds.Top + FMargin.Top,
                                 FCalcBounds.Right - FMargin.Right, FCalcBounds.Bottom - FMargin.Bottom));
        ACanvas->Pen.Style = penStyle;
    }
    FText->Draw(ACanvas);
}

void TParagraphItemTile::Assign(const TParagraphItem &AObject)
{
    if (const auto *other = dynamic_cast<const TParagraphItemTile *>(&AObject))
        FText->Assign(*other->FText);
    else
        FText->Assign(AObject);
}

void TParagraphItemTile::Assign(const TFont &AObject) { FText->Assign(AObject); }

// ---- TParagraphItemCustom ---------------------------------------------------

TParagraphItemCustom::TParagraphItemCustom() = default;

void TParagraphItemCustom::SaveToStream(TStream *stream)
{
    TParagraphItem::SaveToStream(stream);
    WriteSubStreamVersion(stream, CustomVersion);
    // Margin goes first, then padding, each as left, top, right, bottom; LoadFromStream depends on
    // this order.
    for (const TRect *r : {&FMargin, &FPadding}) {
        SmartStreams::SaveToStream(stream, qint32(r->Left));
        SmartStreams::SaveToStream(stream, qint32(r->Top));
        SmartStreams::SaveToStream(stream, qint32(r->Right));
        SmartStreams::SaveToStream(stream, qint32(r->Bottom));
    }
}

void TParagraphItemCustom::LoadFromStream(TStream *stream)
{
    TParagraphItem::LoadFromStream(stream);
    ReadSubStreamVersion(stream, CustomVersion);
    // Read into locals first, so an exception midway leaves the old margin and padding in place.
    TRect rects[2];
    for (TRect &r : rects) {
        r.Left = LoadValue<qint32>(stream);
        r.Top = LoadValue<qint32>(stream);
        r.Right = LoadValue<qint32>(stream);
        r.Bottom = LoadValue<qint32>(stream);
    }
    FMargin = rects[0];
    FPadding = rects[1];
}

void TParagraphItemCustom::Draw(TCanvas *) {}

// ---- Words of a text -------------------------------------------------------

void SmartTextDraw::AddWords(TParagraph &paragraph, const QString &text, const TFont &font)
{
    // Runs of spaces collapse and outer ones vanish: "  a  b " gives "a" and "b". An empty text
    // adds nothing.
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Blanks go only between words, so two calls in a row put none between their texts.
        if (i > 0) {
            auto blank = std::make_unique<TParagraphItemWord>(QStringLiteral(" "));
            blank->SetFont(font);
            blank->SetIgnoreWhenTail(true);
            paragraph.Add(std::move(blank));
        }
        auto word = std::make_unique<TParagraphItemWord>(words.at(i));
        word->SetFont(font);
        paragraph.Add(std::move(word));
    }
}

// ---- Item kinds by name -----------------------------------------------------

std::unique_ptr<TParagraphItem> SmartTextDraw::CreateParagraphItem(const QString &className)
{
    // clang-format off
    if (className == QLatin1String("TParagraphItemCustom"))    return std::make_unique<TParagraphItemCustom>();
    // The names are matched exactly, case included, and are what item lists store, so changing one
    // makes streams written with it unreadable. An unknown name gives null, which the caller has
    // to check.
    if (className == QLatin1String("TParagraphItemWord"))      return std::make_unique<TParagraphItemWord>();
    if (className == QLatin1String("TParagraphItemRect"))      return std::make_unique<TParagraphItemRect>();
    if (className == QLatin1String("TParagraphItemSeparator")) return std::make_unique<TParagraphItemSeparator>();
    if (className == QLatin1String("TParagraphItemText"))      return std::make_unique<TParagraphItemText>();
    if (className == QLatin1String("TParagraphItemTile"))      return std::make_unique<TParagraphItemTile>();
    // clang-format on
    return nullptr;
}
