#include "rtl/PostedCalls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

QEvent::Type CallEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Lives as a child of the context until its event comes, so that the event
// goes with the context.
class TPostedCall : public QObject
{
public:
    TPostedCall(QObject *context, std::function<void()> call) : QObject(context), FCall(std::move(call)) {}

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

void PostAfterRepaints(QObject *context, std::function<void()> call)
{
    auto *posted = new TPostedCall(context, std::move(call));
    QCoreApplication::postEvent(posted, new QEvent(CallEventType()), Qt::LowEventPriority);
}
