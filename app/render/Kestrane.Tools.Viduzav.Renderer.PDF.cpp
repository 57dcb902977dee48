#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"

#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Graphics.Metafile.Classes.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "LocUtils.h"
#include "pagehost/PageHost.h"
#include "rtl/Classes.h"
#include "rtl/FormatSettings.h"
#include "rtl/KVMath.h"
#include "rtl/SysUtils.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A PDF text string in UTF-16 with byte-order mark, written as hex so that
// no character of the text needs escaping.
QByteArray PdfTextString(const QString &AText)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : AText) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

[[noreturn]] void NotAPdf() { throw Exception(QStringLiteral("PDF FILE IS NOT CORRECT")); }

} // namespace

TKVPagePicture *TPictureList::Add(std::unique_ptr<TKVPagePicture> APicture)
{
    FItems.push_back(std::move(APicture));
    return FItems.back().get();
}

void ReplayPagePictures(QPagedPaintDevice *ADevice, QPainter *APainter, const TPictureList &APictures,
                        const std::vector<int> &AOrder)
{
    const QRectF target(0, 0, ADevice->width(), ADevice->height());
    for (size_t i = 0; i < AOrder.size(); ++i) {
        if (i > 0)
            ADevice->newPage();
        APictures.Items(AOrder[i])->Draw(APainter, target);
    }
}

std::vector<int> PrintPageOrder(int APageCount, int AFromPage, int AToPage, int ACopies, bool ACollate)
{
    int first = 0;
    int last = APageCount - 1;
    if (AFromPage > 0 || AToPage > 0) {
        first = std::max(first, AFromPage - 1);
        if (AToPage > 0)
            last = std::min(last, AToPage - 1);
    }
    const int copies = std::max(1, ACopies);
    std::vector<int> order;
    if (first > last)
        return order;
    order.reserve(size_t(last - first + 1) * size_t(copies));
    if (ACollate) {
        for (int copy = 0; copy < copies; ++copy)
            for (int page = first; page <= last; ++page)
                order.push_back(page);
    } else {
        for (int page = first; page <= last; ++page)
            order.insert(order.end(), size_t(copies), page);
    }
    return order;
}

void PrintPagePictures(QPrinter *APrinter, const TPictureList &APictures)
{
    // A printer that makes the copies itself is handed the pages once.
    const int copies = APrinter->supportsMultipleCopies() ? 1 : APrinter->copyCount();
    // A range left on the printer counts only while the range is chosen.
    const bool range = APrinter->printRange() == QPrinter::PageRange;
    const std::vector<int> order = PrintPageOrder(APictures.Count(), range ? APrinter->fromPage() : 0,
                                                  range ? APrinter->toPage() : 0, copies, APrinter->collateCopies());
    if (order.empty())
        return;
    // The pictures hold the whole paper, margins and all, as the PDF pages do.
    APrinter->setFullPage(true);
    QPainter painter;
    if (!painter.begin(APrinter))
        throw Exception(Translate(QStringLiteral("Der Drucker kann nicht angesprochen werden.")));
    ReplayPagePictures(APrinter, &painter, APictures, order);
    // A printer that failed on the way gets its job taken back, so that no
    // half job stays in its queue.
    if (!painter.end() || APrinter->printerState() == QPrinter::Error) {
        APrinter->abort();
        throw Exception(Translate(QStringLiteral("Der Druckauftrag konnte nicht abgeschlossen werden.")));
    }
}

// ---------------------------------------------------------------------------

TMinutesPDFPrinter::TMinutesPDFPrinter(TMinutesData *AMinutesData)
    : FMinutesData(AMinutesData)
    , Renderer(std::make_unique<TRenderer>())
{}

TMinutesPDFPrinter::~TMinutesPDFPrinter() = default;

void TMinutesPDFPrinter::SetPDFExportStyles(const TPDFExportStyle &AStyle)
{
    const bool sameFile = FDesign && AStyle.DesignTemplate == FPDFExportStyles.DesignTemplate;
    FPDFExportStyles = AStyle;
    if (sameFile)
        return;
    FDesign.reset();

    std::unique_ptr<TMinutesDataRenderDesign> design = CreateDesignFromFile(AStyle.DesignTemplate);
    design->SetMinutesData(FMinutesData);
    design->SetRenderer(Renderer.get());
    design->SetLocContext(FLocContext);
    if (!FMinutesFilename.isEmpty())
        design->SetMinutesFilename(FMinutesFilename);
    FDesign = std::move(design);
}

void TMinutesPDFPrinter::SetLocContext(TLocContext *AContext)
{
    FLocContext = AContext;
    if (FDesign)
        FDesign->SetLocContext(AContext);
}

