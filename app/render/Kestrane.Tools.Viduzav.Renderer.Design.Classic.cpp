/*
 * Builds the report of the Classic design family as a sequence of texts, separators and tables on
 * the renderer, with sizes and gaps taken from FLayout. DoInitRenderer sets the default fonts,
 * then adds the title, the sections that have content and finally the entries. Each section
 * reports whether it printed anything, which decides on the page skip before the entries. Form
 * fields in entries go into a cell that draws itself as a grey box. Classic itself uses the
 * layout's default values.
 */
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

// Trims line breaks from both ends, then drops one character on each side. These breaks include
// the ones AddEntries appends to make the box taller.
QString TRenderRowFormCell::FieldText(const QString &text)
{
    qsizetype from = 0, to = text.size();
    auto lineBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (from < to && lineBreak(text.at(from)))
        ++from;
    while (to > from && lineBreak(text.at(to - 1)))
        --to;
    // "[Name]" followed by two CR LF pairs is cut from 10 to 6 characters, and mid(1, 4) gives
    // "Name". Two characters or fewer leave no word, so "[]" gives an empty string.
    return to - from > 2 ? text.mid(from + 1, to - from - 2) : QString();
}

// Draws with its own font and colours, whatever font the row has.
void TRenderRowFormCell::DoDraw(TCanvas *canvas, const TRect &rect)
{
    canvas->Pen.Style = psSolid;
    canvas->Pen.Color = TColor(0x808080);
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = RGB(240, 240, 240);
    canvas->Rectangle(rect);
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Style = fsItalic;
    // Scales the size against the resolution: 5 at 96 DPI, 1 at 480 DPI. Without an owner to ask,
    // 96 is assumed.
    font.Size = MulDiv(5, 96, FOwner && FOwner->Owner() ? FOwner->Owner()->DPI() : 96);
    canvas->Font = font;
    // A clear brush lets the text stand on the grey box without a background of its own.
    canvas->Brush.Style = bsClear;
    canvas->TextRect(rect, rect.Left + 5, rect.Top + 5, FieldText(FText));
    // The brush is left solid white for the next drawing; pen and font keep the values set here.
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = clWhite;
}

// ---------------------------------------------------------------------------

TMinutesDataRenderDesignClassicBase::TMinutesDataRenderDesignClassicBase(int id, TLayout layout)
    : TMinutesDataRenderDesignGeneric(id)
    , FLayout(std::move(layout))
{}

bool TMinutesDataRenderDesignClassicBase::IsEmpty(QString &reference) { return HasNoEntriesOrTexts(reference); }

// Unless the layout ties sections to parts, each section counts as shown and only its content
// decides.
bool TMinutesDataRenderDesignClassicBase::SectionShown(const char *name) const
{
    return !FLayout.SectionsByParts || SectionVisible(QString::fromLatin1(name));
}

