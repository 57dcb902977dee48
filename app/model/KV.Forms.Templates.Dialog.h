#pragma once

#include "DialogTemplateBase.h"

// The base of the program's own dialogs: white, "Tahoma", placed by the
// system; only a sizeable dialog keeps its state, position and size.
class TKVFormDialogTemplate : public TCustomDialogTemplate
{
    Q_OBJECT
public:
    explicit TKVFormDialogTemplate(QWidget *owner = nullptr);
    ~TKVFormDialogTemplate() override;

protected:
    void LoadPlacement() override;
    void SavePlacement() override;
};
