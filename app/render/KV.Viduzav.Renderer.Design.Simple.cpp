/*
 * Builds a printed report of meeting minutes as one vertical run of text blocks and rules, with no
 * tables. InitDesign fills FDesign with named parts that hold fonts, padding, colours and
 * captions. DoInitRenderer later hands BuildReport a callback that adds the title and then offers
 * one callback per section, each of which looks its parts up by name and copies their look onto
 * new render objects. The part names are therefore the link between the two halves: a name changed
 * in InitDesign must change in the Add methods too.
 */
#include "KV.Viduzav.Renderer.Design.Simple.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "LocUtils.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

#include <functional>
#include <utility>

namespace {

const TColor kGreen = RGB(147, 192, 31);
const TColor kLightGreen = RGB(174, 222, 50);
const TColor kGrey = RGB(70, 70, 70);

// Style 0 sets no bold or italic flag, so the designs below differ in size and colour alone.
TFont ArialFont(int size, TColor color)
{
    return TMinutesDataRenderDesignGeneric::MakeFont(QStringLiteral("Arial"), size, 0, color);
}

} // namespace

void RegisterDesignSimple()
{
    DesignClassList()->Register(DesignClassOf<TMinutesDataRenderDesignSimple>("TMinutesDataRenderDesignSimple"));
}

TMinutesDataRenderDesignSimple::TMinutesDataRenderDesignSimple() : TMinutesDataRenderDesignGeneric(ID()) {}