void TMinutesDataRenderDesignClassicBase::DoInitRenderer()
{
    // The generic preparation runs only for layouts that ask for it; the four default fonts are
    // replaced below in either case.
    if (FLayout.ResetFonts)
        TMinutesDataRenderDesignGeneric::DoInitRenderer();
    if (!FRenderer || !FMinutesData)
        return;
    BuildReport([this] {
        // A negative value leaves the margins as they are; zero is a real setting and removes
        // them.
        if (FLayout.FixedMargins >= 0)
            FRenderer->Margins().SetBounds(FLayout.FixedMargins, FLayout.FixedMargins, FLayout.FixedMargins,
                                           FLayout.FixedMargins);
        const TColor color = TextColor();
        // The headings and entry rows read these defaults while they are added, so they have to be
        // set before any content.
        FRenderer->DefaultFontH1() = MakeFont(FLayout.FontName, FLayout.SizeH1, fsBold, color);
        FRenderer->DefaultFontH2() = MakeFont(FLayout.FontName, FLayout.SizeH2, fsBold, color);
        FRenderer->DefaultFontE1() = MakeFont(FLayout.FontName, FLayout.SizeE1, 0, color);
        FRenderer->DefaultFont() = MakeFont(FLayout.FontName, FLayout.SizeBody, 0, color);

        AddTitleBlock();
        // The sections are joined with |=, which still calls the right side when printed is
        // already true; a short-circuiting || would drop the sections after the first one printed.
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
        // The entries start on a new page only if a section was printed before them. A title alone
        // is followed directly by the entries, and with sections but no entries the skip is left
        // out unless the layout wants it, which avoids an empty last page.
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

// A rule is a separator filled with the text colour. With keepWithBefore no page break may come
// between it and the element above; a height of 0 adds nothing.
void TMinutesDataRenderDesignClassicBase::AddRule(int height, bool keepWithBefore)
{
    if (height <= 0)
        return;
    TRenderSeparator *rule = FRenderer->AddSeparator();
    rule->SetHeight(height);
    rule->Brush().Color = TextColor();
    rule->SetBreakBeforeAllowed(!keepWithBefore);
}

// Heading for the tables. Unlike AddHeadingB it does not forbid a page break before its rule or
// gap.
void TMinutesDataRenderDesignClassicBase::AddHeadingA(const QString &text)
{
    TRenderText *t = FRenderer->AddText(text);
    t->SetFont(FRenderer->DefaultFontH2());
    t->Padding().SetTop(6);
    AddRule(FLayout.RuleA, false);
    FRenderer->AddSeparator()->SetHeight(36);
}

// Heading for running text. Rule and gap both refuse a break before them, and AddText does the
// same for its text, so the heading is not left alone at the foot of a page.
void TMinutesDataRenderDesignClassicBase::AddHeadingB(const QString &text, int rule)
{
    TRenderText *t = FRenderer->AddText(text);
    t->SetFont(FRenderer->DefaultFontH2());
    t->Font().Style |= fsBold;
    t->SetAlignment(riaLeft);
    t->Border().Color = clWhite;
    t->Padding().SetTop(6);
    AddRule(rule, true);
    TRenderSeparator *gap = FRenderer->AddSeparator();
    gap->SetHeight(36);
    gap->SetBreakBeforeAllowed(false);
}

// Without content nothing is added, not even the heading, and false keeps the section out of the
// page skip decision.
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
    // Both rows of a contact use the same three weights, so their columns line up.
    auto row = [&](const TMarginsEx &padding, const QString &A, const QString &B, const QString &C) {
        TRenderRow *r = table->AddRow();
        r->Border().Color = FRenderer->DefaultFont().Color;
        r->Padding() = padding;
        r->AddCell(FLayout.FirstWeight, A);
        r->AddCell(20, B);
        r->AddCell(20, C);
    };
    for (int i = 0; i < contacts->Count(); ++i) {
        const TMinutesContact *c = contacts->Items(i);
        row(FLayout.ContactPadding, c->Kuerzel(), c->FullName(), c->CompanyName());
        // The empty first cell puts the mail address under the name and the extra text under the
        // company.
        row(FLayout.ContactSecondPadding, QString(), c->EMail(), c->ExtraText());
    }
    FRenderer->AddSeparator()->SetHeight(FLayout.ContactsSeparator);
    return true;
}

// An empty text adds no heading either and returns false.
bool TMinutesDataRenderDesignClassicBase::AddText(const QString &heading, const QString &text, int rule, int paddingTop,
                                                  bool separator)
{
    if (text.isEmpty())
        return false;
    AddHeadingB(heading, rule);
    TRenderText *t = FRenderer->AddText(text);
    t->SetAlignment(riaLeft);
    t->Border().Color = clWhite;
    t->Padding().SetTop(paddingTop);
    // The last link of the chain begun in AddHeadingB: the text stays with the gap above it.
    t->SetBreakBeforeAllowed(false);
    if (separator)
        FRenderer->AddSeparator()->SetHeight(48);
    return true;
}

// Empty values are left out, so an entry gives none to three pairs. The owner must stay first,
// because AddEntries recognizes it by its position.
QList<std::pair<QString, QString>> TMinutesDataRenderDesignClassicBase::Values(const TMinutesItem *item) const
{
    QList<std::pair<QString, QString>> values;
    if (!item->Owner().isEmpty())
        values.append({Tr(QStringLiteral("Wer:")), item->Owner()});
    if (!item->DueDate().isEmpty())
        values.append({Tr(QStringLiteral("Wann:")), item->DueDate()});
    if (!item->Status().isEmpty())
        values.append({Tr(QStringLiteral("Status:")), item->Status()});
    return values;
}

// Adds only the number cell; the caller appends the text and kind cells. The top padding sets the
// levels apart: 48 for a first headline, 24 for a second, 12 for a plain entry.
TRenderRow *TMinutesDataRenderDesignClassicBase::AddEntryRow(TRenderTableEx *table, const TMinutesItem *item, int right)
{
    TRenderRow *row = table->AddRow();
    if (item->IsHeadline1()) {
        row->SetFont(FRenderer->DefaultFontH1());
        row->Padding().SetBounds(6, 48, right, 18);
    } else if (item->IsHeadline2()) {
        row->SetFont(FRenderer->DefaultFontH2());
        row->Padding().SetBounds(6, 24, right, 18);
    } else {
        row->SetFont(FRenderer->DefaultFont());
        row->Padding().SetBounds(6, 12, right, 18);
    }
    row->AddCell(50, item->Number())->SetAlignment(riaRight);
    return row;
}

// All entries share one table whose rows keep the widths 50, 350 and 70, so the vertical lines run
// through. Each value adds a label row and a value row: an entry with owner and due date takes
// five rows.
void TMinutesDataRenderDesignClassicBase::AddEntries()
{
    const TMinutesItemsList *items = FMinutesData->Items();
    if (items->Count() == 0)
        return;
    TRenderTableEx *table = FRenderer->AddTable();
    // Only vertical edges are drawn, so the rows of an entry are not separated by horizontal
    // lines.
    auto lined = [&](TRenderRow *row) {
        row->Border().Color = clBlack;
        row->Border().Width = 1;
        row->SetBorderEdges(TBorderEdges {ribVertical});
    };
    // A form field gets its box, two lines taller than its text.
    auto textCell = [](TRenderRow *row, const QString &text, const QString &suffix) {
        if (!TMinutesItem::IsFormField(text)) {
            row->AddCell(350, text);
            return;
        }
        // The cell is made with the row as its owner and then handed over to that row; its width
        // matches the plain text cell.
        auto cell = std::make_unique<TRenderRowFormCell>(row);
        cell->SetWidth(350);
        cell->SetText(text + suffix);
        row->AddCell(std::move(cell));
    };
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        TRenderRow *row = AddEntryRow(table, item, 6);
        lined(row);
        // The appended line breaks only enlarge the box, since FieldText removes them before
        // drawing. Plain text ignores the suffix.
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
            // Position 0 is the owner only if there is one. With owner and due date the right
            // paddings are 3 and 6; with a due date alone it stands at 0 but gets 6.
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
