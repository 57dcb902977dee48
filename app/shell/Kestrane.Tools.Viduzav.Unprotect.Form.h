#pragma once

#include "KV.Forms.Templates.Dialog.h"

class QLineEdit;
class TSmartLabel;

// Lifts a password protection once the matching password is entered.
class TFormProtocolUnprotect : public TKVFormDialogTemplate
{
    Q_OBJECT
public:
    explicit TFormProtocolUnprotect(QWidget *owner = nullptr);
    ~TFormProtocolUnprotect() override;

    void PrepareDialog() override;
    bool CanStore() override;

    // The check value the document stores, compared with the entered one.
    QString FPasswordHash;

    TSmartLabel *slPassword = nullptr;
    QLineEdit *edPassword = nullptr;
};

// True when the user entered the password whose check value is given.
bool ShowProtocolUnprotect(QWidget *owner, const QString &passwordHash);
