/*
 * Prints meeting minutes as tables whose columns can be configured. InitDesign defines named parts
 * in FDesign: hidden base styles, one group per section, and for three of the tables a header and
 * a content part for each column. DoInitRenderer passes BuildReport one callback per section, and
 * those methods fetch the parts by name and turn contacts or entries into rows. Header parts
 * decide which columns exist and how wide they are; content parts decide through their ListID what
 * a cell shows. Part names and column indexes therefore have to agree between InitDesign and the
 * Add methods.
 */
#include "KV.Viduzav.Renderer.Design.Standard.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "LocUtils.h"

#include <functional>
#include <utility>

namespace {

const TColor kAccent = RGB(79, 129, 189);
// The kind symbols are characters meant for this font, so each cell that prints one must use it.
// InitDesign sets it on the icon column of the entries and on the legend symbols.
const QString kSymbolFont = QStringLiteral("Kestrane Symbols");
// Each kind becomes the suffix of a part name, such as "Protocol.Items.A". The "?" must stay in
// the list, because ItemPartName falls back to it for kinds it cannot place.
const char *const kItemKinds[] = {"1", "2", "A", "B", "F", "I", "?"};
// Header and content columns are paired by index from 0 to 9. The column helpers take arrays of
// exactly this size: a shorter braced list is padded with zeros, which means invisible or empty
// columns, and a longer one does not compile.
const int kColumns = 10;

// Column contents of entry and task rows.
enum TItemColumn { icEmpty, icText, icNumber, icSymbol, icWhat, icWho, icWhen, icStatus, icKindText };
// Column contents of the signature list.
enum TContactColumn { ccEmpty, ccText, ccName, ccCompany, ccEMail, ccExtras };

TFont SegoeFont(int size, TFontStyles style, TColor color)
{
    return TMinutesDataRenderDesignGeneric::MakeFont(QStringLiteral("Segoe UI"), size, style, color);
}

// Builds the key of a column part: "Protocol.Header" and 2 give "Protocol.Header.2". InitDesign
// and the Add methods both go through here, which keeps the keys in step.
QString ColumnName(const QString &prefix, int index) { return prefix + QLatin1Char('.') + QString::number(index); }

// Indexes start at 0 but captions at 1, so index 2 is labelled "Spalte 3". The number is inserted
// after translation, so one translated text serves all columns.
QString ColumnCaption(int index) { return Translate(QStringLiteral("Spalte %1")).arg(index + 1); }

// Offers the possible contents of an entry or task column. The position of a caption is its id, so
// the array has to follow the order of TItemColumn: "Was?" stands at 4, the value of icWhat.
// Insert a new choice in both at the same place, preferably at the end, to keep existing ids
// valid.
void AddItemChoices(TGenericDesignPart *part)
{
    static const char *const captions[] = {"<Leer>", "<Text>", "#/!",    "Art (Icon)", "Was?",
                                           "Wer?",   "Wann?",  "Status", "Art (Text)"};
    part->SetListCaption(Translate(QStringLiteral("Inhalt")));
    for (int i = 0; i < int(std::size(captions)); ++i)
        part->AddListItem(i, Translate(QString::fromUtf8(captions[i])));
}

// The same for the signature list, in the order of TContactColumn. The ids overlap with the entry
// choices but mean something else: 4 is the e-mail address here and the entry text there.
void AddContactChoices(TGenericDesignPart *part)
{
    static const char *const captions[] = {"<Leer>", "<Text>", "Name", "Unternehmen", "E-Mail", "Sonstiges"};
    part->SetListCaption(Translate(QStringLiteral("Inhalt")));
    for (int i = 0; i < int(std::size(captions)); ++i)
        part->AddListItem(i, Translate(QString::fromUtf8(captions[i])));
}

// Describes one header column. An empty Text and a null Text differ: "" keeps a column with no
// caption, as used for the icon column, while nullptr hides it.
struct THeaderColumn
{
    int Width;
    const char *Text; // nullptr: invisible
};

// Adds a cell that starts with the font of its row and then takes the look of the part, if one is
// given. Passing nullptr for the part keeps the row font. Width and text are set after Assign so
// that the caller's values win over anything the part brings along.
TRenderRowCell *AddStyledCell(TRenderRow *row, const TGenericDesignPart *part, int width, const QString &text)
{
    TRenderRowCell *cell = row->AddCell(width, QString());
    cell->SetFont(row->Font());
    if (part)
        cell->Assign(part);
    cell->SetWidth(width);
    cell->SetText(text);
    return cell;
}

} // namespace

