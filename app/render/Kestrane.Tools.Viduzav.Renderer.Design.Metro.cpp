/*
 * Builds the minutes report as a grid of coloured tiles and registers that design. The base class
 * turns the colour scheme into fonts and tile colours and offers the building blocks: headings,
 * full-width texts and table rows of tiles. The protocol class strings them together inside the
 * BuildReport callback, from the title and appointment down to the entries. PrepareLook has to
 * come first there, because the blocks read Color1 and the renderer's default fonts, which it
 * sets. Tile rows take their width from one shared column count, so the tiles of different tables
 * line up.
 */
#include "Kestrane.Tools.Viduzav.Renderer.Design.Metro.h"

#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "LocUtils.h"
#include "rtl/FormatSettings.h"
#include "rtl/KVMath.h"

#include <algorithm>

namespace {

// A target rather than the final width: a content width of 1700 gives Round(2.83) = 3 columns, and
// each tile then gets 1700 / 3 = 566, gap included.
const int kTileWidth = 600;
// AddTileRow uses this as the border between tiles, as the margin below them and as the amount
// taken off the row width, so a change moves all of these together.
const int kTileGap = 60;
const QString kFont = QStringLiteral("Segoe UI Light");

} // namespace

void RegisterDesignMetro()
{
    DesignClassList()->Register(
        DesignClassOf<TMinutesDataRenderDesignMetroProtocol>("TMinutesDataRenderDesignMetroProtocol"));
}

TMinutesDataRenderDesignMetroBase::TMinutesDataRenderDesignMetroBase(int id) : TMinutesDataRenderDesignGeneric(id) {}

// The aspect names are the keys by which PrepareLook and AddEntries fetch the colours through
// Part, so a renamed aspect has to be renamed there too. Only the captions are translated.
void TMinutesDataRenderDesignMetroBase::InitDesign()
{
    TMinutesDataRenderDesignGeneric::InitDesign();
    TGenericDesignTemplate *d = FDesign.get();
    TGenericDesignPart *scheme = d->DefineAspect(QStringLiteral("Colorscheme"), {daBackgroundColor, daColor},
                                                 Translate(QStringLiteral("Farbschema")));
    scheme->SetBackgroundColor(RGB(180, 200, 230));
    scheme->SetColor(clBlack);
    d->DefineAspect(QStringLiteral("Colorscheme.Title"), {daColor}, Translate(QStringLiteral("Titel")))
        ->SetColor(RGB(11, 33, 97));
    d->DefineAspect(QStringLiteral("Colorscheme.Headlines"), {daColor}, Translate(QStringLiteral("Überschriften")))
        ->SetColor(RGB(60, 60, 60));
}

// The lower bound of one also keeps AddTileRow from dividing by zero when the margins use up the
// whole page. Widths of 900 and 1500 both give two columns, since 1.5 and 2.5 both round to 2.
int TMinutesDataRenderDesignMetroBase::TileColumns(int width)
{
    // Halves round to even, so widths of 300 and less would give none.
    return std::max(1, int(Round(width / double(kTileWidth))));
}

int TMinutesDataRenderDesignMetroBase::ContentWidth() const
{
    return FRenderer->PageSize().Width() - FRenderer->Margins().Left() - FRenderer->Margins().Right();
}

// The gaps between tiles are drawn as borders in this colour, so that they blend into the page. A
// page without a background colour counts as white.
TColor TMinutesDataRenderDesignMetroBase::GapColor() const
{
    const TColor page = Part(QStringLiteral("Page"))->BackgroundColor();
    return page != clNone ? page : clWhite;
}

