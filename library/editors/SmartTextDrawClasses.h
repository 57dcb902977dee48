#pragma once

#include "PendralGlobal.h"

#include "SmartStreamsEx.h"
#include "rtl/Graphics.h"
#include "rtl/SysUtils.h"
#include "rtl/Types.h"

#include <QString>

#include <memory>
#include <vector>

class TCanvas;
class TParagraph;
class TStream;
class TTextRenderer;

// An index outside a list of paragraphs or items.
KV_DECLARE_EXCEPTION(PENDRAL_EXPORT, EArgumentOutOfRangeException, EArgumentException)

enum TParagraphAlignment { paLeft, paRight, paCenter, paBlock };
// Whether a line may end after an item: it may (default), it may not, it
// always does.
enum TWrapMode { wmWrapDefault, wmWrapNone, wmWrapForced };

// One item of a paragraph: a word, a coloured box, a separator, a nested
// text. Laying a text out measures its items (PreFormat), gives them the
// paragraph's width (CalcSize), places them (Format) and draws them.
// Lengths are pixels of the canvas laid out on.
class PENDRAL_EXPORT TParagraphItem : public TStreamObject
{
public:
    TParagraphItem();
    ~TParagraphItem() override;

    static QString ClassSubStreamName() { return QStringLiteral("Kestrane.TCustomTextDraw.TParagraphItem"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
    // The name an item list writes before the item and reads it back by.
    virtual QString ClassName() const = 0;

    // Size, place and the wrap mode; not the selection.
    void SaveToStream(TStream *stream) override;
    void LoadFromStream(TStream *stream) override;

    virtual void Draw(TCanvas *ACanvas) = 0;
    virtual void PreFormat(TCanvas *ACanvas);
    virtual void CalcSize(int AParWidth);
    virtual void Format(const TPoint &APoint);
    // Whether the item has been placed: a dropped item has no box.
    virtual bool CalcVisible() const;
    // Takes what it can from another item, or the font for a text.
    virtual void Assign(const TParagraphItem &AObject);
    virtual void Assign(const TFont &AObject);

    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    // The part of the height below the baseline.
    int BaseLineOffSet() const { return FBaseLineOffSet; }
    void SetBaseLineOffSet(int value) { FBaseLineOffSet = value; }
    // A blank: it does not count when it ends a line, and is not drawn there.
    bool IgnoreWhenTail() const { return FIgnoreWhenTail; }
    void SetIgnoreWhenTail(bool value) { FIgnoreWhenTail = value; }
    TWrapMode WrapMode() const { return FWrapMode; }
    void SetWrapMode(TWrapMode value) { FWrapMode = value; }
    const TRect &CalcBounds() const { return FCalcBounds; }
    void SetCalcBounds(const TRect &value) { FCalcBounds = value; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool value) { FSelected = value; }

protected:
    bool FSelected = false;
    int FWidth = 0;
    int FHeight = 0;
    int FBaseLineOffSet = 0;
    bool FIgnoreWhenTail = false;
    TWrapMode FWrapMode = wmWrapDefault;
    TRect FCalcBounds;
};

// The items of a paragraph, owned by the list, written with the class name
// of each.
class PENDRAL_EXPORT TParagraphItemList : public TStreamObject
{
public:
    TParagraphItemList();
    ~TParagraphItemList() override;

    static QString ClassSubStreamName() { return QStringLiteral("Kestrane.TCustomTextDraw.TParagraphItemList"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
    void SaveToStream(TStream *stream) override;
    // Replaces the items by the stored ones; a damaged stream or an unknown
    // class name raises and leaves the list as it was.
    void LoadFromStream(TStream *stream) override;

    virtual TParagraphItem *GetItem(int Index) const;
    virtual int GetCount() const { return int(FParagraphItems.size()); }
    TParagraphItem *Items(int Index) const { return GetItem(Index); }
    int Count() const { return GetCount(); }

    TParagraphItem *Add(std::unique_ptr<TParagraphItem> AParagraphItem);
    TParagraphItem *Insert(int AIndex, std::unique_ptr<TParagraphItem> AParagraphItem);
    void Delete(int AIndex);
    void Clear() { FParagraphItems.clear(); }
    int IndexOf(const TParagraphItem *AParagraphItem) const;
    // The first item whose box holds the point, its edges included.
    TParagraphItem *ItemAtPoint(const TPoint &APoint) const;
    int ItemIndexAtPoint(const TPoint &APoint) const;

private:
    std::vector<std::unique_ptr<TParagraphItem>> FParagraphItems;
};

// A paragraph: items broken into lines inside its margins, aligned on a
// common baseline per line, the lines stacked with a spacing factor.
class PENDRAL_EXPORT TParagraph : public TStreamObject
{
public:
    TParagraph();
    ~TParagraph() override;

    static QString ClassSubStreamName() { return QStringLiteral("Kestrane.TCustomTextDraw.TParagraph"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
    // The items only: the paragraph's settings are not stored.
    void SaveToStream(TStream *stream) override;
    void LoadFromStream(TStream *stream) override;

    virtual void PreFormat(TCanvas *ACanvas);
    virtual void CalcSize(int AParWidth);
    // Lays the items out in the rectangle's width from its top and returns
    // the paragraph's box.
    virtual TRect Format(const TRect &ABoundRect);
    virtual void Draw(TCanvas *ACanvas);
    virtual TParagraphItem *Add(std::unique_ptr<TParagraphItem> AParagraphItem);
    virtual TParagraphItem *Insert(int AIndex, std::unique_ptr<TParagraphItem> AParagraphItem);
    // Another paragraph's margin, line factor, alignment and indent.
    virtual void Assign(const TParagraph &AObject);
    // Handed to every item.
    virtual void Assign(const TParagraphItem &AObject);
    virtual void Assign(const TFont &AObject);

    TParagraphItemList &ParagraphItems() { return *FParagraphItems; }
    const TParagraphItemList &ParagraphItems() const { return *FParagraphItems; }
    const TRect &Margin() const { return FMargin; }
    void SetMargin(const TRect &value) { FMargin = value; }
    const TRect &Padding() const { return FPadding; }
    void SetPadding(const TRect &value) { FPadding = value; }
    double LineFactor() const { return FLineFactor; }
    void SetLineFactor(double value) { FLineFactor = value; }
    TParagraphAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TParagraphAlignment value) { FAlignment = value; }
    const TRect &CalcBounds() const { return FCalcBounds; }
    int FirstLineIntentLeft() const { return FFirstLineIndentLeft; }
    void SetFirstLineIntentLeft(int value) { FFirstLineIndentLeft = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool value) { FShowSeparator = value; }
    int HeightEmpty() const { return FHeightEmpty; }
    void SetHeightEmpty(int value) { FHeightEmpty = value; }

private:
    // Places the items first .. last on one line in the rectangle and
    // returns the size the line takes.
    TRect CalcLineItemPositions(int first, int last, bool isLastLine, const TRect &line);

    std::unique_ptr<TParagraphItemList> FParagraphItems;
    TRect FMargin;
    double FLineFactor = 0.15;
    TParagraphAlignment FAlignment = paLeft;
    int FFirstLineIndentLeft = 0;
    TRect FCalcBounds;
    TColor FColor = clWhite;
    TRect FPadding;
    bool FShowSeparator = false;
    int FHeightEmpty = 0;
};

// The paragraphs of a text. A list that does not own its paragraphs hands a
// deleted one back to whoever holds it.
class PENDRAL_EXPORT TParagraphList : public TStreamObject
{
public:
    TParagraphList();
    ~TParagraphList() override;

    static QString ClassSubStreamName() { return QStringLiteral("Kestrane.TCustomTextDraw.TParagraphList"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
    void SaveToStream(TStream *stream) override;
    // Replaces the paragraphs by the stored ones; a damaged stream raises and
    // leaves the list as it was.
    void LoadFromStream(TStream *stream) override;

    virtual TParagraph *GetItems(int Index) const;
    virtual int GetCount() const { return int(FParagraphs.size()); }
    TParagraph *Items(int Index) const { return GetItems(Index); }
    int Count() const { return GetCount(); }

    TParagraph *Add(std::unique_ptr<TParagraph> AParagraph);
    TParagraph *InsertAt(int Index, std::unique_ptr<TParagraph> AParagraph);
    void Delete(int AIndex);
    void Clear();
    // The first paragraph whose box, widened to the left by a negative
    // first-line indent, holds the point, its edges included.
    TParagraph *ItemAtPoint(const TPoint &APoint) const;
    int ItemIndexAtPoint(const TPoint &APoint) const;

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }

private:
    std::vector<TParagraph *> FParagraphs; // owned while FOwnsObjects
    bool FOwnsObjects = true;
};

// A text of paragraphs laid out one below the other.
class PENDRAL_EXPORT TTextRenderer
{
public:
    TTextRenderer();
    virtual ~TTextRenderer();
    TTextRenderer(const TTextRenderer &) = delete;
    TTextRenderer &operator=(const TTextRenderer &) = delete;

    virtual void PreFormat(TCanvas *ACanvas);
    virtual void CalcSize(int AParWidth);
    // Another renderer gives nothing; a font or an item is handed to every
    // paragraph.
    virtual void Assign(const TTextRenderer &AObject);
    virtual void Assign(const TParagraphItem &AObject);
    virtual void Assign(const TFont &AObject);
    // Lays the paragraphs out from the rectangle's top and returns the box
    // they take, as wide as the rectangle.
    TRect Format(const TRect &ABoundRect);
    void Draw(TCanvas *ACanvas);

    TParagraphList &Paragraphs() { return *FParagraphList; }
    const TParagraphList &Paragraphs() const { return *FParagraphList; }
    const TRect &CalcRect() const { return FCalcBounds; }

private:
    std::unique_ptr<TParagraphList> FParagraphList;
    TRect FCalcBounds;
};
