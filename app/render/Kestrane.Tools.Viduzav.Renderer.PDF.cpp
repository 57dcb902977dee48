/*
 * Turns a minutes document into page pictures and replays those onto a PDF writer or a printer.
 * Print runs the path for a file: the bound design is rendered into FPictures, WritePDF replays
 * them into memory, SetPDFProducer appends the producer, and the finished bytes are saved.
 * PrintPagePictures takes pictures that are already rendered and either spools them as one PDF for
 * a print queue or paints them straight onto the printer. Both paths get their page sequence from
 * PrintPageOrder and draw through ReplayPagePictures. SetPDFExportStyles has to bind a design
 * before Print can run.
 */
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"

#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Graphics.Metafile.Classes.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "LocUtils.h"
#include "SmartUtils.h"
#include "pagehost/PageHost.h"
#include "pagehost/PrintJob.h"
#include "rtl/Classes.h"
#include "rtl/FormatSettings.h"
#include "rtl/KVMath.h"
#include "rtl/SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace {

// A PDF text string in UTF-16 with byte-order mark, written as hex so that
// no character of the text needs escaping.
QByteArray PdfTextString(const QString &text)
{
    // The length is given because the two bytes are raw data, not text. Each UTF-16 unit follows
    // high byte first, so "A" becomes <FEFF0041>, and a character outside the basic plane goes out
    // as its two surrogates.
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

[[noreturn]] void NotAPdf() { throw Exception(QStringLiteral("PDF FILE IS NOT CORRECT")); }

} // namespace

// The returned pointer stays valid while the list holds the picture: growth of the vector moves
// the owning pointers, not the pictures. Clear ends its life.
TKVPagePicture *TPictureList::Add(std::unique_ptr<TKVPagePicture> picture)
{
    FItems.push_back(std::move(picture));
    return FItems.back().get();
}

void ReplayPagePictures(QPagedPaintDevice *device, QPainter *painter, const TPictureList &pictures,
                        const std::vector<int> &order)
{
    // Read once for all pages, in device pixels, so page size and resolution must be set before
    // the call and stay the same during it.
    const QRectF target(0, 0, device->width(), device->height());
    for (size_t i = 0; i < order.size(); ++i) {
        // Beginning the painter has already opened the first page; a break before it would put a
        // blank sheet in front. An empty order draws nothing.
        if (i > 0)
            device->newPage();
        pictures.Items(order[i])->Draw(painter, target);
    }
}

// Example with 5 pages, range 2 to 3 and 2 copies: first is 1 and last is 2, which gives 1, 2, 1,
// 2 collated and 1, 1, 2, 2 otherwise.
std::vector<int> PrintPageOrder(int pageCount, int fromPage, int toPage, int copies, bool collate)
{
    int first = 0;
    int last = pageCount - 1;
    // Either bound may be left open: from 0 to 3 keeps first at 0, and from 4 to 0 runs to the
    // last page. Bounds outside the document are cut to it.
    if (fromPage > 0 || toPage > 0) {
        first = std::max(first, fromPage - 1);
        if (toPage > 0)
            last = std::min(last, toPage - 1);
    }
    const int sets = std::max(1, copies);
    std::vector<int> order;
    // Reached with no pages (last is -1) or a range that starts behind the end. It must come
    // before the reserve below, where a negative count cast to size_t would become huge.
    if (first > last)
        return order;
    order.reserve(size_t(last - first + 1) * size_t(sets));
    if (collate) {
        for (int copy = 0; copy < sets; ++copy)
            for (int page = first; page <= last; ++page)
                order.push_back(page);
    } else {
        for (int page = first; page <= last; ++page)
            order.insert(order.end(), size_t(sets), page);
    }
    return order;
}

