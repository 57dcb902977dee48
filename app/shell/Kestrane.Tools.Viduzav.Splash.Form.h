#pragma once

#include "LocUtils.h"

class QLabel;

// The start-up picture with the program's name and version.
class TFormSplashEx : public TLocForm
{
    Q_OBJECT
public:
    explicit TFormSplashEx(QWidget *owner = nullptr);

    QLabel *VersionLabel() const { return FVersion; }
    QLabel *BetaPicture() const { return FBeta; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *FPicture;
    QLabel *FName;
    QLabel *FVersion;
    QLabel *FBeta;
};

// The splash window while start-up shows it.
extern TFormSplashEx *FormSplashEx;
