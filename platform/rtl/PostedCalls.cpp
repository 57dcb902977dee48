#include "rtl/PostedCalls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <deque>

namespace {

QEvent::Type CallEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

class TPostedCall;

// The calls of this thread waiting for their turn, in the order they were
// posted; only the first has its event posted. One call runs in each turn of
// the event loop: calls posted together (the frees after a new document) would
// otherwise make one long block between two turns.
thread_local std::deque<TPostedCall *> Waiting;

void PostTurn(QObject *call)
{
    // Below the repaint requests' own low priority: the event list is kept in
    // order of priority, so the call comes after a repaint asked for later,
    // before its event is handled, as well as after one asked for earlier.
    QCoreApplication::postEvent(call, new QEvent(CallEventType()), Qt::LowEventPriority - 1);
}

// Lives as a child of the context until its event comes, so that the event
// goes with the context.
class TPostedCall : public QObject
{
public:
    TPostedCall(QObject *context, std::function<void()> call) : QObject(context), FCall(std::move(call))
    {
        Waiting.push_back(this);
        if (Waiting.size() == 1)
            PostTurn(this);
    }
    ~TPostedCall() override
    {
        // The next call's event is posted now, so it comes in the next turn.
        const bool hadTurn = Waiting.front() == this;
        Waiting.erase(std::find(Waiting.begin(), Waiting.end(), this));
        if (hadTurn && !Waiting.empty())
            PostTurn(Waiting.front());
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != CallEventType())
            return QObject::event(event);
        // Freed first: the call may free the context, and with it this.
        const std::function<void()> call = std::move(FCall);
        delete this;
        call();
        return true;
    }

private:
    std::function<void()> FCall;
};

} // namespace

void PostAfterRepaints(QObject *context, std::function<void()> call) { new TPostedCall(context, std::move(call)); }

void RunWaitingPostedCalls()
{
    while (!Waiting.empty())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
