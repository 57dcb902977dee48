#pragma once

#include "FrmDialogTemplate.h"

#include <QPoint>
#include <QStringList>

class QListWidget;
class TSmartLabel;

// Picks one entry of a list.
class TFormListSelect : public TFormDialogTemplate
{
    Q_OBJECT
public:
    explicit TFormListSelect(QWidget *owner = nullptr);
    ~TFormListSelect() override;

    bool CanStore() override;

    TSmartLabel *slTitle = nullptr;
    QListWidget *lbItems = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lbItemsDblClick();

    QPoint FMousePos; // the last mouse position over the list
};

// Lets the user choose an entry of the list, starting at Index; on OK Index
// is the chosen entry and the result true.
bool ListSelect(QWidget *owner, const QStringList &list, int &Index, const QString &listCaption, const QString &title);
