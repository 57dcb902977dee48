/*
 * Lays out a sample letter on company paper; the minutes themselves contribute only their numbers
 * of contacts and entries. The letter's texts are read from the settings when the design is
 * created. DoInitRenderer sets the fonts and then builds sender line, information column and
 * letter from top to bottom. Logo and letterhead are drawn straight onto the canvas in the header
 * and footer methods, where CalcFooter and DrawFooter share one text and font so that the measured
 * height fits what is drawn.
 */
#include "KV.Viduzav.Renderer.Design.CustomerLetter.h"

#include "KV.Utils.DateTime.h"
#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Rendering.Canvas_p.h"
#include "LocUtils.h"
#include "SmartUtils.h"
#include "os/Registry.h"
#include "rtl/Canvas.h"
#include "rtl/FormatSettings.h"
#include "rtl/KVMath.h"
#include "rtl/SysUtils.h"

namespace {

const QString kLight = QStringLiteral("Arial MT Light");
const TColor kGrey = RGB(100, 100, 100);
// Lengths are in 1/100 cm like the page rectangle: the column is 8.75 cm wide and ends 0.8 cm
// before the right edge.
const int kMarginRight = 80;
const int kColumnWidth = 875;

// The name is appended to the common prefix, so "Street" reads "Print.CompanyLetter.Street"; a
// value that is not stored gives the default.
QString Setting(const char *name, const QString &defaultValue)
{
    return SettingsStore()->ReadString(Options::Section, QStringLiteral("Print.CompanyLetter.") + QLatin1String(name),
                                       defaultValue);
}

// Several lines share one setting, separated by a bar. Empty parts are kept, so "a||b" gives three
// lines with a blank one in the middle.
QStringList Lines(const char *name, const QString &defaultValue)
{
    return Setting(name, defaultValue).split(QLatin1Char('|'));
}

} // namespace

TCompanyLetterData TCompanyLetterData::FromSettings()
{
    TCompanyLetterData d;
    d.SenderLine = Setting("SenderLine", QStringLiteral("Kestrane Works GmbH · Am Hafen 12 · 20457 Hamburg"));
    d.CompanyName = Setting("CompanyName", QStringLiteral("Kestrane Works GmbH"));
    d.Street = Setting("Street", QStringLiteral("Am Hafen 12"));
    d.PostalCodeAndCity = Setting("PostalCodeAndCity", QStringLiteral("20457 Hamburg"));
    d.Hotline = Setting("Hotline", QStringLiteral("+49 40 123456-0"));
    d.SalesPhone = Setting("SalesPhone", QStringLiteral("+49 40 123456-20"));
    d.SalesEMail = Setting("SalesEMail", QStringLiteral("vertrieb@kestrane.example"));
    // AddLetter places the list lines after the third paragraph, which is why that default ends by
    // announcing them. A stored value replaces the whole set, so its third part should lead into
    // the list too.
    d.Paragraphs =
        Lines("Paragraphs",
              QStringLiteral(
                  "vielen Dank für Ihr Interesse an Kestrane Viduzav. Mit diesem Ausdruck zeigen wir Ihnen, was ein "
                  "Druckdesign für Ihr Unternehmen leisten kann.|"
                  "Ein unternehmensspezifisches Druckdesign bringt Ihre Protokolle in das Erscheinungsbild Ihres "
                  "Hauses: Briefbogen, Logo, Schriften und Farben, so wie Ihre Korrespondenz sie kennt.|"
                  "Wir gestalten das Design nach Ihren Vorlagen und liefern es als Datei, die Sie im Firmenordner "
                  "für alle Anwender bereitstellen. Dazu gehören zum Beispiel:"));
    d.ListLines =
        Lines("ListLines", QStringLiteral("- Kopf- und Fußzeilen mit Ihren Firmendaten|- Ihr Logo auf jeder Seite"));
    d.Offer =
        Setting("Offer",
                QStringLiteral("Gerne erstellen wir Ihnen ein unverbindliches Angebot. Rufen Sie uns an oder schreiben "
                               "Sie uns eine E-Mail."));
    d.Closing = Setting("Closing", QStringLiteral("Mit freundlichen Grüßen"));
    d.Letterhead =
        Lines("Letterhead",
              QStringLiteral("Kestrane Works GmbH · Am Hafen 12 · 20457 Hamburg · Geschäftsführung: Anna Berg|"
                             "Telefon +49 40 123456-0 · Fax +49 40 123456-99 · info@kestrane.example · "
                             "www.kestrane.example|"
                             "Hafenbank Hamburg · IBAN DE00 0000 0000 0000 0000 00 · USt-IdNr. DE000000000 · "
                             "Amtsgericht Hamburg HRB 00000"));
    return d;
}

