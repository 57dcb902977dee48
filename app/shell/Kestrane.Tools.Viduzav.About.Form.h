#pragma once

#include "LocUtils.h"

class QLabel;
class QPushButton;

// The about window: picture, name, the maker's notice with the current year,
// the web site, the version with its build stamp.
class TFormMinutesAbout : public TLocForm
{
    Q_OBJECT
public:
    explicit TFormMinutesAbout(QWidget *owner = nullptr);

    QLabel *NoticeLabel() const { return FNotice; }
    QLabel *VersionLabel() const { return FVersion; }
    QLabel *InfoLabel() const { return FInfo; }
    QLabel *LinkLabel() const { return FLink; }
    QPushButton *HelpButton() const { return FHelp; }
    QPushButton *CloseButton() const { return FClose; }

    // The build stamp shown behind the version.
    static QString BuildStamp() { return QStringLiteral("9469f1e8eac"); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Places the text before the link and the link; returns the bottom of
    // the line or lines they take.
    int PlaceLink();

    QLabel *FPicture;
    QLabel *FNotice;
    QLabel *FInfo;
    QLabel *FLink;
    QLabel *FVersion;
    QLabel *FBeta;
    QLabel *FLogo;
    QPushButton *FHelp;
    QPushButton *FClose;
};

// Shows the about window modally; true when it was closed with "Schließen".
bool ShowAbout(QWidget *owner);
