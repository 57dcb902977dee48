#include "KV.Viduzav.Renderer.Design.Generic.h"

#include "KV.Utils.DateTime.h"
#include "KV.Utils.Files.h"
#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Graphics.Metafile.Classes.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "LocUtils.h"
#include "rtl/Canvas.h"
#include "rtl/FormatSettings.h"
#include "rtl/KVMath.h"

#include <cmath>

namespace {

// Slot contents a header or footer text slot can show.
enum TSlotContent {
    scText = 0,
    scPage = 1,
    scPageCount = 2,
    scPageOfCount = 3,
    scFileName = 4,
    scFolder = 5,
    scFullPath = 6,
    scFileDate = 7,
    scFileDateTime = 8,
    scPrintDate = 9,
    scPrintDateTime = 10
};

const char *const kHeaderSlots[] = {"Page.Header.Left", "Page.Header.Middle", "Page.Header.Right"};
const char *const kFooterSlots[] = {"Page.Footer.Left", "Page.Footer.Middle", "Page.Footer.Right"};
const unsigned kSlotAlignment[] = {DT_LEFT, DT_CENTER, DT_RIGHT};

TFont ArialFont(int ASize, TColor AColor = clBlack)
{
    return TMinutesDataRenderDesignGeneric::MakeFont(QStringLiteral("Arial"), ASize, 0, AColor);
}

void AddDisplayChoices(TGenericDesignPart *APart)
{
    APart->SetListCaption(Translate(QStringLiteral("Darstellung")));
    APart->AddListItem(0, Translate(QStringLiteral("Alle Seiten")));
    APart->AddListItem(1, Translate(QStringLiteral("Nur erste Seite")));
    APart->SetListID(0);
}

void AddSlotChoices(TGenericDesignPart *APart)
{
    static const char *const captions[] = {"Text",
                                           "Seite #",
                                           "Seitenanzahl",
                                           "Seite # von #",
                                           "Dateiname",
                                           "Verzeichnis",
                                           "Verzeichnis/Dateiname",
                                           "Dateidatum",
                                           "Dateidatum/-uhrzeit",
                                           "Druckdatum",
                                           "Druckdatum/-uhrzeit"};
    APart->SetListCaption(Translate(QStringLiteral("Inhalt")));
    for (int i = 0; i < int(std::size(captions)); ++i)
        APart->AddListItem(i, Translate(QString::fromUtf8(captions[i])));
    APart->SetListID(0);
}

// The page rectangle less a part's margins.
TRect LessMargins(const TRect &AArea, const TGenericDesignPart *APart)
{
    const TMarginsEx &m = APart->Margins();
    return TRect(AArea.Left + m.Left(), AArea.Top + m.Top(), AArea.Right - m.Right(), AArea.Bottom - m.Bottom());
}

} // namespace

TFont TMinutesDataRenderDesignGeneric::MakeFont(const QString &AName, int ASize, TFontStyles AStyle, TColor AColor)
{
    TFont f;
    f.Name = AName;
    f.Size = ASize;
    f.Style = AStyle;
    f.Color = AColor;
    return f;
}

TMinutesDataRenderDesignGeneric::TMinutesDataRenderDesignGeneric(int AID) : TMinutesDataRenderDesign(AID) {}

int TMinutesDataRenderDesignGeneric::CalcHeader(int, int, int, TRenderObject, TCanvas *) { return 0; }

int TMinutesDataRenderDesignGeneric::CalcFooter(int, int, int, TRenderObject, TCanvas *) { return 0; }

