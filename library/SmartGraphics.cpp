/*
 * Loads, paints and stores skin items: bitmaps cut into nine pieces, with margins, padding and a
 * font. Free functions find pictures, stretch the pieces, build text flags and convert colours;
 * the item's methods feed their own fields into them, and the text methods first put the item's
 * font on the canvas. The list owns its items, finds them by name and on a miss builds one from a
 * picture resource, so a lookup can change the list. Saving and loading must run through the same
 * fields in the same order.
 */
#include "SmartGraphics.h"

#include "SmartStreams.h"
#include "rtl/Canvas.h"
#include "rtl/KVMath.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace SmartGraphics {

// Stands at the head of a skin file and is compared on loading, so a changed text makes files
// saved before unreadable.
const char *const SkinFileSignature = "***kestrane.stream.skin***";

TSkinItemList &SkinItems()
{
    static TSkinItemList list;
    return list;
}

namespace {

QImage LoadImageFile(const QString &path)
{
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return QImage();
        QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    QImageReader reader(path);
    return reader.read();
}

// completeBaseName() cuts only the last extension, so the name "panel.top" matches
// "Panel.Top.png". A match that cannot be read does not end the search: with "logo.svg" broken and
// "logo.png" intact, the PNG is returned.
QImage FindInFolder(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files)) {
        if (info.completeBaseName().compare(name, Qt::CaseInsensitive) == 0) {
            const QImage image = LoadImageFile(info.filePath());
            if (!image.isNull())
                return image;
        }
    }
    return QImage();
}

// Bitmaps are opaque 24-bit pictures: whatever is transparent in a resource
// drawing becomes white.
QImage Opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    // White goes down first, because drawImage() blends by alpha: a half transparent black pixel
    // ends up mid grey.
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

bool LoadBitmapResource(const QString &name, TBitmap &bitmap)
{
    const QImage image = LoadResourceImage(name);
    if (image.isNull())
        return false;
    bitmap.SetImage(Opaque(image));
    return true;
}

int Scaled(int value, int ppi) { return MulDiv(value, ppi, 96); }

QString &ProgramResourceFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void RegisterResourceFolder(const QString &folder) { ProgramResourceFolder() = folder; }

QImage LoadResourceImage(const QString &name)
{
    if (name.isEmpty())
        return QImage();
    // The library's own pictures first, then the program's.
    const QImage own = FindInFolder(QStringLiteral(":/pendral/res"), name);
    if (!own.isNull())
        return own;
    // An empty folder would be the working directory.
    const QString &program = ProgramResourceFolder();
    return program.isEmpty() ? QImage() : FindInFolder(program, name);
}

// Font.PixelsPerInch stays as it was, so a second call on the same font scales again: size 9 at 96
// becomes 18 for ppi 192, then 36. Call it on a fresh copy.
void NormalizeFontSize(TFont &Font, int ppi)
{
    if (ppi > 0 && Font.PixelsPerInch > 0 && ppi != Font.PixelsPerInch)
        Font.Size = MulDiv(Font.Size, ppi, Font.PixelsPerInch);
}

// Copies the item's font anew on each call, which keeps the scaling from adding up. Brush and font
// stay changed on the canvas afterwards.
void PrepareSkinText(TCanvas *Canvas, const TFont &Font, int ppi)
{
    Canvas->Brush.Style = bsClear;
    Canvas->Font = Font;
    NormalizeFontSize(Canvas->Font, ppi);
}

void SmartGradientFill(TCanvas *Canvas, const TRect &Rect, TColor StartColor, TColor EndColor, bool Vertical)
{
    Canvas->GradientFill(Rect, StartColor, EndColor, Vertical);
}

unsigned AlignmentFlags(TAlignment Alignment, TVerticalAlignment VerticalAlignment)
{
    unsigned flags = 0;
    switch (Alignment) {
    case taLeftJustify: flags |= DT_LEFT; break;
    case taRightJustify: flags |= DT_RIGHT; break;
    case taCenter: flags |= DT_CENTER; break;
    }
    switch (VerticalAlignment) {
    case taAlignTop: flags |= DT_TOP; break;
    case taAlignBottom: flags |= DT_BOTTOM; break;
    case taVerticalCenter: flags |= DT_VCENTER; break;
    }
    return flags;
}

