#pragma once

#include "PendralGlobal.h"

#include "SmartTextDrawClasses.h"

#include <QString>

#include <memory>

// The item kinds of a text: coloured boxes, words, separator lines, nested
// texts, tiles around a nested text, and items of the program's own.

// A box of a colour, drawn with the canvas's pen.
class PENDRAL_EXPORT TParagraphItemRect : public TParagraphItem
{
public:
    TParagraphItemRect();
    QString ClassName() const override { return QStringLiteral("TParagraphItemRect"); }
    void Draw(TCanvas *ACanvas) override;
    // Size, colour, tail and wrap settings and baseline of another box.
    void Assign(const TParagraphItem &AObject) override;
    using TParagraphItem::Assign;

    void SetSize(int AHeight, int AWidth);
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }

private:
    TColor FColor = clBlack;
};

// A word in a font, measured on the canvas it is laid out on; the canvas
// keeps the word's font, which the text's measuring puts back.
class PENDRAL_EXPORT TParagraphItemWord : public TParagraphItem
{
public:
    TParagraphItemWord();
    explicit TParagraphItemWord(const QString &text);
    QString ClassName() const override { return QStringLiteral("TParagraphItemWord"); }
    void Draw(TCanvas *ACanvas) override;
    void PreFormat(TCanvas *ACanvas) override;
    // The font of another word, or the font.
    void Assign(const TParagraphItem &AObject) override;
    void Assign(const TFont &AObject) override;

    const QString &Text() const { return FText; }
    void SetText(const QString &value) { FText = value; }
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &value) { FFont = value; }

private:
    QString FText;
    TFont FFont;
};

// A filled bar as wide as the paragraph, which puts it on a line of its own.
class PENDRAL_EXPORT TParagraphItemSeparator : public TParagraphItem
{
public:
    TParagraphItemSeparator();
    QString ClassName() const override { return QStringLiteral("TParagraphItemSeparator"); }
    void Draw(TCanvas *ACanvas) override;
    void CalcSize(int AParWidth) override;
    // A separator takes nothing from another item.
    void Assign(const TParagraphItem &) override {}
    using TParagraphItem::Assign;

    void SetHeight(int AHeight) { FHeight = AHeight; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }

private:
    TColor FColor = clBlack;
};

// A text of its own inside the paragraph, laid out in the item's width.
class PENDRAL_EXPORT TParagraphItemText : public TParagraphItem
{
public:
    TParagraphItemText();
    ~TParagraphItemText() override;
    QString ClassName() const override { return QStringLiteral("TParagraphItemText"); }
    void Draw(TCanvas *ACanvas) override;
    void PreFormat(TCanvas *ACanvas) override;
    void CalcSize(int AParWidth) override;
    void Format(const TPoint &APoint) override;
    // Hands the other item's text, or the item itself, to the nested text.
    void Assign(const TParagraphItem &AObject) override;
    void Assign(const TFont &AObject) override;

    TTextRenderer &Text() { return *FText; }

private:
    std::unique_ptr<TTextRenderer> FText;
};

// A coloured tile as wide as the paragraph around a nested text, with a
// margin outside the colour and a padding inside it.
class PENDRAL_EXPORT TParagraphItemTile : public TParagraphItem
{
public:
    TParagraphItemTile();
    ~TParagraphItemTile() override;
    QString ClassName() const override { return QStringLiteral("TParagraphItemTile"); }
    void Draw(TCanvas *ACanvas) override;
    void PreFormat(TCanvas *ACanvas) override;
    void CalcSize(int AParWidth) override;
    void Format(const TPoint &APoint) override;
    void Assign(const TParagraphItem &AObject) override;
    void Assign(const TFont &AObject) override;

    TTextRenderer &Text() { return *FText; }
    const TRect &Margin() const { return FMargin; }
    void SetMargin(const TRect &value) { FMargin = value; }
    const TRect &Padding() const { return FPadding; }
    void SetPadding(const TRect &value) { FPadding = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }

private:
    std::unique_ptr<TTextRenderer> FText;
    TRect FMargin;
    TRect FPadding;
    TColor FColor = clWhite;
    int FTextHeight = 0;
};

// An item the program draws itself; it keeps a margin and a padding, which
// the editor's caret keeps clear of.
class PENDRAL_EXPORT TParagraphItemCustom : public TParagraphItem
{
public:
    TParagraphItemCustom();
    QString ClassName() const override { return QStringLiteral("TParagraphItemCustom"); }
    void SaveToStream(TStream *stream) override;
    void LoadFromStream(TStream *stream) override;
    void Draw(TCanvas *ACanvas) override;

    const TRect &Margin() const { return FMargin; }
    void SetMargin(const TRect &value) { FMargin = value; }
    const TRect &Padding() const { return FPadding; }
    void SetPadding(const TRect &value) { FPadding = value; }

private:
    TRect FMargin;
    TRect FPadding;
};

namespace SmartTextDraw {
// The text's words as word items in the font, each blank between them an
// item of its own that a line may end with and that is dropped there.
PENDRAL_EXPORT void AddWords(TParagraph &paragraph, const QString &text, const TFont &font);
// An empty item of the kind an item list names; none for a name it does not
// know.
PENDRAL_EXPORT std::unique_ptr<TParagraphItem> CreateParagraphItem(const QString &className);
} // namespace SmartTextDraw
