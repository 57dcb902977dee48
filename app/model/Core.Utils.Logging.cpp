/*
 * Stamps messages with elapsed milliseconds and passes the finished lines to WriteLine, which a
 * derived class overrides to keep them. Lines are dropped until VerboseOn has stored a start time,
 * and again once VerboseOff has set it back to 0. TSmartLogger forwards its calls to a shared
 * instance and drops them when none is set, so callers need no null check.
 */
#include "Core.Utils.Logging.h"

#include "SmartUtils.h"
#include "os/TickCount.h"

namespace {
quint64 MonotonicMs()
{
    // Never 0, because a start time of 0 means "off".
    return TickCount::Milliseconds() + 1;
}
} // namespace

TLogger::TLogger(TClock clock) : FClock(clock ? std::move(clock) : TClock(MonotonicMs)) {}

void TLogger::VerboseOn()
{
    // A clock handed to the constructor must not return 0 here, or logging stays off.
    FVerboseStart = FClock();
    FVerboseLast = FVerboseStart;
    FVerboseSQLLast = 0;
    Verbose(QStringLiteral(">") + QString(67, QLatin1Char('-')));
}

void TLogger::VerboseOff()
{
    // The closing line goes out before the start time is cleared, otherwise Verbose would drop it.
    Verbose(QStringLiteral("<") + QString(67, QLatin1Char('-')));
    FVerboseStart = FVerboseLast = FVerboseSQLLast = 0;
}

void TLogger::Verbose(const QString &s, const QString &Params)
{
    if (FVerboseStart == 0)
        return;
    const quint64 now = FClock();
    const quint64 sinceStart = now - FVerboseStart;
    const quint64 sinceLast = now - FVerboseLast;
    FVerboseLast = now;
    // 1234 ms after the start and 56 ms after the previous line give "000001234+00056: ". The text
    // is appended after the arg calls, so a "%1" inside it stays untouched.
    QString line =
        QStringLiteral("%1+%2: ").arg(sinceStart, 9, 10, QLatin1Char('0')).arg(sinceLast, 5, 10, QLatin1Char('0')) + s;
    if (!Params.isEmpty())
        line += QStringLiteral(" = ") + Params;
    WriteLine(line);
}

void TLogger::VerboseBool(const QString &s, bool Param) { Verbose(s, SmartUtils::BoolToStr(Param)); }

void TLogger::VerboseInt(const QString &s, int Param) { Verbose(s, QString::number(Param)); }

void TSmartLogger::VerboseOn()
{
    if (FInstance)
        FInstance->VerboseOn();
}
void TSmartLogger::VerboseOff()
{
    if (FInstance)
        FInstance->VerboseOff();
}
void TSmartLogger::VerboseOut()
{
    if (FInstance)
        FInstance->VerboseOut();
}
void TSmartLogger::Verbose(const QString &s, const QString &Params)
{
    if (FInstance)
        FInstance->Verbose(s, Params);
}
void TSmartLogger::VerboseBool(const QString &s, bool Param)
{
    if (FInstance)
        FInstance->VerboseBool(s, Param);
}
void TSmartLogger::VerboseInt(const QString &s, int Param)
{
    if (FInstance)
        FInstance->VerboseInt(s, Param);
}
void TSmartLogger::VerboseSection() { Verbose(QString(68, QLatin1Char('-'))); }