void TMinutesDataRenderDesignGeneric::InitDesign()
{
    TMinutesDataRenderDesign::InitDesign();
    TGenericDesignTemplate *d = FDesign.get();

    TGenericDesignPart *page = d->DefineAspect(QStringLiteral("Page"), {daPadding, daBackgroundColor, daList},
                                               Translate(QStringLiteral("Seite")));
    page->Padding().SetBounds(150, 150, 150, 150);
    page->SetBackgroundColor(clNone);
    page->SetListCaption(Translate(QStringLiteral("Ausrichtung")));
    page->AddListItem(0, Translate(QStringLiteral("Drucker")));
    page->AddListItem(1, Translate(QStringLiteral("Hochformat")));
    page->AddListItem(2, Translate(QStringLiteral("Querformat")));
    page->SetListID(0);

    auto defineBand = [d](const QString &AName, const QString &ACaption, const TMarginsEx &AMargins) {
        TGenericDesignPart *band =
            d->DefineAspect(AName, {daHeight, daMargins, daBackgroundColor, daVisible, daList}, ACaption);
        band->SetHeight(80);
        band->Margins() = AMargins;
        band->SetBackgroundColor(clNone);
        band->SetVisible(true);
        AddDisplayChoices(band);
    };
    auto defineSlots = [d](const char *const(&ANames)[3]) {
        static const char *const captions[] = {"Links", "Mitte", "Rechts"};
        for (int i = 0; i < 3; ++i) {
            TGenericDesignPart *slot =
                d->DefineAspect(QString::fromLatin1(ANames[i]), {daFont, daText, daVisible, daList},
                                Translate(QString::fromLatin1(captions[i])));
            slot->SetVisible(false);
            slot->SetFont(ArialFont(9));
            slot->SetText(QString());
            AddSlotChoices(slot);
        }
    };
    auto definePicture = [d](const QString &AName, const QString &ACaption, TDesignAspects AAspects) {
        TGenericDesignPart *p = d->DefineAspect(AName, AAspects, ACaption);
        p->SetVisible(false);
        p->SetHeight(100);
        p->SetWidth(100);
        p->Margins().SetBounds(150, 150, 150, 150);
        return p;
    };

    defineBand(QStringLiteral("Page.Header"), Translate(QStringLiteral("Kopfbereich")), TMarginsEx(150, 30, 150, 0));
    defineSlots(kHeaderSlots);

    TGenericDesignPart *logo =
        definePicture(QStringLiteral("Page.Image"), Translate(QStringLiteral("Logo")),
                      {daHeight, daWidth, daMargins, daAlignment, daVerticalAlignment, daVisible, daImage, daList});
    logo->SetAlignment(riaRight);
    logo->SetVerticalAlignment(rivTop);
    AddDisplayChoices(logo);

    d->DefineAspect(QStringLiteral("Page.Watermark"), {}, Translate(QStringLiteral("Wasserzeichen")));
    TGenericDesignPart *wmText =
        d->DefineAspect(QStringLiteral("Page.Watermark.Text"), {daFont, daMargins, daText, daVisible, daList},
                        Translate(QStringLiteral("Text")));
    wmText->SetVisible(false);
    wmText->SetText(QStringLiteral("ENTWURF"));
    wmText->SetFont(ArialFont(74, RGB(200, 200, 200)));
    wmText->Margins().SetBounds(150, 150, 150, 150);
    wmText->SetListCaption(Translate(QStringLiteral("Inhalt")));
    wmText->AddListItem(0, Translate(QStringLiteral("Text")));
    wmText->SetListID(0);
    TGenericDesignPart *wmImage =
        definePicture(QStringLiteral("Page.Watermark.Image"), Translate(QStringLiteral("Bild")),
                      {daHeight, daWidth, daMargins, daAlignment, daVerticalAlignment, daVisible, daImage});
    wmImage->SetAlignment(riaCenter);
    wmImage->SetVerticalAlignment(rivMiddle);

    defineBand(QStringLiteral("Page.Footer"), Translate(QStringLiteral("Fußbereich")), TMarginsEx(150, 0, 150, 30));
    defineSlots(kFooterSlots);
    TGenericDesignPart *middle = d->GetAspects(QStringLiteral("Page.Footer.Middle"));
    middle->SetVisible(true);
    middle->SetText(Translate(QStringLiteral("Seite")));
    middle->SetListID(scPageOfCount);
}

void TMinutesDataRenderDesignGeneric::BeginReport()
{
    FRenderer->ReportBegin(
        0, 0, [this](int a, int b, const TRect &r, TRenderObject o, TCanvas *c) { DrawHeader(a, b, r, o, c); },
        [this](int a, int b, int w, TRenderObject o, TCanvas *c) { return CalcHeader(a, b, w, o, c); }, 0,
        [this](int a, int b, const TRect &r, TRenderObject o, TCanvas *c) { DrawFooter(a, b, r, o, c); },
        [this](int a, int b, int w, TRenderObject o, TCanvas *c) { return CalcFooter(a, b, w, o, c); }, this);
    FRenderer->Margins() = FDesign->GetAspects(QStringLiteral("Page"))->Padding();
}