void TMinutesPDFPrinter::SetMinutesFilename(const QString &AFileName)
{
    FMinutesFilename = AFileName;
    if (FDesign)
        FDesign->SetMinutesFilename(AFileName);
}

QPageSize TMinutesPDFPrinter::PaperPageSize(int APaperSize) { return TPageHost::PageSizeOfCode(APaperSize); }

TRect TMinutesPDFPrinter::PaperPageRect(int APaperSize, bool ALandscape)
{
    const QSizeF mm = PaperPageSize(APaperSize).size(QPageSize::Millimeter);
    int w = int(Round(mm.width() * 10));
    int h = int(Round(mm.height() * 10));
    if (ALandscape)
        std::swap(w, h);
    return TRect(0, 0, w, h);
}

void TMinutesPDFPrinter::RenderPages(const TRect &APage) { RenderPagePictures(FDesign.get(), APage, FPictures); }

QByteArray TMinutesPDFPrinter::WritePDF(const TRect &APage) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // The page is exactly the rendered page: 1/100 cm is 1/10 mm.
        writer.setPageSize(QPageSize(QSizeF(APage.Width() / 10.0, APage.Height() / 10.0), QPageSize::Millimeter,
                                     QString(), QPageSize::ExactMatch));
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
    return buffer.data();
}

void TMinutesPDFPrinter::Print(const QString &AFileName)
{
    if (!FDesign)
        throw Exception(Translate(QStringLiteral("Es ist kein Druckdesign ausgewählt.")));
    const TRect page = PaperPageRect(FPDFExportStyles.PaperSize, FPDFExportStyles.Landscape);
    RenderPages(page);
    const QByteArray pdf = SetPDFProducer(
        WritePDF(page),
        Format(FDesign->Tr(QStringLiteral("Kestrane Viduzav (Version %s)")), RendererPrint::VersionText));
    // A failed export never leaves half a file where the user's old one was.
    TMemoryStream(pdf).SaveToFile(AFileName);
}

QByteArray TMinutesPDFPrinter::SetPDFProducer(const QByteArray &APDF, const QString &AProducer)
{
    // The last trailer names the document's root and information objects
    // and where the last cross-reference section starts.
    const qsizetype trailerAt = APDF.lastIndexOf("trailer");
    const qsizetype startXrefAt = APDF.lastIndexOf("startxref");
    if (trailerAt < 0 || startXrefAt < trailerAt)
        NotAPdf();
    const QString trailer = QString::fromLatin1(APDF.mid(trailerAt, startXrefAt - trailerAt));
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const QRegularExpressionMatch root =
        QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const QRegularExpressionMatch info =
        QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+(\\d+)\\s+R")).match(trailer);
    const QRegularExpressionMatch prev =
        QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(QString::fromLatin1(APDF.mid(startXrefAt, 64)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        NotAPdf();
    const int newObject = size.captured(1).toInt();
    if (newObject <= 0)
        NotAPdf();

    // The entries of the old information dictionary stay, except its producer.
    QByteArray entries;
    if (info.hasMatch()) {
        const QByteArray header = info.captured(1).toLatin1() + ' ' + info.captured(2).toLatin1() + " obj";
        qsizetype objAt = -1;
        for (qsizetype at = APDF.indexOf(header); at >= 0; at = APDF.indexOf(header, at + 1))
            if (at == 0 || APDF.at(at - 1) == '\n' || APDF.at(at - 1) == '\r')
                objAt = at;
        const qsizetype open = objAt >= 0 ? APDF.indexOf("<<", objAt) : -1;
        const qsizetype close = open >= 0 ? APDF.indexOf("endobj", open) : -1;
        if (close < 0)
            NotAPdf();
        const QByteArray dict = APDF.mid(open + 2, APDF.lastIndexOf(">>", close) - open - 2);
        static const QRegularExpression producerEntry(
            QStringLiteral("/Producer\\s*(\\((?:[^()\\\\]|\\\\.)*\\)|<[0-9A-Fa-f\\s]*>)"));
        entries = QString::fromLatin1(dict).remove(producerEntry).toLatin1().trimmed();
    }

    QByteArray out = APDF;
    if (!out.endsWith('\n'))
        out += '\n';
    const qsizetype objectOffset = out.size();
    out += QByteArray::number(newObject) + " 0 obj\n<<\n";
    if (!entries.isEmpty())
        out += entries + '\n';
    out += "/Producer " + PdfTextString(AProducer) + "\n>>\nendobj\n";
    const qsizetype xrefOffset = out.size();
    out += "xref\n" + QByteArray::number(newObject) + " 1\n";
    out += QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(newObject + 1) + "\n/Root " + root.captured(1).toLatin1() +
        "\n/Info " + QByteArray::number(newObject) + " 0 R\n/Prev " + prev.captured(1).toLatin1() +
        "\n>>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return out;
}
