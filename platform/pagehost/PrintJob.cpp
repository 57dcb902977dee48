/*
 * Sends a finished PDF to a CUPS queue in a fixed order: create the job, start the document, write
 * it in blocks, finish it. Until the job exists a failure just throws with Connected false; after
 * that, failures go through one helper that cancels the job and throws with Connected true.
 */
#include "PrintJob.h"

#include <QFile>
#include <QPrinter>

#include <cups/cups.h>

#include <vector>

namespace {

QString LastError() { return QString::fromLocal8Bit(cupsLastErrorString()); }

} // namespace

bool PrintJob::IsQueue(const QPrinter *printer)
{
    return printer->outputFormat() == QPrinter::NativeFormat && !printer->printerName().isEmpty();
}

PrintJob::TJobOptions PrintJob::SideOptions(const QPrinter *printer)
{
    switch (printer->duplex()) {
    case QPrinter::DuplexNone: return {{"sides", "one-sided"}};
    case QPrinter::DuplexLongSide: return {{"sides", "two-sided-long-edge"}};
    case QPrinter::DuplexShortSide: return {{"sides", "two-sided-short-edge"}};
    case QPrinter::DuplexAuto: break;
    }
    // Automatic duplex adds no option, which leaves the sides to the queue's own setting.
    return {};
}

void PrintJob::UsePrintServer(const QString &server)
{
    const QByteArray name = server.toLocal8Bit();
    // A null name takes CUPS back to its default server.
    cupsSetServer(name.isEmpty() ? nullptr : name.constData());
}

int PrintJob::SubmitPdf(const QString &queue, const QString &pdfFile, const QString &title, const TJobOptions &options)
{
    QFile file(pdfFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EPrintJobError(file.errorString(), false);
    // A printer's instance ("name/instance") prints on the queue of its name.
    const QByteArray dest = queue.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray name = title.toUtf8();
    cups_option_t *cupsOptions = nullptr;
    int count = 0;
    for (const auto &[key, value] : options)
        count = cupsAddOption(key.constData(), value.constData(), count, &cupsOptions);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest.constData(), name.constData(), count, cupsOptions);
    // Freed before the result is checked, so that a refused job leaks no options.
    cupsFreeOptions(count, cupsOptions);
    if (job <= 0)
        throw EPrintJobError(LastError(), false);

    // Ends in a throw each time, so the code after a call to it does not run.
    const auto cancel = [&](const QString &reason) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest.constData(), job, 0);
        throw EPrintJobError(reason, true);
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest.constData(), job, name.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        cancel(LastError());
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const qint64 read = file.read(buffer.data(), qint64(buffer.size()));
        if (read < 0) {
            cupsFinishDocument(CUPS_HTTP_DEFAULT, dest.constData());
            cancel(file.errorString());
        }
        if (read == 0)
            break;
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer.data(), size_t(read)) != HTTP_STATUS_CONTINUE) {
            // Read before the document is finished, since that request can replace the last error
            // text of CUPS.
            const QString reason = LastError();
            cupsFinishDocument(CUPS_HTTP_DEFAULT, dest.constData());
            cancel(reason);
        }
    }
    // Status codes up to this one count as success; a refusal of the document may show only here,
    // after all blocks were taken.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        cancel(LastError());
    return job;
}
