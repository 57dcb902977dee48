/*
 * Supplies what print designs have in common, keeps the registry of design classes and answers
 * questions about a document's content. A design is given its renderer, document, language context
 * and file name through setters, then adds its items to the renderer and closes them with
 * AddPrintInfo. The registry fills itself on the first call of DesignClassList and holds pointers
 * to class records, from which designs are looked up by name or ID. The free functions at the end
 * only read the document and keep no state.
 */
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"

#include "GnuGetTextEx.h"
#include "KV.Utils.DateTime.h"
#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "LocUtils.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

#include <algorithm>

// Each built-in design registers itself through one of these, called in the
// order the designs are offered. The registry calls them when it is first
// used, so a design is never lost because no code referred to its unit.
void RegisterDesignStandard();
void RegisterDesignMetro();
void RegisterDesignClassic();
void RegisterDesignSchool();
void RegisterDesignTimes();
void RegisterDesignSimple();
void RegisterDesignCustomerLetter();

// ---------------------------------------------------------------------------

TMinutesDataRenderDesign::TMinutesDataRenderDesign(int id) : FDesign(std::make_unique<TGenericDesignTemplate>(id)) {}

TMinutesDataRenderDesign::~TMinutesDataRenderDesign() = default;

// Header and footer default to height 0 and draw nothing, so a design overrides only the callbacks
// it needs.
int TMinutesDataRenderDesign::CalcHeader(int, int, int, TRenderObject, TCanvas *) { return 0; }

void TMinutesDataRenderDesign::DrawHeader(int, int, const TRect &, TRenderObject, TCanvas *) {}

int TMinutesDataRenderDesign::CalcFooter(int, int, int, TRenderObject, TCanvas *) { return 0; }

void TMinutesDataRenderDesign::DrawFooter(int, int, const TRect &, TRenderObject, TCanvas *) {}

void TMinutesDataRenderDesign::InitDesign() {}

void TMinutesDataRenderDesign::DoInitRenderer()
{
    if (FRenderer)
        FRenderer->DefaultFontsInit();
}

// The base counts no document as empty and leaves the reference text untouched.
bool TMinutesDataRenderDesign::IsEmpty(QString &) { return false; }

TLocContext *TMinutesDataRenderDesign::LocContext() const
{
    // Decided on every call, so a context set later takes effect at once in Tr, PrintMoment and
    // AddPrintInfo.
    return FLocContext ? FLocContext : DefaultLocContext()->GetPrintContext();
}

QString TMinutesDataRenderDesign::MinutesFilename() const
{
    if (!FMinutesFilename.isEmpty())
        return FMinutesFilename;
    return Translate(QStringLiteral("Neues Protokoll")) + QStringLiteral(".mnkt");
}

QString TMinutesDataRenderDesign::Tr(const QString &text) const { return TranslateTo(text, LocContext()->TLD()); }

TDateTime TMinutesDataRenderDesign::PrintMoment() const
{
    // The clock runs in UTC; the reader wants the time of the output's zone.
    return UTC::ConvertToLocalDate(LocContext(), UTC::Now());
}