// ---------------------------------------------------------------------------

void RegisterDesignCustomerLetter()
{
    // Until this has run, RegisteredDesignClass raises for the design's ID, so it must come before
    // any file of this design is loaded.
    DesignClassList()->Register(
        DesignClassOf<TMinutesDataRenderDesignCustomProtocol>("TMinutesDataRenderDesignCustomProtocol"));
}

// The company texts are read once per instance; settings changed later show only in designs
// created afterwards.
TMinutesDataRenderDesignCustomProtocol::TMinutesDataRenderDesignCustomProtocol()
    : TMinutesDataRenderDesignGeneric(ID())
    , FCompany(TCompanyLetterData::FromSettings())
{}

QString TMinutesDataRenderDesignCustomProtocol::Caption()
{
    return Translate(QStringLiteral("Unternehmensspezifisch"));
}

void TMinutesDataRenderDesignCustomProtocol::InitDesign()
{
    // The base class goes first so that its own set-up cannot undo the hidden footer.
    TMinutesDataRenderDesignGeneric::InitDesign();
    // The letterhead takes the foot of the page; the frame's page number
    // would run into it.
    Part(QStringLiteral("Page.Footer"))->SetVisible(false);
}

// The letter has text of its own, so it counts as filled even for minutes without entries. The
// reference is cleared so that no earlier text of the caller's remains.
bool TMinutesDataRenderDesignCustomProtocol::IsEmpty(QString &reference)
{
    reference.clear();
    return false;
}

int TMinutesDataRenderDesignCustomProtocol::InformationIndent() const
{
    // On a page 2100 wide this gives 2100 - 80 - 875 = 1145.
    return FRenderer->PageSize().Width() - kMarginRight - kColumnWidth;
}

TRect TMinutesDataRenderDesignCustomProtocol::LogoBox(const TRect &page)
{
    // The box hangs from the top right corner, 486 wide and 390 high. On a page from 0 to 2100 it
    // spans 1404 to 1890 across and 210 to 600 down.
    return TRect(page.Right - 696, page.Top + 210, page.Right - 210, page.Top + 600);
}

// Reads the minutes without a check, relying on DoInitRenderer to return before building when
// there are none.
QString TMinutesDataRenderDesignCustomProtocol::CountParagraph() const
{
    const QString language = LocContext()->TLD();
    // Contacts fill the first placeholder and entries the second, so a translation has to keep
    // both in that order. The words around the "#" are the singular and plural forms.
    return Format(
        Tr(QStringLiteral(
            "Im Ausdruck kann man natürlich auf alle wichtigen Informationen des Protokolls zurückgreifen, bspw. sind "
            "in diesem Protokoll %s und insgesamt %s enthalten.")),
        SmartUtils::CountToStr(FMinutesData->Contacts()->Count(), Tr(QStringLiteral("Teilnehmer#Teilnehmer")), false,
                               language),
        SmartUtils::CountToStr(FMinutesData->Items()->Count(), Tr(QStringLiteral("Eintrag#Einträge")), false,
                               language));
}