void DrawTextEx(TCanvas *Canvas, const TRect &Rect, const QString &Text, TAlignment Alignment,
                TVerticalAlignment VerticalAlignment, bool MultiLine)
{
    Canvas->Brush.Style = bsClear;
    unsigned flags =
        DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS | DT_END_ELLIPSIS | AlignmentFlags(Alignment, VerticalAlignment);
    flags |= MultiLine ? DT_WORDBREAK : DT_SINGLELINE;
    TRect r = Rect;
    Canvas->DrawText(Text, r, flags);
}

void StretchDraw(const TBitmap &Bitmap, TCanvas *canvas, const TRect &DestRect, const TRect &SrcRect)
{
    canvas->StretchDraw(DestRect, Bitmap.Image(), SrcRect);
}

// Source rectangles use the margins in bitmap pixels, target rectangles the same margins scaled by
// ppi. With a left margin of 10 at 144 ppi, 10 bitmap columns fill 15 target columns. Corners thus
// grow with the resolution only, while edges and centre take up the room that is left.
void DrawNineSlice(TCanvas *canvas, const TBitmap &Bitmap, const TRect &Margins, const TRect &Dest, int ppi)
{
    if (Bitmap.Empty())
        return;
    const int W = Bitmap.Width();
    const int H = Bitmap.Height();
    const int L = Margins.Left, T = Margins.Top, R = Margins.Right, B = Margins.Bottom;
    const int l = Scaled(L, ppi), t = Scaled(T, ppi), r = Scaled(R, ppi), b = Scaled(B, ppi);
    const int X1 = Dest.Left, Y1 = Dest.Top, X2 = Dest.Right, Y2 = Dest.Bottom;
    const struct
    {
        TRect source, dest;
    } pieces[] = {
        {TRect(0, 0, L, T), TRect(X1, Y1, X1 + l, Y1 + t)},
        {TRect(W - R, 0, W, T), TRect(X2 - r, Y1, X2, Y1 + t)},
        {TRect(0, H - B, L, H), TRect(X1, Y2 - b, X1 + l, Y2)},
        {TRect(W - R, H - B, W, H), TRect(X2 - r, Y2 - b, X2, Y2)},
        {TRect(L, T, W - R, H - B), TRect(X1 + l, Y1 + t, X2 - r, Y2 - b)},
        {TRect(0, T, L, H - B), TRect(X1, Y1 + t, X1 + l, Y2 - b)},
        {TRect(L, 0, W - R, T), TRect(X1 + l, Y1, X2 - r, Y1 + t)},
        {TRect(L, H - B, W - R, H), TRect(X1 + l, Y2 - b, X2 - r, Y2)},
        {TRect(W - R, T, W, H - B), TRect(X2 - r, Y1 + t, X2, Y2 - b)},
    };
    // Pieces of a zero margin have no extent and drop out here too: with all margins 0 only the
    // centre is left, stretched over the whole target.
    for (const auto &piece : pieces) {
        // Margins larger than the bitmap or the target turn pieces inside
        // out; those are left out instead of being drawn mirrored.
        if (piece.source.Width() <= 0 || piece.source.Height() <= 0 || piece.dest.Width() <= 0 ||
            piece.dest.Height() <= 0)
            continue;
        StretchDraw(Bitmap, canvas, piece.dest, piece.source);
    }
}

TRect PaddedRect(const TRect &Rect, const TRect &Padding, int ppi)
{
    return TRect(Rect.Left + Scaled(Padding.Left, ppi), Rect.Top + Scaled(Padding.Top, ppi),
                 Rect.Right - Scaled(Padding.Right, ppi), Rect.Bottom - Scaled(Padding.Bottom, ppi));
}

