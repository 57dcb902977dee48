#pragma once

// The base of every print design, the program-wide registry of design classes
// (found again by the numeric ID a design file stores) and the small content
// helpers the designs, the HTML output and the mail texts share.

#include "KV.Viduzav.Design.Classes.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "rtl/Types.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TCanvas;
class TLocContext;
class TMinutesData;
class TMinutesItem;

class TMinutesDataRenderDesign
{
public:
    virtual ~TMinutesDataRenderDesign();
    TMinutesDataRenderDesign(const TMinutesDataRenderDesign &) = delete;
    TMinutesDataRenderDesign &operator=(const TMinutesDataRenderDesign &) = delete;

    // Page header and footer callbacks: the page count comes as id, the page
    // number (from 1) as typeID.
    virtual int CalcHeader(int id, int typeID, int width, TRenderObject object, TCanvas *canvas);
    virtual void DrawHeader(int id, int typeID, const TRect &rect, TRenderObject object, TCanvas *canvas);
    virtual int CalcFooter(int id, int typeID, int width, TRenderObject object, TCanvas *canvas);
    virtual void DrawFooter(int id, int typeID, const TRect &rect, TRenderObject object, TCanvas *canvas);
    // Defines the design's parts; the factory calls it once after construction.
    virtual void InitDesign();

    // The class's caption and design ID, asked of an instance.
    virtual QString ClassCaption() const = 0;
    virtual int ClassID() const = 0;
    virtual bool IsLocalized() const { return true; }
    // Resets the renderer's fonts; designs add their items after it.
    virtual void DoInitRenderer();
    // True when the document would print nothing worth printing; reference
    // then holds the text shown instead.
    virtual bool IsEmpty(QString &reference);

    TRenderer *Renderer() const { return FRenderer; }
    void SetRenderer(TRenderer *v) { FRenderer = v; }
    TMinutesData *MinutesData() const { return FMinutesData; }
    void SetMinutesData(TMinutesData *v) { FMinutesData = v; }
    TGenericDesignTemplate *Design() const { return FDesign.get(); }

    // The language context of the output (a printing context); when none is
    // set, the print context of the program-wide one.
    TLocContext *LocContext() const;
    void SetLocContext(TLocContext *v) { FLocContext = v; }
    // The open document's file name, which whoever starts the output sets
    // (the window passes its GetMinutesFilename); without one the default
    // name of an unsaved document.
    QString MinutesFilename() const;
    void SetMinutesFilename(const QString &v) { FMinutesFilename = v; }

    // Translates a German text into the output's language.
    QString Tr(const QString &text) const;

protected:
    explicit TMinutesDataRenderDesign(int id);

    // The line "printed on … with …" and, when the user lets it, the
    // recommendation; every design ends its items with it.
    void AddPrintInfo();
    // The moment the output is printed, in the output's local time.
    TDateTime PrintMoment() const;

    TRenderer *FRenderer = nullptr;
    TMinutesData *FMinutesData = nullptr;
    std::unique_ptr<TGenericDesignTemplate> FDesign;

private:
    TLocContext *FLocContext = nullptr;
    QString FMinutesFilename;
};

// What the registry knows of a design class without an instance.
struct TMinutesDataRenderDesignClass
{
    QString ClassName;
    std::function<int()> ID;
    std::function<QString()> Caption;
    std::function<std::unique_ptr<TMinutesDataRenderDesign>()> Create;
};

// The class record of a design type T with static ID(), Caption() and a
// default constructor; Create also runs InitDesign.
template<class T>
const TMinutesDataRenderDesignClass *DesignClassOf(const char *className)
{
    static const TMinutesDataRenderDesignClass cls {QString::fromLatin1(className), [] { return T::ID(); },
                                                    [] { return T::Caption(); },
                                                    []() -> std::unique_ptr<TMinutesDataRenderDesign> {
                                                        auto d = std::make_unique<T>();
                                                        d->InitDesign();
                                                        return d;
                                                    }};
    return &cls;
}

class TMinutesDataRenderDesignClassList
{
public:
    TMinutesDataRenderDesignClassList();
    ~TMinutesDataRenderDesignClassList();
    TMinutesDataRenderDesignClassList(const TMinutesDataRenderDesignClassList &) = delete;
    TMinutesDataRenderDesignClassList &operator=(const TMinutesDataRenderDesignClassList &) = delete;

    // Ignores nil and a class whose name (without regard to case) is there.
    void Register(const TMinutesDataRenderDesignClass *classValue);
    int IndexOf(const QString &name) const;
    int IndexOf(const TMinutesDataRenderDesignClass *classValue) const;
    const TMinutesDataRenderDesignClass *GetByID(int designID) const;
    int Count() const { return int(FClassList.size()); }
    const TMinutesDataRenderDesignClass *GetClasses(int Index) const { return FClassList.at(size_t(Index)); }
    const TMinutesDataRenderDesignClass *Designs(int Index) const { return GetClasses(Index); }
    QString CaptionByIndex(int Index) const { return GetClasses(Index)->Caption(); }
    void SortByID();

private:
    std::vector<const TMinutesDataRenderDesignClass *> FClassList;
};

// The program-wide registry, created on first use with the built-in designs.
TMinutesDataRenderDesignClassList *DesignClassList();

// Content parts a design or text asks about.
bool MinutesPartHasContent(const TMinutesData *data, int part);
// partSet: bit n stands for part n.
bool MinutesPartsHaveContent(const TMinutesData *data, quint16 partSet);
QString AppointmentDateText(const TMinutesData *data, TDate date);
// The word after the times is in the output's language, not the interface's.
QString AppointmentTimeText(const TMinutesData *data, const TLocContext *context);
QString ParentNumberingText(const TMinutesData *data, const TMinutesItem *item);

namespace RendererPrint {
inline const QString VersionText = QStringLiteral("6.0.0");
} // namespace RendererPrint
