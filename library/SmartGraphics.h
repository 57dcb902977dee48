#pragma once

#include "PendralGlobal.h"

#include "rtl/Classes.h"
#include "rtl/Graphics.h"
#include "rtl/Imaging.h"
#include "rtl/SysUtils.h"
#include "rtl/Types.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class TCanvas;
class TSkinItem;

KV_DECLARE_EXCEPTION(PENDRAL_EXPORT, ESkinException, Exception)

// An item of another kind whose look a skin item can take over: the source
// knows both kinds and fills the skin item itself.
class PENDRAL_EXPORT ISkinItemSource
{
public:
    virtual ~ISkinItemSource() = default;
    virtual void AssignTo(TSkinItem &Dest) const = 0;
};

// A nine-slice skin entry of the registry: a bitmap stretched as a frame onto
// any rectangle, with its text font, padding and fill colour.
class PENDRAL_EXPORT TSkinItem
{
public:
    TSkinItem();
    TSkinItem(const TSkinItem &) = delete;
    TSkinItem &operator=(const TSkinItem &) = delete;
    ~TSkinItem();

    TBitmap &Bitmap() { return FBitmap; }
    const TBitmap &Bitmap() const { return FBitmap; }
    void SetBitmap(const TBitmap &bitmap) { FBitmap = bitmap; }
    const QString &ResName() const { return FResName; }
    void SetResName(const QString &name) { FResName = name; }
    const TRect &Margins() const { return FMargins; }
    void SetMargins(int left, int top, int right, int bottom) { FMargins = TRect(left, top, right, bottom); }
    const TRect &Padding() const { return FPadding; }
    void SetPadding(int left, int top, int right, int bottom) { FPadding = TRect(left, top, right, bottom); }
    const TFont &Font() const { return FFont; }
    TFont &Font() { return FFont; }
    void SetFont(const QString &name, int size, TColor color, TFontStyles style);
    const TPoint &Size() const { return FSize; }
    void SetSize(int X, int Y) { FSize = TPoint(X, Y); }
    const TPoint &Spacing() const { return FSpacing; }
    void SetSpacing(int X, int Y) { FSpacing = TPoint(X, Y); }
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }

    // The nine-slice painting, at ppi pixels per inch; no colour fallback.
    void SkinDraw(TCanvas *canvas, const TRect &PanelRect, int ppi) const;
    // One line, vertically centred, left-aligned, cut with an ellipsis.
    void SkinDrawText(TCanvas *canvas, const TRect &rect, const QString &Text, int ppi) const;
    void SkinDrawTextEx(TCanvas *canvas, const TRect &rect, const QString &Text, TAlignment alignments,
                        TVerticalAlignment verticalAlignments, bool MultiLine, int ppi) const;
    // The height the text needs inside the padded rectangle.
    int SkinCalcTextEx(TCanvas *canvas, const TRect &rect, const QString &Text, TAlignment alignments,
                       TVerticalAlignment verticalAlignments, bool MultiLine, int ppi) const;
    void TextRect(TCanvas *canvas, const TRect &Rect, const QString &Text, unsigned TextFormat, int ppi) const;
    TRect CalcTextRect(TCanvas *canvas, const TRect &Rect, const QString &Text, unsigned TextFormat, int ppi) const;
    TRect UsePadding(const TRect &rect, int ppi) const;

    // One item record.
    void SaveToStream(TStream *Stream) const;
    void LoadFromStream(TStream *Stream);

    void Assign(const TSkinItem &Source);
    // Takes the look of another kind of item, such as a component item
    // (whose colour becomes clNone, while the name stays).
    void Assign(const ISkinItemSource &Source) { Source.AssignTo(*this); }

private:
    TBitmap FBitmap;
    QString FResName;
    TRect FMargins;
    TRect FPadding;
    TFont FFont;
    TPoint FSize;
    TPoint FSpacing;
    TColor FColor = clNone;
};

// The registry of skin items with its skin file. Names compare without
// regard to case; the first item of a name wins.
class PENDRAL_EXPORT TSkinItemList
{
public:
    TSkinItemList();
    TSkinItemList(const TSkinItemList &) = delete;
    TSkinItemList &operator=(const TSkinItemList &) = delete;
    ~TSkinItemList();

    int Count() const { return int(FList.size()); }
    TSkinItem *Items(int index) const { return FList.at(size_t(index)).get(); }
    TStringList &Properties() { return FProperties; }
    const TStringList &Properties() const { return FProperties; }

