/*
 * Runs one delayed update check on a worker thread. Settings are read, and the result is
 * delivered, through Synchronize, while the pause and the server query stay on the worker. The
 * date of the check is stored only after a query that did not throw, so a failed one is tried
 * again at the next start.
 */
#include "Kestrane.Tools.Viduzav.AfterLoading.Thread.h"

#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "SmartUtils.h"
#include "WebUpdate.h"
#include "os/Registry.h"
#include "rtl/DateUtils.h"

#include <QDate>
#include <QThread>

TAfterLoadingThread::TAfterLoadingThread(TUpdateFound form) : FForm(std::move(form)) {}

TAfterLoadingThread::~TAfterLoadingThread()
{
    // The worker uses FForm and this object's stop flag, so it has to end before the members go.
    Terminate();
    WaitFor();
}

TDateTime TAfterLoadingThread::NextCheck(int interval, TDateTime lastDate)
{
    switch (interval) {
    case 1: return lastDate + 1;
    case 2: return lastDate + 7;
    // Going through the first of the next month keeps a late day from skipping one: 31 January
    // gives 28 or 29 February, with the time of day added back.
    case 3: {
        int year = 0, month = 0, day = 0;
        DecodeDate(lastDate, year, month, day);
        const QDate next = QDate(year, month, 1).addMonths(1);
        return EncodeDate(next.year(), next.month(), qMin(day, next.daysInMonth())) + (lastDate - int(lastDate));
    }
    case 4: return lastDate;
    // 0 lies before any current time and so reads as due, which is why Execute tests for interval
    // 0 separately.
    default: return 0;
    }
}

void TAfterLoadingThread::Execute()
{
    QThread::currentThread()->setObjectName(QStringLiteral("TAfterLoadingThread"));
    int interval = 0;
    TDateTime lastDate = 1;
    // The settings store belongs to the main thread.
    Synchronize([&] {
        interval = SettingsStore()->ReadInteger(Options::Section, Options::StartCheckUpdatesInterval,
                                                Options::StartCheckUpdatesIntervalDefault);
        lastDate = SettingsStore()->ReadDate(Options::Section, Options::StartCheckUpdatesLastDate,
                                             Options::StartCheckUpdatesLastDateDefault);
    });
    // With daily checks and the 5th stored as a plain date, the query is held back until just
    // after 0:00 UTC on the 6th.
    if (interval == 0 || UTC::Now() <= NextCheck(interval, lastDate))
        return;
    // A program that is closed right after its start asks nothing.
    if (!FriendlySleep(StartDelay) || Terminated())
        return;
    QString version, date, channel;
    WebUpdate::TUpdateConnection connection;
    // A stop of the worker (the window closes) ends the query, however
    // slowly the server answers.
    connection.Cancelled = [this] { return Terminated(); };
    try {
        QString base;
        Synchronize([&] { base = WebUpdate::BaseAddress(); });
        WebUpdate::GetUpdateVersionInfo(base, WebUpdate::VersionQuery(interval), version, date, channel, connection,
                                        false);
    } catch (const std::exception &e) {
        SmartUtils::DebugOut(QStringLiteral("CheckForUpdates: ") + SmartUtils::ExceptionToStringEx(e, 0, 0));
        return;
    }
    bool newer = false;
    try {
        newer =
            version != QLatin1String("-") && SmartUtils::CompareVersion(WebUpdate::ProgramVersion(), version, 3) < 0;
    } catch (const std::exception &) {
        // Versions that cannot be compared count as not newer, yet the check still counts as done.
        newer = false;
    }
    Synchronize([&] {
        if (newer && FForm)
            FForm(version, date);
        WriteSettingsSafely([](TRegistryIniFile *settings) {
            settings->WriteDate(Options::Section, Options::StartCheckUpdatesLastDate, UTC::Today());
        });
    });
}