namespace {

// A queue of the print system gets the pages as one finished PDF job: Qt's
// own spooling drops a job the print system refuses without a word, so the
// PDF is written here, at the queue's paper, and handed over whole. The
// copies are in the file, so the job asks for none.
void SpoolPagePictures(QPrinter *printer, const TPictureList &pictures, const std::vector<int> &order)
{
    const QString spool = SmartUtils::GetTempFileName();
    if (spool.isEmpty())
        throw Exception(Translate(QStringLiteral("Der Drucker kann nicht angesprochen werden.")));
    // Set up before the writer exists, so the file is removed after the writer has let go of it
    // and also when any step below raises.
    const auto removeSpool = qScopeGuard([&spool] { QFile::remove(spool); });
    {
        QPdfWriter pdf(spool);
        // The queue's paper without margins: the pictures hold the whole page.
        pdf.setPageSize(printer->pageLayout().pageSize());
        pdf.setPageOrientation(printer->pageLayout().orientation());
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // ReplayPagePictures scales the pictures to the writer's pixel size, so the resolution has
        // to stand before the painter begins.
        pdf.setResolution(1200);
        pdf.setTitle(printer->docName());
        pdf.setCreator(QStringLiteral("Kestrane Viduzav"));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw Exception(Translate(QStringLiteral("Der Drucker kann nicht angesprochen werden.")));
        ReplayPagePictures(&pdf, &painter, pictures, order);
        // The painter is ended and the writer destroyed with this block, so the PDF is complete on
        // disk before SubmitPdf is given its name.
        if (!painter.end())
            throw Exception(Translate(QStringLiteral("Der Druckauftrag konnte nicht abgeschlossen werden.")));
    }
    const QString title = printer->docName().isEmpty() ? QStringLiteral("Kestrane Viduzav") : printer->docName();
    try {
        PrintJob::SubmitPdf(printer->printerName(), spool, title, PrintJob::SideOptions(printer));
    } catch (const EPrintJobError &e) {
        // Connected decides which message the user sees: the job failed, or the printer could not
        // be reached. The detail from the print system follows after "||".
        const QString text = e.Connected() ? QStringLiteral("Der Druckauftrag konnte nicht abgeschlossen werden.")
                                           : QStringLiteral("Der Drucker kann nicht angesprochen werden.");
        throw Exception(Translate(text) + QStringLiteral("||") + e.Message());
    }
}

} // namespace

void PrintPagePictures(QPrinter *printer, const TPictureList &pictures)
{
    // A printer that makes the copies itself is handed the pages once; a
    // queue is handed the copies in its one file.
    const bool queue = PrintJob::IsQueue(printer);
    const int copies = printer->supportsMultipleCopies() && !queue ? 1 : printer->copyCount();
    // A range left on the printer counts only while the range is chosen.
    const bool range = printer->printRange() == QPrinter::PageRange;
    // Without a chosen range both bounds go in as 0, which PrintPageOrder takes as all pages. With
    // copies at 1 the collate flag makes no difference to the order.
    const std::vector<int> order = PrintPageOrder(pictures.Count(), range ? printer->fromPage() : 0,
                                                  range ? printer->toPage() : 0, copies, printer->collateCopies());
    // Leaves before a painter begins on the printer, so an empty range or document starts no job.
    if (order.empty())
        return;
    // The pictures hold the whole paper, margins and all, as the PDF pages do.
    printer->setFullPage(true);
    if (queue) {
        SpoolPagePictures(printer, pictures, order);
        return;
    }
    QPainter painter;
    if (!painter.begin(printer))
        throw Exception(Translate(QStringLiteral("Der Drucker kann nicht angesprochen werden.")));
    ReplayPagePictures(printer, &painter, pictures, order);
    // A printer that failed on the way gets its job taken back, so that no
    // half job stays in its queue.
    if (!painter.end() || printer->printerState() == QPrinter::Error) {
        printer->abort();
        throw Exception(Translate(QStringLiteral("Der Druckauftrag konnte nicht abgeschlossen werden.")));
    }
}

// ---------------------------------------------------------------------------

TMinutesPDFPrinter::TMinutesPDFPrinter(TMinutesData *minutesData)
    : FMinutesData(minutesData)
    , Renderer(std::make_unique<TRenderer>())
{}

TMinutesPDFPrinter::~TMinutesPDFPrinter() = default;

