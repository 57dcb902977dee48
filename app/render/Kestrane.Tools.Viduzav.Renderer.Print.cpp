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

TMinutesDataRenderDesign::TMinutesDataRenderDesign(int AID) : FDesign(std::make_unique<TGenericDesignTemplate>(AID)) {}

TMinutesDataRenderDesign::~TMinutesDataRenderDesign() = default;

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

bool TMinutesDataRenderDesign::IsEmpty(QString &) { return false; }

TLocContext *TMinutesDataRenderDesign::LocContext() const
{
    return FLocContext ? FLocContext : DefaultLocContext()->GetPrintContext();
}

QString TMinutesDataRenderDesign::MinutesFilename() const
{
    if (!FMinutesFilename.isEmpty())
        return FMinutesFilename;
    return Translate(QStringLiteral("Neues Protokoll")) + QStringLiteral(".mnkt");
}

QString TMinutesDataRenderDesign::Tr(const QString &AText) const { return TranslateTo(AText, LocContext()->TLD()); }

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

    const TDateTime now = PrintMoment();
    const TFormatSettings fs = LocContext()->FormatSettings();
    const QString line = Format(Tr(QStringLiteral("Gedruckt am %s um %s Uhr mit Kestrane Viduzav (Version %s).")),
                                FormatDateTime(QStringLiteral("dd.mm.yyyy"), now, fs),
                                FormatDateTime(QStringLiteral("hh:mm"), now, fs), RendererPrint::VersionText);
    TRenderText *info = FRenderer->AddText(line);
    info->SetFont(FRenderer->DefaultFont());
    info->Font().Size -= 3;
    info->Padding().SetTop(5);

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

void TMinutesDataRenderDesignClassList::Register(const TMinutesDataRenderDesignClass *AClass)
{
    if (!AClass || IndexOf(AClass) >= 0)
        return;
    FClassList.push_back(AClass);
}

int TMinutesDataRenderDesignClassList::IndexOf(const QString &AName) const
{
    for (size_t i = 0; i < FClassList.size(); ++i)
        if (FClassList[i]->ClassName.compare(AName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int TMinutesDataRenderDesignClassList::IndexOf(const TMinutesDataRenderDesignClass *AClass) const
{
    return AClass ? IndexOf(AClass->ClassName) : -1;
}

const TMinutesDataRenderDesignClass *TMinutesDataRenderDesignClassList::GetByID(int ADesignID) const
{
    for (const TMinutesDataRenderDesignClass *c : FClassList)
        if (c->ID() == ADesignID)
            return c;
    return nullptr;
}

void TMinutesDataRenderDesignClassList::SortByID()
{
    std::stable_sort(FClassList.begin(), FClassList.end(),
                     [](const TMinutesDataRenderDesignClass *a, const TMinutesDataRenderDesignClass *b) {
                         return a->ID() < b->ID();
                     });
}

TMinutesDataRenderDesignClassList *DesignClassList()
{
    static std::unique_ptr<TMinutesDataRenderDesignClassList> list;
    if (!list) {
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

bool MinutesPartHasContent(const TMinutesData *AData, int APart)
{
    const TMinutesItemsList *items = AData->Items();
    auto anyItem = [items](auto pred) {
        for (int i = 0; i < items->Count(); ++i) {
            const TMinutesItem *it = items->Items(i);
            if (!it->IsEmpty() && pred(it))
                return true;
        }
        return false;
    };
    switch (APart) {
    case 0:
        for (int i = 0; i < AData->Contacts()->Count(); ++i)
            if (!AData->Contacts()->Items(i)->IsEmpty())
                return true;
        return false;
    case 1: return anyItem([](const TMinutesItem *) { return true; });
    case 2: return anyItem([](const TMinutesItem *it) { return it->Kind() == ikTask; });
    case 3: return !AData->Description().trimmed().isEmpty();
    case 4: return !AData->Summary().trimmed().isEmpty();
    case 5:
        return MinutesPartHasContent(AData, 7) || MinutesPartHasContent(AData, 8) || MinutesPartHasContent(AData, 9);
    case 6: return !AData->Ideenspeicher().trimmed().isEmpty();
    case 7: return !AData->Ort().trimmed().isEmpty();
    case 8: return AData->AppointmentDate() > 1;
    case 9: return AData->AppointmentStartTime() > 0 || AData->AppointmentEndTime() > 0;
    case 10: return anyItem([](const TMinutesItem *it) { return it->IsHeadline(); });
    case 11:
        return anyItem([](const TMinutesItem *it) { return it->Kind() == ikTask && it->Owner().trimmed().isEmpty(); });
    default: throw Exception(QStringLiteral("HAS NOT IMPLEMENTED"));
    }
}

bool MinutesPartsHaveContent(const TMinutesData *AData, quint16 APartSet)
{
    for (int part = 0; part < 16; ++part)
        if ((APartSet & (1u << part)) && MinutesPartHasContent(AData, part))
            return true;
    return false;
}

QString AppointmentDateText(const TMinutesData *, TDate ADate)
{
    if (!(ADate > 1))
        return QString();
    return FormatDateTime(QStringLiteral("ddddd"), ADate);
}

QString AppointmentTimeText(const TMinutesData *AData, const TLocContext *AContext)
{
    QString result;
    if (AData->AppointmentStartTime() > 0)
        result = FormatDateTime(QStringLiteral("hh:mm"), AData->AppointmentStartTime());
    if (AData->AppointmentEndTime() > 0)
        result += QStringLiteral(" - ") + FormatDateTime(QStringLiteral("hh:mm"), AData->AppointmentEndTime());
    if (!result.isEmpty())
        result += TranslateTo(QStringLiteral(" Uhr"), AContext->TLD());
    return result;
}

namespace {
QString NumberAndText(const TMinutesItem *AItem)
{
    if (AItem->Number().isEmpty())
        return AItem->Text();
    if (AItem->Text().isEmpty())
        return AItem->Number();
    return AItem->Number() + QLatin1Char(' ') + AItem->Text();
}
} // namespace

QString ParentNumberingText(const TMinutesData *AData, const TMinutesItem *AItem)
{
    const TMinutesItem *parent = AData->Items()->Parent(AItem);
    if (!parent)
        return QString();
    QString result = NumberAndText(parent);
    if (const TMinutesItem *grand = AData->Items()->Parent(parent))
        result = NumberAndText(grand) + QStringLiteral(" / ") + result;
    return result;
}
