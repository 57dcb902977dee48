#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// The longest time between two turns of the event loop while it runs as long
// as the condition holds: what the work in between keeps the user waiting for.
inline double LongestEventLoopGapMs(const std::function<bool()> &running)
{
    QElapsedTimer gap;
    double longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = qMax(longest, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    gap.start();
    tick.start();
    while (running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return longest;
}