void TMinutesDataRenderDesignSimple::InitDesign()
{
    // The base class goes first because the rest of the method works on FDesign, which is
    // dereferenced without a check.
    TMinutesDataRenderDesignGeneric::InitDesign();
    TGenericDesignTemplate *d = FDesign.get();
    const TDesignAspects styleAspects {daFont, daPadding, daMargins, daBackgroundColor, daBorders, daAlignment};
    const TDesignAspects titleAspects {daFont, daPadding, daMargins, daBackgroundColor, daBorders, daText, daAlignment};
    const TDesignAspects sectionAspects {daSeparator, daVisible, daPagebreak};
    const TDesignAspects listAspects {daFont, daPadding, daMargins, daBorders, daAlignment, daColor};

    TGenericDesignPart *headline = d->DefineAspect(QStringLiteral("DefaultHeadline"), styleAspects,
                                                   Translate(QStringLiteral("Format für Headlines")));
    // DefaultHeadline, DefaultFont and PrefixFont are hidden style parts. The first two are named
    // as the starting point of parts defined further down, so a change here reaches those parts
    // wherever they don't override it.
    headline->SetHidden(true);
    headline->SetFont(ArialFont(15, clWhite));
    headline->SetBackgroundColor(kGreen);
    headline->SetBorderEdges(TBorderEdges());
    // The bounds run left, top, right, bottom. The left value of 20 is shared with DefaultFont and
    // PrefixFont, which lines up headline and body text.
    headline->Padding().SetBounds(20, 12, 0, 8);
    TGenericDesignPart *font =
        d->DefineAspect(QStringLiteral("DefaultFont"), styleAspects, Translate(QStringLiteral("Standardschrift")));
    font->SetHidden(true);
    font->SetFont(ArialFont(10, kGrey));
    font->SetBorderEdges(TBorderEdges {ribBottom});
    font->Border().Color = clBlack;
    font->Border().Width = 1;
    font->Padding().SetBounds(20, 14, 20, 14);
    font->Margins().SetBounds(0, 4, 0, 4);
    TGenericDesignPart *prefix =
        d->DefineAspect(QStringLiteral("PrefixFont"), styleAspects, Translate(QStringLiteral("Standardschrift")));
    prefix->SetHidden(true);
    prefix->SetFont(ArialFont(6, kGrey));
    prefix->SetBorderEdges(TBorderEdges());
    prefix->Border().Color = clBlack;
    prefix->Border().Width = 1;
    // The negative bottom cancels the top padding of the block that follows: -14 here plus 14 from
    // DefaultFont gives 0, so a contact's extra text sits close above the name. Change the two
    // values together.
    prefix->Padding().SetBounds(20, 14, 20, -14);

    d->DefineAspect(QStringLiteral("Title"), {daSeparator, daVisible}, Translate(QStringLiteral("Titelbereich")))
        ->SetSeparatorHeight(200);
    TGenericDesignPart *type =
        d->DefineAspect(QStringLiteral("Title.Type"),
                        {daFont, daPadding, daMargins, daBackgroundColor, daBorders, daText, daAlignment, daVisible},
                        Translate(QStringLiteral("Typ")), QStringLiteral("DefaultHeadline"));
    // Both title parts start from DefaultHeadline and have to undo its band. Without clNone the
    // kGreen letters would stand on an inherited kGreen background and could not be read, and the
    // cleared padding removes the indent of 20.
    type->SetFont(ArialFont(36, kGreen));
    type->SetText(Translate(QStringLiteral("PROTOKOLL")));
    type->Padding().SetBounds(0, 0, 0, 0);
    type->SetBackgroundColor(clNone);
    TGenericDesignPart *name =
        d->DefineAspect(QStringLiteral("Title.Name"),
                        {daFont, daPadding, daMargins, daBackgroundColor, daBorders, daAlignment, daVisible},
                        Translate(QStringLiteral("Name")), QStringLiteral("DefaultHeadline"));
    name->SetFont(ArialFont(20, kLightGreen));
    name->Padding().SetBounds(0, 0, 0, 0);
    name->SetBackgroundColor(clNone);

    // Defines a section as two parts, for example "Summary" for the spacing and visibility and
    // "Summary.Title" for the heading. The caption serves as both the part's label and the default
    // heading text. It is read as UTF-8, since captions may hold umlauts, while the keys are plain
    // ASCII.
    auto section = [&](const char *name, const char *caption) {
        const QString n = QString::fromLatin1(name);
        d->DefineAspect(n, sectionAspects, Translate(QString::fromUtf8(caption)))->SetSeparatorHeight(100);
        d->DefineAspect(n + QStringLiteral(".Title"), titleAspects, Translate(QStringLiteral("Überschrift")),
                        QStringLiteral("DefaultHeadline"))
            ->SetText(Translate(QString::fromUtf8(caption)));
    };
    // The suffix matters: "Appointment" becomes "Appointment.Text", the name under which
    // AddAppointment fetches the part.
    auto textPart = [&](const char *name) {
        d->DefineAspect(QString::fromLatin1(name) + QStringLiteral(".Text"), styleAspects,
                        Translate(QStringLiteral("Inhalt")), QStringLiteral("DefaultFont"));
    };
    section("Appointment", "Termin");
    textPart("Appointment");
    section("Description", "Beschreibung");
    textPart("Description");
    section("Summary", "Zusammenfassung");
    textPart("Summary");
    section("Contacts", "Teilnehmer");
    d->DefineAspect(QStringLiteral("Contacts.List"), {}, Translate(QStringLiteral("Liste")),
                    QStringLiteral("DefaultFont"))
        ->Padding()
        .SetBottom(20);
    d->DefineAspect(QStringLiteral("Contacts.List.Item"), styleAspects, Translate(QStringLiteral("Teilnehmer")),
                    QStringLiteral("DefaultFont"));

    // The protocol is defined by hand and not through the section helper because it gets no
    // ".Title" part. AddProtocol matches this by passing false to BeginSection, where the titled
    // sections pass true.
    TGenericDesignPart *protocol =
        d->DefineAspect(QStringLiteral("Protocol"), sectionAspects, Translate(QStringLiteral("Protokolleinträge")));
    protocol->SetSeparatorHeight(100);
    protocol->SetPageBreakBefore(true);
    d->DefineAspect(QStringLiteral("Protocol.List"), {}, Translate(QStringLiteral("Liste")));
    for (const auto &[partName, caption] :
         {std::pair {"Protocol.List.Type", "Typ"}, std::pair {"Protocol.List.Extra", "Zusatzinformationen"}}) {
        TGenericDesignPart *p =
            d->DefineAspect(QString::fromLatin1(partName), {daFont, daPadding, daMargins, daAlignment},
                            Translate(QString::fromUtf8(caption)), QStringLiteral("DefaultFont"));
        p->Font().Size = 7;
        p->Padding().SetTop(0);
        p->SetBorderEdges(TBorderEdges());
    }
    // From names the style each part starts from, and Color is the band behind the row. Entries
    // get clNone and so carry no band, while the two headline levels differ by their green.
    const struct
    {
        const char *Name;
        const char *Caption;
        const char *From;
        TColor Color;
    } lists[] = {{"Protocol.List.Headline1", "Bereich", "DefaultHeadline", kGreen},
                 {"Protocol.List.Headline2", "Thema", "DefaultHeadline", kLightGreen},
                 {"Protocol.List.Item", "Eintrag", "DefaultFont", clNone}};
    for (const auto &l : lists) {
        TGenericDesignPart *p = d->DefineAspect(QString::fromLatin1(l.Name), listAspects,
                                                Translate(QString::fromUtf8(l.Caption)), QString::fromLatin1(l.From));
        // AddProtocol paints the band from Color, after Assign, and not from the background colour
        // that the headline parts inherit from DefaultHeadline.
        p->SetColor(l.Color);
        // Entries start from DefaultFont, which brings a bottom line and margins of 4. Both are
        // cleared here, because the rules between entries are separate objects and the stacked
        // blocks of one row should join without a gap.
        p->SetBorderEdges(TBorderEdges());
        p->Margins().SetBounds(0, 0, 0, 0);
    }
    TGenericDesignPart *rule =
        d->DefineAspect(QStringLiteral("Protocol.List.Separator"), {daHeight, daMargins, daBackgroundColor, daColor},
                        Translate(QStringLiteral("Trenner")), QStringLiteral("DefaultFont"));
    rule->SetBackgroundColor(clBlack);
    rule->SetHeight(1);

    section("IdeaRepository", "Ideenspeicher");
    textPart("IdeaRepository");
}