void TMinutesDataRenderDesignMetroBase::PrepareLook()
{
    const TGenericDesignPart *scheme = Part(QStringLiteral("Colorscheme"));
    Color1 = scheme->BackgroundColor();
    Color2 = scheme->Color();
    FRenderer->DefaultFontH1() = MakeFont(kFont, 42, 0, Part(QStringLiteral("Colorscheme.Title"))->Color());
    FRenderer->DefaultFontH2() = MakeFont(kFont, 20, 0, Part(QStringLiteral("Colorscheme.Headlines"))->Color());
    FRenderer->DefaultFontE1() = MakeFont(kFont, 6, 0, Color2);
    FRenderer->DefaultFontE2() = MakeFont(kFont, 6, fsItalic, Color2);
    FRenderer->DefaultFont() = MakeFont(kFont, 9, 0, Color2);
}

void TMinutesDataRenderDesignMetroBase::AddHeading(const QString &text)
{
    TRenderText *t = FRenderer->AddText(text);
    t->SetFont(FRenderer->DefaultFontH2());
    t->Padding().SetBottom(30);
}

// The text is returned so that the caller can still adjust it, as the ideas block does when it
// raises the bottom padding from 25 to 30.
TRenderText *TMinutesDataRenderDesignMetroBase::AddTileText(const QString &text)
{
    TRenderText *t = FRenderer->AddText(text);
    t->Brush().Color = Color1;
    t->Padding().SetBounds(25, 25, 25, 25);
    t->SetBreakBeforeAllowed(false);
    return t;
}

// Stacked rows look like one tile: the label kind has no bottom border edge and no bottom margin,
// so its fill runs on into the row below, and the value kind closes the tile. A group of rows
// therefore has to end with a value row.
TRenderRow *TMinutesDataRenderDesignMetroBase::AddTileRow(TRenderTableEx *table, const QStringList &texts,
                                                          bool valueRow, const TFont &font)
{
    const int columns = Columns();
    TRenderRow *row = table->AddRow();
    row->SetFont(font);
    // The width follows the number of tiles, so that a short last row keeps the usual tile size.
    // With a content width of 1800 and three columns, three tiles get 3 * 600 - 60 = 1740 and a
    // single one gets 540.
    row->SetMaxWidth(int(texts.size()) * (ContentWidth() / columns) - kTileGap);
    row->Brush().Color = Color1;
    row->Border().Width = kTileGap;
    row->Border().Color = GapColor();
    if (valueRow) {
        row->SetBorderEdges(TBorderEdges {ribVertical, ribBottom});
        row->Padding().SetBounds(25, 25, 25, 0);
        row->Margins().SetBottom(kTileGap);
    } else {
        row->SetBorderEdges(TBorderEdges {ribVertical});
        row->Padding().SetBounds(25, 25, 25, 6);
        row->Margins().SetBottom(0);
    }
    for (const QString &text : texts)
        row->AddCell(10, text);
    return row;
}

void TMinutesDataRenderDesignMetroBase::AddContactTiles()
{
    const int columns = Columns();
    const TMinutesContactList *contacts = FMinutesData->Contacts();
    TRenderTableEx *table = FRenderer->AddTable();
    QStringList tiles;
    for (int i = 0; i < contacts->Count(); ++i) {
        const TMinutesContact *c = contacts->Items(i);
        QString tile = c->FullName();
        // A value of blanks alone counts as missing here, so no empty brackets appear after the
        // name.
        if (!c->Kuerzel().trimmed().isEmpty())
            tile += QStringLiteral(" [") + c->Kuerzel() + QLatin1Char(']');
        if (!c->EMail().isEmpty())
            tile += QStringLiteral("\r\n") + c->EMail();
        if (!c->CompanyName().isEmpty())
            tile += QStringLiteral("\r\n") + c->CompanyName();
        if (!c->ExtraText().isEmpty())
            tile += QStringLiteral("\r\n\r\n") + c->ExtraText();
        tiles << tile;
        // A row is written when it is full or the contacts run out: five contacts in three columns
        // give rows of three and two. Without the second test the last two would be lost.
        if (tiles.size() == columns || i + 1 == contacts->Count()) {
            AddTileRow(table, tiles, true, FRenderer->DefaultFont());
            tiles.clear();
        }
    }
}

