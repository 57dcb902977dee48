/*
 * Keeps the editable values of a print design's parts, copies them to render items, and writes and
 * reads them as a stream. A template owns its parts: DefineAspect builds them in code,
 * LoadFromStream from a file, and Assign carries values over to the parts of the same name. A
 * part's aspect set decides which values AssignTo hands on, while copying and storing take the
 * values whatever the aspects say. Reading goes by position, so a save method and its load method
 * must handle the same fields in the same order.
 */
#include "KV.Viduzav.Design.Classes.h"

#include "SmartStreams.h"
#include "rtl/Classes.h"

namespace {

// Written after the signature and passed again when reading, as is kTemplateVersion; the part
// records carry a version of their own.
const int kFormatVersion = 3000;
const int kTemplateVersion = 0;
const int kPartVersionWritten = 0;
// Part records of later programs carry the same fields; they are read alike.
const int kPartVersionRead = 5;
// Every value of the tagged format is at least its tag and its header, and
// a part record holds 40 of them; a count beyond what the rest of the stream
// could hold is damage, not a reason to loop.
const qint64 kMinimalPartBytes = 40 * 6;

// Aspects in the order the file stores them; the vertical alignment and the
// page break have no place among these (the page break comes later).
const TDesignAspect kStoredAspects[] = {daHeight,          daWidth,   daFont,  daPadding,   daMargins,
                                        daBackgroundColor, daBorders, daText,  daAlignment, daSeparator,
                                        daVisible,         daImage,   daColor, daList};

// The file holds one flag for each edge without naming it, so reordering this list would give old
// files' flags to other edges.
const TRenderItemBorder kStoredEdges[] = {ribLeft, ribTop, ribRight, ribBottom, ribVertical, ribHorizontal};

TFont DefaultPartFont()
{
    TFont f;
    f.Name = QStringLiteral("Arial");
    f.Size = 9;
    f.Color = clBlack;
    return f;
}

[[noreturn]] void FormatNotCorrect() { throw EStreamException(QStringLiteral("FILEFORMAT IS NOT CORRECT")); }

// Takes ordinals from 0 to count - 1, so a caller passes the last enumerator plus one: riaCenter +
// 1 lets riaCenter through and turns away the value after it.
template<class E>
E ReadOrdinal(TStream *s, int count)
{
    const qint32 v = SmartStreams::LoadValue<qint32>(s);
    // An ordinal outside the enumeration would be a value no code expects.
    if (v < 0 || v >= count)
        FormatNotCorrect();
    return E(v);
}

} // namespace

QString DesignClasses::DesignFileSignature()
{
    return QStringLiteral("****KVMDW**** KESTRANE WORKS, MINUTES / STORE ****");
}

// ---------------------------------------------------------------------------

TGenericDesignPart::TGenericDesignPart(const QString &name)
    : TRenderDesignAspect(name)
    , FName(name)
    , FCaption(name)
    , FFont(DefaultPartFont())
{
    FBorder.Color = clBlack;
    FBorder.Width = 1;
}

TGenericDesignPart::~TGenericDesignPart() = default;

// Only a TRenderText takes values; for another kind of item, or for null, the cast gives null and
// nothing happens. A value whose aspect is missing leaves the item's own setting alone.
void TGenericDesignPart::AssignTo(TRenderItem *destination) const
{
    auto *text = dynamic_cast<TRenderText *>(destination);
    if (!text)
        return;
    if (FDesignAspects.Contains(daText))
        text->SetText(FText);
    if (FDesignAspects.Contains(daFont))
        text->SetFont(FFont);
    if (FDesignAspects.Contains(daBackgroundColor))
        text->Brush().Color = FBackgroundColor;
    if (FDesignAspects.Contains(daPadding))
        text->Padding() = FPadding;
    if (FDesignAspects.Contains(daMargins))
        text->Margins() = FMargins;
    // Pen and edges hang on the one aspect, so an item gets both or neither.
    if (FDesignAspects.Contains(daBorders)) {
        text->SetBorder(FBorder);
        text->SetBorderEdges(FBorderEdges);
    }
    if (FDesignAspects.Contains(daAlignment))
        text->SetAlignment(FAlignment);
}

// A cell takes text, font, width and alignment; the part's other aspects have no effect on it.
void TGenericDesignPart::AssignTo(TRenderRowCell *destination) const
{
    if (!destination)
        return;
    if (FDesignAspects.Contains(daText))
        destination->SetText(FText);
    if (FDesignAspects.Contains(daFont))
        destination->SetFont(FFont);
    if (FDesignAspects.Contains(daWidth))
        destination->SetWidth(FWidth);
    if (FDesignAspects.Contains(daAlignment))
        destination->SetAlignment(FAlignment);
}

void TGenericDesignPart::AssignAspect(const TGenericDesignPart *source)
{
    if (!source)
        return;
    // The aspects are copied here because AssignValues leaves them out; Assign relies on that
    // split and puts its own set back afterwards.
    FDesignAspects = source->FDesignAspects;
    AssignValues(source);
}

