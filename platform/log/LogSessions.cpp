/*
 * Keeps one logger per session name and sends their lines to a shared sink and, if switched on, to
 * a list in memory. The sessions' loggers all hold the same dist_sink, so SetLogFile changes the
 * output of existing sessions by swapping the file sink inside it. The registry lock guards the
 * session map, the file sink and the captured lines.
 */
#include "LogSessions.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>

namespace {

struct Registry
{
    QMutex lock;
    QHash<QString, TLogSession *> sessions; // owned; freed at exit
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::sinks::sink> file;
    bool capture = false;
    QStringList captured;

    ~Registry() { qDeleteAll(sessions); }
};

Registry &registry()
{
    static Registry r;
    return r;
}

constexpr int kCaptureLimit = 10000;

} // namespace

struct TLogSession::Private
{
    std::shared_ptr<spdlog::logger> logger;
};

TLogSession::TLogSession(const QString &name) : FName(name), d(std::make_unique<Private>())
{
    d->logger = std::make_shared<spdlog::logger>(name.toStdString(), registry().sinks);
    d->logger->set_level(spdlog::level::debug);
    // Lines below error level may wait in the file buffer until the next error or until the file
    // is closed.
    d->logger->flush_on(spdlog::level::err);
}

TLogSession::~TLogSession() = default;

static void capture(const QString &session, const QString &text)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    if (!r.capture)
        return;
    r.captured.append(session + QStringLiteral(": ") + text);
    if (r.captured.size() > kCaptureLimit)
        r.captured.removeFirst();
}

void TLogSession::LogMessage(const QString &text)
{
    d->logger->info(text.toStdString());
    capture(FName, text);
}

void TLogSession::LogError(const QString &text)
{
    d->logger->error(text.toStdString());
    capture(FName, text);
}

void TLogSession::LogValue(const QString &name, const QString &value)
{
    LogMessage(name + QStringLiteral(" = ") + value);
}

TLogSession *LogSessions::Session(const QString &name)
{
    Registry &r = registry();
    // Held while the session is constructed, so the constructor must not take this lock itself.
    QMutexLocker locker(&r.lock);
    TLogSession *&s = r.sessions[name];
    if (!s)
        s = new TLogSession(name); // owned by the registry
    return s;
}

bool LogSessions::SetLogFile(const QString &fileName)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    // The old file is detached first, so a failed open leaves file logging off instead of going on
    // in the old file.
    if (r.file) {
        r.sinks->remove_sink(r.file);
        r.file.reset();
    }
    if (fileName.isEmpty())
        return true;
    try {
        r.file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(fileName.toStdString());
    } catch (const spdlog::spdlog_ex &) {
        return false;
    }
    r.sinks->add_sink(r.file);
    return true;
}

void LogSessions::SetMemoryCapture(bool on)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    r.capture = on;
    // Switching in either direction discards earlier lines, so read CapturedLines() before
    // switching off.
    r.captured.clear();
}

QStringList LogSessions::CapturedLines()
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    return r.captured;
}
