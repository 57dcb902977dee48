#pragma once

#include "KV.Forms.Templates.Dialog.h"

class QLineEdit;
class QPushButton;
class TMinutesContact;

// Asks for one participant's data: the initials first, from which a stored
// contact fills in the rest; on OK the participant is remembered in the
// contact store under the initials.
class TFormContactAdd : public TKVFormDialogTemplate
{
    Q_OBJECT
public:
    explicit TFormContactAdd(QWidget *owner = nullptr);
    ~TFormContactAdd() override;

    void UpdateControls() override;
    bool StoreValues() override;

    // Fills name, company, e-mail and extra text from the contact stored
    // under the typed initials, when one is.
    void LookupKuerzel();

    QLineEdit *edKuerzel = nullptr;
    QLineEdit *edName = nullptr;
    QLineEdit *edCompany = nullptr;
    QLineEdit *edEMail = nullptr;
    QLineEdit *edZusatz = nullptr;
    QPushButton *btnLookup = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Set while the initials were entered and not yet looked up.
    bool FWasInKuerzel = false;
};

// Runs the dialog on the contact; OK copies the five fields back into it
// and gives true, Cancel leaves it unchanged.
bool ShowContactAddDialog(QWidget *owner, TMinutesContact &contact);
