#include "Kestrane.Tools.Viduzav.Renderer.Design.Classic.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "LocUtils.h"
#include "rtl/Canvas.h"
#include "rtl/KVMath.h"

void RegisterDesignClassic()
{
    DesignClassList()->Register(
        DesignClassOf<TMinutesDataRenderDesignClassicProtocol>("TMinutesDataRenderDesignClassicProtocol"));
}

QString TRenderRowFormCell::FieldText(const QString &AText)
{
    qsizetype from = 0, to = AText.size();
    auto lineBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (from < to && lineBreak(AText.at(from)))
        ++from;
    while (to > from && lineBreak(AText.at(to - 1)))
        --to;
    return to - from > 2 ? AText.mid(from + 1, to - from - 2) : QString();
}

void TRenderRowFormCell::DoDraw(TCanvas *ACanvas, const TRect &ARect)
{
    ACanvas->Pen.Style = psSolid;
    ACanvas->Pen.Color = TColor(0x808080);
    ACanvas->Brush.Style = bsSolid;
    ACanvas->Brush.Color = RGB(240, 240, 240);
    ACanvas->Rectangle(ARect);
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Style = fsItalic;
    font.Size = MulDiv(5, 96, FOwner && FOwner->Owner() ? FOwner->Owner()->DPI() : 96);
    ACanvas->Font = font;
    ACanvas->Brush.Style = bsClear;
    ACanvas->TextRect(ARect, ARect.Left + 5, ARect.Top + 5, FieldText(FText));
    ACanvas->Brush.Style = bsSolid;
    ACanvas->Brush.Color = clWhite;
}

// ---------------------------------------------------------------------------

TMinutesDataRenderDesignClassicBase::TMinutesDataRenderDesignClassicBase(int AID, TLayout ALayout)
    : TMinutesDataRenderDesignGeneric(AID)
    , FLayout(std::move(ALayout))
{}

bool TMinutesDataRenderDesignClassicBase::IsEmpty(QString &reference) { return HasNoEntriesOrTexts(reference); }

bool TMinutesDataRenderDesignClassicBase::SectionShown(const char *AName) const
{
    return !FLayout.SectionsByParts || SectionVisible(QString::fromLatin1(AName));
}

void TMinutesDataRenderDesignClassicBase::DoInitRenderer()
{
    if (FLayout.ResetFonts)
        TMinutesDataRenderDesignGeneric::DoInitRenderer();
    if (!FRenderer || !FMinutesData)
        return;
    BuildReport([this] {
        if (FLayout.FixedMargins >= 0)
            FRenderer->Margins().SetBounds(FLayout.FixedMargins, FLayout.FixedMargins, FLayout.FixedMargins,
                                           FLayout.FixedMargins);
        const TColor color = TextColor();
        FRenderer->DefaultFontH1() = MakeFont(FLayout.FontName, FLayout.SizeH1, fsBold, color);
        FRenderer->DefaultFontH2() = MakeFont(FLayout.FontName, FLayout.SizeH2, fsBold, color);
        FRenderer->DefaultFontE1() = MakeFont(FLayout.FontName, FLayout.SizeE1, 0, color);
        FRenderer->DefaultFont() = MakeFont(FLayout.FontName, FLayout.SizeBody, 0, color);

        AddTitleBlock();
        bool printed = false;
        if (SectionShown("Appointment"))
            printed |= AddAppointment();
        if (SectionShown("Contacts"))
            printed |= AddContacts();
        if (SectionShown("Description"))
            printed |= AddText(Tr(QStringLiteral("Beschreibung")), FMinutesData->Description(), FLayout.RuleDescription,
                               FLayout.DescriptionPaddingTop, true);
        if (SectionShown("Summary"))
            printed |=
                AddText(Tr(QStringLiteral("Zusammenfassung")), FMinutesData->Summary(), FLayout.RuleSummary, 6, false);
        if (printed && (FLayout.PageSkipWithoutEntries || FMinutesData->Items()->Count() > 0))
            FRenderer->AddPageSkip();
        AddEntries();
    });
}