void TMinutesDataRenderDesign::AddPrintInfo()
{
    if (!FRenderer)
        return;
    FRenderer->AddSeparator()->SetHeight(10);

    // Taken once for both date and time; two readings around midnight could pair the old date with
    // the new time.
    const TDateTime now = PrintMoment();
    const TFormatSettings fs = LocContext()->FormatSettings();
    const QString line = Format(Tr(QStringLiteral("Gedruckt am %s um %s Uhr mit Kestrane Viduzav (Version %s).")),
                                FormatDateTime(QStringLiteral("dd.mm.yyyy"), now, fs),
                                FormatDateTime(QStringLiteral("hh:mm"), now, fs), RendererPrint::VersionText);
    TRenderText *info = FRenderer->AddText(line);
    info->SetFont(FRenderer->DefaultFont());
    info->Font().Size -= 3;
    info->Padding().SetTop(5);

    // Without the data module there is no user setting to ask, so the built-in default decides.
    const bool recommend = KestraneMinutesDataModule ? KestraneMinutesDataModule->AdvertisingShowRecommendation()
                                                     : Options::AdvertisingRecommendationShowDefault;
    if (recommend) {
        // Neither the gap nor the postscript may start a page: it belongs
        // to the line before.
        TRenderSeparator *gap = FRenderer->AddSeparator();
        gap->SetHeight(3);
        gap->SetBreakBeforeAllowed(false);
        TRenderText *ps =
            FRenderer->AddText(Tr(QStringLiteral("PS: Nutzen Sie schon Kestrane Viduzav um Besprechungen endlich "
                                                 "einfach zu dokumentieren? Infos und kostenloser "
                                                 "Download unter")) +
                               QLatin1Char(' ') + Website::BaseAddress() + QStringLiteral(" !"));
        ps->SetFont(FRenderer->DefaultFont());
        ps->Padding().SetTop(1);
        ps->SetBreakBeforeAllowed(false);
    }
}

// ---------------------------------------------------------------------------

TMinutesDataRenderDesignClassList::TMinutesDataRenderDesignClassList() = default;
TMinutesDataRenderDesignClassList::~TMinutesDataRenderDesignClassList() = default;

void TMinutesDataRenderDesignClassList::Register(const TMinutesDataRenderDesignClass *classValue)
{
    // Only the pointer is stored, so the record must live as long as the registry, as the static
    // ones of DesignClassOf do. When two classes share a name, the first one registered stays.
    if (!classValue || IndexOf(classValue) >= 0)
        return;
    FClassList.push_back(classValue);
}