void TMinutesDataRenderDesignMetroBase::AddContactsPage()
{
    FRenderer->AddSeparator()->SetHeight(300);
    AddHeading(Tr(QStringLiteral("Teilnehmer")));
    AddContactTiles();
    FRenderer->AddPageSkip();
}

// ---------------------------------------------------------------------------

TMinutesDataRenderDesignMetroProtocol::TMinutesDataRenderDesignMetroProtocol() : TMinutesDataRenderDesignMetroBase(ID())
{}

bool TMinutesDataRenderDesignMetroProtocol::IsEmpty(QString &reference) { return HasNoEntriesOrTexts(reference); }

void TMinutesDataRenderDesignMetroProtocol::DoInitRenderer()
{
    TMinutesDataRenderDesignMetroBase::DoInitRenderer();
    // The callback below relies on both the renderer and the document, so nothing is built without
    // them.
    if (!FRenderer || !FMinutesData)
        return;
    BuildReport([this] {
        PrepareLook();
        FRenderer->AddText(Tr(QStringLiteral("Protokoll")))->SetFont(FRenderer->DefaultFontH1());
        AddAppointment();
        if (!FMinutesData->Description().isEmpty()) {
            FRenderer->AddSeparator()->SetHeight(30);
            AddHeading(Tr(QStringLiteral("Beschreibung")));
            AddTileText(FMinutesData->Description());
        }
        FRenderer->AddSeparator()->SetHeight(150);
        AddHeading(Tr(QStringLiteral("Teilnehmer")));
        AddContactTiles();
        FRenderer->AddPageSkip();

        if (!FMinutesData->Summary().isEmpty()) {
            AddHeading(Tr(QStringLiteral("Zusammenfassung")));
            AddTileText(FMinutesData->Summary());
            FRenderer->AddSeparator()->SetHeight(150);
        }
        const QString ideas = FMinutesData->Ideenspeicher();
        if (!ideas.trimmed().isEmpty()) {
            AddHeading(Tr(QStringLiteral("Ideenspeicher")));
            AddTileText(ideas)->Padding().SetBottom(30);
        }
        if (!FMinutesData->Summary().isEmpty() || !FMinutesData->Description().isEmpty())
            FRenderer->AddPageSkip();
        AddEntries();
    });
}

void TMinutesDataRenderDesignMetroProtocol::AddAppointment()
{
    const bool appointment = MinutesPartHasContent(FMinutesData, 5);
    // A topic alone still gets its tiles, and so does an appointment without a topic; the block is
    // dropped only when both are missing.
    if (!appointment && FMinutesData->Topic().isEmpty())
        return;
    FRenderer->AddSeparator()->SetHeight(150);
    AddHeading(Tr(QStringLiteral("Besprechung")));
    TRenderTableEx *table = FRenderer->AddTable();
    AddTileRow(table,
               {Tr(QStringLiteral("Thema")).toUpper(), Tr(QStringLiteral("Ort")).toUpper(),
                Tr(QStringLiteral("Termin")).toUpper()},
               false, FRenderer->DefaultFontE1());
    // A date or times the document does not have are left out rather than
    // printed as the calendar's day zero or as midnight.
    QStringList when;
    if (appointment) {
        const TFormatSettings fs = LocContext()->FormatSettings();
        if (MinutesPartHasContent(FMinutesData, 8))
            when << FormatDateTime(QStringLiteral("dddddd"), FMinutesData->AppointmentDate(), fs);
        if (MinutesPartHasContent(FMinutesData, 9))
            when << FormatDateTime(QStringLiteral("t"), FMinutesData->AppointmentStartTime(), fs) +
                    QStringLiteral(" bis ") +
                    FormatDateTime(QStringLiteral("t"), FMinutesData->AppointmentEndTime(), fs) +
                    QStringLiteral(" Uhr");
    }
    // The third cell is passed even when it is empty, so that both rows have three cells and each
    // value stands below its label.
    AddTileRow(table, {FMinutesData->Topic(), FMinutesData->Ort(), when.join(QStringLiteral("\r\n"))}, true,
               FRenderer->DefaultFont());
}