void RegisterDesignStandard()
{
    DesignClassList()->Register(DesignClassOf<TMinutesDataRenderDesignStandard>("TMinutesDataRenderDesignStandard"));
}

TMinutesDataRenderDesignStandard::TMinutesDataRenderDesignStandard() : TMinutesDataRenderDesignGeneric(ID()) {}

QString TMinutesDataRenderDesignStandard::Caption() { return Translate(QStringLiteral("Standard")); }

// Defines the default look. Base styles come first, then the sections, and a part that serves as
// the starting point of others is defined and styled before them. Keep that order when adding
// parts.
void TMinutesDataRenderDesignStandard::InitDesign()
{
    TMinutesDataRenderDesignGeneric::InitDesign();
    TGenericDesignTemplate *d = FDesign.get();
    const TDesignAspects sectionAspects {daSeparator, daVisible, daPagebreak};
    const TDesignAspects titleAspects {daFont, daPadding, daMargins, daBackgroundColor, daBorders, daText, daAlignment};
    const TDesignAspects textAspects {daFont, daPadding, daMargins, daBackgroundColor, daBorders, daAlignment};
    const TDesignAspects headerAspects {daPadding, daMargins, daBackgroundColor, daBorders, daVisible};
    const TDesignAspects headerColumnAspects {daWidth, daFont, daPadding, daText, daAlignment, daVisible};
    const TDesignAspects rowAspects {daPadding, daMargins, daBackgroundColor, daBorders};
    const TDesignAspects columnAspects {daFont, daText, daAlignment, daVisible, daList};

    // Style parts the other parts start from; the editor does not show them.
    TGenericDesignPart *headline = d->DefineAspect(QStringLiteral("DefaultHeadline"), textAspects,
                                                   Translate(QStringLiteral("Format für Headlines")));
    // The accent line under a section heading is the bottom border of this part, with 10 of
    // padding between text and line and 10 of margin below it.
    headline->SetHidden(true);
    headline->SetFont(SegoeFont(12, fsBold, kAccent));
    headline->Padding().SetBounds(0, 0, 0, 10);
    headline->Margins().SetBounds(0, 0, 0, 10);
    headline->SetBorderEdges(TBorderEdges {ribBottom});
    headline->Border().Width = 5;
    headline->Border().Color = kAccent;
    TGenericDesignPart *font =
        d->DefineAspect(QStringLiteral("DefaultFont"), {daFont}, Translate(QStringLiteral("Standardschrift")));
    font->SetHidden(true);
    font->SetFont(SegoeFont(10, 0, clBlack));
    TGenericDesignPart *tableHeader = d->DefineAspect(QStringLiteral("DefaultTableHeader"), {daFont},
                                                      Translate(QStringLiteral("Standard für Tabellenköpfe")));
    tableHeader->SetHidden(true);
    tableHeader->SetFont(SegoeFont(10, fsBold, kAccent));
    // The table headers take their accent line from here, in the same width and colour as the one
    // under the section headings.
    tableHeader->SetBorderEdges(TBorderEdges {ribBottom});
    tableHeader->Border().Width = 5;
    tableHeader->Border().Color = kAccent;

    d->DefineAspect(QStringLiteral("Title"), {daSeparator}, Translate(QStringLiteral("Titelbereich")))
        ->SetSeparatorHeight(100);
    TGenericDesignPart *type =
        d->DefineAspect(QStringLiteral("Title.Type"),
                        {daFont, daPadding, daMargins, daBackgroundColor, daBorders, daText, daAlignment, daVisible},
                        Translate(QStringLiteral("Titel")));
    type->SetFont(SegoeFont(20, fsBold, kAccent));
    type->SetText(Translate(QStringLiteral("Besprechungsprotokoll")));
    d->DefineAspect(QStringLiteral("Title.Name"),
                    {daFont, daPadding, daMargins, daBackgroundColor, daBorders, daAlignment, daVisible},
                    Translate(QStringLiteral("Name")))
        ->SetFont(SegoeFont(20, fsBold, kAccent));

    // Defines a section and, if a title is given, its ".Title" part. The sections with a null
    // title are those whose Add method passes false to BeginSection, so the two must change
    // together. The section part is returned so that callers can hide it or ask for a page break.
    auto section = [&](const char *key, const char *caption, int separator, const char *title) {
        const QString name = QString::fromLatin1(key);
        TGenericDesignPart *s = d->DefineAspect(name, sectionAspects, Translate(QString::fromUtf8(caption)));
        s->SetSeparatorHeight(separator);
        if (title)
            d->DefineAspect(name + QStringLiteral(".Title"), titleAspects, Translate(QStringLiteral("Überschrift")),
                            QStringLiteral("DefaultHeadline"))
                ->SetText(Translate(QString::fromUtf8(title)));
        return s;
    };
    auto textPart = [&](const QString &name, TDesignAspects aspects) {
        return d->DefineAspect(name, aspects, Translate(QStringLiteral("Inhalt")), QStringLiteral("DefaultFont"));
    };
    // Defines the header row under the prefix itself and its ten columns under prefix.0 to
    // prefix.9.
    auto headerColumns = [&](const QString &prefix, const THeaderColumn(&columns)[kColumns]) {
        d->DefineAspect(prefix, headerAspects, Translate(QStringLiteral("Kopfzeile")),
                        QStringLiteral("DefaultTableHeader"));
        for (int i = 0; i < kColumns; ++i) {
            TGenericDesignPart *c = d->DefineAspect(ColumnName(prefix, i), headerColumnAspects, ColumnCaption(i),
                                                    QStringLiteral("DefaultTableHeader"));
            c->SetWidth(columns[i].Width);
            // Visibility here reaches beyond the header: the methods that fill the rows skip the
            // same index when its header column is hidden.
            c->SetVisible(columns[i].Text != nullptr);
            c->SetText(columns[i].Text ? Translate(QString::fromUtf8(columns[i].Text)) : QString());
        }
    };
    // Defines the ten content columns that belong to a header. The defaultValue names the part
    // whose look they start from, and choices[i] is the content id of column i, with 0 meaning
    // empty.
    auto contentColumns = [&](const QString &prefix, const QString &defaultValue, const int(&choices)[kColumns],
                              bool itemChoices) {
        for (int i = 0; i < kColumns; ++i) {
            TGenericDesignPart *c =
                d->DefineAspect(ColumnName(prefix, i), columnAspects, ColumnCaption(i), defaultValue);
            // Clears the text, which is what a column set to the "<Text>" choice prints. A fixed
            // text must therefore be set after this helper has run, as the task list does for its
            // last visible column.
            c->SetText(QString());
            // Entries and contacts number their choices differently, so the flag has to match the
            // kind of rows the prefix is used for.
            itemChoices ? AddItemChoices(c) : AddContactChoices(c);
            c->SetListID(choices[i]);
        }
    };

    section("Appointment", "Ort und Termin", 100, "Besprechung");
    textPart(QStringLiteral("Appointment.Content"), titleAspects);

    section("Contacts", "Teilnehmer", 100, "Teilnehmer");
    d->DefineAspect(QStringLiteral("Contacts.List"), rowAspects, Translate(QStringLiteral("Liste")),
                    QStringLiteral("DefaultTableHeader"))
        ->Padding()
        .SetBottom(20);
    const struct
    {
        const char *Name;
        const char *Caption;
        int Width;
    } contactColumns[] = {{"Contacts.List.Initials", "Kürzel", 8},
                          {"Contacts.List.Name", "Name", 20},
                          {"Contacts.List.Company", "Unternehmen", 20}};
    for (const auto &c : contactColumns)
        d->DefineAspect(QString::fromLatin1(c.Name), {daWidth, daFont, daAlignment},
                        Translate(QString::fromUtf8(c.Caption)), QStringLiteral("DefaultFont"))
            ->SetWidth(c.Width);
    d->DefineAspect(QStringLiteral("Contacts.List.EMail"), {daFont, daAlignment}, Translate(QStringLiteral("E-Mail")),
                    QStringLiteral("DefaultFont"));
    d->DefineAspect(QStringLiteral("Contacts.List.Extras"), {daFont, daAlignment},
                    Translate(QStringLiteral("Sonstiges")), QStringLiteral("DefaultFont"));

    // The signature list is hidden by default, since it shows the same contacts as the section
    // before it.
    section("ContactsAsList", "Teilnehmerliste", 100, nullptr)->SetVisible(false);
    headerColumns(QStringLiteral("ContactsAsList.Header"),
                  {{20, "Teilnehmer"},
                   {20, "Unternehmen"},
                   {20, "Unterschrift"},
                   {0, nullptr},
                   {0, nullptr},
                   {0, nullptr},
                   {0, nullptr},
                   {0, nullptr},
                   {0, nullptr},
                   {0, nullptr}});
    TGenericDesignPart *contact =
        d->DefineAspect(QStringLiteral("ContactsAsList.Contact"), rowAspects, Translate(QStringLiteral("Teilnehmer")),
                        QStringLiteral("DefaultFont"));
    contact->SetBorderEdges(TBorderEdges {ribBottom});
    // The generous 25 above and below makes the rows high enough to sign in.
    contact->Padding().SetBounds(0, 25, 10, 25);
    // The third column is ccText with an empty text, which leaves a blank field under
    // "Unterschrift".
    contentColumns(QStringLiteral("ContactsAsList.Contact"), QStringLiteral("DefaultFont"),
                   {ccName, ccCompany, ccText, 0, 0, 0, 0, 0, 0, 0}, false);
    // Part looks the column up by name, so this line has to follow the contentColumns call that
    // defines it.
    Part(QStringLiteral("ContactsAsList.Contact.2"))->SetAlignment(riaCenter);

    section("Description", "Beschreibung", 100, "Beschreibung");
    textPart(QStringLiteral("Description.Text"), textAspects);
    section("Summary", "Zusammenfassung", 100, "Zusammenfassung");
    textPart(QStringLiteral("Summary.Text"), textAspects);
    section("TableOfContent", "Inhaltsverzeichnis", 100, "Inhaltsverzeichnis")->SetPageBreakBefore(true);
    textPart(QStringLiteral("TableOfContent.Text"), textAspects);

    section("Protocol", "Protokolleinträge", 25, nullptr)->SetPageBreakBefore(true);
    // Six columns are visible, with widths adding up to 50 + 30 + 300 + 70 + 70 + 90 = 610. The
    // task list header reaches the same total in a different order.
    headerColumns(QStringLiteral("Protocol.Header"),
                  {{50, "#/!"},
                   {30, ""},
                   {300, "Was?"},
                   {70, "Wer?"},
                   {70, "Wann?"},
                   {90, "Status?"},
                   {0, nullptr},
                   {0, nullptr},
                   {0, nullptr},
                   {0, nullptr}});
    d->DefineAspect(QStringLiteral("Protocol.Items"), {}, Translate(QStringLiteral("Einträge")));
    // Gives each kind its own row part and ten column parts, so that headlines, tasks and other
    // entries can be styled and filled independently under one shared header.
    for (const char *k : kItemKinds) {
        const QString kind = QString::fromLatin1(k);
        const QString name = QStringLiteral("Protocol.Items.") + kind;
        TGenericDesignPart *p = d->DefineAspect(name, rowAspects, KindToText(kind), QStringLiteral("DefaultFont"));
        p->SetBorderEdges(TBorderEdges());
        p->Padding().SetBounds(10, 15, 10, 5);
        // The headline fonts are set before contentColumns runs, because the columns of a kind
        // start from that kind's part and should start from its finished look.
        if (kind == ikHeadline1) {
            p->SetFont(SegoeFont(12, fsBold, clBlack));
            p->Margins().SetBounds(10, 20, 10, 5);
            p->Padding().SetBounds(10, 20, 10, 5);
            p->SetBorderEdges(TBorderEdges {ribTop});
            p->Border().Width = 1;
        } else if (kind == ikHeadline2) {
            p->SetFont(SegoeFont(10, fsBold, clBlack));
        }
        // The choices follow the captions of Protocol.Header by index: icWho at 3 stands under
        // "Wer?". Reordering one list means reordering the other.
        contentColumns(name, name, {icNumber, icSymbol, icWhat, icWho, icWhen, icStatus, 0, 0, 0, 0}, true);
        // The symbol font is tied to column 1 and not to the icSymbol choice. If the default
        // position of the icon moves, this index has to move with it.
        TGenericDesignPart *symbol = Part(ColumnName(name, 1));
        symbol->Font().Name = kSymbolFont;
        symbol->SetAlignment(riaCenter);
    }
    // The legend carries its own spacing, page break and visibility because AddLegend applies them
    // itself, outside of BeginSection and EndSection.
    TGenericDesignPart *legend =
        d->DefineAspect(QStringLiteral("Protocol.Legend"),
                        {daMargins, daBackgroundColor, daBorders, daSeparator, daVisible, daPagebreak},
                        Translate(QStringLiteral("Legende")));
    legend->SetSeparatorHeight(100);
    legend->SetBorderEdges(TBorderEdges {ribTop, ribBottom});
    legend->Border().Width = 5;
    legend->Border().Color = kAccent;
    TGenericDesignPart *legendItem =
        d->DefineAspect(QStringLiteral("Protocol.Legend.Item"), {daWidth, daFont, daPadding, daAlignment},
                        Translate(QStringLiteral("Art")), QStringLiteral("DefaultFont"));
    // Just the symbol cells use the symbol font. The caption part below stays with the normal
    // font, or its words would turn into symbols.
    legendItem->Font().Name = kSymbolFont;
    legendItem->SetWidth(10);
    d->DefineAspect(QStringLiteral("Protocol.Legend.Caption"), {daWidth, daFont, daPadding, daAlignment},
                    Translate(QStringLiteral("Beschreibung")), QStringLiteral("DefaultFont"))
        ->SetWidth(100);

    section("Tasklist", "Aufgabenliste", 100, nullptr)->SetVisible(false);
    headerColumns(QStringLiteral("Tasklist.Header"),
                  {{50, "#/!"},
                   {300, "Was?"},
                   {70, "Wer?"},
                   {70, "Wann?"},
                   {90, "Status?"},
                   {30, ""},
                   {0, nullptr},
                   {0, nullptr},
                   {0, nullptr},
                   {0, nullptr}});
    TGenericDesignPart *bezug = d->DefineAspect(
        QStringLiteral("Tasklist.Bezug"), {daFont, daPadding, daBackgroundColor, daBorders, daAlignment, daVisible},
        Translate(QStringLiteral("Bezug")), QStringLiteral("DefaultFont"));
    bezug->SetBorderEdges(TBorderEdges());
    bezug->Font().Size = 7;
    bezug->Font().Style = fsItalic;
    // The bottom of -20 offsets the top padding of 20 in the task row that follows, so the
    // reference sits close above its task. Adjust it together with the padding of Tasklist.Task.
    bezug->Padding().SetBounds(147, 20, 10, -20);
    TGenericDesignPart *task = d->DefineAspect(QStringLiteral("Tasklist.Task"), rowAspects,
                                               Translate(QStringLiteral("Aufgabe")), QStringLiteral("DefaultFont"));
    task->SetBorderEdges(TBorderEdges {ribBottom});
    task->Padding().SetBounds(0, 20, 10, 20);
    // Column 5 takes icText, so it prints the fixed text of its part and no field of the entry.
    contentColumns(QStringLiteral("Tasklist.Task"), QStringLiteral("DefaultFont"),
                   {icNumber, icWhat, icWho, icWhen, icStatus, icText, 0, 0, 0, 0}, true);
    TGenericDesignPart *check = Part(QStringLiteral("Tasklist.Task.5"));
    // U+25A1 is an empty square, printed as a tick box on each task row. It is set here because
    // contentColumns has just cleared the text.
    check->SetText(QStringLiteral("\u25A1"));
    check->Font().Size = 15;
    check->SetAlignment(riaCenter);

    section("IdeaRepository", "Ideenspeicher", 100, "Ideenspeicher");
    textPart(QStringLiteral("IdeaRepository.Text"), textAspects);
}