TRect CalcPaddedTextRect(TCanvas *Canvas, const TRect &Rect, const TRect &Padding, const QString &Text,
                         unsigned TextFormat)
{
    // Bottom starts level with Top because the measuring call sets the height; the width less the
    // padding is what word wrapping has to work with.
    TRect r(Rect.Left + Padding.Left, Rect.Top + Padding.Top, Rect.Right - Padding.Right, Rect.Top + Padding.Top);
    Canvas->DrawText(Text, r, TextFormat | DT_CALCRECT);
    // The height grows by both vertical paddings: a text 13 high with 3 above and 4 below gives a
    // Height() of 20.
    r.Bottom += Padding.Top + Padding.Bottom;
    r.Left -= Padding.Left;
    r.Right += Padding.Right;
    return r;
}

// Hue 0 means "no hue" and gives grey whatever the saturation; pure red is 360. RGBtoHSV hands out
// hues by the same rule. H 30, S 255, V 200 gives f = 30, p = 0 and q = t = 100, and sector 0
// returns (200, 100, 0).
TColor HSVtoRGB(int H, int S, int V)
{
    H = std::clamp(H, 0, 360);
    S = std::clamp(S, 0, 255);
    V = std::clamp(V, 0, 255);
    if (H == 0 || S == 0 || V == 0)
        return RGB(V, V, V);
    // Comes after the grey test, so that 360 falls into sector 0 as red instead of being taken for
    // grey.
    if (H == 360)
        H = 0;
    const int f = H % 60;
    const int p = V - S * V / 255;
    const int q = V - S * V * f / 15300;
    const int t = V - S * V * (60 - f) / 15300;
    switch (H / 60) {
    case 0: return RGB(V, t, p);
    case 1: return RGB(q, V, p);
    case 2: return RGB(p, V, t);
    case 3: return RGB(p, q, V);
    case 4: return RGB(t, p, V);
    default: return RGB(V, p, q);
    }
}

// H comes out as 0 for greys and 1..360 otherwise. For (255, 0, 128), d, V and S are 255 and H is
// -7680 / 255 = -30, which ends as 330.
void RGBtoHSV(int R, int G, int B, int &H, int &S, int &V)
{
    R = std::clamp(R, 0, 255);
    G = std::clamp(G, 0, 255);
    B = std::clamp(B, 0, 255);
    V = std::max({R, G, B});
    const int d = V - std::min({R, G, B});
    S = V == 0 ? 0 : d * 255 / V;
    // S is 0 exactly when the three channels are equal, since a d of 1 already gives at least 255
    // / 255. So d is not zero in the divisions below.
    if (S == 0) {
        H = 0;
        return;
    }
    if (R == V)
        H = (G - B) * 60 / d;
    else if (G == V)
        H = (B - R) * 60 / d + 120;
    else
        H = (R - G) * 60 / d + 240;
    // Lifts 0 to 360 too, which keeps reds apart from the 0 of a grey.
    if (H < 1)
        H += 360;
}

// A factor of 0.4 gives saturation 102, whatever the colour had before. Greys stay as they are,
// because their hue 0 makes HSVtoRGB ignore the saturation.
TColor ColorLighter(TColor Color, double Factor)
{
    const TColor c = ColorToRGB(Color);
    int h, s, v;
    RGBtoHSV(GetRValue(c), GetGValue(c), GetBValue(c), h, s, v);
    if (!(Factor > 0)) // also NaN
        Factor = 0;
    // The cap at 2.0 keeps a huge or infinite factor out of Round; the outer limit then brings
    // results above 255 down to 255.
    s = int(std::min<qint64>(Round(std::min(Factor, 2.0) * 255), 255));
    return HSVtoRGB(h, s, v);
}