    // A file that is not there raises ESkinException. An empty name is made
    // from the file name (upper case, without folder and extension).
    TSkinItem *Add(const QString &fileName, const QString &resName);
    // The list takes ownership.
    TSkinItem *Add(std::unique_ptr<TSkinItem> skinItem);
    void Clear();

    // The first item of that name; otherwise a new one from the bitmap
    // resource of that name, which then stays in the list. Raises
    // ESkinException when there is neither.
    TSkinItem *GetItem(const QString &name);
    TSkinItem *Item(const QString &name) { return GetItem(name); }
    // Like GetItem without raising; it also adds a resource found.
    bool GetExists(const QString &name);
    bool Exists(const QString &name) { return GetExists(name); }
    TSkinItem *TryLoad(const QString &resName);

    // The skin file. Reading appends its items and replaces the property
    // lines; a damaged file raises and leaves the list as it was.
    void SaveToStream(TStream *Stream) const;
    void LoadFromStream(TStream *Stream);
    void SaveToFile(const QString &FileName) const;
    void LoadFromFile(const QString &FileName);

    void MergeFrom(const TSkinItemList &Source);
    void MergeFromFile(const QString &Filename);

private:
    TSkinItem *FindItem(const QString &name) const;

    std::vector<std::unique_ptr<TSkinItem>> FList;
    TStringList FProperties;
};

namespace SmartGraphics {

constexpr int SkinFileVersion = 2;
constexpr int SkinItemVersion = 4;
extern PENDRAL_EXPORT const char *const SkinFileSignature;

// The program-wide registry, created on first use.
PENDRAL_EXPORT TSkinItemList &SkinItems();

// The resource folder of the program's own pictures, which the program
// registers at start, before the first picture is loaded.
PENDRAL_EXPORT void RegisterResourceFolder(const QString &folder);
// A picture kept as a resource: first the library's own, then the program's.
// The name compares without regard to case; a null image when there is none.
PENDRAL_EXPORT QImage LoadResourceImage(const QString &name);

// Scales the point size by ppi / the font's resolution when they differ.
PENDRAL_EXPORT void NormalizeFontSize(TFont &Font, int ppi);
// What every skin text routine does first: a clear brush and the item's
// font sized for ppi.
PENDRAL_EXPORT void PrepareSkinText(TCanvas *Canvas, const TFont &Font, int ppi);
PENDRAL_EXPORT void SmartGradientFill(TCanvas *Canvas, const TRect &Rect, TColor StartColor, TColor EndColor,
                                      bool Vertical);
// Text in the canvas font as it is, without padding.
PENDRAL_EXPORT void DrawTextEx(TCanvas *Canvas, const TRect &Rect, const QString &Text, TAlignment Alignment,
                               TVerticalAlignment VerticalAlignment, bool MultiLine);
// Copies the source part of the bitmap stretched onto the destination.
PENDRAL_EXPORT void StretchDraw(const TBitmap &Bitmap, TCanvas *canvas, const TRect &DestRect, const TRect &SrcRect);
// Paints the bitmap as a nine-slice frame with margins in bitmap pixels.
PENDRAL_EXPORT void DrawNineSlice(TCanvas *canvas, const TBitmap &Bitmap, const TRect &Margins, const TRect &Dest,
                                  int ppi);
// The DrawText flags of the two alignments.
PENDRAL_EXPORT unsigned AlignmentFlags(TAlignment Alignment, TVerticalAlignment VerticalAlignment);
// The rectangle less the padding scaled by ppi / 96.
PENDRAL_EXPORT TRect PaddedRect(const TRect &Rect, const TRect &Padding, int ppi);
// The text rectangle measured inside the unscaled padding, padding included.
PENDRAL_EXPORT TRect CalcPaddedTextRect(TCanvas *Canvas, const TRect &Rect, const TRect &Padding, const QString &Text,
                                        unsigned TextFormat);

// Hue 0..360, saturation and value 0..255; inputs outside are clamped.
PENDRAL_EXPORT TColor HSVtoRGB(int H, int S, int V);
PENDRAL_EXPORT void RGBtoHSV(int R, int G, int B, int &H, int &S, int &V);
// The colour with its saturation replaced by Factor * 255 (a paler colour for
// a smaller factor).
PENDRAL_EXPORT TColor ColorLighter(TColor Color, double Factor);
// The colour with its value divided by Factor (darker above 1).
PENDRAL_EXPORT TColor ColorDarker(TColor Color, double Factor);

} // namespace SmartGraphics
