/*
 * Lays out the minutes like an exercise book: a coloured cover page, then lined or squared paper
 * behind the content. SchoolLayout gives the classic base its fonts and paddings when the design
 * is constructed, and InitDesign adds the parts whose colours and texts the other methods read
 * back. AddTitleBlock and DrawHeader depend on each other: the first fills the cover and ends it
 * with a page skip, the second paints page 1 as the cover and later pages as paper.
 */
#include "KV.Viduzav.Renderer.Design.School.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "LocUtils.h"
#include "rtl/Canvas.h"

namespace {

enum TPaper { ppLined = 0, ppSquared = 1 };

// Declared ahead because the constructor calls it before its body appears at the end.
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
    // The IDs are the TPaper values that DrawPaper compares with.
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
    // The names are plain keys read as Latin-1, while the captions go through UTF-8 and
    // translation. These parts carry a visibility switch and nothing else.
    for (const auto &s : sections)
        d->DefineAspect(QString::fromLatin1(s.Name), {daVisible}, Translate(QString::fromUtf8(s.Caption)));
}

TColor TMinutesDataRenderDesignSchool::TextColor() const { return Part(QStringLiteral("Pen"))->Color(); }

// Two stacked rows form the label on the cover: the first has a padding of 60 above and 0 below,
// the second 0 above and 60 below, so the padding runs round the pair. Both are filled with the
// paper colour, which sets them off from the cover's background.
void TMinutesDataRenderDesignSchool::AddTitleBlock()
{
    FRenderer->AddText(QString());
    FRenderer->AddSeparator()->SetHeight(500);
    TRenderTableEx *table = FRenderer->AddTable();
    const TGenericDesignPart *paper = Part(QStringLiteral("Paper"));
    auto row = [&](const TMarginsEx &padding, const QString &text) {
        TRenderRow *r = table->AddRow();
        r->Margins().SetLeft(300);
        r->Margins().SetRight(300);
        r->Brush().Color = paper->BackgroundColor();
        r->Brush().Style = bsSolid;
        r->SetFont(FRenderer->DefaultFontH1());
        r->Padding() = padding;
        r->AddCell(60, text)->SetAlignment(riaCenter);
    };
    // The added line break and blank leave an empty line between the title and the text below it.
    row(TMarginsEx(60, 60, 60, 0), TitleText(true) + QStringLiteral("\r\n "));
    row(TMarginsEx(60, 0, 60, 60), Part(QStringLiteral("Titlepage"))->Text());
    // Without this skip the content would start on page 1, where DrawHeader paints the cover
    // instead of paper.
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
            // The empty cells with the weights 50 and 70 hold the outer columns open, so that the
            // value stands in the middle column, which has the weight 350 like the entry's text.
            valueRow->AddCell(50, QString());
            valueRow->AddCell(350, label + QLatin1Char(' ') + value);
            valueRow->AddCell(70, QString());
        }
    }
    FRenderer->AddSeparator()->SetHeight(100);
}

void TMinutesDataRenderDesignSchool::DrawPaper(const TRect &page, TCanvas *canvas) const
{
    const TGenericDesignPart *paper = Part(QStringLiteral("Paper"));
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = paper->BackgroundColor();
    canvas->FillRect(page);
    canvas->Pen.Style = psSolid;
    canvas->Pen.Width = 1;
    canvas->Pen.Color = paper->Color();
    const int step = paper->ListID() == ppSquared ? 60 : 90;
    // Starts at 1, so the top edge gets no line. The division drops the remainder: a page 2970
    // high gets 33 lines at a step of 90, the last on the bottom edge, and 49 at a step of 60, the
    // last at 2940.
    for (int i = 1; i <= page.Height() / step; ++i) {
        canvas->MoveTo(page.Left, page.Top + i * step);
        canvas->LineTo(page.Right, page.Top + i * step);
    }
    if (paper->ListID() != ppSquared)
        return;
    for (int i = 1; i <= page.Width() / step; ++i) {
        canvas->MoveTo(page.Left + i * step, page.Top);
        canvas->LineTo(page.Left + i * step, page.Bottom);
    }
}

void TMinutesDataRenderDesignSchool::DrawHeader(int id, int typeID, const TRect &rect, TRenderObject object,
                                                TCanvas *canvas)
{
    if (!FRenderer || !canvas)
        return;
    const TRect page = FRenderer->PageSize();
    canvas->Pen.Style = psClear;
    if (typeID == 1) {
        // The title page is the cover: nothing of the page frame on it.
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = Part(QStringLiteral("Titlepage"))->BackgroundColor();
        canvas->FillRect(page);
        return;
    }
    // The paper goes first, as its fill would cover a frame drawn before it.
    DrawPaper(page, canvas);
    TMinutesDataRenderDesignClassicBase::DrawHeader(id, typeID, rect, object, canvas);
}

namespace {

TMinutesDataRenderDesignClassicBase::TLayout SchoolLayout()
{
    // Fields not set here keep the values TLayout starts with.
    TMinutesDataRenderDesignClassicBase::TLayout l;
    l.ResetFonts = true;
    l.FontName = QStringLiteral("Segoe Script");
    l.SizeH1 = 15;
    l.SizeH2 = 13;
    l.SizeBody = 12;
    l.RuleA = l.RuleDescription = l.RuleSummary = 6;
    // Left 6 and right 24 are also the padding of the value rows in AddEntries; change them
    // together to keep the side edges in line.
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