// With value 200, a factor of 1.6 gives 125, and 0.5 gives 400, which is cut to 255. Black stays
// black, its value being 0 in either branch.
TColor ColorDarker(TColor Color, double Factor)
{
    const TColor c = ColorToRGB(Color);
    int h, s, v;
    RGBtoHSV(GetRValue(c), GetGValue(c), GetBValue(c), h, s, v);
    // A factor of zero or less would divide by zero: the value goes to its
    // limit instead.
    if (!(Factor > 0))
        v = v > 0 ? 255 : 0;
    else
        v = int(std::min<double>(Round(std::min(v / Factor, 1e6)), 255));
    return HSVtoRGB(h, s, v);
}

} // namespace SmartGraphics

using namespace SmartGraphics;

// ---- TSkinItem ------------------------------------------------------------

TSkinItem::TSkinItem() : FSize(-1, -1)
{
    FFont.Name = QStringLiteral("Tahoma");
    FFont.Size = 9;
    FFont.Color = clBlack;
    FFont.Style = 0;
}

TSkinItem::~TSkinItem() = default;

void TSkinItem::SetFont(const QString &name, int size, TColor color, TFontStyles style)
{
    FFont.Name = name;
    FFont.Size = size;
    FFont.Color = color;
    FFont.Style = style;
}

void TSkinItem::SkinDraw(TCanvas *canvas, const TRect &PanelRect, int ppi) const
{
    DrawNineSlice(canvas, FBitmap, FMargins, PanelRect, ppi);
}

namespace {

// Drawing and measuring both take their flags from here, so SkinCalcTextEx breaks lines as
// SkinDrawTextEx does for the same arguments.
unsigned SkinTextFlags(TAlignment a, TVerticalAlignment v, bool multiLine)
{
    unsigned flags = DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS | DT_END_ELLIPSIS | AlignmentFlags(a, v);
    flags |= multiLine ? DT_WORDBREAK : DT_SINGLELINE;
    return flags;
}

} // namespace