// A new stored field has to be added here too, or variants and parts built on a default would miss
// it. A null source or the part itself changes nothing.
void TGenericDesignPart::AssignValues(const TGenericDesignPart *source)
{
    if (!source || source == this)
        return;
    FVisible = source->FVisible;
    FFont = source->FFont;
    FBackgroundColor = source->FBackgroundColor;
    FColor = source->FColor;
    FPadding = source->FPadding;
    FMargins = source->FMargins;
    FHeight = source->FHeight;
    FWidth = source->FWidth;
    FText = source->FText;
    FAlignment = source->FAlignment;
    FVerticalAlignment = source->FVerticalAlignment;
    FBorder = source->FBorder;
    FBorderEdges = source->FBorderEdges;
    FPicture.Assign(source->FPicture);
    FListID = source->FListID;
    FSeparatorHeight = source->FSeparatorHeight;
    FPageBreakBefore = source->FPageBreakBefore;
}

void TGenericDesignPart::AddListItem(int id, const QString &caption) { FListItems.emplace_back(id, caption); }

// Caption, list caption and the choices are not written; they come from the code that defines the
// part, not from the file.
void TGenericDesignPart::SaveToStream(TStream *Stream) const
{
    using namespace SmartStreams;
    WriteSubStreamVersion(Stream, kPartVersionWritten);
    SmartStreams::SaveToStream(Stream, FVisible);
    SmartStreams::SaveToStream(Stream, FName);
    SmartStreams::SaveToStream(Stream, FFont);
    SaveToStreamColor(Stream, FBackgroundColor);
    SaveToStreamColor(Stream, FColor);
    FPadding.SaveToStream(Stream);
    FMargins.SaveToStream(Stream);
    SmartStreams::SaveToStream(Stream, qint32(FHeight));
    SmartStreams::SaveToStream(Stream, qint32(FWidth));
    SmartStreams::SaveToStream(Stream, FText);
    SmartStreams::SaveToStream(Stream, qint32(FAlignment));
    SmartStreams::SaveToStream(Stream, FBorder);
    SmartStreams::SaveToStream(Stream, qint32(FVerticalAlignment));
    // Fourteen flags in the order of kStoredAspects. The vertical alignment's value is written
    // just above, but its aspect flag is not.
    for (TDesignAspect a : kStoredAspects)
        SmartStreams::SaveToStream(Stream, FDesignAspects.Contains(a));
    SmartStreams::SaveToStream(Stream, &FPicture);
    SmartStreams::SaveToStream(Stream, qint32(FListID));
    for (TRenderItemBorder e : kStoredEdges)
        SmartStreams::SaveToStream(Stream, FBorderEdges.Contains(e));
    SmartStreams::SaveToStream(Stream, FDesignAspects.Contains(daPagebreak));
    SmartStreams::SaveToStream(Stream, qint32(FSeparatorHeight));
    SmartStreams::SaveToStream(Stream, FPageBreakBefore);
    SmartStreams::SaveToStream(Stream, FHidden);
}

// Fields are overwritten one by one, so an exception half-way leaves the part partly filled. The
// template therefore loads into new parts and drops them on failure.
void TGenericDesignPart::LoadFromStream(TStream *Stream)
{
    using namespace SmartStreams;
    ReadSubStreamVersion(Stream, kPartVersionRead);
    FVisible = SmartStreams::LoadValue<bool>(Stream);
    SmartStreams::LoadFromStream(Stream, FName);
    SmartStreams::LoadFromStream(Stream, FFont);
    LoadFromStreamColor(Stream, FBackgroundColor);
    LoadFromStreamColor(Stream, FColor);
    FPadding.LoadFromStream(Stream);
    FMargins.LoadFromStream(Stream);
    FHeight = SmartStreams::LoadValue<qint32>(Stream);
    FWidth = SmartStreams::LoadValue<qint32>(Stream);
    SmartStreams::LoadFromStream(Stream, FText);
    FAlignment = ReadOrdinal<TRenderItemAlignment>(Stream, riaCenter + 1);
    SmartStreams::LoadFromStream(Stream, FBorder);
    FVerticalAlignment = ReadOrdinal<TRenderItemVerticalAlignment>(Stream, rivBottom + 1);
    // Starting from the empty set clears aspects the file has no flag for: after loading,
    // daVerticalAlignment is off whatever the part held before.
    FDesignAspects = TDesignAspects();
    for (TDesignAspect a : kStoredAspects)
        FDesignAspects.Set(a, SmartStreams::LoadValue<bool>(Stream));
    SmartStreams::LoadFromStream(Stream, &FPicture);
    FListID = SmartStreams::LoadValue<qint32>(Stream);
    FBorderEdges = TBorderEdges();
    for (TRenderItemBorder e : kStoredEdges)
        FBorderEdges.Set(e, SmartStreams::LoadValue<bool>(Stream));
    FDesignAspects.Set(daPagebreak, SmartStreams::LoadValue<bool>(Stream));
    FSeparatorHeight = SmartStreams::LoadValue<qint32>(Stream);
    FPageBreakBefore = SmartStreams::LoadValue<bool>(Stream);
    FHidden = SmartStreams::LoadValue<bool>(Stream);
}