// Pairs the section keys of DoInitRenderer with content ids. These are the numbers the Add methods
// pass to MinutesPartHasContent, such as 10 for the table of contents. Both contact sections share
// id 0, as they print the same list.
bool TMinutesDataRenderDesignStandard::IsEmpty(QString &reference)
{
    return NoVisibleSectionHasContent(reference,
                                      {{"Appointment", 5},
                                       {"Contacts", 0},
                                       {"ContactsAsList", 0},
                                       {"Description", 3},
                                       {"Summary", 4},
                                       {"TableOfContent", 10},
                                       {"Protocol", 1},
                                       {"Tasklist", 2},
                                       {"IdeaRepository", 6}});
}

// Picks the row part for an entry, and with it the prefix of its column parts. The result names a
// part that was just found or one that InitDesign defines, so callers can pass it straight to
// Part. A kind without a part that counts as a level 2 headline yields "Protocol.Items.2"; one
// that is no headline yields "Protocol.Items.?".
QString TMinutesDataRenderDesignStandard::ItemPartName(const TMinutesItem *item) const
{
    const QString own = QStringLiteral("Protocol.Items.") + item->Kind();
    // An empty kind would give the bare prefix with a trailing dot, so it is sent on to the
    // fallbacks.
    if (!item->Kind().isEmpty() && FDesign->GetByName(own))
        return own;
    // Kinds this design has no look of its own for (the audit kinds) print
    // as what they behave like: headlines of their level.
    if (item->IsHeadline1())
        return QStringLiteral("Protocol.Items.1");
    if (item->IsHeadline2())
        return QStringLiteral("Protocol.Items.2");
    return QStringLiteral("Protocol.Items.?");
}

