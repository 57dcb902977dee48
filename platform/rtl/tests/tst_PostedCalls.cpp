#include "rtl/PostedCalls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Notes, in order, its paints and the calls made after it changed.
class RecordingWidget : public QWidget
{
public:
    QStringList Events;

protected:
    void paintEvent(QPaintEvent *) override { Events.append(QStringLiteral("paint")); }
};

void RunEventLoop(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

// Work posted after a change waits for the repaint the change asked for,
// where a timer of no delay comes before it.
TEST(PostedCalls, ACallPostedAfterAChangeComesAfterTheRepaint)
{
    RecordingWidget widget;
    widget.resize(200, 100);
    widget.show();
    RunEventLoop(50);
    widget.Events.clear();

    // Posted after the change, and before it: a call is often posted at the
    // start of the work whose result the window is to show first.
    for (const bool postedFirst : {false, true}) {
        widget.Events.clear();
        const auto post = [&] { PostAfterRepaints(&widget, [&] { widget.Events.append(QStringLiteral("posted")); }); };
        if (postedFirst)
            post();
        widget.update();
        QTimer::singleShot(0, &widget, [&] { widget.Events.append(QStringLiteral("timer")); });
        if (!postedFirst)
            post();
        RunEventLoop(50);
        const auto paint = widget.Events.indexOf(QStringLiteral("paint"));
        ASSERT_GE(paint, 0) << widget.Events.join(u' ').toStdString();
        EXPECT_GT(widget.Events.indexOf(QStringLiteral("posted")), paint)
            << "posted first: " << postedFirst << ": " << widget.Events.join(u' ').toStdString();
    }
}

TEST(PostedCalls, NothingIsCalledWhenTheContextGoesFirstAndTheCallMayFreeIt)
{
    int calls = 0;
    auto context = std::make_unique<QObject>();
    PostAfterRepaints(context.get(), [&] { ++calls; });
    context.reset();
    RunEventLoop(20);
    EXPECT_EQ(calls, 0);

    auto *freed = new QObject;
    PostAfterRepaints(freed, [&] {
        ++calls;
        delete freed;
    });
    RunEventLoop(20);
    EXPECT_EQ(calls, 1);
}

// Calls posted together run in their order, one in each turn of the event
// loop: what comes between two turns (here a call queued by the first) is not
// held up by all of them, and a call whose context went is passed over.
TEST(PostedCalls, CallsPostedTogetherRunOneInEachTurnInTheirOrder)
{
    QStringList order;
    QObject owner;
    auto gone = std::make_unique<QObject>();
    PostAfterRepaints(&owner, [&] {
        order.append(QStringLiteral("first"));
        QMetaObject::invokeMethod(
            &owner, [&] { order.append(QStringLiteral("between")); }, Qt::QueuedConnection);
    });
    PostAfterRepaints(gone.get(), [&] { order.append(QStringLiteral("gone")); });
    PostAfterRepaints(&owner, [&] { order.append(QStringLiteral("second")); });
    PostAfterRepaints(&owner, [&] { order.append(QStringLiteral("third")); });
    gone.reset();
    RunEventLoop(20);
    EXPECT_EQ(order.join(u' ').toStdString(), "first between second third");
}
