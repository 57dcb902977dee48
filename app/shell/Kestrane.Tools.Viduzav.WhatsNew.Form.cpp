/*
 * Shows a page in a modal window of fixed size with a browser and a close button. The address has
 * to be set before the window is shown, because showing it loads the page.
 */
#include "Kestrane.Tools.Viduzav.WhatsNew.Form.h"

#include "SmartUtils.h"
#include "ui/WebBrowser.h"

#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

TFormWhatsNew::TFormWhatsNew(QWidget *owner)
    : TLocForm(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormWhatsNew"));
    setWindowTitle(Translate(QStringLiteral("Versionsinformationen")));
    setFixedSize(539, 518);
    FBrowser = new TWebBrowser(this);
    FBrowser->setGeometry(8, 8, 523, 460);
    // Links of the change log lead to the product's web pages.
    FBrowser->OnOpenExternal = [this](const QString &address) {
        const QString scheme = QUrl(address).scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            SmartUtils::GotoUrl(this, address, false);
    };
    FClose = new QPushButton(Translate(QStringLiteral("Schließen")), this);
    // The left edge is 539 - 8 - 90 = 441, so the button ends at 531, flush with the browser (8 +
    // 523).
    FClose->setGeometry(539 - 8 - 90, 478, 90, 30);
    FClose->setDefault(true);
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
    DoCreate();
}

void TFormWhatsNew::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example after minimising; they must
    // not load the page again.
    if (!event->spontaneous())
        FBrowser->Navigate(FAddress);
    TLocForm::showEvent(event);
}

void ShowWhatsNew(QWidget *owner, const QString &address)
{
    TFormWhatsNew form(owner);
    form.SetAddress(address);
    form.exec();
}