void TMinutesDataRenderDesignStandard::DoInitRenderer()
{
    TMinutesDataRenderDesignGeneric::DoInitRenderer();
    // The section methods use both pointers unchecked, so nothing may be built before this test.
    if (!FRenderer || !FMinutesData)
        return;
    BuildReport([this] {
        AddTitle();
        AddVisibleSections({
            {"Appointment", [this] { AddAppointment(); }},
            {"Contacts", [this] { AddContacts(); }},
            {"ContactsAsList", [this] { AddContactsAsList(); }},
            {"Description", [this] { AddTextSection(QStringLiteral("Description"), FMinutesData->Description()); }},
            {"Summary", [this] { AddTextSection(QStringLiteral("Summary"), FMinutesData->Summary()); }},
            {"TableOfContent", [this] { AddTableOfContent(); }},
            {"Protocol", [this] { AddProtocol(); }},
            {"Tasklist", [this] { AddTasklist(); }},
            {"IdeaRepository",
             [this] { AddTextSection(QStringLiteral("IdeaRepository"), FMinutesData->Ideenspeicher()); }},
        });
    });
}

void TMinutesDataRenderDesignStandard::AddAppointment()
{
    // Leaving ahead of BeginSection keeps an empty section from printing a heading. The other Add
    // methods of this design that begin a section do the same with their own id.
    if (!MinutesPartHasContent(FMinutesData, 5))
        return;
    BeginSection(QStringLiteral("Appointment"), true);
    const TGenericDesignPart *content = Part(QStringLiteral("Appointment.Content"));
    TRenderTableEx *table = FRenderer->AddTable();
    TRenderRow *row = table->AddRow();
    // The row carries the look, and its cells take just the font from it because they are added
    // with no part. The row's own text is blanked after Assign, since this part may hold one and
    // the content belongs in the cells.
    row->Assign(content);
    row->SetText(QString());
    AddStyledCell(row, nullptr, 8, AppointmentDateText(FMinutesData, FMinutesData->AppointmentDate()));
    AddStyledCell(row, nullptr, 20, AppointmentTimeText(FMinutesData, LocContext()));
    AddStyledCell(row, nullptr, 20, FMinutesData->Ort());
    EndSection(QStringLiteral("Appointment"));
}

