#pragma once

#include "FrmProgressBar.h"

#include <QMetaObject>

class THttpTransfer;

// The progress window of an HTTP transfer: the bar follows the bytes
// received against the bytes expected, once the server has said how many.
class TProgessDialogTCP : public TProgessDialog
{
public:
    TProgessDialogTCP(QWidget *owner, const QString &title, THttpTransfer *connection);
    ~TProgessDialogTCP();

private:
    THttpTransfer *FTCPConnection;
    QMetaObject::Connection FProgress;
};
