/*
 * Draws the frame around a report's content, with its backgrounds, watermark, logo and text slots,
 * and gives derived designs the steps for building titles and sections. InitDesign fills FDesign
 * with named parts and their starting values, and the other methods look these parts up again by
 * name. BuildReport opens the report with callbacks into this object, lets the design add its
 * items and closes the report. The callbacks place the frame by the renderer's page size and
 * receive the page count in id and the page number in typeID.
 */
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
    // These numbers are the list IDs of the slot parts. AddSlotChoices numbers its captions by
    // position, so a new value goes at the end of both, and SlotText needs a case for it.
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

TFont ArialFont(int size, TColor color = clBlack)
{
    return TMinutesDataRenderDesignGeneric::MakeFont(QStringLiteral("Arial"), size, 0, color);
}

void AddDisplayChoices(TGenericDesignPart *part)
{
    part->SetListCaption(Translate(QStringLiteral("Darstellung")));
    part->AddListItem(0, Translate(QStringLiteral("Alle Seiten")));
    part->AddListItem(1, Translate(QStringLiteral("Nur erste Seite")));
    part->SetListID(0);
}

void AddSlotChoices(TGenericDesignPart *part)
{
    // The position becomes the list ID in the loop below, so the order must follow TSlotContent:
    // index 3, the page with the page count, is scPageOfCount.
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
    part->SetListCaption(Translate(QStringLiteral("Inhalt")));
    for (int i = 0; i < int(std::size(captions)); ++i)
        part->AddListItem(i, Translate(QString::fromUtf8(captions[i])));
    part->SetListID(0);
}

// The page rectangle less a part's margins.
TRect LessMargins(const TRect &area, const TGenericDesignPart *part)
{
    const TMarginsEx &m = part->Margins();
    return TRect(area.Left + m.Left(), area.Top + m.Top(), area.Right - m.Right(), area.Bottom - m.Bottom());
}

} // namespace

TFont TMinutesDataRenderDesignGeneric::MakeFont(const QString &name, int size, TFontStyles style, TColor color)
{
    TFont f;
    f.Name = name;
    f.Size = size;
    f.Style = style;
    f.Color = color;
    return f;
}

TMinutesDataRenderDesignGeneric::TMinutesDataRenderDesignGeneric(int id) : TMinutesDataRenderDesign(id) {}

// Reports no height for the header. The band therefore has to fit into the Page part's padding:
// its height of 80 lies within the 150 at the top, while a band higher than the padding would
// reach into the content.
int TMinutesDataRenderDesignGeneric::CalcHeader(int, int, int, TRenderObject, TCanvas *) { return 0; }

int TMinutesDataRenderDesignGeneric::CalcFooter(int, int, int, TRenderObject, TCanvas *) { return 0; }

// Sets up the parts with their starting values. A derived design calls this before it defines its
// own parts, so that it can look up and change what is set here.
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

    // The height counts from the page edge and includes the outer margin: with height 80 and top
    // margin 30 the header band covers 30 to 80, and the footer band lies between 80 and 30 above
    // the bottom edge.
    auto defineBand = [d](const QString &name, const QString &caption, const TMarginsEx &margins) {
        TGenericDesignPart *band =
            d->DefineAspect(name, {daHeight, daMargins, daBackgroundColor, daVisible, daList}, caption);
        band->SetHeight(80);
        band->Margins() = margins;
        band->SetBackgroundColor(clNone);
        band->SetVisible(true);
        AddDisplayChoices(band);
    };
    auto defineSlots = [d](const char *const(&names)[3]) {
        static const char *const captions[] = {"Links", "Mitte", "Rechts"};
        for (int i = 0; i < 3; ++i) {
            TGenericDesignPart *slot =
                d->DefineAspect(QString::fromLatin1(names[i]), {daFont, daText, daVisible, daList},
                                Translate(QString::fromLatin1(captions[i])));
            slot->SetVisible(false);
            slot->SetFont(ArialFont(9));
            slot->SetText(QString());
            AddSlotChoices(slot);
        }
    };
    // Height and width are percentages of the picture's own size, so 100 keeps it as it is. The
    // picture stays hidden until the part is made visible and has an image.
    auto definePicture = [d](const QString &name, const QString &caption, TDesignAspects aspects) {
        TGenericDesignPart *p = d->DefineAspect(name, aspects, caption);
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
    // Has to follow defineSlots, which hides the slot and resets its text and list ID. With these
    // values page 2 of 5 prints the translated form of "Seite 2 von 5".
    TGenericDesignPart *middle = d->GetAspects(QStringLiteral("Page.Footer.Middle"));
    middle->SetVisible(true);
    middle->SetText(Translate(QStringLiteral("Seite")));
    middle->SetListID(scPageOfCount);
}