void TMinutesDataRenderDesignStandard::AddContacts()
{
    if (!MinutesPartHasContent(FMinutesData, 0))
        return;
    BeginSection(QStringLiteral("Contacts"), true);
    const TGenericDesignPart *list = Part(QStringLiteral("Contacts.List"));
    TRenderTableEx *table = FRenderer->AddTable();
    table->SetAutoBorders(true);
    table->Assign(list);
    const TGenericDesignPart *initials = Part(QStringLiteral("Contacts.List.Initials"));
    const TGenericDesignPart *name = Part(QStringLiteral("Contacts.List.Name"));
    const TGenericDesignPart *company = Part(QStringLiteral("Contacts.List.Company"));
    const TMinutesContactList *contacts = FMinutesData->Contacts();
    for (int i = 0; i < contacts->Count(); ++i) {
        const TMinutesContact *c = contacts->Items(i);
        TRenderRow *row = table->AddRow();
        // The table runs with automatic borders, and Assign would put the edges of the list part
        // over those of the row. They are read before Assign and restored after it, so the part
        // still supplies the rest of the look.
        const TBorderEdges autoEdges = row->BorderEdges();
        row->Assign(list);
        row->SetBorderEdges(autoEdges);
        AddStyledCell(row, initials, initials->Width(), c->Kuerzel());
        // Name and e-mail share a cell as two lines, as do company and extra text below. A missing
        // second value leaves its line blank.
        AddStyledCell(row, name, name->Width(), c->FullName() + QStringLiteral("\r\n") + c->EMail());
        AddStyledCell(row, company, company->Width(), c->CompanyName() + QStringLiteral("\r\n") + c->ExtraText());
    }
    EndSection(QStringLiteral("Contacts"));
}

