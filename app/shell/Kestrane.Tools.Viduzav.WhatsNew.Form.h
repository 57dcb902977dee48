#pragma once

#include "LocUtils.h"

class QPushButton;
class TWebBrowser;

// The change log of the program in a browser window.
class TFormWhatsNew : public TLocForm
{
    Q_OBJECT
public:
    explicit TFormWhatsNew(QWidget *owner = nullptr);

    // The page shown when the window shows.
    void SetAddress(const QString &address) { FAddress = address; }
    TWebBrowser *Browser() const { return FBrowser; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString FAddress;
    TWebBrowser *FBrowser;
    QPushButton *FClose;
};

// Shows the page at the address modally.
void ShowWhatsNew(QWidget *owner, const QString &address);
