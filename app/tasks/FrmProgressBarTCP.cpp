/*
 * Feeds an HTTP transfer's progress signal into the progress window, from construction until the
 * destructor cuts the connection.
 */
#include "FrmProgressBarTCP.h"

#include "net/HttpClient.h"

TProgessDialogTCP::TProgessDialogTCP(QWidget *owner, const QString &title, THttpTransfer *connection)
    : TProgessDialog(owner, 0, title)
    , FTCPConnection(connection)
{
    FProgress = QObject::connect(FTCPConnection, &THttpTransfer::Progress, FTCPConnection,
                                 [this](qint64 received, qint64 expected) {
                                     // Progress windows switched off show nothing.
                                     if (IsHidden())
                                         return;
                                     // Both byte counts are capped at INT_MAX, so with
                                     // 3,000,000,000 bytes expected the bar is full at
                                     // 2,147,483,647.
                                     if (expected > 0 && MaxValue() != int(qMin<qint64>(expected, INT_MAX)))
                                         SetMaxValue(int(qMin<qint64>(expected, INT_MAX)));
                                     if (expected > 0)
                                         SetValue(int(qMin<qint64>(received, INT_MAX)));
                                 });
}

// The handler captures this window but is tied to the transfer's lifetime, so a longer-lived
// transfer would otherwise call into a destroyed window.
TProgessDialogTCP::~TProgessDialogTCP() { QObject::disconnect(FProgress); }