void TMinutesDataRenderDesignGeneric::BuildReport(const std::function<void()> &AAddItems)
{
    BeginReport();
    try {
        AAddItems();
    } catch (...) {
        AddPrintInfo();
        FRenderer->ReportEnd();
        throw;
    }
    AddPrintInfo();
    FRenderer->ReportEnd();
}

TGenericDesignPart *TMinutesDataRenderDesignGeneric::Part(const QString &AName) const
{
    return FDesign->GetAspects(AName);
}

bool TMinutesDataRenderDesignGeneric::SectionVisible(const QString &AName) const { return Part(AName)->Visible(); }

QString TMinutesDataRenderDesignGeneric::TitleText(bool AWithFolder) const
{
    if (FMinutesData && !FMinutesData->Topic().isEmpty())
        return FMinutesData->Topic();
    const QString file = MinutesFilename();
    return AWithFolder ? file : file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
}

void TMinutesDataRenderDesignGeneric::AddTitle()
{
    const TGenericDesignPart *type = Part(QStringLiteral("Title.Type"));
    if (type->Visible())
        FRenderer->AddText(QString())->Assign(type);
    const TGenericDesignPart *name = Part(QStringLiteral("Title.Name"));
    if (name->Visible()) {
        TRenderText *t = FRenderer->AddText(QString());
        t->Assign(name);
        t->SetText(TitleText(false));
    }
    FRenderer->AddSeparator()->SetHeight(Part(QStringLiteral("Title"))->SeparatorHeight());
}

void TMinutesDataRenderDesignGeneric::BeginSection(const QString &AName, bool AHasTitle)
{
    if (Part(AName)->PageBreakBefore())
        FRenderer->AddPageSkip();
    if (AHasTitle)
        FRenderer->AddText(QString())->Assign(Part(AName + QStringLiteral(".Title")));
}

void TMinutesDataRenderDesignGeneric::EndSection(const QString &AName)
{
    FRenderer->AddSeparator()->SetHeight(Part(AName)->SeparatorHeight());
}

void TMinutesDataRenderDesignGeneric::AddVisibleSections(
    std::initializer_list<std::pair<const char *, std::function<void()>>> ASections)
{
    for (const auto &[name, add] : ASections)
        if (SectionVisible(QString::fromLatin1(name)))
            add();
}

void TMinutesDataRenderDesignGeneric::AddTextSection(const QString &AName, const QString &AText)
{
    if (AText.trimmed().isEmpty())
        return;
    BeginSection(AName, true);
    TRenderText *text = FRenderer->AddText(QString());
    text->Assign(Part(AName + QStringLiteral(".Text")));
    text->SetText(AText);
    text->SetBreakBeforeAllowed(false);
    EndSection(AName);
}

bool TMinutesDataRenderDesignGeneric::NoVisibleSectionHasContent(
    QString &reference, std::initializer_list<std::pair<const char *, int>> ASections) const
{
    reference = Tr(QStringLiteral("Es sind keine Informationen zur Anzeige vorhanden."));
    if (!FMinutesData)
        return true;
    for (const auto &[name, content] : ASections)
        if (SectionVisible(QString::fromLatin1(name)) && MinutesPartHasContent(FMinutesData, content))
            return false;
    return true;
}

bool TMinutesDataRenderDesignGeneric::HasNoEntriesOrTexts(QString &reference) const
{
    reference = Tr(QStringLiteral("Es sind keine Informationen zur Anzeige vorhanden."));
    return !FMinutesData || !MinutesPartsHaveContent(FMinutesData, (1u << 1) | (1u << 3) | (1u << 4));
}

bool TMinutesDataRenderDesignGeneric::ShownOnPage(const TGenericDesignPart *APart, int APage) const
{
    return APart->ListID() != 1 || APage == 1;
}