void TMinutesDataRenderDesignClassicBase::AddTitleBlock()
{
    FRenderer->AddText(TitleText(true))->SetFont(FRenderer->DefaultFontH1());
    FRenderer->AddText(Tr(QStringLiteral("Protokoll")))->SetFont(FRenderer->DefaultFontH1());
    FRenderer->AddSeparator()->SetHeight(FLayout.TitleSeparator);
}

void TMinutesDataRenderDesignClassicBase::AddRule(int AHeight, bool AKeepWithBefore)
{
    if (AHeight <= 0)
        return;
    TRenderSeparator *rule = FRenderer->AddSeparator();
    rule->SetHeight(AHeight);
    rule->Brush().Color = TextColor();
    rule->SetBreakBeforeAllowed(!AKeepWithBefore);
}

void TMinutesDataRenderDesignClassicBase::AddHeadingA(const QString &AText)
{
    TRenderText *t = FRenderer->AddText(AText);
    t->SetFont(FRenderer->DefaultFontH2());
    t->Padding().SetTop(6);
    AddRule(FLayout.RuleA, false);
    FRenderer->AddSeparator()->SetHeight(36);
}

void TMinutesDataRenderDesignClassicBase::AddHeadingB(const QString &AText, int ARule)
{
    TRenderText *t = FRenderer->AddText(AText);
    t->SetFont(FRenderer->DefaultFontH2());
    t->Font().Style |= fsBold;
    t->SetAlignment(riaLeft);
    t->Border().Color = clWhite;
    t->Padding().SetTop(6);
    AddRule(ARule, true);
    TRenderSeparator *gap = FRenderer->AddSeparator();
    gap->SetHeight(36);
    gap->SetBreakBeforeAllowed(false);
}

bool TMinutesDataRenderDesignClassicBase::AddAppointment()
{
    if (!MinutesPartHasContent(FMinutesData, 5))
        return false;
    AddHeadingA(Tr(QStringLiteral("Besprechung")));
    TRenderTableEx *table = FRenderer->AddTable();
    TRenderRow *row = table->AddRow();
    row->Padding() = FLayout.AppointmentPadding;
    row->AddCell(FLayout.FirstWeight, AppointmentDateText(FMinutesData, FMinutesData->AppointmentDate()));
    row->AddCell(20, AppointmentTimeText(FMinutesData, LocContext()));
    row->AddCell(20, FMinutesData->Ort());
    FRenderer->AddSeparator()->SetHeight(FLayout.AppointmentSeparator);
    return true;
}

bool TMinutesDataRenderDesignClassicBase::AddContacts()
{
    const TMinutesContactList *contacts = FMinutesData->Contacts();
    if (contacts->Count() == 0)
        return false;
    AddHeadingA(Tr(QStringLiteral("Teilnehmer")));
    TRenderTableEx *table = FRenderer->AddTable();
    auto row = [&](const TMarginsEx &APadding, const QString &A, const QString &B, const QString &C) {
        TRenderRow *r = table->AddRow();
        r->Border().Color = FRenderer->DefaultFont().Color;
        r->Padding() = APadding;
        r->AddCell(FLayout.FirstWeight, A);
        r->AddCell(20, B);
        r->AddCell(20, C);
    };
    for (int i = 0; i < contacts->Count(); ++i) {
        const TMinutesContact *c = contacts->Items(i);
        row(FLayout.ContactPadding, c->Kuerzel(), c->FullName(), c->CompanyName());
        row(FLayout.ContactSecondPadding, QString(), c->EMail(), c->ExtraText());
    }
    FRenderer->AddSeparator()->SetHeight(FLayout.ContactsSeparator);
    return true;
}

bool TMinutesDataRenderDesignClassicBase::AddText(const QString &AHeading, const QString &AText, int ARule,
                                                  int APaddingTop, bool ASeparator)
{
    if (AText.isEmpty())
        return false;
    AddHeadingB(AHeading, ARule);
    TRenderText *t = FRenderer->AddText(AText);
    t->SetAlignment(riaLeft);
    t->Border().Color = clWhite;
    t->Padding().SetTop(APaddingTop);
    t->SetBreakBeforeAllowed(false);
    if (ASeparator)
        FRenderer->AddSeparator()->SetHeight(48);
    return true;
}