// Each number is the content id that belongs to the section key, as in
// MinutesPartHasContent(FMinutesData, 5) for the appointment. The keys are the same six that
// DoInitRenderer offers, so a new section needs an entry in both places.
bool TMinutesDataRenderDesignSimple::IsEmpty(QString &reference)
{
    return NoVisibleSectionHasContent(reference,
                                      {{"Appointment", 5},
                                       {"Contacts", 0},
                                       {"Description", 3},
                                       {"Summary", 4},
                                       {"Protocol", 1},
                                       {"IdeaRepository", 6}});
}

void TMinutesDataRenderDesignSimple::DoInitRenderer()
{
    TMinutesDataRenderDesignGeneric::DoInitRenderer();
    // The section methods use FRenderer and FMinutesData without checking them, so this test has
    // to stay ahead of BuildReport.
    if (!FRenderer || !FMinutesData)
        return;
    BuildReport([this] {
        AddTitle();
        AddVisibleSections({
            {"Appointment", [this] { AddAppointment(); }},
            {"Contacts", [this] { AddContacts(); }},
            {"Description", [this] { AddTextSection(QStringLiteral("Description"), FMinutesData->Description()); }},
            {"Summary", [this] { AddTextSection(QStringLiteral("Summary"), FMinutesData->Summary()); }},
            {"Protocol", [this] { AddProtocol(); }},
            {"IdeaRepository",
             [this] { AddTextSection(QStringLiteral("IdeaRepository"), FMinutesData->Ideenspeicher()); }},
        });
    });
}

void TMinutesDataRenderDesignSimple::AddAppointment()
{
    if (!MinutesPartHasContent(FMinutesData, 5))
        return;
    // The test above comes before BeginSection, so an appointment without content leaves no lone
    // heading behind.
    BeginSection(QStringLiteral("Appointment"), true);
    const TDate date = FMinutesData->AppointmentDate();
    const TTime start = FMinutesData->AppointmentStartTime();
    const TTime end = FMinutesData->AppointmentEndTime();
    // Start and end are compared with whole days here, so that times alone
    // print no lines under the title.
    if (date >= 1 || start >= 1 || end >= 1 || !FMinutesData->Ort().isEmpty()) {
        const TGenericDesignPart *part = Part(QStringLiteral("Appointment.Text"));
        // Gives each line a text block of its own, so each one gets the padding and bottom border
        // of the part. The text is set after Assign, so nothing taken over from the part can
        // replace it.
        auto line = [&](const QString &text) {
            TRenderText *t = FRenderer->AddText(QString());
            t->Assign(part);
            t->SetText(text);
        };
        // "ddddd" is the short date format of the current format settings, so the order of day and
        // month follows the locale.
        if (date > 1)
            line(Tr(QStringLiteral("Datum:")) + QLatin1Char(' ') + FormatDateTime(QStringLiteral("ddddd"), date));
        // The place is printed whenever the block is entered, so a meeting with a date but no
        // place shows the bare label.
        line(Tr(QStringLiteral("Ort: ")) + FMinutesData->Ort());
        // Times are fractions of a day: 09:30 is about 0.396 and prints, while midnight is 0 and
        // counts as not set. In "hh:mm" the mm means minutes because it follows the hours.
        if (start > 0)
            line(Format(Tr(QStringLiteral("Beginn: %s Uhr")), FormatDateTime(QStringLiteral("hh:mm"), start)));
        if (end > 0)
            line(Format(Tr(QStringLiteral("Ende: %s Uhr")), FormatDateTime(QStringLiteral("hh:mm"), end)));
    }
    EndSection(QStringLiteral("Appointment"));
}

