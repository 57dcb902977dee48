/*
 * Carries window messages as Qt events and turns drops of local files into one such message. A
 * sender's number and parameters travel in a TMessageEvent, which the receiver gets back through
 * Of. For a drop, the event filter collects the local paths, PostDroppedFiles stores them in a
 * table under a new handle and posts that handle, and the receiver looks the paths up by it. The
 * table entry lasts until DragFinish or the end of the message, whichever comes first.
 */
#include "WindowMessages.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QHash>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TMessageEvent::TMessageEvent(int msg, qintptr wParam, qintptr lParam)
    : QEvent(EventType(msg))
    , FMsg(msg)
    , FWParam(wParam)
    , FLParam(lParam)
{}

TMessageEvent::~TMessageEvent() = default;

const TMessageEvent *TMessageEvent::Of(const QEvent *event)
{
    // Other classes may use event types in the user range too, so the range only rules out Qt's
    // own events and the cast decides.
    return event && event->type() >= QEvent::User && event->type() <= QEvent::MaxUser
        ? dynamic_cast<const TMessageEvent *>(event)
        : nullptr;
}

bool PostMessage(QObject *receiver, int msg, qintptr wParam, qintptr lParam)
{
    if (!receiver || (msg < WM_USER && !TMessageEvent::IsSystemMessage(msg)))
        return false;
    // The event queue takes ownership and deletes the event after delivery, hence the heap;
    // SendMessage keeps its event on the stack.
    QCoreApplication::postEvent(receiver, new TMessageEvent(msg, wParam, lParam));
    return true;
}

bool SendMessage(QObject *receiver, int msg, qintptr wParam, qintptr lParam)
{
    if (!receiver || (msg < WM_USER && !TMessageEvent::IsSystemMessage(msg)))
        return false;
    TMessageEvent event(msg, wParam, lParam);
    // A QEvent starts out accepted, so a receiver that handles the message must call ignore() to
    // make this false.
    return QCoreApplication::sendEvent(receiver, &event) && event.isAccepted();
}

namespace {

// The drops not yet released, by handle; only the main thread drops files.
QHash<HDROP, QStringList> &Drops()
{
    static QHash<HDROP, QStringList> drops;
    return drops;
}
HDROP NextDrop = 0;

// The message of a drop releases its handle when it goes, so that a drop
// whose receiver never reads it leaves nothing behind.
class TDropFilesMessage : public TMessageEvent
{
public:
    explicit TDropFilesMessage(HDROP drop) : TMessageEvent(WM_DROPFILES, drop, 0) {}
    // Harmless after the receiver's own DragFinish, as removing an absent handle does nothing.
    ~TDropFilesMessage() override { DragFinish(WParam()); }
};

// Turns the desktop's drag and drop of local files into WM_DROPFILES.
class TDropFilesFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            if (LocalFiles(drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (files.isEmpty())
                return false;
            drop->acceptProposedAction();
            PostDroppedFiles(watched, files);
            return true;
        }
        default: return false;
        }
    }

private:
    static QStringList LocalFiles(const QMimeData *data)
    {
        QStringList files;
        if (data && data->hasUrls())
            for (const QUrl &url : data->urls())
                if (url.isLocalFile())
                    files.append(url.toLocalFile());
        return files;
    }
};

const char *const kDropFilterName = "DragAcceptFilesFilter";

} // namespace

void DragAcceptFiles(QWidget *window, bool accept)
{
    if (!window)
        return;
    // The named direct child records that the window already has its filter, so a repeated call
    // installs no second one.
    auto *filter = window->findChild<QObject *>(QLatin1String(kDropFilterName), Qt::FindDirectChildrenOnly);
    if (accept && !filter) {
        filter = new TDropFilesFilter(window);
        filter->setObjectName(QLatin1String(kDropFilterName));
        window->installEventFilter(filter);
        window->setAcceptDrops(true);
    } else if (!accept && filter) {
        delete filter;
    }
}

int DragQueryFileCount(HDROP drop) { return int(Drops().value(drop).size()); }

// An unknown handle yields an empty list and a bad index an empty string; neither lookup adds an
// entry to the table.
QString DragQueryFile(HDROP drop, int index) { return Drops().value(drop).value(index); }

void DragFinish(HDROP drop) { Drops().remove(drop); }

bool PostDroppedFiles(QObject *receiver, const QStringList &fileNames)
{
    if (!receiver || fileNames.isEmpty())
        return false;
    // Counting up before use makes the first handle 1.
    const HDROP drop = ++NextDrop;
    Drops().insert(drop, fileNames);
    QCoreApplication::postEvent(receiver, new TDropFilesMessage(drop));
    return true;
}