void TMinutesDataRenderDesignGeneric::BeginReport()
{
    // The lambdas call virtual methods through this, so overrides in derived designs are the ones
    // that run. They hold a bare pointer, so the design has to outlive the report.
    FRenderer->ReportBegin(
        0, 0, [this](int a, int b, const TRect &r, TRenderObject o, TCanvas *c) { DrawHeader(a, b, r, o, c); },
        [this](int a, int b, int w, TRenderObject o, TCanvas *c) { return CalcHeader(a, b, w, o, c); }, 0,
        [this](int a, int b, const TRect &r, TRenderObject o, TCanvas *c) { DrawFooter(a, b, r, o, c); },
        [this](int a, int b, int w, TRenderObject o, TCanvas *c) { return CalcFooter(a, b, w, o, c); }, this);
    FRenderer->Margins() = FDesign->GetAspects(QStringLiteral("Page"))->Padding();
}

void TMinutesDataRenderDesignGeneric::BuildReport(const std::function<void()> &addItems)
{
    BeginReport();
    try {
        addItems();
    } catch (...) {
        // The report is open at this point, so it is closed before the error goes on to the
        // caller. The regular ending stands outside the try block, so an error in it does not run
        // these two calls a second time.
        AddPrintInfo();
        FRenderer->ReportEnd();
        throw;
    }
    AddPrintInfo();
    FRenderer->ReportEnd();
}

TGenericDesignPart *TMinutesDataRenderDesignGeneric::Part(const QString &name) const
{
    // The callers use the result unchecked, so the name has to be one that InitDesign has defined,
    // here or in a derived design.
    return FDesign->GetAspects(name);
}

bool TMinutesDataRenderDesignGeneric::SectionVisible(const QString &name) const { return Part(name)->Visible(); }

QString TMinutesDataRenderDesignGeneric::TitleText(bool withFolder) const
{
    if (FMinutesData && !FMinutesData->Topic().isEmpty())
        return FMinutesData->Topic();
    const QString file = MinutesFilename();
    return withFolder ? file : file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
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
        // Set after Assign, so that the document's title stands in place of any text the part may
        // bring along.
        t->SetText(TitleText(false));
    }
    FRenderer->AddSeparator()->SetHeight(Part(QStringLiteral("Title"))->SeparatorHeight());
}

void TMinutesDataRenderDesignGeneric::BeginSection(const QString &name, bool hasTitle)
{
    if (Part(name)->PageBreakBefore())
        FRenderer->AddPageSkip();
    if (hasTitle)
        FRenderer->AddText(QString())->Assign(Part(name + QStringLiteral(".Title")));
}

void TMinutesDataRenderDesignGeneric::EndSection(const QString &name)
{
    FRenderer->AddSeparator()->SetHeight(Part(name)->SeparatorHeight());
}

void TMinutesDataRenderDesignGeneric::AddVisibleSections(
    std::initializer_list<std::pair<const char *, std::function<void()>>> sections)
{
    // The add functions run at once and in list order. For a hidden section the function is not
    // called, so neither its title nor its separator appears.
    for (const auto &[name, add] : sections)
        if (SectionVisible(QString::fromLatin1(name)))
            add();
}

