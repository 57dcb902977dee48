#pragma once

#include "KVPlatformGlobal.h"

#include <QFrame>
#include <QTimer>

#include <functional>

class QLabel;
class QToolButton;

// A small notice in the bottom right corner of the screen with an image, a
// caption, a text and a close button. It hides itself after its display
// time; a click on it is reported.
class KVPLATFORM_EXPORT TAlertWindow : public QFrame
{
    Q_OBJECT
public:
    explicit TAlertWindow(QWidget *owner);
    ~TAlertWindow() override;

    void ShowAlert(const QString &caption, const QString &text, const QPixmap &image, int displayTimeMs);
    void HideAlert();

    QString Caption() const;
    QString Text() const;
    QToolButton *CloseButton() const { return FClose; }

    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *FImage;
    QLabel *FCaption;
    QLabel *FText;
    QToolButton *FClose;
    QTimer FHideTimer;
};