TRect TMinutesDataRenderDesignGeneric::PlacePicture(const TGenericDesignPart *APart, TRect AArea)
{
    const int w = int(Round(APart->Picture().Width() * APart->Width() / 100.0));
    const int h = int(Round(APart->Picture().Height() * APart->Height() / 100.0));
    switch (APart->Alignment()) {
    case riaLeft: AArea.Right = AArea.Left + w; break;
    case riaRight: AArea.Left = AArea.Right - w; break;
    case riaCenter:
        AArea.Left = (AArea.Left + AArea.Right) / 2 - w / 2;
        AArea.Right = AArea.Left + w;
        break;
    }
    switch (APart->VerticalAlignment()) {
    case rivTop: AArea.Bottom = AArea.Top + h; break;
    case rivMiddle:
        AArea.Top = (AArea.Top + AArea.Bottom) / 2 - h / 2;
        AArea.Bottom = AArea.Top + h;
        break;
    case rivBottom: AArea.Top = AArea.Bottom - h; break;
    }
    return AArea;
}

QString TMinutesDataRenderDesignGeneric::SlotText(const TGenericDesignPart *ASlot, int APage, int APageCount) const
{
    const int content = ASlot->ListID();
    if (content == scText)
        return ASlot->Text();

    const TLocContext *context = LocContext();
    const TFormatSettings fs = context->FormatSettings();
    const QString file = MinutesFilename();
    auto fileTime = [&](const QString &AFormat) {
        TDateTime age = 0;
        if (!UTCFiles::FileAge(file, age))
            return QString();
        return FormatDateTime(AFormat, UTC::ConvertToLocalDate(context, age), fs);
    };
    QString value;
    switch (content) {
    case scPage: value = QString::number(APage); break;
    case scPageCount: value = QString::number(APageCount); break;
    case scPageOfCount: value = Format(Tr(QStringLiteral("%d von %d")), APage, APageCount); break;
    case scFileName: value = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1); break;
    case scFolder: value = file.left(file.lastIndexOf(QLatin1Char('/')) + 1); break;
    case scFullPath: value = file; break;
    case scFileDate: value = fileTime(QStringLiteral("ddddd")); break;
    case scFileDateTime: value = fileTime(QStringLiteral("c")); break;
    case scPrintDate: value = FormatDateTime(QStringLiteral("ddddd"), PrintMoment(), fs); break;
    case scPrintDateTime: value = FormatDateTime(QStringLiteral("c"), PrintMoment(), fs); break;
    default: value = QStringLiteral("UNKNOWN: ") + QString::number(content); break;
    }
    if (ASlot->Text().isEmpty())
        return value;
    if (value.isEmpty())
        return ASlot->Text();
    return ASlot->Text() + QLatin1Char(' ') + value;
}

