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

    widget.update();
    QTimer::singleShot(0, &widget, [&] { widget.Events.append(QStringLiteral("timer")); });
    PostAfterRepaints(&widget, [&] { widget.Events.append(QStringLiteral("posted")); });
    RunEventLoop(50);
    const auto paint = widget.Events.indexOf(QStringLiteral("paint"));
    ASSERT_GE(paint, 0) << widget.Events.join(u' ').toStdString();
    EXPECT_GT(widget.Events.indexOf(QStringLiteral("posted")), paint) << widget.Events.join(u' ').toStdString();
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
