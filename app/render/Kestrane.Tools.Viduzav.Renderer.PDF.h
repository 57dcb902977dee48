#pragma once

// Writes one minutes document as a PDF file through a chosen print design:
// the design lays the document out, every page is recorded as a page picture
// and each picture becomes one PDF page at the full paper size, with its text
// as real text in embedded fonts. A printer is handed the same pictures.

#include "Kestrane.Graphics.Metafile.Classes.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "rtl/Types.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class TLocContext;
class TMinutesData;
class TRenderer;

// Design file, orientation and paper of one PDF or print output. The paper
// codes: 0 custom, 1 Letter, 2 Legal, 3 Executive, 4 A1, 5 A2, 6 A3, 7 A4,
// 8 A5, 9 A6.
struct TPDFExportStyle
{
    QString DesignTemplate;
    bool Landscape = false;
    int PaperSize = 7;
};

// The page pictures of one output, in page order; owns them.
class TPictureList
{
public:
    TKVPagePicture *Add(std::unique_ptr<TKVPagePicture> picture);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    TKVPagePicture *Items(int Index) const { return FItems.at(size_t(Index)).get(); }

private:
    std::vector<std::unique_ptr<TKVPagePicture>> FItems;
};

// Replays the pictures of the given indexes in that order onto a paged device
// the painter is active on, each as one page filling the device's page.
void ReplayPagePictures(QPagedPaintDevice *device, QPainter *painter, const TPictureList &pictures,
                        const std::vector<int> &order);

// The pages of a print job as picture indexes: the pages fromPage to
// toPage (from 1; 0 and 0 for all) of pageCount, copies times, each copy
// whole when collated, or else each page copies times in turn.
std::vector<int> PrintPageOrder(int pageCount, int fromPage, int toPage, int copies, bool collate);

// Prints the pictures on a printer at its full paper: the printer's page
// range in its copies, made here when the printer cannot make them itself.
// Raises when the printer cannot be opened or fails on the way, whose job
// is then aborted; no pages print nothing.
void PrintPagePictures(QPrinter *printer, const TPictureList &pictures);

class TMinutesPDFPrinter
{
public:
    explicit TMinutesPDFPrinter(TMinutesData *minutesData);
    ~TMinutesPDFPrinter();
    TMinutesPDFPrinter(const TMinutesPDFPrinter &) = delete;
    TMinutesPDFPrinter &operator=(const TMinutesPDFPrinter &) = delete;

    const TPDFExportStyle &PDFExportStyles() const { return FPDFExportStyles; }
    // Takes the style and binds the design of its file; the bound design
    // stays while the file name does not change. A file that cannot be read,
    // or whose design ID no design has, leaves no design bound and raises.
    void SetPDFExportStyles(const TPDFExportStyle &style);
    TMinutesDataRenderDesign *Design() const { return FDesign.get(); }

    // The output's language context and the open document's name, handed on
    // to the design.
    void SetLocContext(TLocContext *context);
    void SetMinutesFilename(const QString &fileName);

    // Writes the PDF; without a bound design it raises and writes nothing.
    void Print(const QString &fileName);
    // The page pictures of the last Print.
    const TPictureList &Pictures() const { return FPictures; }

    // The paper of a paper code, turned for landscape; unknown codes and the
    // custom code give A4.
    static QPageSize PaperPageSize(int paperSize);
    // The full page in 1/100 cm.
    static TRect PaperPageRect(int paperSize, bool landscape);
    // Sets the producer of a finished PDF: a new information dictionary is
    // appended as an incremental update, so every offset of the file stays
    // valid. Raises when the data is not a PDF this routine understands.
    static QByteArray SetPDFProducer(const QByteArray &pdf, const QString &producer);

private:
    void RenderPages(const TRect &page);
    QByteArray WritePDF(const TRect &page) const;

    TMinutesData *FMinutesData;
    std::unique_ptr<TRenderer> Renderer;
    std::unique_ptr<TMinutesDataRenderDesign> FDesign;
    TPictureList FPictures;
    TPDFExportStyle FPDFExportStyles;
    TLocContext *FLocContext = nullptr;
    QString FMinutesFilename;
};
