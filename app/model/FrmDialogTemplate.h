#pragma once

#include "DialogTemplateBase.h"

// The base of the list selection: grey, "Segoe UI"; it keeps its state and
// position, and its size when sizeable, while SaveDialogPosition is set.
class TFormDialogTemplate : public TCustomDialogTemplate
{
    Q_OBJECT
public:
    explicit TFormDialogTemplate(QWidget *owner = nullptr);
    ~TFormDialogTemplate() override;

    // True from construction until the dialog is first shown: change
    // events while the dialog fills its controls are to be ignored.
    bool IsInitializing() const { return FIsInitializing; }

    int Show() override;
    int ShowModal() override;

protected:
    void btnOKClick() override;
    void LoadPlacement() override;
    void SavePlacement() override;

private:
    bool FIsInitializing = true;
};