void TMinutesDataRenderDesignGeneric::AddTextSection(const QString &name, const QString &text)
{
    // Leaving before BeginSection keeps a blank text from producing a page skip, a title or a
    // separator. Trimming serves this test; the text itself is passed on with its surrounding
    // blanks.
    if (text.trimmed().isEmpty())
        return;
    BeginSection(name, true);
    TRenderText *item = FRenderer->AddText(QString());
    item->Assign(Part(name + QStringLiteral(".Text")));
    item->SetText(text);
    item->SetBreakBeforeAllowed(false);
    EndSection(name);
}

bool TMinutesDataRenderDesignGeneric::NoVisibleSectionHasContent(
    QString &reference, std::initializer_list<std::pair<const char *, int>> sections) const
{
    // Filled in before the checks, so it holds the message even when the method returns false; the
    // return value alone tells whether the design is empty.
    reference = Tr(QStringLiteral("Es sind keine Informationen zur Anzeige vorhanden."));
    if (!FMinutesData)
        return true;
    for (const auto &[name, content] : sections)
        if (SectionVisible(QString::fromLatin1(name)) && MinutesPartHasContent(FMinutesData, content))
            return false;
    return true;
}

bool TMinutesDataRenderDesignGeneric::HasNoEntriesOrTexts(QString &reference) const
{
    reference = Tr(QStringLiteral("Es sind keine Informationen zur Anzeige vorhanden."));
    // The mask has bits 1, 3 and 4 set, which makes 2 + 8 + 16 = 26. The null test comes first, so
    // the content check is reached with an existing document.
    return !FMinutesData || !MinutesPartsHaveContent(FMinutesData, (1u << 1) | (1u << 3) | (1u << 4));
}

bool TMinutesDataRenderDesignGeneric::ShownOnPage(const TGenericDesignPart *part, int page) const
{
    // An ID other than 1 means all pages, and so does the starting value 0.
    return part->ListID() != 1 || page == 1;
}

// Works on its own copy of the area. In each direction one edge or the centre stays fixed and the
// picture's size sets the rest: a picture 400 wide at 50 percent is 200 wide, and centred between
// 150 and 1950 it runs from 950 to 1150. A picture larger than the area is not shrunk and extends
// beyond it.
TRect TMinutesDataRenderDesignGeneric::PlacePicture(const TGenericDesignPart *part, TRect area)
{
    const int w = int(Round(part->Picture().Width() * part->Width() / 100.0));
    const int h = int(Round(part->Picture().Height() * part->Height() / 100.0));
    switch (part->Alignment()) {
    case riaLeft: area.Right = area.Left + w; break;
    case riaRight: area.Left = area.Right - w; break;
    case riaCenter:
        area.Left = (area.Left + area.Right) / 2 - w / 2;
        area.Right = area.Left + w;
        break;
    }
    switch (part->VerticalAlignment()) {
    case rivTop: area.Bottom = area.Top + h; break;
    case rivMiddle:
        area.Top = (area.Top + area.Bottom) / 2 - h / 2;
        area.Bottom = area.Top + h;
        break;
    case rivBottom: area.Top = area.Bottom - h; break;
    }
    return area;
}