// Adds the header row and its visible columns, or returns nullptr if the header part is hidden.
// The callers ignore the result: the rows below read the column parts themselves, so widths and
// visible columns stay in force even without a printed header.
TRenderRow *TMinutesDataRenderDesignStandard::AddHeaderRow(TRenderTableEx *table, const QString &prefix)
{
    const TGenericDesignPart *header = Part(prefix);
    if (!header->Visible())
        return nullptr;
    TRenderRow *row = table->AddHeader();
    row->Assign(header);
    for (int i = 0; i < kColumns; ++i) {
        const TGenericDesignPart *column = Part(ColumnName(prefix, i));
        if (column->Visible())
            AddStyledCell(row, column, column->Width(), column->Text());
    }
    return row;
}

void TMinutesDataRenderDesignStandard::AddContactsAsList()
{
    if (!MinutesPartHasContent(FMinutesData, 0))
        return;
    BeginSection(QStringLiteral("ContactsAsList"), false);
    TRenderTableEx *table = FRenderer->AddTable();
    AddHeaderRow(table, QStringLiteral("ContactsAsList.Header"));
    const TGenericDesignPart *contactPart = Part(QStringLiteral("ContactsAsList.Contact"));
    const TMinutesContactList *contacts = FMinutesData->Contacts();
    for (int i = 0; i < contacts->Count(); ++i) {
        const TMinutesContact *c = contacts->Items(i);
        TRenderRow *row = table->AddRow();
        row->Assign(contactPart);
        for (int col = 0; col < kColumns; ++col) {
            const TGenericDesignPart *header = Part(ColumnName(QStringLiteral("ContactsAsList.Header"), col));
            // A hidden header column drops the cell, but a hidden content column still adds an
            // empty one. The distinction keeps the remaining cells under their headings.
            if (!header->Visible())
                continue;
            const TGenericDesignPart *column = Part(ColumnName(QStringLiteral("ContactsAsList.Contact"), col));
            QString text;
            if (column->Visible()) {
                switch (column->ListID()) {
                case ccEmpty: break;
                case ccText: text = column->Text(); break;
                // Initials take the place of a missing full name, so the row can still be matched
                // to a person.
                case ccName: text = c->FullName().isEmpty() ? c->Kuerzel() : c->FullName(); break;
                case ccCompany: text = c->CompanyName(); break;
                case ccEMail: text = c->EMail(); break;
                case ccExtras: text = c->ExtraText(); break;
                // An id outside the enum prints as a number, which makes a wrong setting visible
                // on the page.
                default: text = QString::number(column->ListID()); break;
                }
            }
            // The width comes from the header and not from the content column, which has no width
            // setting of its own.
            AddStyledCell(row, column, header->Width(), text);
        }
    }
    EndSection(QStringLiteral("ContactsAsList"));
}