// ---------------------------------------------------------------------------

TGenericDesignTemplate::TGenericDesignTemplate(int id) : FID(id) {}

TGenericDesignTemplate::~TGenericDesignTemplate() = default;

// The template owns the part it returns. Adding more parts does not move it, since the list holds
// pointers, but a successful LoadFromStream destroys it.
TGenericDesignPart *TGenericDesignTemplate::DefineAspect(const QString &name, TDesignAspects DesignAspects,
                                                         const QString &caption, const QString &defaultAspectName)
{
    auto part = std::make_unique<TGenericDesignPart>(name);
    // Runs before the part is appended, so an unknown default name raises without changing the
    // template. The default gives values only; caption and aspects are set below.
    if (!defaultAspectName.isEmpty())
        part->AssignValues(GetAspects(defaultAspectName));
    if (!caption.isEmpty())
        part->SetCaption(caption);
    part->SetDesignAspects(DesignAspects);
    FParts.push_back(std::move(part));
    return FParts.back().get();
}

// Case does not count, and the first match in the order of definition wins; DefineAspect does not
// turn away a name used twice.
TGenericDesignPart *TGenericDesignTemplate::GetByName(const QString &name) const
{
    for (const auto &p : FParts)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TGenericDesignPart *TGenericDesignTemplate::GetAspects(const QString &name) const
{
    TGenericDesignPart *p = GetByName(name);
    if (!p)
        throw Exception(QStringLiteral("Unknown Aspect: %1").arg(name));
    return p;
}

void TGenericDesignTemplate::Assign(const TGenericDesignTemplate *source)
{
    if (!source || source == this)
        return;
    for (const auto &src : source->FParts) {
        TGenericDesignPart *own = GetByName(src->Name());
        // A stored part that is not defined here is skipped, and a part here that the source lacks
        // keeps its values.
        if (!own)
            continue;
        // AssignAspect also takes the source's aspects, so the defined ones are saved and put
        // back; a loaded set would lack the vertical alignment.
        const TDesignAspects keep = own->DesignAspects();
        own->AssignAspect(src.get());
        own->SetDesignAspects(keep);
    }
}

QString TGenericDesignTemplate::Caption() const { return QString(); }

void TGenericDesignTemplate::LoadFromFile(const QString &fileName)
{
    TBufferedFileStream file(fileName, fmOpenRead | fmShareDenyNone, 32768);
    LoadFromStream(&file);
}

void TGenericDesignTemplate::SaveToFile(const QString &fileName) const
{
    // The whole design is built in memory first, so an exception while writing the parts comes
    // before the target file is touched.
    TMemoryStream data;
    SaveToStream(&data);
    data.SaveToFile(fileName);
}

void TGenericDesignTemplate::SaveToStream(TStream *Stream) const
{
    SmartStreams::SaveToStream(Stream, DesignClasses::DesignFileSignature());
    SmartStreams::WriteSubStreamVersion(Stream, kFormatVersion);
    SmartStreams::WriteSubStreamVersion(Stream, kTemplateVersion);
    SmartStreams::SaveToStream(Stream, qint32(FID));
    SmartStreams::SaveToStream(Stream, qint32(FParts.size()));
    for (const auto &p : FParts)
        p->SaveToStream(Stream);
}

void TGenericDesignTemplate::LoadFromStream(TStream *Stream)
{
    QString signature;
    try {
        SmartStreams::LoadFromStream(Stream, signature);
    } catch (const EReadError &) {
        throw; // an empty or cut-off file breaks off as any other truncation
    } catch (const EStreamError &) {
        FormatNotCorrect(); // it does not even start with a text
    } catch (const EStreamException &) {
        FormatNotCorrect();
    }
    if (signature != DesignClasses::DesignFileSignature())
        FormatNotCorrect();
    SmartStreams::ReadSubStreamVersion(Stream, kFormatVersion);
    SmartStreams::ReadSubStreamVersion(Stream, kTemplateVersion);
    const qint32 id = SmartStreams::LoadValue<qint32>(Stream);
    // Each part counts for at least 40 * 6 = 240 bytes, so a count of 3 asks for 720 more. The
    // product is taken in 64 bits: 10,000,000 parts would give 2,400,000,000, which a qint32
    // cannot hold.
    const qint32 count = SmartStreams::LoadValue<qint32>(Stream);
    // A count beyond the bytes left is a file that breaks off: the read error
    // the primitives would raise, before any room is taken for the parts.
    Stream->CheckRemaining(qint64(count) * kMinimalPartBytes);
    // Read into a list of its own: a file that breaks off half-way must not
    // leave the template with half of its parts.
    std::vector<std::unique_ptr<TGenericDesignPart>> parts;
    parts.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        auto part = std::make_unique<TGenericDesignPart>(QString());
        part->SetCaption(QString());
        part->LoadFromStream(Stream);
        parts.push_back(std::move(part));
    }
    // Reached only after every part has been read. The move destroys the old parts, so pointers
    // got earlier from GetByName or Items no longer hold.
    FID = id;
    FParts = std::move(parts);
}
