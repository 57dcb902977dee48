/*
 * Writes a document as an HTML table, line by line into the list kept by the base class. The
 * header opens the table, each entry adds one row and the footer closes what the header opened, so
 * they have to run in that order. Rows take their cell markup from a cache per kind, and the ids
 * in it have to match the selectors written by AddStyle for the colours to apply.
 */
#include "Kestrane.Tools.Viduzav.Renderer.HTML.Mobile.h"

#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "LocUtils.h"

#include <QStringBuilder>

#include <initializer_list>

// The context is read each time a text is written, so it has to be set before rendering and stay
// alive until the footer is done.
QString TMinutesDataRendererHTMLMobileOriginal::Tr(const QString &text) const
{
    return FLocContext ? TranslateTo(text, FLocContext->TLD()) : Translate(text);
}

void TMinutesDataRendererHTMLMobileOriginal::AddStyle()
{
    AddLine(QStringLiteral("<style type=\"text/css\">"));
    // The selector strings bring their own opening brace; the helper adds only the closing one.
    auto rule = [this](const char *selector, std::initializer_list<const char *> declarations) {
        AddLine(QString::fromLatin1(selector));
        for (const char *d : declarations)
            AddLine(QLatin1Char('\t') + QString::fromLatin1(d));
        AddLine(QStringLiteral("}"));
    };
    rule("table.gridtable {",
         {"font-family: verdana,arial,sans-serif;", "font-size:11px;", "color:#333333;", "border-width: 1px;",
          "border-color: #666666;", "border-collapse: collapse;"});
    rule("table.gridtable th {",
         {"border-width: 1px;", "padding: 8px;", "border-style: solid;", "border-color: #666666;",
          "background-color: #dedede;"});
    rule("table.gridtable td {",
         {"border-width: 1px;", "padding: 8px;", "border-style: solid;", "border-color: #666666;",
          "background-color: #ffffff;"});
    rule("td#F1{", {"background-color:#5082BE;", "font-size:14px;", "font-weight:bold;", "color:#ffffff;"});
    rule("td#F2{", {"background-color:#C6D9F1;", "font-size:14px;", "color:#000000;"});
    // The id F_ belongs to the kind "?", whose sign KindCells replaces by an underscore.
    for (const char *selector : {"td#FI{", "td#FF{", "td#FA{", "td#FB{", "td#F_{"})
        rule(selector, {"background-color:#FFFFFF;", "font-size:12px;", "color:#000000;"});
    AddLine(QStringLiteral("</style>"));
}

// The eight lines of an entry are the row's start and end, the symbol cell and five text cells, so
// ten entries reserve 180 lines.
void TMinutesDataRendererHTMLMobileOriginal::DoHeader()
{
    // Eight lines per entry and about a hundred around them.
    ReserveLines(8 * qsizetype(FMinutesData->Items()->Count()) + 100);
    AddLine(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
    AddLine(QStringLiteral("<html>"));
    if (Filename().isEmpty()) {
        // A mail body goes into the mail's own page: no head of its own.
        AddStyle();
    } else {
        AddLine(QStringLiteral("<head>"));
        AddLine(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
        AddLine(QStringLiteral("<title>Kestrane Viduzav - ") + HtmlEscape(Filename()) + QStringLiteral("</title>"));
        AddStyle();
        AddLine(QStringLiteral("</head>"));
    }
    AddLine(QStringLiteral("<body>"));
    AddLine(QStringLiteral("<table class=\"gridtable\">"));
    AddLine(QStringLiteral("  <colgroup>"));
    // Six widths for the six header cells below and the six cells DoItem writes; a new column has
    // to be added in all of these places.
    for (int width : {20, 80, 500, 150, 100, 200})
        AddLine(QStringLiteral("    <col width=\"%1\">").arg(width));
    AddLine(QStringLiteral("  </colgroup>"));
    AddLine(QStringLiteral("<thead>"));
    AddLine(QStringLiteral("<tr>"));
    auto header = [this](const QString &text) {
        AddLine(QStringLiteral("<th>") + HtmlEscape(text) + QStringLiteral("</th>"));
    };
    header(Tr(QStringLiteral("Art")));
    header(QStringLiteral("#/!"));
    header(Tr(QStringLiteral("Was?")));
    header(Tr(QStringLiteral("Wer?")));
    header(Tr(QStringLiteral("Wann?")));
    header(Tr(QStringLiteral("Status / Kommentar")));
    AddLine(QStringLiteral("</tr>"));
    AddLine(QStringLiteral("</thead>"));
    AddLine(QStringLiteral("<tbody>"));
}

// The returned reference points into the hash and holds only until the next insert, so a caller
// has to be done with it before asking for another kind, as DoItem is.
const TMinutesDataRendererHTMLMobileOriginal::TKindCells &TMinutesDataRendererHTMLMobileOriginal::KindCells(
    const QString &kind)
{
    auto known = FKindCells.constFind(kind);
    if (known != FKindCells.constEnd())
        return *known;
    QString id = kind;
    id.replace(QLatin1Char('?'), QLatin1Char('_'));
    // The kind comes from the document: as an attribute value it is escaped.
    TKindCells cells;
    // Open stops short of the tag's closing bracket so that Symbol can still add its alignment.
    // For the kind "?" the id is F_, while the visible symbol stays [?].
    cells.Open = QLatin1String("<td id=\"F") % HtmlAttributeEscape(id) % QLatin1Char('"');
    cells.Symbol = cells.Open % QLatin1String(" align=center>[") % HtmlEscape(kind) % QLatin1String("]</td>");
    cells.Start = cells.Open % QLatin1Char('>');
    cells.Empty = cells.Start % QLatin1String("</td>");
    return *FKindCells.insert(kind, cells);
}

void TMinutesDataRendererHTMLMobileOriginal::DoItem(const TMinutesItem *item)
{
    static const QString rowStart = QStringLiteral("<tr>"), rowEnd = QStringLiteral("</tr>");
    static const QString cellEnd = QStringLiteral("</td>");
    const TKindCells &cells = KindCells(item->Kind());
    AddLine(rowStart);
    AddLine(cells.Symbol);
    // The order has to follow the header cells. An empty value still gets a cell, the ready-made
    // one, so that later values do not slip to the left.
    for (const QString *text : {&item->Number(), &item->Text(), &item->Owner(), &item->DueDate(), &item->Status()}) {
        if (text->isEmpty())
            AddLine(cells.Empty);
        else
            AddLine(HtmlEscapedBetween(cells.Start, *text, cellEnd));
    }
    AddLine(rowEnd);
}

void TMinutesDataRendererHTMLMobileOriginal::DoFooter()
{
    AddLine(QStringLiteral("</tbody>"));
    AddLine(QStringLiteral("</table>"));
    AddLine(QStringLiteral("<font face=\"Calibri,Arial,Helvetica\" size=\"2\">"));
    // Translated as one text and escaped afterwards, so that markup characters in a translation
    // show as text.
    AddLine(HtmlEscape(Tr(QStringLiteral(
        "Legende: [1]=BEREICH, [2]=THEMA, [F]=Feststellung, [B]=Beschluss, [A]=Aufgabe, [I]=Idee, [?]=Unklar"))));
    AddLine(QStringLiteral("</font>"));
    AddLine(QStringLiteral("</body>"));
    AddLine(QStringLiteral("</html>"));
}