void TMinutesPDFPrinter::SetPDFExportStyles(const TPDFExportStyle &style)
{
    // The design is bound to the template file only. A change of paper or orientation alone keeps
    // it, since Print reads both from FPDFExportStyles each time.
    const bool sameFile = FDesign && style.DesignTemplate == FPDFExportStyles.DesignTemplate;
    FPDFExportStyles = style;
    if (sameFile)
        return;
    // The old design goes first: if loading raises, FDesign stays empty, Print refuses to run, and
    // a second call with the same file name tries again instead of taking the shortcut above.
    FDesign.reset();

    std::unique_ptr<TMinutesDataRenderDesign> design = CreateDesignFromFile(style.DesignTemplate);
    design->SetMinutesData(FMinutesData);
    // The design gets a plain pointer to the renderer this object owns. Renderer is declared
    // before FDesign, so the design is destroyed first.
    design->SetRenderer(Renderer.get());
    design->SetLocContext(FLocContext);
    if (!FMinutesFilename.isEmpty())
        design->SetMinutesFilename(FMinutesFilename);
    // Bound only after every setting is handed over, so a half-prepared design is never visible
    // through Design().
    FDesign = std::move(design);
}

void TMinutesPDFPrinter::SetLocContext(TLocContext *context)
{
    // Kept here as well, because a design bound later takes it from this field. The context is not
    // owned and must outlive its use by the design.
    FLocContext = context;
    if (FDesign)
        FDesign->SetLocContext(context);
}

void TMinutesPDFPrinter::SetMinutesFilename(const QString &fileName)
{
    FMinutesFilename = fileName;
    if (FDesign)
        FDesign->SetMinutesFilename(fileName);
}

QPageSize TMinutesPDFPrinter::PaperPageSize(int paperSize) { return TPageHost::PageSizeOfCode(paperSize); }

TRect TMinutesPDFPrinter::PaperPageRect(int paperSize, bool landscape)
{
    const QSizeF mm = PaperPageSize(paperSize).size(QPageSize::Millimeter);
    // Millimetres times 10 give 1/100 cm: A4 is 210 x 297 mm, so 2100 x 2970, and 2970 x 2100 in
    // landscape.
    int w = int(Round(mm.width() * 10));
    int h = int(Round(mm.height() * 10));
    if (landscape)
        std::swap(w, h);
    return TRect(0, 0, w, h);
}

void TMinutesPDFPrinter::RenderPages(const TRect &page) { RenderPagePictures(FDesign.get(), page, FPictures); }

QByteArray TMinutesPDFPrinter::WritePDF(const TRect &page) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // The page is exactly the rendered page: 1/100 cm is 1/10 mm.
        writer.setPageSize(QPageSize(QSizeF(page.Width() / 10.0, page.Height() / 10.0), QPageSize::Millimeter,
                                     QString(), QPageSize::ExactMatch));
        // Portrait even for landscape output: PaperPageRect has already swapped the sides, and
        // turning the page here would swap them back. An A4 landscape page arrives as 297 x 210
        // mm.
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        writer.setTitle(FMinutesData ? FMinutesData->Topic() : QString());
        writer.setCreator(QStringLiteral("Kestrane Viduzav"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Exception(QStringLiteral("PDF CANNOT BE WRITTEN"));
        ReplayPagePictures(&writer, &painter, FPictures, PrintPageOrder(FPictures.Count(), 0, 0, 1, true));
        painter.end();
    }
    // Read after the block above has closed painter and writer, when the PDF's closing part has
    // been written to the buffer.
    return buffer.data();
}

void TMinutesPDFPrinter::Print(const QString &fileName)
{
    // Checked before anything is rendered, so neither the pictures of the last run nor the target
    // file are touched.
    if (!FDesign)
        throw Exception(Translate(QStringLiteral("Es ist kein Druckdesign ausgewählt.")));
    const TRect page = PaperPageRect(FPDFExportStyles.PaperSize, FPDFExportStyles.Landscape);
    RenderPages(page);
    const QByteArray pdf = SetPDFProducer(
        WritePDF(page),
        Format(FDesign->Tr(QStringLiteral("Kestrane Viduzav (Version %s)")), RendererPrint::VersionText));
    // A failed export never leaves half a file where the user's old one was.
    TMemoryStream(pdf).SaveToFile(fileName);
}