void TSkinItem::SkinDrawText(TCanvas *canvas, const TRect &rect, const QString &Text, int ppi) const
{
    PrepareSkinText(canvas, FFont, ppi);
    TRect r = UsePadding(rect, ppi);
    canvas->DrawText(
        Text, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
}

void TSkinItem::SkinDrawTextEx(TCanvas *canvas, const TRect &rect, const QString &Text, TAlignment alignments,
                               TVerticalAlignment verticalAlignments, bool MultiLine, int ppi) const
{
    PrepareSkinText(canvas, FFont, ppi);
    TRect r = UsePadding(rect, ppi);
    canvas->DrawText(Text, r, SkinTextFlags(alignments, verticalAlignments, MultiLine));
}

int TSkinItem::SkinCalcTextEx(TCanvas *canvas, const TRect &rect, const QString &Text, TAlignment alignments,
                              TVerticalAlignment verticalAlignments, bool MultiLine, int ppi) const
{
    PrepareSkinText(canvas, FFont, ppi);
    TRect r = UsePadding(rect, ppi);
    canvas->DrawText(Text, r, SkinTextFlags(alignments, verticalAlignments, MultiLine) | DT_CALCRECT);
    return r.Height();
}

void TSkinItem::TextRect(TCanvas *canvas, const TRect &Rect, const QString &Text, unsigned TextFormat, int ppi) const
{
    PrepareSkinText(canvas, FFont, ppi);
    // Passing 96 leaves the padding unscaled while the font follows ppi. CalcTextRect measures
    // with the same unscaled padding, so change the two together.
    TRect r = PaddedRect(Rect, FPadding, 96);
    canvas->TextRect(r, Text, TextFormat);
}

TRect TSkinItem::CalcTextRect(TCanvas *canvas, const TRect &Rect, const QString &Text, unsigned TextFormat,
                              int ppi) const
{
    PrepareSkinText(canvas, FFont, ppi);
    return CalcPaddedTextRect(canvas, Rect, FPadding, Text, TextFormat);
}

TRect TSkinItem::UsePadding(const TRect &rect, int ppi) const { return PaddedRect(rect, FPadding, ppi); }

// LoadFromStream must read these fields in the same order. A new field needs a place in both
// methods and in Assign, and a higher SkinItemVersion.
void TSkinItem::SaveToStream(TStream *Stream) const
{
    SmartStreams::WriteSubStreamVersion(Stream, SkinItemVersion);
    SmartStreams::SaveToStream(Stream, &FBitmap);
    SmartStreams::SaveToStream(Stream, FResName);
    SmartStreams::SaveToStream(Stream, FMargins);
    SmartStreams::SaveToStream(Stream, FPadding);
    SmartStreams::SaveToStream(Stream, FFont);
    SmartStreams::SaveToStream(Stream, FSize);
    SmartStreams::SaveToStream(Stream, FSpacing);
    SmartStreams::SaveToStream(Stream, qint32(FColor));
}

// Writes straight into the fields, so an exception halfway leaves the item partly filled; the list
// therefore loads into new items, which it drops on failure.
void TSkinItem::LoadFromStream(TStream *Stream)
{
    SmartStreams::ReadSubStreamVersion(Stream, SkinItemVersion); // every version holds the same values
    SmartStreams::LoadFromStream(Stream, &FBitmap);
    SmartStreams::LoadFromStream(Stream, FResName);
    SmartStreams::LoadFromStream(Stream, FMargins);
    SmartStreams::LoadFromStream(Stream, FPadding);
    SmartStreams::LoadFromStream(Stream, FFont);
    SmartStreams::LoadFromStream(Stream, FSize);
    SmartStreams::LoadFromStream(Stream, FSpacing);
    qint32 color;
    SmartStreams::LoadFromStream(Stream, color);
    FColor = color;
}

// The name is copied along with the look. MergeFrom depends on that, as the items it adds start
// out nameless.
void TSkinItem::Assign(const TSkinItem &Source)
{
    if (&Source == this)
        return;
    FBitmap = Source.FBitmap;
    FResName = Source.FResName;
    FMargins = Source.FMargins;
    FPadding = Source.FPadding;
    FFont = Source.FFont;
    FSize = Source.FSize;
    FSpacing = Source.FSpacing;
    FColor = Source.FColor;
}

// ---- TSkinItemList --------------------------------------------------------

TSkinItemList::TSkinItemList() = default;
TSkinItemList::~TSkinItemList() = default;

// The list changes only in the last step, so a missing or unreadable file leaves it as it was.
// Duplicates are not refused, but lookups by name go on returning the older item.
TSkinItem *TSkinItemList::Add(const QString &fileName, const QString &resName)
{
    if (!QFileInfo::exists(fileName))
        throw ESkinException(QStringLiteral("Datei \"%1\" existiert nicht.").arg(fileName));
    // "C:\skins\Panel.Top.png" becomes "PANEL.TOP": the folder goes first, then only the last
    // extension.
    QString name = resName;
    if (name.isEmpty()) {
        // Both separators count, whichever system wrote the name.
        QString base = fileName;
        base.replace(QLatin1Char('\\'), QLatin1Char('/'));
        base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
        const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            base = base.left(dot);
        name = base.toUpper();
    }
    auto item = std::make_unique<TSkinItem>();
    QImageReader reader(fileName);
    const QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("Datei \"%1\" ist kein Bild.").arg(fileName));
    item->Bitmap().SetImage(Opaque(image));
    item->SetResName(name);
    return Add(std::move(item));
}

// skinItem must not be null, since FindItem and SaveToStream dereference the entries. The returned
// pointer stays good while the vector grows, because only the unique_ptr objects move; it ends
// with Clear() or the list.
TSkinItem *TSkinItemList::Add(std::unique_ptr<TSkinItem> skinItem)
{
    FList.push_back(std::move(skinItem));
    return FList.back().get();
}

void TSkinItemList::Clear()
{
    FProperties.Clear();
    FList.clear();
}

