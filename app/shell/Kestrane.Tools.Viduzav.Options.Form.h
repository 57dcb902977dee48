#pragma once

#include "KV.Forms.Templates.Dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class TMinutesContact;

// The program's options: the user's own contact, the tutor at start, the
// interface language, the update interval and the banner.
class TFormOptions : public TKVFormDialogTemplate
{
    Q_OBJECT
public:
    explicit TFormOptions(QWidget *owner = nullptr);
    ~TFormOptions() override;

    void InitDialog() override;
    void PrepareDialog() override;
    bool StoreValues() override;

    // The contact the dialog edits; not owned.
    TMinutesContact *FContact = nullptr;

    QTabWidget *pcOptions = nullptr;
    QLineEdit *edKuerzel = nullptr;
    QLineEdit *edName = nullptr;
    QLineEdit *edCompany = nullptr;
    QLineEdit *edEMail = nullptr;
    QCheckBox *cbStartTutor = nullptr;
    QComboBox *cbLanguage = nullptr;
    QComboBox *cbUpdateInterval = nullptr;
    QCheckBox *cbImagebanner = nullptr;
    QCheckBox *cbRecommendation = nullptr;

private:
    // The language code of the chosen entry; empty for the system's.
    QString SelectedLanguageCode() const;
};

// Edits the options and the user's contact; true after OK, with the contact
// updated and the settings written.
bool ShowOptions(QWidget *owner, TMinutesContact *contact);
