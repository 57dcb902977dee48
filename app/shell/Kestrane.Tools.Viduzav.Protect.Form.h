#pragma once

#include "KV.Forms.Templates.Dialog.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class TSmartLabel;

// The check value a protected document stores for its password: the CRC-32
// of the key text followed by the password, in decimal digits. The key
// text is part of the document format, every protected document is checked
// with it, so it never changes. The password itself is never stored.
QString ProtectionCheckValue(const QString &password);

// Protects the document against changes, with or without a password.
class TFormProtocolProtect : public TKVFormDialogTemplate
{
    Q_OBJECT
public:
    explicit TFormProtocolProtect(QWidget *owner = nullptr);
    ~TFormProtocolProtect() override;

    void UpdateControls() override;
    bool CanStore() override;

    // The result: the password's check value, empty without a password.
    QString FPasswordHash;

    TSmartLabel *slProtect = nullptr;
    QRadioButton *rbWithoutPassword = nullptr;
    QRadioButton *rbWithPassword = nullptr;
    QLineEdit *edPassword = nullptr;
    QLineEdit *edPasswordConfirm = nullptr;
};

// Protects or not: true after OK, with the check value (empty for a
// protection without password).
bool ShowProtocolProtect(QWidget *owner, QString &passwordHash);

// A password field as both protection dialogs have it: masked, at most 50
// characters, its text never offered for copying.
QLineEdit *CreatePasswordField(QWidget *parent, const QString &name);