TSkinItem *TSkinItemList::FindItem(const QString &name) const
{
    for (const auto &item : FList)
        if (item->ResName().compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

// An item made from a resource gets only its bitmap and name; the rest keeps the constructor's
// defaults. It is stored, so the next call finds it without loading the picture again.
TSkinItem *TSkinItemList::GetItem(const QString &name)
{
    if (TSkinItem *found = FindItem(name))
        return found;
    auto item = std::make_unique<TSkinItem>();
    if (!LoadBitmapResource(name, item->Bitmap()))
        throw ESkinException(QStringLiteral("SkinItem \"%1\" not found").arg(name));
    item->SetResName(name);
    return Add(std::move(item));
}

bool TSkinItemList::GetExists(const QString &name)
{
    try {
        GetItem(name);
        return true;
    } catch (const ESkinException &) {
        return false;
    }
}

// The second lookup finds what the first one stored, so a resource picture is loaded once.
TSkinItem *TSkinItemList::TryLoad(const QString &resName) { return GetExists(resName) ? GetItem(resName) : nullptr; }

void TSkinItemList::SaveToStream(TStream *Stream) const
{
    SmartStreams::SaveToStream(Stream, QByteArray(SkinFileSignature));
    SmartStreams::WriteSubStreamVersion(Stream, SkinFileVersion);
    SmartStreams::SaveToStream(Stream, FProperties.Text());
    SmartStreams::SaveToStream(Stream, qint32(FList.size()));
    for (const auto &item : FList)
        item->SaveToStream(Stream);
}

void TSkinItemList::LoadFromStream(TStream *Stream)
{
    QString signature;
    SmartStreams::LoadFromStream(Stream, signature);
    if (signature != QLatin1String(SkinFileSignature))
        throw EStreamError(QStringLiteral("Unbekannter Streamtyp."));
    const qint32 version = SmartStreams::ReadSubStreamVersion(Stream, SkinFileVersion);
    TStringList properties;
    // Version 1 files hold no property text; the empty list then replaces FProperties all the
    // same.
    if (version > 1) {
        QString text;
        SmartStreams::LoadFromStream(Stream, text);
        properties.SetText(text);
    }
    qint32 count;
    SmartStreams::LoadFromStream(Stream, count);
    if (count < 0)
        throw EStreamError(QStringLiteral("Ungültige Anzahl %1 im Skin-Stream.").arg(count));
    // Every item takes far more than one byte, so a count beyond the bytes
    // left cannot be true; and everything is read before the list changes.
    if (count > Stream->Remaining())
        throw EStreamError(QStringLiteral("Ungültige Anzahl %1 im Skin-Stream.").arg(count));
    std::vector<std::unique_ptr<TSkinItem>> read;
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<TSkinItem>();
        item->LoadFromStream(Stream);
        read.push_back(std::move(item));
    }
    FProperties = properties;
    for (auto &item : read)
        FList.push_back(std::move(item));
}

void TSkinItemList::SaveToFile(const QString &FileName) const
{
    // Everything is serialised in memory first, so an exception on the way comes before the file
    // is touched.
    TMemoryStream data;
    SaveToStream(&data);
    data.SaveToFile(FileName);
}

void TSkinItemList::LoadFromFile(const QString &FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    TMemoryStream data;
    // A count of 0 asks for the whole source, as with Delphi's TStream. The copy leaves the
    // position at the end, hence the reset.
    data.CopyFrom(&stream, 0);
    data.SetPosition(0);
    LoadFromStream(&data);
}

// GetExists may itself put a resource picture into the list; Assign then overwrites that item in
// full. When Source holds a name twice, both go to the same target and the later one wins.
void TSkinItemList::MergeFrom(const TSkinItemList &Source)
{
    FProperties = Source.FProperties;
    for (const auto &source : Source.FList) {
        TSkinItem *target =
            GetExists(source->ResName()) ? GetItem(source->ResName()) : Add(std::make_unique<TSkinItem>());
        target->Assign(*source);
    }
}

void TSkinItemList::MergeFromFile(const QString &Filename)
{
    // Loading into a separate list means that a damaged file raises before this one is changed.
    TSkinItemList temp;
    temp.LoadFromFile(Filename);
    MergeFrom(temp);
}