void TMinutesDataRenderDesignGeneric::DrawSlots(const QString &APrefix, const TRect &ARect, int APage, int APageCount,
                                                TCanvas *ACanvas)
{
    static const char *const sides[] = {".Left", ".Middle", ".Right"};
    ACanvas->Brush.Style = bsClear;
    for (int i = 0; i < 3; ++i) {
        const TGenericDesignPart *slot = FDesign->GetAspects(APrefix + QLatin1String(sides[i]));
        if (!slot->Visible())
            continue;
        const QString text = SlotText(slot, APage, APageCount);
        if (text.isEmpty())
            continue;
        ACanvas->Font = slot->Font();
        TRect r = ARect;
        ACanvas->DrawText(text, r, kSlotAlignment[i] | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void TMinutesDataRenderDesignGeneric::DrawWatermarkText(const TGenericDesignPart *APart, const TRect &APage,
                                                        TCanvas *ACanvas)
{
    const TRect t = LessMargins(APage, APart);
    ACanvas->Pen.Style = psSolid;
    ACanvas->Pen.Color = TColor(0x808080);
    ACanvas->Brush.Style = bsClear;
    ACanvas->Font = APart->Font();
    auto *recorder = dynamic_cast<TKVMetaFile *>(ACanvas);
    const int h = recorder ? recorder->CustomTextHeight(QStringLiteral("yÄ")) : 0;
    // Along the diagonal from bottom left to top right. A turned text turns
    // about where its line starts, so the line starts one text height below
    // the middle and one line height right of the area's left edge, and its
    // turned body comes to lie across the middle of the page.
    ACanvas->Font.Orientation = WatermarkOrientation(t);
    TRect measured = t;
    ACanvas->DrawText(APart->Text(), measured, DT_CALCRECT | DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
    const int top = (t.Top + t.Bottom) / 2 + measured.Height();
    TRect r(t.Left + h, top, t.Right, top + measured.Height());
    ACanvas->DrawText(APart->Text(), r, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
    ACanvas->Font.Orientation = 0;
    ACanvas->Font.SetHeight(10);
}

int TMinutesDataRenderDesignGeneric::WatermarkOrientation(const TRect &AArea)
{
    const double r = AArea.Right, b = AArea.Bottom;
    const double a = double(Round(std::asin(r / std::sqrt(b * b + r * r)) * 180.0 / M_PI));
    return int((90 - a) * 10);
}

void TMinutesDataRenderDesignGeneric::DrawHeader(int AID, int ATypeID, const TRect &, TRenderObject, TCanvas *ACanvas)
{
    if (!FRenderer || !ACanvas)
        return;
    const int pageCount = AID;
    const int pageNo = ATypeID;
    const TRect p = FRenderer->PageSize();
    TGenericDesignTemplate *d = FDesign.get();

    const TGenericDesignPart *page = d->GetAspects(QStringLiteral("Page"));
    if (page->BackgroundColor() != clNone) {
        ACanvas->Brush.Style = bsSolid;
        ACanvas->Brush.Color = page->BackgroundColor();
        ACanvas->Pen.Style = psClear;
        ACanvas->FillRect(p);
    }

    const TGenericDesignPart *header = d->GetAspects(QStringLiteral("Page.Header"));
    const bool headerShown = header->Visible() && ShownOnPage(header, pageNo);
    const TRect hr(p.Left + header->Margins().Left(), p.Top + header->Margins().Top(),
                   p.Right - header->Margins().Right(), p.Top + header->Height());
    if (headerShown && header->BackgroundColor() != clNone) {
        ACanvas->Brush.Style = bsSolid;
        ACanvas->Brush.Color = header->BackgroundColor();
        ACanvas->Pen.Style = psClear;
        ACanvas->FillRect(hr);
    }

    const TGenericDesignPart *wmImage = d->GetAspects(QStringLiteral("Page.Watermark.Image"));
    if (wmImage->Visible() && wmImage->Picture().Height() >= 1)
        ACanvas->StretchDraw(PlacePicture(wmImage, LessMargins(p, wmImage)), wmImage->Picture().Graphic()->Image());

    const TGenericDesignPart *wmText = d->GetAspects(QStringLiteral("Page.Watermark.Text"));
    if (wmText->Visible())
        DrawWatermarkText(wmText, p, ACanvas);

    const TGenericDesignPart *logo = d->GetAspects(QStringLiteral("Page.Image"));
    if (logo->Visible() && logo->Picture().Height() >= 1 && ShownOnPage(logo, pageNo))
        ACanvas->StretchDraw(PlacePicture(logo, LessMargins(p, logo)), logo->Picture().Graphic()->Image());

    if (headerShown)
        DrawSlots(QStringLiteral("Page.Header"), hr, pageNo, pageCount, ACanvas);
}

void TMinutesDataRenderDesignGeneric::DrawFooter(int AID, int ATypeID, const TRect &, TRenderObject, TCanvas *ACanvas)
{
    if (!FRenderer || !ACanvas)
        return;
    const TRect p = FRenderer->PageSize();
    const TGenericDesignPart *footer = FDesign->GetAspects(QStringLiteral("Page.Footer"));
    if (!footer->Visible() || !ShownOnPage(footer, ATypeID))
        return;
    const TRect fr(p.Left + footer->Margins().Left(), p.Bottom - footer->Height(), p.Right - footer->Margins().Right(),
                   p.Bottom - footer->Margins().Bottom());
    if (footer->BackgroundColor() != clNone) {
        ACanvas->Brush.Style = bsSolid;
        ACanvas->Brush.Color = footer->BackgroundColor();
        ACanvas->Pen.Style = psClear;
        ACanvas->FillRect(fr);
    }
    ACanvas->Brush.Style = bsClear;
    DrawSlots(QStringLiteral("Page.Footer"), fr, ATypeID, AID, ACanvas);
}
