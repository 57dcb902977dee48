#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QPrinter;

// The print system's refusal of a job. Connected is false when the printer
// could not even be reached or took no job; true when a job was made and then
// failed, in which case it was cancelled again.
class KVPLATFORM_EXPORT EPrintJobError : public Exception
{
public:
    EPrintJobError(const QString &message, bool connected) : Exception(message), FConnected(connected) {}
    QString ClassName() const override { return QStringLiteral("EPrintJobError"); }
    bool Connected() const { return FConnected; }

private:
    bool FConnected;
};

namespace PrintJob {

using TJobOptions = QList<QPair<QByteArray, QByteArray>>;

// True when the printer hands its pages to a queue of the print system (not
// to a file).
KVPLATFORM_EXPORT bool IsQueue(const QPrinter *printer);
// The print system's options for the printer's sides (duplex), when it set any.
KVPLATFORM_EXPORT TJobOptions SideOptions(const QPrinter *printer);
// Hands a finished PDF file to the queue as one job titled title and gives
// its number. The job is made, its document sent whole and closed; when any
// step fails, a job already made is cancelled, so that no half job stays in
// the queue, and EPrintJobError says why.
KVPLATFORM_EXPORT int SubmitPdf(const QString &queue, const QString &pdfFile, const QString &title,
                                const TJobOptions &options = {});

// Points the print system's calls of this program, Qt's included, at another
// print server (a socket path or host); tests use a server of their own.
KVPLATFORM_EXPORT void UsePrintServer(const QString &server);

} // namespace PrintJob
