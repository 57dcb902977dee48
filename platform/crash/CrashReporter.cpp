#include "crash/CrashReporter.h"

#include "crash/CrashBackup.h"
#include "rtl/SysUtils.h"

#include <QDebug>

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

namespace {

CrashReporter::TExceptionEvent &OnException()
{
    static CrashReporter::TExceptionEvent handler;
    return handler;
}

bool InHandler = false;

[[noreturn]] void Terminated()
{
    CrashReporter::HandleException(std::current_exception());
    std::abort();
}

void WriteText(const char *text)
{
    ssize_t written = write(STDERR_FILENO, text, strlen(text));
    (void)written;
}

void FatalSignal(int signal)
{
    // Only async-signal-safe calls from here on. The user's work first: the
    // stack walk may itself fault on a damaged stack.
    if (const char *backup = CrashBackup::WriteFromSignal()) {
        WriteText("Kestrane Viduzav: the document was saved to ");
        WriteText(backup);
        WriteText("\n");
    }
    WriteText("Kestrane Viduzav: fatal signal, stack follows\n");
    void *frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // The signal takes its course: default action, raised again (it is
    // delivered when the handler returns, a fault recurs at once).
    struct sigaction action
    {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

// A stack overflow leaves no stack for the handler; it runs on its own.
void InstallSignalStack()
{
    static char stack[64 * 1024];
    stack_t alternate {};
    alternate.ss_sp = stack;
    alternate.ss_size = sizeof stack;
    sigaltstack(&alternate, nullptr);
}

} // namespace

namespace CrashReporter {

void SetOnException(TExceptionEvent handler) { OnException() = std::move(handler); }

void Install()
{
    // Load the unwinder now: backtrace loads it on first use, which is not
    // safe inside a signal handler.
    void *frames[1];
    backtrace(frames, 1);
    std::set_terminate(Terminated);
    InstallSignalStack();
    struct sigaction action
    {};
    action.sa_handler = FatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
}

QString ExceptionMessage(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("std::terminate without an exception");
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

QString ReportText(const QString &message)
{
    QString report = QStringLiteral("Unexpected error: ") + message + u'\n';
    void *frames[64];
    const int count = backtrace(frames, 64);
    char **symbols = backtrace_symbols(frames, count);
    for (int i = 0; symbols && i < count; ++i)
        report += QString::fromLocal8Bit(symbols[i]) + u'\n';
    free(symbols);
    return report;
}

void HandleException(std::exception_ptr error)
{
    const QString message = ExceptionMessage(error);
    if (!InHandler && OnException()) {
        InHandler = true;
        try {
            OnException()(message);
        } catch (...) {
            // The event must not take the report with it.
        }
        InHandler = false;
    }
    qCritical().noquote() << ReportText(message);
}

bool GuardedCall(const std::function<bool()> &call)
{
    try {
        return call();
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

} // namespace CrashReporter

TKVApplication::TKVApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TKVApplication::notify(QObject *receiver, QEvent *event)
{
    return CrashReporter::GuardedCall([&] { return QApplication::notify(receiver, event); });
}