QByteArray TMinutesPDFPrinter::SetPDFProducer(const QByteArray &pdf, const QString &producer)
{
    // The last trailer names the document's root and information objects
    // and where the last cross-reference section starts.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startXrefAt = pdf.lastIndexOf("startxref");
    // Both words must be there, the trailer first. A file without a plain trailer dictionary is
    // refused, because the text between the two is what gets parsed.
    if (trailerAt < 0 || startXrefAt < trailerAt)
        NotAPdf();
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startXrefAt - trailerAt));
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const QRegularExpressionMatch root =
        QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const QRegularExpressionMatch info =
        QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+(\\d+)\\s+R")).match(trailer);
    const QRegularExpressionMatch prev =
        QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(QString::fromLatin1(pdf.mid(startXrefAt, 64)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        NotAPdf();
    // Size is one more than the highest object number, so it is itself the next free number: /Size
    // 25 makes the new dictionary object 25 and the new size 26.
    const int newObject = size.captured(1).toInt();
    if (newObject <= 0)
        NotAPdf();

    // The entries of the old information dictionary stay, except its producer.
    QByteArray entries;
    if (info.hasMatch()) {
        const QByteArray header = info.captured(1).toLatin1() + ' ' + info.captured(2).toLatin1() + " obj";
        qsizetype objAt = -1;
        // A search for "7 0 obj" also hits "17 0 obj", so a match counts only at the start of a
        // line. The last one wins, as a later update replaces earlier versions of an object.
        for (qsizetype at = pdf.indexOf(header); at >= 0; at = pdf.indexOf(header, at + 1))
            if (at == 0 || pdf.at(at - 1) == '\n' || pdf.at(at - 1) == '\r')
                objAt = at;
        const qsizetype open = objAt >= 0 ? pdf.indexOf("<<", objAt) : -1;
        const qsizetype close = open >= 0 ? pdf.indexOf("endobj", open) : -1;
        if (close < 0)
            NotAPdf();
        // Cuts out what lies between the first "<<" and the last ">>" before endobj, so nested
        // dictionaries stay whole.
        const QByteArray dict = pdf.mid(open + 2, pdf.lastIndexOf(">>", close) - open - 2);
        static const QRegularExpression producerEntry(
            QStringLiteral("/Producer\\s*(\\((?:[^()\\\\]|\\\\.)*\\)|<[0-9A-Fa-f\\s]*>)"));
        // Latin-1 maps each byte to one character and back, so the other entries come through the
        // regular expression unchanged. The pattern covers producers in parentheses, with escaped
        // characters, and in hex.
        entries = QString::fromLatin1(dict).remove(producerEntry).toLatin1().trimmed();
    }

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    // Offsets count from the start of the file, so each is taken just before its section is
    // appended. Anything inserted earlier in the output would make them wrong.
    const qsizetype objectOffset = out.size();
    out += QByteArray::number(newObject) + " 0 obj\n<<\n";
    if (!entries.isEmpty())
        out += entries + '\n';
    out += "/Producer " + PdfTextString(producer) + "\n>>\nendobj\n";
    const qsizetype xrefOffset = out.size();
    out += "xref\n" + QByteArray::number(newObject) + " 1\n";
    // A cross-reference entry must be exactly 20 bytes, hence the zero padding and the space
    // before the line feed: offset 12345 is written as 0000012345.
    out += QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    // Prev points to the old cross-reference section, through which readers still find every
    // earlier object. Root is carried over, while Info now names the new dictionary.
    out += "trailer\n<<\n/Size " + QByteArray::number(newObject + 1) + "\n/Root " + root.captured(1).toLatin1() +
        "\n/Info " + QByteArray::number(newObject) + " 0 R\n/Prev " + prev.captured(1).toLatin1() +
        "\n>>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return out;
}