void TMinutesDataRenderDesignCustomProtocol::DoInitRenderer()
{
    TMinutesDataRenderDesignGeneric::DoInitRenderer();
    if (!FRenderer || !FMinutesData)
        return;
    // Set after the base call so that these fonts win, and before BuildReport because the items
    // below take their fonts from here. LetterheadFont also starts from the E2 font.
    FRenderer->DefaultFont() = MakeFont(kLight, 11, 0, kGrey);
    FRenderer->DefaultFontH1() = MakeFont(QStringLiteral("Segoe UI"), 20, fsBold, RGB(79, 129, 189));
    FRenderer->DefaultFontH2() = MakeFont(QStringLiteral("Segoe UI"), 12, fsBold, RGB(149, 179, 215));
    FRenderer->DefaultFontE1() = MakeFont(kLight, 8, 0, kGrey);
    FRenderer->DefaultFontE2() = MakeFont(kLight, 6, 0, kGrey);
    BuildReport([this] {
        // Company paper has its own margins; the page part's are not used.
        FRenderer->Margins().SetBounds(270, 575, kMarginRight, 60);
        FRenderer->AddText(FCompany.SenderLine)->SetFont(FRenderer->DefaultFontE2());
        TRenderSeparator *underline = FRenderer->AddSeparator();
        underline->SetHeight(0);
        underline->Margins().SetTop(6);
        underline->Margins().SetRight(30);
        FRenderer->AddSeparator()->SetHeight(40);
        AddInformationColumn();
        FRenderer->AddSeparator()->SetHeight(90);
        AddLetter();
        FRenderer->AddSeparator()->SetHeight(250);
    });
}

void TMinutesDataRenderDesignCustomProtocol::AddInformationColumn()
{
    const int indent = InformationIndent();
    TRenderTableEx *table = FRenderer->AddTable();
    // Each row is a single cell over the full width, and its left padding pushes the text into the
    // column at the right. A top padding of 36 opens a new group, 12 continues the current one.
    auto row = [&](const QString &text, int top, const TFont &font) {
        TRenderRow *r = table->AddRow();
        r->SetFont(font);
        r->Padding().SetBounds(indent, top, 0, 0);
        r->AddCell(100, text);
    };
    const TFont &e1 = FRenderer->DefaultFontE1();
    const TFont &e2 = FRenderer->DefaultFontE2();
    // This is a copy, unlike the references above it, so making it bold leaves the renderer's E1
    // font alone.
    TFont name = e1;
    name.Name = QStringLiteral("Arial");
    name.Style = fsBold;
    row(FCompany.CompanyName, 12, name);
    row(FCompany.Street, 12, e1);
    row(FCompany.PostalCodeAndCity, 12, e1);
    row(Tr(QStringLiteral("Info-Hotline:")), 36, e2);
    row(FCompany.Hotline, 12, e1);
    row(Tr(QStringLiteral("Ihr Ansprechpartner, Telefon, E-Mail")), 36, e2);
    row(Tr(QStringLiteral("Vertrieb")), 12, e1);
    row(FCompany.SalesPhone, 12, e1);
    row(FCompany.SalesEMail, 12, e1);
    row(Tr(QStringLiteral("Datum")), 36, e2);
    // "ddddd" stands for the short date format of the format settings.
    row(FormatDateTime(QStringLiteral("ddddd"), UTC::Today()), 12, e1);
}

