#pragma once

// The editable look of a print design: named parts with font, colours,
// spacing, text, border, picture and a choice, and the aspects that say which
// of those a part offers for editing and hands on to render items. A user's
// variant of a design is such a template stored as a "*.minutes-design" file.

#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "rtl/Graphics.h"
#include "rtl/Imaging.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TStream;

enum TDesignAspect {
    daHeight,
    daWidth,
    daFont,
    daPadding,
    daMargins,
    daBackgroundColor,
    daBorders,
    daText,
    daAlignment,
    daVerticalAlignment,
    daSeparator,
    daVisible,
    daImage,
    daColor,
    daList,
    daPagebreak
};

// A set of TDesignAspect; bit n is the aspect of ordinal n.
class TDesignAspects
{
public:
    constexpr TDesignAspects() = default;
    constexpr TDesignAspects(std::initializer_list<TDesignAspect> aspects)
    {
        for (TDesignAspect a : aspects)
            FBits |= quint16(1u << a);
    }
    constexpr bool Contains(TDesignAspect a) const { return FBits & (1u << a); }
    constexpr void Include(TDesignAspect a) { FBits |= quint16(1u << a); }
    constexpr void Exclude(TDesignAspect a) { FBits &= quint16(~(1u << a)); }
    constexpr void Set(TDesignAspect a, bool on) { on ? Include(a) : Exclude(a); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr quint16 Bits() const { return FBits; }
    constexpr bool operator==(const TDesignAspects &) const = default;

private:
    quint16 FBits = 0;
};

class TGenericDesignPart : public TRenderDesignAspect
{
public:
    explicit TGenericDesignPart(const QString &name);
    ~TGenericDesignPart() override;

    using TRenderDesignAspect::AssignTo;
    void AssignTo(TRenderItem *destination) const override;
    void AssignTo(TRenderRowCell *destination) const override;
    // Takes the source's aspects, then its values.
    virtual void AssignAspect(const TGenericDesignPart *source);
    // Takes every stored value; name, caption, aspects, choice list, list
    // caption and the hidden flag stay.
    virtual void AssignValues(const TGenericDesignPart *source);

    void AddListItem(int id, const QString &caption);
    int ListCount() const { return int(FListItems.size()); }
    int GetListIDs(int Index) const { return FListItems.at(size_t(Index)).first; }
    QString GetListCaptions(int Index) const { return FListItems.at(size_t(Index)).second; }
    int ListIDs(int Index) const { return GetListIDs(Index); }
    QString ListCaptions(int Index) const { return GetListCaptions(Index); }

    void SaveToStream(TStream *Stream) const;
    void LoadFromStream(TStream *Stream);

    TDesignAspects DesignAspects() const { return FDesignAspects; }
    void SetDesignAspects(TDesignAspects v) { FDesignAspects = v; }
    const QString &Name() const { return FName; }
    void SetName(const QString &v) { FName = v; }
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &v) { FCaption = v; }
    TFont &Font() { return FFont; }
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &v) { FFont = v; }
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor v) { FBackgroundColor = v; }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }
    TMarginsEx &Padding() { return FPadding; }
    const TMarginsEx &Padding() const { return FPadding; }
    TMarginsEx &Margins() { return FMargins; }
    const TMarginsEx &Margins() const { return FMargins; }
    int Height() const { return FHeight; }
    void SetHeight(int v) { FHeight = v; }
    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v; }
    const QString &Text() const { return FText; }
    void SetText(const QString &v) { FText = v; }
    TRenderItemAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TRenderItemAlignment v) { FAlignment = v; }
    TRenderItemVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TRenderItemVerticalAlignment v) { FVerticalAlignment = v; }
    TPen &Border() { return FBorder; }
    const TPen &Border() const { return FBorder; }
    void SetBorder(const TPen &v) { FBorder = v; }
    TBorderEdges BorderEdges() const { return FBorderEdges; }
    void SetBorderEdges(TBorderEdges v) { FBorderEdges = v; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }
    bool Hidden() const { return FHidden; }
    void SetHidden(bool v) { FHidden = v; }
    int ListID() const { return FListID; }
    void SetListID(int v) { FListID = v; }
    const QString &ListCaption() const { return FListCaption; }
    void SetListCaption(const QString &v) { FListCaption = v; }
    TPicture &Picture() { return FPicture; }
    const TPicture &Picture() const { return FPicture; }
    void SetPicture(const TPicture &v) { FPicture.Assign(v); }
    int SeparatorHeight() const { return FSeparatorHeight; }
    void SetSeparatorHeight(int v) { FSeparatorHeight = v; }
    bool PageBreakBefore() const { return FPageBreakBefore; }
    void SetPageBreakBefore(bool v) { FPageBreakBefore = v; }

private:
    TDesignAspects FDesignAspects;
    QString FName;
    QString FCaption;
    TFont FFont;
    TColor FBackgroundColor = clNone;
    TColor FColor = clBlack;
    TMarginsEx FPadding;
    TMarginsEx FMargins;
    int FHeight = 0;
    int FWidth = 0;
    QString FText;
    TRenderItemAlignment FAlignment = riaLeft;
    TRenderItemVerticalAlignment FVerticalAlignment = rivTop;
    TPen FBorder;
    TBorderEdges FBorderEdges;
    bool FVisible = true;
    bool FHidden = false;
    int FListID = -1;
    std::vector<std::pair<int, QString>> FListItems;
    QString FListCaption;
    TPicture FPicture;
    int FSeparatorHeight = 0;
    bool FPageBreakBefore = false;
};

class TGenericDesignTemplate
{
public:
    explicit TGenericDesignTemplate(int id);
    virtual ~TGenericDesignTemplate();
    TGenericDesignTemplate(const TGenericDesignTemplate &) = delete;
    TGenericDesignTemplate &operator=(const TGenericDesignTemplate &) = delete;

    // Appends a part named name; it first takes the values of the part
    // named defaultAspectName when one is given (an unknown name raises).
    virtual TGenericDesignPart *DefineAspect(const QString &name, TDesignAspects DesignAspects,
                                             const QString &caption = QString(),
                                             const QString &defaultAspectName = QString());
    // Applies the stored values of the source's parts to the parts of the
    // same name here; each part keeps its own aspects, caption and choices.
    virtual void Assign(const TGenericDesignTemplate *source);
    virtual QString Caption() const;
    virtual int ID() const { return FID; }

    TGenericDesignPart *GetByName(const QString &name) const;
    // As GetByName, but a missing part raises "Unknown Aspect: %s".
    TGenericDesignPart *GetAspects(const QString &name) const;
    TGenericDesignPart *Aspects(const QString &name) const { return GetAspects(name); }
    TGenericDesignPart *GetItems(int Index) const { return FParts.at(size_t(Index)).get(); }
    TGenericDesignPart *Items(int Index) const { return GetItems(Index); }
    int Count() const { return int(FParts.size()); }

    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    // Replaces ID and parts by the stored ones; a stream that fails to read
    // leaves the template as it was.
    void LoadFromStream(TStream *Stream);
    void SaveToStream(TStream *Stream) const;

protected:
    int FID;
    std::vector<std::unique_ptr<TGenericDesignPart>> FParts;
};

namespace DesignClasses {
// The first value of every design file.
QString DesignFileSignature();
} // namespace DesignClasses