// Only the lines present are joined, so a missing value leaves no blank line. An entry with none
// of them gives an empty string, which AddEntries still adds as a cell to keep the columns
// matched.
QString TMinutesDataRenderDesignMetroProtocol::InfoLines(const TMinutesItem *item) const
{
    QStringList lines;
    if (!item->Owner().isEmpty())
        lines << Tr(QStringLiteral("WER:")) + QLatin1Char(' ') + item->Owner();
    if (!item->DueDate().isEmpty())
        lines << Tr(QStringLiteral("WANN:")) + QLatin1Char(' ') + item->DueDate();
    if (!item->Status().isEmpty())
        lines << Tr(QStringLiteral("STATUS:")) + QLatin1Char(' ') + item->Status();
    return lines.join(QStringLiteral("\r\n"));
}

void TMinutesDataRenderDesignMetroProtocol::AddEntries()
{
    const TMinutesItemsList *items = FMinutesData->Items();
    const int columns = Columns();
    const TColor headlineColor = Part(QStringLiteral("Colorscheme.Headlines"))->Color();
    bool runFollows = true; // the first run after a headline, or at the start
    int i = 0;
    while (i < items->Count()) {
        const TMinutesItem *item = items->Items(i);
        if (item->IsHeadline()) {
            if (i > 0)
                FRenderer->AddSeparator()->SetHeight(item->IsHeadline1() ? 330 : 60);
            TRenderText *kind = FRenderer->AddText(item->KindAsText().toUpper());
            kind->SetFont(FRenderer->DefaultFontE1());
            kind->Font().Color = headlineColor;
            QString title = item->Number();
            if (!title.isEmpty() && !item->Text().isEmpty())
                title += QLatin1Char(' ');
            TRenderText *text = FRenderer->AddText(title + item->Text());
            text->SetFont(FRenderer->DefaultFontH2());
            // Both headline levels start from the H2 font; the second is only reduced from 20 to
            // 14.
            if (item->IsHeadline2())
                text->Font().Size = 14;
            text->SetBreakBeforeAllowed(false);
            TRenderText *info = FRenderer->AddText(InfoLines(item));
            info->SetFont(FRenderer->DefaultFontE1());
            info->Font().Color = headlineColor;
            info->SetBreakBeforeAllowed(false);
            runFollows = true;
            ++i;
            continue;
        }
        if (runFollows)
            FRenderer->AddSeparator()->SetHeight(30);
        runFollows = false;
        int r = 0;
        // Counts the entries for one table, up to the column count, the end of the list or the
        // next headline. With three columns, five entries before a headline give tables of three
        // and two. The entry at i is no headline and there is at least one column, so r is at
        // least 1 and the outer loop advances.
        while (r < columns && i + r < items->Count() && !items->Items(i + r)->IsHeadline())
            ++r;
        QStringList labels, texts, infos;
        for (int k = i; k < i + r; ++k) {
            const TMinutesItem *e = items->Items(k);
            QString label = e->KindAsText().toUpper();
            if (!e->Number().isEmpty())
                label += QStringLiteral(", ") + e->Number();
            labels << label;
            texts << e->Text();
            infos << InfoLines(e);
        }
        TRenderTableEx *table = FRenderer->AddTable();
        // Labels and texts both go in as the label kind, so their fills join, and the infos close
        // the tile as the value kind. The last two rows allow no break before them, which ties
        // them to the labels above.
        AddTileRow(table, labels, false, FRenderer->DefaultFontE1());
        AddTileRow(table, texts, false, FRenderer->DefaultFont())->SetBreakBeforeAllowed(false);
        AddTileRow(table, infos, true, FRenderer->DefaultFontE2())->SetBreakBeforeAllowed(false);
        i += r;
    }
}
