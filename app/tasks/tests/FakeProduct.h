#pragma once

#include "os/WindowClasses.h"
#include "rtl/AnsiCodePage.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

// The management product as the program meets it: a window of class
// "TFormCenterMain" on its own thread that answers the synchronisation
// request from a table, writing the answer lines into the exchange file,
// and then replies as it is told: at once or late, with a result, with a
// garbled or wrongly sized reply, by hanging up or not at all.
class TFakeProduct : public QThread
{
public:
    enum TReply { Accept, Decline, Garbled, Short, Long, HangUp, Silent };

    explicit TFakeProduct(qint64 pid) : FPid(pid) {}
    ~TFakeProduct() override
    {
        quit();
        wait();
    }

    // The answer lines the product writes for a GUID: field ("ID",
    // "WORKFLOW", ...) and value.
    void Answer(const QString &guid, const QList<QPair<QString, QString>> &fields)
    {
        QMutexLocker lock(&FLock);
        for (const auto &[field, value] : fields)
            FLines += guid + u'.' + field + u'=' + value + QStringLiteral("\r\n");
    }
    void SetReply(TReply reply, int delayMs = 0)
    {
        FReply = reply;
        FDelayMs = delayMs;
    }
    QString SocketPath() const { return FSocketPath; }
    bool Announce()
    {
        start();
        FReady.acquire();
        return !FSocketPath.isEmpty();
    }

    std::atomic<int> Requests {0};
    // The request text of the last request, and the exchange file's bytes
    // as the product found them.
    QByteArray LastText() const
    {
        QMutexLocker lock(&FLock);
        return FLastText;
    }
    QByteArray LastFile() const
    {
        QMutexLocker lock(&FLock);
        return FLastFile;
    }

protected:
    void run() override
    {
        QLocalServer server;
        const QString folder = WindowClasses::RuntimeFolder() + QStringLiteral("TFormCenterMain");
        QDir().mkpath(folder);
        const QString path = folder + u'/' + QString::number(FPid);
        QLocalServer::removeServer(path);
        if (server.listen(path))
            FSocketPath = path;
        QObject::connect(&server, &QLocalServer::newConnection, [&] {
            while (QLocalSocket *socket = server.nextPendingConnection()) {
                socket->setParent(&server);
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Serve(socket); });
            }
        });
        FReady.release();
        exec();
    }

private:
    void Serve(QLocalSocket *socket)
    {
        if (socket->bytesAvailable() < WindowClasses::RequestHeaderSize)
            return;
        TCopyDataMessage message;
        quint32 size = 0;
        if (!WindowClasses::DecodeRequestHeader(socket->peek(WindowClasses::RequestHeaderSize), message, size) ||
            socket->bytesAvailable() < WindowClasses::RequestHeaderSize + qint64(size))
            return;
        socket->skip(WindowClasses::RequestHeaderSize);
        message.Data = socket->read(size);
        ++Requests;
        const QByteArray prefix = "DE.KESTRANE.TOOLS.MINUTES.BROADCAST:TASKS.SYNCHRONIZE=";
        QByteArray text = message.Data;
        if (text.endsWith('\0'))
            text.chop(1);
        {
            QMutexLocker lock(&FLock);
            FLastText = text;
            if (message.Msg == WM_COPYDATA && text.startsWith(prefix)) {
                QFile file(AnsiToString(text.mid(prefix.size())));
                if (file.open(QIODevice::ReadWrite)) {
                    FLastFile = file.readAll();
                    file.write(StringToAnsi(FLines));
                }
            }
        }
        const TReply reply = FReply;
        QTimer::singleShot(FDelayMs.load(), socket, [socket, reply] {
            switch (reply) {
            case Accept: socket->write(WindowClasses::EncodeReply(1)); break;
            case Decline: socket->write(WindowClasses::EncodeReply(0)); break;
            case Garbled: socket->write(QByteArray("KVXX\1\0\0\0\0\0\0\0", 12)); break;
            case Short: socket->write(WindowClasses::EncodeReply(1).left(7)); break;
            case Long: socket->write(WindowClasses::EncodeReply(1) + "more"); break;
            case HangUp: socket->abort(); return;
            case Silent: return;
            }
            socket->flush();
            if (reply == Short)
                socket->disconnectFromServer();
        });
    }

    qint64 FPid;
    QString FSocketPath;
    QSemaphore FReady;
    mutable QMutex FLock;
    QString FLines;
    QByteArray FLastText;
    QByteArray FLastFile;
    std::atomic<TReply> FReply {Accept};
    std::atomic<int> FDelayMs {0};
};