// Lists the two headline levels in document order and skips other entries. The cell widths of each
// row add up to 650 whatever its shape: 40 + 610 or 650 for level 1, and 40 + 40 + 570 or 40 + 610
// for level 2. Keep that sum when changing a width, or the rows no longer line up.
void TMinutesDataRenderDesignStandard::AddTableOfContent()
{
    if (!MinutesPartHasContent(FMinutesData, 10))
        return;
    BeginSection(QStringLiteral("TableOfContent"), true);
    const TGenericDesignPart *font = Part(QStringLiteral("DefaultFont"));
    TRenderTableEx *table = FRenderer->AddTable();
    table->Assign(font);
    const TMinutesItemsList *items = FMinutesData->Items();
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        if (item->IsHeadline1()) {
            TRenderRow *row = table->AddRow();
            row->Assign(font);
            if (!item->Number().isEmpty()) {
                AddStyledCell(row, nullptr, 40, item->Number());
                AddStyledCell(row, nullptr, 610, item->Text());
            } else {
                AddStyledCell(row, nullptr, 650, item->Text());
            }
            // Sets a level 1 headline off from what precedes it. The index counts all entries, so
            // just a headline that is the very first entry goes without the gap.
            if (i > 0)
                row->Padding().SetTop(6);
        } else if (item->IsHeadline2()) {
            TRenderRow *row = table->AddRow();
            row->Assign(font);
            // The empty cell indents level 2 by the width of the number column of level 1.
            AddStyledCell(row, nullptr, 40, QString());
            if (!item->Number().isEmpty()) {
                AddStyledCell(row, nullptr, 40, item->Number());
                AddStyledCell(row, nullptr, 570, item->Text());
            } else {
                AddStyledCell(row, nullptr, 610, item->Text());
            }
        }
    }
    EndSection(QStringLiteral("TableOfContent"));
}

// Returns the text for one cell, chosen by the ListID of the column. A hidden column gives an
// empty string, so its cell remains as a blank placeholder. An unknown id comes back as its
// number, as in the signature list.
QString TMinutesDataRenderDesignStandard::ItemContent(const TGenericDesignPart *column, const TMinutesItem *item) const
{
    if (!column->Visible())
        return QString();
    switch (column->ListID()) {
    case icEmpty: return QString();
    case icText: return column->Text();
    case icNumber: return item->Number();
    case icSymbol: return QString(item->KindAsSymbol());
    case icWhat: return item->Text();
    case icWho: return item->Owner();
    case icWhen: return item->DueDate();
    case icStatus: return item->Status();
    case icKindText: return item->KindAsText();
    default: return QString::number(column->ListID());
    }
}