void TMinutesDataRenderDesignSimple::AddContacts()
{
    const TMinutesContactList *contacts = FMinutesData->Contacts();
    if (contacts->Count() == 0)
        return;
    BeginSection(QStringLiteral("Contacts"), true);
    const TGenericDesignPart *prefix = Part(QStringLiteral("PrefixFont"));
    const TGenericDesignPart *item = Part(QStringLiteral("Contacts.List.Item"));
    for (int i = 0; i < contacts->Count(); ++i) {
        const TMinutesContact *c = contacts->Items(i);
        // The extra text goes in as its own block ahead of the name, because the negative bottom
        // padding of PrefixFont works on the block that comes next.
        if (!c->ExtraText().isEmpty()) {
            TRenderText *t = FRenderer->AddText(QString());
            t->Assign(prefix);
            t->SetText(c->ExtraText());
        }
        const QString initials = c->Kuerzel().trimmed();
        // Initials stand in for a missing full name and are then not repeated in brackets. With
        // name N, initials K and company C the line reads "N [K], C"; without the name it reads
        // "K, C".
        QString text = c->FullName().isEmpty() ? c->Kuerzel() : c->FullName();
        if (!c->FullName().isEmpty() && !initials.isEmpty())
            text += QStringLiteral(" [") + initials + QLatin1Char(']');
        if (!c->CompanyName().isEmpty())
            text += QStringLiteral(", ") + c->CompanyName();
        TRenderText *t = FRenderer->AddText(QString());
        t->Assign(item);
        t->SetText(text);
    }
    EndSection(QStringLiteral("Contacts"));
}

void TMinutesDataRenderDesignSimple::AddListSeparator()
{
    const TGenericDesignPart *rule = Part(QStringLiteral("Protocol.List.Separator"));
    TRenderSeparator *s = FRenderer->AddSeparator();
    s->Assign(rule);
    // The height is set explicitly after Assign, so the rule gets the height of the part, 1 by
    // default.
    s->SetHeight(rule->Height());
}

// Writes each entry as a stack of blocks: the kind in small capitals, the text, and if present the
// owner, date and status. A rule goes between two neighbouring entries and after a final entry,
// but not next to a headline that follows or precedes. Headline, entry, entry, headline thus
// yields one rule, between the two entries.
void TMinutesDataRenderDesignSimple::AddProtocol()
{
    const TMinutesItemsList *items = FMinutesData->Items();
    if (items->Count() == 0)
        return;
    BeginSection(QStringLiteral("Protocol"), false);
    bool previousIsItem = false;
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        const bool isItem = !item->IsHeadline();
        // Whatever is neither headline level falls through to the entry look, so new kinds need no
        // part of their own here.
        const TGenericDesignPart *p = Part(item->IsHeadline1()       ? QStringLiteral("Protocol.List.Headline1")
                                               : item->IsHeadline2() ? QStringLiteral("Protocol.List.Headline2")
                                                                     : QStringLiteral("Protocol.List.Item"));
        if (isItem && previousIsItem)
            AddListSeparator();
        previousIsItem = isItem;
        // Adds a line in size 7 that borrows font and band colour from the part of the current
        // row, so that it merges with the main text into one band. The block is returned so the
        // caller can restrict page breaks.
        auto small = [&](const QString &text, int bottom) {
            TRenderText *t = FRenderer->AddText(text);
            t->SetFont(p->Font());
            t->Font().Size = 7;
            t->Padding().SetBounds(20, 10, 10, bottom);
            t->Brush().Color = p->Color();
            return t;
        };
        small(item->KindAsText().toUpper(), 0);
        TRenderText *text = FRenderer->AddText(QString());
        text->Assign(p);
        text->SetText(item->Text());
        text->Brush().Color = p->Color();
        // No page break may fall between the kind line and its text. The kind line itself keeps
        // the default, which leaves the break possible between rows.
        text->SetBreakBeforeAllowed(false);
        // Any one of the three fields opens the info block. The owner label is then printed even
        // if the owner is empty, while date and status appear just when they are filled.
        if (!item->Owner().isEmpty() || !item->DueDate().isEmpty() || !item->Status().isEmpty()) {
            QString info = Tr(QStringLiteral("WER:")) + QLatin1Char(' ') + item->Owner();
            if (!item->DueDate().isEmpty())
                info += QStringLiteral("\r\n") + Tr(QStringLiteral("WANN:")) + QLatin1Char(' ') + item->DueDate();
            if (!item->Status().isEmpty())
                info += QStringLiteral("\r\n") + Tr(QStringLiteral("STATUS:")) + QLatin1Char(' ') + item->Status();
            small(info, 10)->SetBreakBeforeAllowed(false);
        }
    }
    if (previousIsItem) {
        AddListSeparator();
        // AddListSeparator returns nothing, so the rule is fetched as the last item of the
        // renderer. Nothing may be added between the two calls. Forbidding the break keeps the
        // closing rule from landing alone on a new page.
        FRenderer->Items(FRenderer->ItemCount() - 1)->SetBreakBeforeAllowed(false);
    }
    EndSection(QStringLiteral("Protocol"));
}
