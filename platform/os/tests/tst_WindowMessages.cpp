/*
 * Checks how a file drop travels from Qt's drag events to a window as a WM_DROPFILES message. A
 * test sends the drag events at once, an accepted drop is posted as a message, and processEvents
 * then delivers it to the target window. The target reads the files through the handle in WParam,
 * which stops being valid once the message has been handled. Delivery therefore has to be awaited
 * before the received files are looked at.
 */
#include "os/WindowMessages.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window that keeps the files of every WM_DROPFILES it receives.
class TDropTarget : public QWidget
{
public:
    QList<QStringList> Drops;
    QList<qintptr> Handles;

protected:
    bool event(QEvent *event) override
    {
        if (const TMessageEvent *message = TMessageEvent::Of(event); message && message->Msg() == WM_DROPFILES) {
            QStringList files;
            // The files are read while the message is being handled, because the handle yields
            // nothing afterwards.
            for (int i = 0; i < DragQueryFileCount(message->WParam()); ++i)
                files.append(DragQueryFile(message->WParam(), i));
            Drops.append(files);
            // Kept although it is dead after this event, so that a test can check exactly that.
            Handles.append(message->WParam());
            return true;
        }
        return QWidget::event(event);
    }
};

// Plays a drag as Qt does: the drop follows only when the window accepted the enter event. The
// result is false when either step is refused. Both events are sent synchronously, so the mime
// data on the stack outlives them.
bool SendDrop(QWidget *window, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

} // namespace

TEST(WindowMessages, UserMessagesAndTheDropMessageHaveEventTypesOfTheirOwn)
{
    EXPECT_EQ(TMessageEvent::EventType(WM_USER + 2), QEvent::Type(QEvent::User + 2));
    const QEvent::Type drop = TMessageEvent::EventType(WM_DROPFILES);
    // QEvent::User is 1000, so the type must lie above 1000 + 32767 = 33767 and not beyond
    // MaxUser, 65535.
    EXPECT_GT(drop, QEvent::User + 0x7FFF);
    EXPECT_LE(drop, QEvent::MaxUser);
    QObject receiver;
    EXPECT_TRUE(PostMessage(&receiver, WM_DROPFILES, 0, 0));
    EXPECT_FALSE(PostMessage(&receiver, 0x0100, 0, 0)); // a message the stand-in does not carry
    QApplication::processEvents();
}

TEST(WindowMessages, DroppedLocalFilesArriveWholeAsOneMessage)
{
    TDropTarget window;
    DragAcceptFiles(&window, true);
    EXPECT_TRUE(window.acceptDrops());
    // The path has 5 + 300 + 15 = 320 characters, more than the 260 of MAX_PATH, so a buffer of
    // that size would cut it.
    const QString longPath = QStringLiteral("/tmp/") + QString(300, u'x') + QStringLiteral("/Protokoll.mnkt");
    ASSERT_TRUE(SendDrop(&window,
                         {QUrl::fromLocalFile(longPath), QUrl::fromLocalFile(QStringLiteral("/tmp/b.mnkt")),
                          QUrl(QStringLiteral("https://example.org/c.mnkt"))}));
    EXPECT_TRUE(window.Drops.isEmpty()); // posted, not sent
    QApplication::processEvents();
    ASSERT_EQ(window.Drops.size(), 1);
    // Of the three addresses the two local files arrive, in their order; the web address is left
    // out without spoiling the drop.
    EXPECT_EQ(window.Drops.first(), (QStringList {longPath, QStringLiteral("/tmp/b.mnkt")}));
    // The message took its drop with it.
    EXPECT_EQ(DragQueryFileCount(window.Handles.first()), 0);
    EXPECT_TRUE(DragQueryFile(window.Handles.first(), 0).isEmpty());

    // Web addresses alone are no files to drop.
    EXPECT_FALSE(SendDrop(&window, {QUrl(QStringLiteral("https://example.org/c.mnkt"))}));
    DragAcceptFiles(&window, false);
    EXPECT_FALSE(SendDrop(&window, {QUrl::fromLocalFile(longPath)}));
    QApplication::processEvents();
    // Counted after the events have run, so a refused drop that had still posted a message would
    // show here.
    EXPECT_EQ(window.Drops.size(), 1);
}

TEST(WindowMessages, ADropIsReleasedByDragFinishOrWithItsMessage)
{
    QObject receiver;
    ASSERT_TRUE(PostDroppedFiles(&receiver, {QStringLiteral("/a"), QStringLiteral("/b")}));
    EXPECT_FALSE(PostDroppedFiles(&receiver, {}));
    EXPECT_FALSE(PostDroppedFiles(nullptr, {QStringLiteral("/a")}));
    // Nobody reads it: the message still releases the drop when it goes.
    QApplication::processEvents();
    // The sender learns no handle from PostDroppedFiles, so a range of handles is searched for a
    // drop that was left behind.
    for (qintptr handle = 1; handle < 1000; ++handle)
        EXPECT_EQ(DragQueryFileCount(handle), 0) << handle;
}
