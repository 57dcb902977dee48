#pragma once

#include "KV.Forms.Templates.Dialog.h"

class QCheckBox;
class QRadioButton;
class TSmartLabel;

// How deep the entries are numbered: level-1 headlines (0), headlines of
// both levels (1) or all entries (2), and whether the numbers below that
// depth are removed.
class TFormNumberOptions : public TKVFormDialogTemplate
{
    Q_OBJECT
public:
    explicit TFormNumberOptions(QWidget *owner = nullptr);
    ~TFormNumberOptions() override;

    void UpdateControls() override;

    int Level() const;
    void SetLevel(int level);

    TSmartLabel *slOptions = nullptr;
    QRadioButton *rbLevel[3] = {};
    QCheckBox *cbRemoveOtherTexts = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// True after OK, with the chosen level and flag.
bool ShowNumberOptions(QWidget *owner, int &level, bool &removeOtherTexts);
