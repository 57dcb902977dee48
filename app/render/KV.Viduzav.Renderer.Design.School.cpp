#include "KV.Viduzav.Renderer.Design.School.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "LocUtils.h"
#include "rtl/Canvas.h"

namespace {

enum TPaper { ppLined = 0, ppSquared = 1 };

TMinutesDataRenderDesignClassicBase::TLayout SchoolLayout();

} // namespace

void RegisterDesignSchool()
{
    DesignClassList()->Register(DesignClassOf<TMinutesDataRenderDesignSchool>("TMinutesDataRenderDesignSchool"));
}

TMinutesDataRenderDesignSchool::TMinutesDataRenderDesignSchool()
    : TMinutesDataRenderDesignClassicBase(ID(), SchoolLayout())
{}

QString TMinutesDataRenderDesignSchool::Caption() { return Translate(QStringLiteral("Schulheft")); }

void TMinutesDataRenderDesignSchool::InitDesign()
{
    TMinutesDataRenderDesignClassicBase::InitDesign();
    TGenericDesignTemplate *d = FDesign.get();
    TGenericDesignPart *title = d->DefineAspect(QStringLiteral("Titlepage"), {daBackgroundColor, daText},
                                                Translate(QStringLiteral("Titelseite")));
    title->SetBackgroundColor(RGB(230, 230, 250));
    title->SetText(Translate(QStringLiteral("Protokoll")));
    d->DefineAspect(QStringLiteral("Pen"), {daColor}, Translate(QStringLiteral("Stift")))->SetColor(TColor(0x800000));
    TGenericDesignPart *paper = d->DefineAspect(QStringLiteral("Paper"), {daBackgroundColor, daColor, daList},
                                                Translate(QStringLiteral("Papier")));
    paper->SetBackgroundColor(clWhite);
    paper->SetColor(TColor(0xC0C0C0));
    paper->SetListCaption(Translate(QStringLiteral("Papierart")));
    paper->AddListItem(ppLined, Translate(QStringLiteral("Liniert")));
    paper->AddListItem(ppSquared, Translate(QStringLiteral("Kariert")));
    paper->SetListID(ppLined);
    const struct
    {
        const char *Name;
        const char *Caption;
    } sections[] = {{"Appointment", "Ort und Termin"},
                    {"Contacts", "Teilnehmer"},
                    {"Description", "Beschreibung"},
                    {"Summary", "Zusammenfassung"}};
    for (const auto &s : sections)
        d->DefineAspect(QString::fromLatin1(s.Name), {daVisible}, Translate(QString::fromUtf8(s.Caption)));
}

TColor TMinutesDataRenderDesignSchool::TextColor() const { return Part(QStringLiteral("Pen"))->Color(); }

void TMinutesDataRenderDesignSchool::AddTitleBlock()
{
    FRenderer->AddText(QString());
    FRenderer->AddSeparator()->SetHeight(500);
    TRenderTableEx *table = FRenderer->AddTable();
    const TGenericDesignPart *paper = Part(QStringLiteral("Paper"));
    auto row = [&](const TMarginsEx &APadding, const QString &AText) {
        TRenderRow *r = table->AddRow();
        r->Margins().SetLeft(300);
        r->Margins().SetRight(300);
        r->Brush().Color = paper->BackgroundColor();
        r->Brush().Style = bsSolid;
        r->SetFont(FRenderer->DefaultFontH1());
        r->Padding() = APadding;
        r->AddCell(60, AText)->SetAlignment(riaCenter);
    };
    row(TMarginsEx(60, 60, 60, 0), TitleText(true) + QStringLiteral("\r\n "));
    row(TMarginsEx(60, 0, 60, 60), Part(QStringLiteral("Titlepage"))->Text());
    FRenderer->AddPageSkip();
}

void TMinutesDataRenderDesignSchool::AddEntries()
{
    TRenderTableEx *table = FRenderer->AddTable();
    const TMinutesItemsList *items = FMinutesData->Items();
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        TRenderRow *row = AddEntryRow(table, item, 24);
        row->AddCell(350, item->Text());
        row->AddCell(70, item->KindAsText())->SetFont(FRenderer->DefaultFontE1());
        if (i + 1 == items->Count())
            row->Margins().SetBottom(120);
        for (const auto &[label, value] : Values(item)) {
            TRenderRow *valueRow = table->AddRow();
            valueRow->Padding().SetBounds(6, 0, 24, 0);
            valueRow->AddCell(50, QString());
            valueRow->AddCell(350, label + QLatin1Char(' ') + value);
            valueRow->AddCell(70, QString());
        }
    }
    FRenderer->AddSeparator()->SetHeight(100);
}

void TMinutesDataRenderDesignSchool::DrawPaper(const TRect &APage, TCanvas *ACanvas) const
{
    const TGenericDesignPart *paper = Part(QStringLiteral("Paper"));
    ACanvas->Brush.Style = bsSolid;
    ACanvas->Brush.Color = paper->BackgroundColor();
    ACanvas->FillRect(APage);
    ACanvas->Pen.Style = psSolid;
    ACanvas->Pen.Width = 1;
    ACanvas->Pen.Color = paper->Color();
    const int step = paper->ListID() == ppSquared ? 60 : 90;
    for (int i = 1; i <= APage.Height() / step; ++i) {
        ACanvas->MoveTo(APage.Left, APage.Top + i * step);
        ACanvas->LineTo(APage.Right, APage.Top + i * step);
    }
    if (paper->ListID() != ppSquared)
        return;
    for (int i = 1; i <= APage.Width() / step; ++i) {
        ACanvas->MoveTo(APage.Left + i * step, APage.Top);
        ACanvas->LineTo(APage.Left + i * step, APage.Bottom);
    }
}

void TMinutesDataRenderDesignSchool::DrawHeader(int AID, int ATypeID, const TRect &ARect, TRenderObject AObject,
                                                TCanvas *ACanvas)
{
    if (!FRenderer || !ACanvas)
        return;
    const TRect page = FRenderer->PageSize();
    ACanvas->Pen.Style = psClear;
    if (ATypeID == 1) {
        // The title page is the cover: nothing of the page frame on it.
        ACanvas->Brush.Style = bsSolid;
        ACanvas->Brush.Color = Part(QStringLiteral("Titlepage"))->BackgroundColor();
        ACanvas->FillRect(page);
        return;
    }
    DrawPaper(page, ACanvas);
    TMinutesDataRenderDesignClassicBase::DrawHeader(AID, ATypeID, ARect, AObject, ACanvas);
}

namespace {

TMinutesDataRenderDesignClassicBase::TLayout SchoolLayout()
{
    TMinutesDataRenderDesignClassicBase::TLayout l;
    l.ResetFonts = true;
    l.FontName = QStringLiteral("Segoe Script");
    l.SizeH1 = 15;
    l.SizeH2 = 13;
    l.SizeBody = 12;
    l.RuleA = l.RuleDescription = l.RuleSummary = 6;
    l.AppointmentPadding = TMarginsEx(6, 0, 24, 3);
    l.FirstWeight = 10;
    l.AppointmentSeparator = 96;
    l.ContactPadding = TMarginsEx(6, 0, 24, 3);
    l.ContactSecondPadding = TMarginsEx(0, 0, 24, 48);
    l.SectionsByParts = true;
    l.PageSkipWithoutEntries = true;
    return l;
}

} // namespace
