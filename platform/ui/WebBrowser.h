#pragma once

#include "KVPlatformGlobal.h"

#include <QTextBrowser>

#include <functional>

// The embedded web browser: it shows a document written into it as a string
// or a local page it is sent to, and asks before it follows a link. Pages
// are shown as rich text; nothing on them runs.
class KVPLATFORM_EXPORT TWebBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget *parent = nullptr);

    // Replaces the shown page by the HTML text.
    void WriteDocument(const QString &html);
    // Shows the page of a local file ("file:" address) or an empty page
    // ("about:blank"); other addresses are followed as a link would be.
    void Navigate(const QString &address);
    // The address the page was last written or sent to; "about:blank"
    // for a written page.
    QString LocationURL() const { return FLocation; }

    // Asked before a link is followed; true cancels the navigation.
    std::function<bool(const QString &address)> OnBeforeNavigate;
    // Follows an address that is no local page (a web address); the
    // browser has no network of its own. Unset, such links are not followed.
    std::function<void(const QString &address)> OnOpenExternal;

private:
    void LinkClicked(const QUrl &url);

    QString FLocation;
};