QString TMinutesDataRenderDesignGeneric::SlotText(const TGenericDesignPart *slot, int page, int pageCount) const
{
    const int content = slot->ListID();
    if (content == scText)
        return slot->Text();

    const TLocContext *context = LocContext();
    const TFormatSettings fs = context->FormatSettings();
    const QString file = MinutesFilename();
    auto fileTime = [&](const QString &format) {
        TDateTime age = 0;
        // A file whose age cannot be read gives an empty string, and the slot falls back to its
        // own text further down. The age is read in UTC and turned into local time for display.
        if (!UTCFiles::FileAge(file, age))
            return QString();
        return FormatDateTime(format, UTC::ConvertToLocalDate(context, age), fs);
    };
    QString value;
    switch (content) {
    case scPage: value = QString::number(page); break;
    case scPageCount: value = QString::number(pageCount); break;
    case scPageOfCount: value = Format(Tr(QStringLiteral("%d von %d")), page, pageCount); break;
    case scFileName: value = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1); break;
    case scFolder: value = file.left(file.lastIndexOf(QLatin1Char('/')) + 1); break;
    case scFullPath: value = file; break;
    case scFileDate: value = fileTime(QStringLiteral("ddddd")); break;
    case scFileDateTime: value = fileTime(QStringLiteral("c")); break;
    case scPrintDate: value = FormatDateTime(QStringLiteral("ddddd"), PrintMoment(), fs); break;
    case scPrintDateTime: value = FormatDateTime(QStringLiteral("c"), PrintMoment(), fs); break;
    default: value = QStringLiteral("UNKNOWN: ") + QString::number(content); break;
    }
    // The slot's text is a prefix to the value, joined by a blank: "Seite" and "2" give "Seite 2".
    // If either is empty, the other stands alone without a stray blank.
    if (slot->Text().isEmpty())
        return value;
    if (value.isEmpty())
        return slot->Text();
    return slot->Text() + QLatin1Char(' ') + value;
}