int TMinutesDataRenderDesignClassList::IndexOf(const QString &name) const
{
    for (size_t i = 0; i < FClassList.size(); ++i)
        if (FClassList[i]->ClassName.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int TMinutesDataRenderDesignClassList::IndexOf(const TMinutesDataRenderDesignClass *classValue) const
{
    // Compares by name, not by address: another record with the same name counts as the same
    // class. Null gives -1.
    return classValue ? IndexOf(classValue->ClassName) : -1;
}

const TMinutesDataRenderDesignClass *TMinutesDataRenderDesignClassList::GetByID(int designID) const
{
    // Register does not compare IDs, so if two classes share one, the first in list order is
    // returned. Callers must expect null for an ID no class has.
    for (const TMinutesDataRenderDesignClass *c : FClassList)
        if (c->ID() == designID)
            return c;
    return nullptr;
}

void TMinutesDataRenderDesignClassList::SortByID()
{
    // Stable, so classes with equal IDs keep their order of registration. Sorting shifts
    // positions, and an index from an earlier IndexOf no longer holds.
    std::stable_sort(FClassList.begin(), FClassList.end(),
                     [](const TMinutesDataRenderDesignClass *a, const TMinutesDataRenderDesignClass *b) {
                         return a->ID() < b->ID();
                     });
}

TMinutesDataRenderDesignClassList *DesignClassList()
{
    static std::unique_ptr<TMinutesDataRenderDesignClassList> list;
    if (!list) {
        // The list is stored before the designs register: a registration function that asks for
        // DesignClassList gets this list instead of entering the block again.
        list = std::make_unique<TMinutesDataRenderDesignClassList>();
        RegisterDesignStandard();
        RegisterDesignMetro();
        RegisterDesignClassic();
        RegisterDesignSchool();
        RegisterDesignTimes();
        RegisterDesignSimple();
        RegisterDesignCustomerLetter();
    }
    return list.get();
}

// ---------------------------------------------------------------------------

bool MinutesPartHasContent(const TMinutesData *data, int part)
{
    const TMinutesItemsList *items = data->Items();
    // Empty items are skipped before the predicate is asked, so an empty task or headline does not
    // make its part count as filled.
    auto anyItem = [items](auto pred) {
        for (int i = 0; i < items->Count(); ++i) {
            const TMinutesItem *it = items->Items(i);
            if (!it->IsEmpty() && pred(it))
                return true;
        }
        return false;
    };
    switch (part) {
    case 0:
        for (int i = 0; i < data->Contacts()->Count(); ++i)
            if (!data->Contacts()->Items(i)->IsEmpty())
                return true;
        return false;
    case 1: return anyItem([](const TMinutesItem *) { return true; });
    case 2: return anyItem([](const TMinutesItem *it) { return it->Kind() == ikTask; });
    case 3: return !data->Description().trimmed().isEmpty();
    case 4: return !data->Summary().trimmed().isEmpty();
    // Part 5 groups place, date and time and has content as soon as one of them has.
    case 5: return MinutesPartHasContent(data, 7) || MinutesPartHasContent(data, 8) || MinutesPartHasContent(data, 9);
    case 6: return !data->Ideenspeicher().trimmed().isEmpty();
    case 7: return !data->Ort().trimmed().isEmpty();
    // Values up to 1 stand for no date, the same limit as in AppointmentDateText; the two must
    // agree, or a part reported as filled would print an empty date.
    case 8: return data->AppointmentDate() > 1;
    // Zero means no time, so an appointment at exactly 00:00 counts as not set.
    // AppointmentTimeText uses the same test.
    case 9: return data->AppointmentStartTime() > 0 || data->AppointmentEndTime() > 0;
    case 10: return anyItem([](const TMinutesItem *it) { return it->IsHeadline(); });
    case 11:
        return anyItem([](const TMinutesItem *it) { return it->Kind() == ikTask && it->Owner().trimmed().isEmpty(); });
    // An unknown number raises instead of answering false, so a new part needs its own case here.
    default: throw Exception(QStringLiteral("HAS NOT IMPLEMENTED"));
    }
}

bool MinutesPartsHaveContent(const TMinutesData *data, quint16 partSet)
{
    // Goes from the lowest bit up and stops at the first part with content. A set of 0x18 has bits
    // 3 and 4 and so asks for description or summary. Bits 12 to 15 have no part and raise if the
    // loop gets to them.
    for (int part = 0; part < 16; ++part)
        if ((partSet & (1u << part)) && MinutesPartHasContent(data, part))
            return true;
    return false;
}

QString AppointmentDateText(const TMinutesData *, TDate date)
{
    if (!(date > 1))
        return QString();
    return FormatDateTime(QStringLiteral("ddddd"), date);
}

QString AppointmentTimeText(const TMinutesData *data, const TLocContext *context)
{
    // A start of 09:00 and an end of 10:30 give "09:00 - 10:30 Uhr" in German; a start alone gives
    // "09:00 Uhr", and no times give an empty string without the word.
    QString result;
    if (data->AppointmentStartTime() > 0)
        result = FormatDateTime(QStringLiteral("hh:mm"), data->AppointmentStartTime());
    if (data->AppointmentEndTime() > 0)
        result += QStringLiteral(" - ") + FormatDateTime(QStringLiteral("hh:mm"), data->AppointmentEndTime());
    if (!result.isEmpty())
        result += TranslateTo(QStringLiteral(" Uhr"), context->TLD());
    return result;
}

namespace {
QString NumberAndText(const TMinutesItem *item)
{
    // The space is added only between two filled parts, so a missing number or text leaves no
    // stray blank.
    if (item->Number().isEmpty())
        return item->Text();
    if (item->Text().isEmpty())
        return item->Number();
    return item->Number() + QLatin1Char(' ') + item->Text();
}
} // namespace

QString ParentNumberingText(const TMinutesData *data, const TMinutesItem *item)
{
    // Covers at most two levels above the item and never the item itself. With a grandparent "1
    // Budget" and a parent "1.2 Costs" the result is "1 Budget / 1.2 Costs"; higher levels are
    // left out, and a top-level item gives an empty string.
    const TMinutesItem *parent = data->Items()->Parent(item);
    if (!parent)
        return QString();
    QString result = NumberAndText(parent);
    if (const TMinutesItem *grand = data->Items()->Parent(parent))
        result = NumberAndText(grand) + QStringLiteral(" / ") + result;
    return result;
}