QList<std::pair<QString, QString>> TMinutesDataRenderDesignClassicBase::Values(const TMinutesItem *AItem) const
{
    QList<std::pair<QString, QString>> values;
    if (!AItem->Owner().isEmpty())
        values.append({Tr(QStringLiteral("Wer:")), AItem->Owner()});
    if (!AItem->DueDate().isEmpty())
        values.append({Tr(QStringLiteral("Wann:")), AItem->DueDate()});
    if (!AItem->Status().isEmpty())
        values.append({Tr(QStringLiteral("Status:")), AItem->Status()});
    return values;
}

TRenderRow *TMinutesDataRenderDesignClassicBase::AddEntryRow(TRenderTableEx *ATable, const TMinutesItem *AItem,
                                                             int ARight)
{
    TRenderRow *row = ATable->AddRow();
    if (AItem->IsHeadline1()) {
        row->SetFont(FRenderer->DefaultFontH1());
        row->Padding().SetBounds(6, 48, ARight, 18);
    } else if (AItem->IsHeadline2()) {
        row->SetFont(FRenderer->DefaultFontH2());
        row->Padding().SetBounds(6, 24, ARight, 18);
    } else {
        row->SetFont(FRenderer->DefaultFont());
        row->Padding().SetBounds(6, 12, ARight, 18);
    }
    row->AddCell(50, AItem->Number())->SetAlignment(riaRight);
    return row;
}

void TMinutesDataRenderDesignClassicBase::AddEntries()
{
    const TMinutesItemsList *items = FMinutesData->Items();
    if (items->Count() == 0)
        return;
    TRenderTableEx *table = FRenderer->AddTable();
    auto lined = [&](TRenderRow *ARow) {
        ARow->Border().Color = clBlack;
        ARow->Border().Width = 1;
        ARow->SetBorderEdges(TBorderEdges {ribVertical});
    };
    // A form field gets its box, two lines taller than its text.
    auto textCell = [](TRenderRow *ARow, const QString &AText, const QString &ASuffix) {
        if (!TMinutesItem::IsFormField(AText)) {
            ARow->AddCell(350, AText);
            return;
        }
        auto cell = std::make_unique<TRenderRowFormCell>(ARow);
        cell->SetWidth(350);
        cell->SetText(AText + ASuffix);
        ARow->AddCell(std::move(cell));
    };
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        TRenderRow *row = AddEntryRow(table, item, 6);
        lined(row);
        textCell(row, item->Text(), QStringLiteral("\r\n\r\n"));
        row->AddCell(70, item->KindAsText())->SetFont(FRenderer->DefaultFontE1());
        if (i + 1 == items->Count())
            row->Margins().SetBottom(120);
        int valueIndex = 0;
        for (const auto &[label, value] : Values(item)) {
            TRenderRow *labelRow = table->AddRow();
            lined(labelRow);
            labelRow->Padding().SetBounds(6, 0, 6, 0);
            labelRow->AddCell(50, QString());
            labelRow->AddCell(350, label);
            labelRow->AddCell(70, QString());
            TRenderRow *valueRow = table->AddRow();
            lined(valueRow);
            // The owner's value sits closer to the kind column.
            const bool owner = valueIndex == 0 && !item->Owner().isEmpty();
            valueRow->Padding().SetBounds(6, 0, owner ? 3 : 6, 50);
            valueRow->AddCell(50, QString());
            textCell(valueRow, value, QString());
            valueRow->AddCell(70, QString());
            ++valueIndex;
        }
    }
}

// ---------------------------------------------------------------------------

TMinutesDataRenderDesignClassicProtocol::TMinutesDataRenderDesignClassicProtocol()
    : TMinutesDataRenderDesignClassicBase(ID(), TLayout())
{}