void TMinutesDataRenderDesignGeneric::DrawSlots(const QString &prefix, const TRect &rect, int page, int pageCount,
                                                TCanvas *canvas)
{
    static const char *const sides[] = {".Left", ".Middle", ".Right"};
    canvas->Brush.Style = bsClear;
    // The three slots draw into the same full band and are kept apart by their alignment alone, so
    // a long left text can run into the middle one.
    for (int i = 0; i < 3; ++i) {
        const TGenericDesignPart *slot = FDesign->GetAspects(prefix + QLatin1String(sides[i]));
        if (!slot->Visible())
            continue;
        const QString text = SlotText(slot, page, pageCount);
        if (text.isEmpty())
            continue;
        canvas->Font = slot->Font();
        TRect r = rect;
        canvas->DrawText(text, r, kSlotAlignment[i] | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void TMinutesDataRenderDesignGeneric::DrawWatermarkText(const TGenericDesignPart *part, const TRect &page,
                                                        TCanvas *canvas)
{
    const TRect t = LessMargins(page, part);
    canvas->Pen.Style = psSolid;
    canvas->Pen.Color = TColor(0x808080);
    canvas->Brush.Style = bsClear;
    canvas->Font = part->Font();
    auto *recorder = dynamic_cast<TKVMetaFile *>(canvas);
    // The probe text has a descender and an accented capital, so it spans a full line. A canvas
    // that is not a TKVMetaFile gives 0, and the text area then starts at the left edge.
    const int h = recorder ? recorder->CustomTextHeight(QStringLiteral("yÄ")) : 0;
    // Along the diagonal from bottom left to top right. A turned text turns
    // about where its line starts, so the line starts one text height below
    // the middle and one line height right of the area's left edge, and its
    // turned body comes to lie across the middle of the page.
    canvas->Font.Orientation = WatermarkOrientation(t);
    // DT_CALCRECT draws nothing and writes the text's size into the rectangle, hence the copy of
    // the area. With a middle of 1485 and a measured height of 300 the text area runs from 1785 to
    // 2085.
    TRect measured = t;
    canvas->DrawText(part->Text(), measured, DT_CALCRECT | DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
    const int top = (t.Top + t.Bottom) / 2 + measured.Height();
    TRect r(t.Left + h, top, t.Right, top + measured.Height());
    canvas->DrawText(part->Text(), r, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
    // The direction is taken back, so that later text in this canvas font is level again.
    canvas->Font.Orientation = 0;
    canvas->Font.SetHeight(10);
}

int TMinutesDataRenderDesignGeneric::WatermarkOrientation(const TRect &area)
{
    // The angle comes from the coordinates of the area's lower right corner. For 1950 and 2820 the
    // arc sine gives 34.7 degrees, rounded to 35, and 90 - 35 in tenths is 550. Because whole
    // degrees are rounded first, the result moves in steps of 10.
    const double r = area.Right, b = area.Bottom;
    const double a = double(Round(std::asin(r / std::sqrt(b * b + r * r)) * 180.0 / M_PI));
    return int((90 - a) * 10);
}

// Paints back to front: page background, band background, watermark image, watermark text, logo,
// slot texts. Another order would let a fill or the watermark cover what has to stay readable. The
// rectangle passed in is ignored, as the frame is placed by the whole page.
void TMinutesDataRenderDesignGeneric::DrawHeader(int id, int typeID, const TRect &, TRenderObject, TCanvas *canvas)
{
    if (!FRenderer || !canvas)
        return;
    const int pageCount = id;
    const int pageNo = typeID;
    const TRect p = FRenderer->PageSize();
    TGenericDesignTemplate *d = FDesign.get();

    const TGenericDesignPart *page = d->GetAspects(QStringLiteral("Page"));
    if (page->BackgroundColor() != clNone) {
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = page->BackgroundColor();
        canvas->Pen.Style = psClear;
        canvas->FillRect(p);
    }

    const TGenericDesignPart *header = d->GetAspects(QStringLiteral("Page.Header"));
    const bool headerShown = header->Visible() && ShownOnPage(header, pageNo);
    const TRect hr(p.Left + header->Margins().Left(), p.Top + header->Margins().Top(),
                   p.Right - header->Margins().Right(), p.Top + header->Height());
    if (headerShown && header->BackgroundColor() != clNone) {
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = header->BackgroundColor();
        canvas->Pen.Style = psClear;
        canvas->FillRect(hr);
    }

    const TGenericDesignPart *wmImage = d->GetAspects(QStringLiteral("Page.Watermark.Image"));
    // The height test keeps Graphic() from being used for a part that has no picture.
    if (wmImage->Visible() && wmImage->Picture().Height() >= 1)
        canvas->StretchDraw(PlacePicture(wmImage, LessMargins(p, wmImage)), wmImage->Picture().Graphic()->Image());

    const TGenericDesignPart *wmText = d->GetAspects(QStringLiteral("Page.Watermark.Text"));
    if (wmText->Visible())
        DrawWatermarkText(wmText, p, canvas);

    const TGenericDesignPart *logo = d->GetAspects(QStringLiteral("Page.Image"));
    if (logo->Visible() && logo->Picture().Height() >= 1 && ShownOnPage(logo, pageNo))
        canvas->StretchDraw(PlacePicture(logo, LessMargins(p, logo)), logo->Picture().Graphic()->Image());

    if (headerShown)
        DrawSlots(QStringLiteral("Page.Header"), hr, pageNo, pageCount, canvas);
}

void TMinutesDataRenderDesignGeneric::DrawFooter(int id, int typeID, const TRect &, TRenderObject, TCanvas *canvas)
{
    if (!FRenderer || !canvas)
        return;
    const TRect p = FRenderer->PageSize();
    const TGenericDesignPart *footer = FDesign->GetAspects(QStringLiteral("Page.Footer"));
    if (!footer->Visible() || !ShownOnPage(footer, typeID))
        return;
    const TRect fr(p.Left + footer->Margins().Left(), p.Bottom - footer->Height(), p.Right - footer->Margins().Right(),
                   p.Bottom - footer->Margins().Bottom());
    if (footer->BackgroundColor() != clNone) {
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = footer->BackgroundColor();
        canvas->Pen.Style = psClear;
        canvas->FillRect(fr);
    }
    canvas->Brush.Style = bsClear;
    // DrawSlots takes the page number before the page count, the reverse of the order in which the
    // callback receives them.
    DrawSlots(QStringLiteral("Page.Footer"), fr, typeID, id, canvas);
}
