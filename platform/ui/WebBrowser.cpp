#include "ui/WebBrowser.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

TWebBrowser::TWebBrowser(QWidget *parent) : QTextBrowser(parent)
{
    // Every link is decided here, never followed by the text browser itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &TWebBrowser::LinkClicked);
    FLocation = QStringLiteral("about:blank");
}

void TWebBrowser::WriteDocument(const QString &html)
{
    FLocation = QStringLiteral("about:blank");
    setHtml(html);
}

void TWebBrowser::Navigate(const QString &address)
{
    if (address.compare(QStringLiteral("about:blank"), Qt::CaseInsensitive) == 0) {
        WriteDocument(QString());
        return;
    }
    const QUrl url(address);
    if (url.isLocalFile()) {
        const QString fileName = url.toLocalFile();
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly)) {
            FLocation = address;
            // Pictures and links of the page are found beside it.
            document()->setMetaInformation(QTextDocument::DocumentUrl,
                                           QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString());
            setSearchPaths({QFileInfo(fileName).absolutePath()});
            setHtml(QString::fromUtf8(file.readAll()));
        } else {
            FLocation = address;
            setHtml(QStringLiteral("<p>") + fileName.toHtmlEscaped() + QStringLiteral("</p>"));
        }
        return;
    }
    if (OnOpenExternal)
        OnOpenExternal(address);
}

void TWebBrowser::LinkClicked(const QUrl &url)
{
    // The address as the page wrote it, not as the URL parser would
    // normalise it: callers take their own links apart.
    const QString address = url.toString(QUrl::FullyDecoded);
    if (OnBeforeNavigate && OnBeforeNavigate(address))
        return;
    if (url.isRelative() && !FLocation.startsWith(QStringLiteral("about:"), Qt::CaseInsensitive))
        Navigate(QUrl(FLocation).resolved(url).toString());
    else
        Navigate(address);
}
