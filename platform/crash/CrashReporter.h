#pragma once

#include "KVPlatformGlobal.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

// The crash reporter: an exception that reaches the event loop or ends the
// program through std::terminate is first handed to the program's exception
// event (which may save the user's work and tell the user), then reported
// with a stack trace on the error output.
//
// A fatal signal (SEGV, BUS, ILL, FPE, ABRT) writes the backup prepared in
// CrashBackup, prints a short notice and a stack trace, and then ends the
// program by the signal as it would have without the handler.
namespace CrashReporter {

using TExceptionEvent = std::function<void(const QString &message)>;

KVPLATFORM_EXPORT void SetOnException(TExceptionEvent handler);
// Installs the terminate handler and the fatal-signal handlers.
KVPLATFORM_EXPORT void Install();
// Runs the exception event for the exception (never twice at a time: an
// exception inside the event is only reported) and writes the report.
KVPLATFORM_EXPORT void HandleException(std::exception_ptr error);
// Runs the call; an exception escaping it goes to HandleException and the
// result is false.
KVPLATFORM_EXPORT bool GuardedCall(const std::function<bool()> &call);
// The message of an exception of the system or the standard library.
KVPLATFORM_EXPORT QString ExceptionMessage(std::exception_ptr error);
// The report text: the message and the current stack.
KVPLATFORM_EXPORT QString ReportText(const QString &message);

} // namespace CrashReporter

// The application object: delivers every event inside a guard that hands an
// escaping exception to the crash reporter, after which the program goes on.
class KVPLATFORM_EXPORT TKVApplication : public QApplication
{
    Q_OBJECT
public:
    TKVApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
