#include "Kestrane.Tools.Viduzav.Splash.Form.h"

#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Resources.h"

#include <QLabel>

TFormSplashEx *FormSplashEx = nullptr;

namespace {

// By palette rather than a style sheet, which would cost the start a style
// of its own for each label.
void WhiteText(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
}

} // namespace

TFormSplashEx::TFormSplashEx(QWidget *owner)
    // Borderless, but with the drop shadow the desktop gives such windows.
    : TLocForm(owner, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    InitShellResources();
    SetSaveDialogPosition(false);
    setFixedSize(392, 456);
    FPicture = new QLabel(this);
    FPicture->setGeometry(0, 0, 392, 456);
    FPicture->setPixmap(ShellPicture(QStringLiteral("splash"), QSize(392, 456)));
    FName = new QLabel(QStringLiteral("Kestrane Viduzav"), this);
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPixelSize(19);
    FName->setFont(nameFont);
    WhiteText(FName);
    FName->setGeometry(24, 300, 344, 28);
    FVersion = new QLabel(this);
    QFont versionFont(QStringLiteral("Segoe UI"));
    versionFont.setPixelSize(8);
    FVersion->setFont(versionFont);
    WhiteText(FVersion);
    FVersion->setGeometry(24, 332, 344, 18);
    FBeta = new QLabel(QStringLiteral("BETA"), this);
    FBeta->setGeometry(300, 16, 76, 24);
    FBeta->hide();
    DoCreate();
}

void TFormSplashEx::showEvent(QShowEvent *event)
{
    FVersion->setText(Translate(QStringLiteral("Version")) + u' ' + UTC::GetVersionText());
    if (QWidget *main = parentWidget())
        move(main->geometry().center() - rect().center());
    TLocForm::showEvent(event);
}