void TMinutesDataRenderDesignCustomProtocol::AddLetter()
{
    // The flag adds a gap of 60 below the text; without it the next text follows directly.
    auto paragraph = [this](const QString &text, bool separator) {
        FRenderer->AddText(text)->SetFont(FRenderer->DefaultFont());
        if (separator)
            FRenderer->AddSeparator()->SetHeight(60);
    };
    // Without a data module or an active user the name stays empty and the letter is still built.
    const QString user = KestraneMinutesDataModule && KestraneMinutesDataModule->ActiveUser()
        ? KestraneMinutesDataModule->ActiveUser()->DisplayName()
        : QString();
    paragraph(QStringLiteral("Sehr geehrte(r) ") + user + QLatin1Char(','), true);
    for (int i = 0; i < FCompany.Paragraphs.size(); ++i) {
        // The third paragraph has no gap when list lines follow, so they stand right below it. Of
        // two list lines, the first compares 1 with 2 and gets no gap, the second compares 2 with
        // 2 and gets it. With fewer than three paragraphs the list lines are left out.
        paragraph(FCompany.Paragraphs.at(i), i != 2 || FCompany.ListLines.isEmpty());
        if (i == 2)
            for (int l = 0; l < FCompany.ListLines.size(); ++l)
                paragraph(FCompany.ListLines.at(l), l + 1 == FCompany.ListLines.size());
    }
    paragraph(CountParagraph(), true);
    paragraph(FCompany.Offer, true);
    paragraph(FCompany.Closing, true);
    // No gap here, since DoInitRenderer adds its own separator of 250 after the letter.
    paragraph(FCompany.CompanyName, false);
}

QString TMinutesDataRenderDesignCustomProtocol::LetterheadText() const
{
    return FCompany.Letterhead.join(QStringLiteral("\r\n"));
}

TFont TMinutesDataRenderDesignCustomProtocol::LetterheadFont() const
{
    TFont f = FRenderer->DefaultFontE2();
    // Works on a copy, scaling the size from 96 dots per inch to the renderer's resolution: size 6
    // stays 6 at 96 and becomes 3 at 192.
    f.Size = MulDiv(f.Size, 96, FRenderer->DPI());
    return f;
}

int TMinutesDataRenderDesignCustomProtocol::CalcFooter(int, int, int width, TRenderObject, TCanvas *canvas)
{
    if (!FRenderer)
        return 0;
    // Measured with wrapping at the given width, so a narrow page that breaks the letterhead into
    // more lines gets a taller footer. Without a renderer the height is 0.
    return FRenderer->TextMeasurer()->TextHeight(canvas, LetterheadFont(), LetterheadText(), width, true);
}

void TMinutesDataRenderDesignCustomProtocol::DrawHeader(int id, int typeID, const TRect &rect, TRenderObject object,
                                                        TCanvas *canvas)
{
    TMinutesDataRenderDesignGeneric::DrawHeader(id, typeID, rect, object, canvas);
    if (!FRenderer || !canvas)
        return;
    const TRect box = LogoBox(FRenderer->PageSize());
    // Rectangle fills its inside with the brush, so a solid one would paint over the logo drawn
    // before it.
    canvas->Brush.Style = bsClear;
    // An empty picture is skipped but the frame is still drawn. The picture is stretched to the
    // box, so one of other proportions than 486 to 390 is distorted.
    if (KestraneMinutesDataModule && KestraneMinutesDataModule->cxIamgePrintoutHeaderCustom.Height() >= 1)
        canvas->StretchDraw(box, KestraneMinutesDataModule->cxIamgePrintoutHeaderCustom.Graphic()->Image());
    // Drawn after the picture, so the white line covers its outer edge.
    canvas->Pen.Style = psSolid;
    canvas->Pen.Color = clWhite;
    canvas->Pen.Width = 5;
    canvas->Rectangle(box);
}

void TMinutesDataRenderDesignCustomProtocol::DrawFooter(int id, int typeID, const TRect &rect, TRenderObject object,
                                                        TCanvas *canvas)
{
    TMinutesDataRenderDesignGeneric::DrawFooter(id, typeID, rect, object, canvas);
    if (!FRenderer || !canvas)
        return;
    // Font and text must stay those CalcFooter measures, or the letterhead no longer fits the
    // rectangle. The clear brush keeps the text from painting a background.
    canvas->Font = LetterheadFont();
    canvas->Brush.Style = bsClear;
    RenderCanvas::DrawText(canvas, rect, LetterheadText(), true, riaCenter, false);
}