// Fills one row for the entry and task tables. Hiding "Protocol.Header.3" removes the owner column
// from all rows, while hiding "Protocol.Items.1.3" merely blanks that cell in level 1 headlines.
// Widths come from the header, so rows of different kinds share the same grid.
void TMinutesDataRenderDesignStandard::AddItemCells(TRenderRow *row, const QString &headerPrefix,
                                                    const QString &columnPrefix, const TMinutesItem *item)
{
    for (int col = 0; col < kColumns; ++col) {
        const TGenericDesignPart *header = Part(ColumnName(headerPrefix, col));
        if (!header->Visible())
            continue;
        const TGenericDesignPart *column = Part(ColumnName(columnPrefix, col));
        AddStyledCell(row, column, header->Width(), ItemContent(column, item));
    }
}

void TMinutesDataRenderDesignStandard::AddProtocol()
{
    if (!MinutesPartHasContent(FMinutesData, 1))
        return;
    BeginSection(QStringLiteral("Protocol"), false);
    TRenderTableEx *table = FRenderer->AddTable();
    AddHeaderRow(table, QStringLiteral("Protocol.Header"));
    const TMinutesItemsList *items = FMinutesData->Items();
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        // The one name is used twice, for the look of the row and as the prefix of its columns.
        const QString partName = ItemPartName(item);
        TRenderRow *row = table->AddRow();
        row->Assign(Part(partName));
        AddItemCells(row, QStringLiteral("Protocol.Header"), partName, item);
    }
    EndSection(QStringLiteral("Protocol"));
    // The legend follows the closed section and depends on it: the early return above means that a
    // protocol without content prints no legend.
    AddLegend();
}

void TMinutesDataRenderDesignStandard::AddLegend()
{
    const TGenericDesignPart *legend = Part(QStringLiteral("Protocol.Legend"));
    if (!legend->Visible())
        return;
    // This part is not passed to BeginSection, so its page break is applied by hand here, and its
    // spacing at the end of the method.
    if (legend->PageBreakBefore())
        FRenderer->AddPageSkip();
    const TGenericDesignPart *symbol = Part(QStringLiteral("Protocol.Legend.Item"));
    const TGenericDesignPart *caption = Part(QStringLiteral("Protocol.Legend.Caption"));
    TRenderTableEx *table = FRenderer->AddTable();
    table->SetAutoBorders(true);
    table->Assign(legend);
    // Seven kinds fill two rows of four pairs. The nullptr stands for the eighth place and
    // produces two empty cells, so both rows have eight cells and their columns line up.
    const char *const rows[2][4] = {{"1", "2", "F", "I"}, {"A", "B", "?", nullptr}};
    for (const auto &kinds : rows) {
        TRenderRow *row = table->AddRow();
        row->Brush().Color = legend->BackgroundColor();
        for (const char *k : kinds) {
            const QString kind = k ? QString::fromLatin1(k) : QString();
            AddStyledCell(row, symbol, 10, k ? QString(KindToSymbol(kind)) : QString());
            AddStyledCell(row, caption, 100, k ? KindToText(kind) : QString());
        }
    }
    FRenderer->AddSeparator()->SetHeight(legend->SeparatorHeight());
}

// Picks the tasks out of all entries and prints each as a row, preceded by a small row naming what
// it refers to if there is such a reference. Tasks keep their document order.
void TMinutesDataRenderDesignStandard::AddTasklist()
{
    if (!MinutesPartHasContent(FMinutesData, 2))
        return;
    BeginSection(QStringLiteral("Tasklist"), false);
    TRenderTableEx *table = FRenderer->AddTable();
    AddHeaderRow(table, QStringLiteral("Tasklist.Header"));
    const TGenericDesignPart *bezug = Part(QStringLiteral("Tasklist.Bezug"));
    const TGenericDesignPart *task = Part(QStringLiteral("Tasklist.Task"));
    const TMinutesItemsList *items = FMinutesData->Items();
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        // The kind is compared without regard to case, so a task counts whether its letter is
        // stored in upper or lower case.
        if (item->Kind().compare(ikTask, Qt::CaseInsensitive) != 0)
            continue;
        if (bezug->Visible()) {
            const QString reference = ParentNumberingText(FMinutesData, item);
            // A task without a parent reference gets no reference row, since an empty one would
            // leave a gap above it.
            if (!reference.isEmpty()) {
                TRenderRow *row = table->AddRow();
                row->Assign(bezug);
                // The row holds this single cell and not the column grid. It has to be added
                // before the task row, because its negative bottom padding acts on the row that
                // follows.
                AddStyledCell(row, bezug, 1, reference);
            }
        }
        TRenderRow *row = table->AddRow();
        row->Assign(task);
        AddItemCells(row, QStringLiteral("Tasklist.Header"), QStringLiteral("Tasklist.Task"), item);
    }
    EndSection(QStringLiteral("Tasklist"));
}
