/*
 * Builds a frameless dialog of fixed size in code and shows it modally. The constructor creates
 * the widgets from top to bottom; PlaceLink measures the info text and link and returns the height
 * below them, from which the version and logo are placed. Each showing fills in the year and
 * centres the dialog over its parent.
 */
#include "Kestrane.Tools.Viduzav.About.Form.h"

#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Resources.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "SmartUtils.h"
#include "rtl/DateUtils.h"
#include "ui/WindowDrag.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Font sizes are in pixels to match the fixed pixel geometry. The parent owns the label.
QLabel *NewLabel(const QString &text, QWidget *parent, const QRect &geometry, int pixelSize, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(geometry);
    return label;
}
} // namespace

TFormMinutesAbout::TFormMinutesAbout(QWidget *owner) : TLocForm(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    InitShellResources();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The window is as large as its picture panel.
    setFixedSize(392, 503);
    FPicture = new QLabel(this);
    FPicture->setGeometry(0, 0, 392, 300);
    FPicture->setPixmap(ShellPicture(QStringLiteral("about"), QSize(392, 300)));
    // A frameless window has no title bar to drag, so the picture takes that part.
    WindowDrag::Install(FPicture);
    NewLabel(QStringLiteral("Kestrane Viduzav"), this, QRect(24, 312, 344, 30), 22, true);
    FNotice = NewLabel(QStringLiteral("© %d Kestrane. Alle Rechte vorbehalten."), this, QRect(24, 346, 344, 18), 12);
    FInfo = NewLabel(Translate(QStringLiteral("Weitere Informationen unter ")), this, QRect(24, 368, 344, 18), 12);
    FLink = NewLabel(QString(), this, QRect(24, 368, 344, 18), 12);
    FLink->setTextFormat(Qt::RichText);
    // The target "#" merely makes the text clickable; the handler below decides which page opens.
    FLink->setText(QStringLiteral("<a href=\"#\">") + Website::BaseAddress().toHtmlEscaped() + QStringLiteral("</a>"));
    connect(FLink, &QLabel::linkActivated, this,
            [this] { SmartUtils::GotoUrl(this, Website::Page(QStringLiteral("/index.php?OS=Windows&From=About"))); });
    // Has to come after both labels have their text, because their widths decide the layout.
    const int below = PlaceLink();
    FVersion = NewLabel(QString(), this, QRect(24, below + 4, 344, 18), 11);
    FVersion->setText(QStringLiteral("Version ") + UTC::GetVersionText() + QStringLiteral(" (") + BuildStamp() +
                      QStringLiteral(")"));
    FBeta = NewLabel(QStringLiteral("BETA"), this, QRect(300, 16, 76, 24), 14, true);
    FLogo = new QLabel(this);
    // The limit of 431 keeps the logo 8 pixels off the bottom edge: with the link on its own line,
    // 404 + 30 = 434 would be too low.
    FLogo->setGeometry(24, qMin(below + 30, 503 - 64 - 8), 64, 64);
    FLogo->setPixmap(ShellPicture(QStringLiteral("logo"), QSize(64, 64)));
    FHelp = new QPushButton(Translate(QStringLiteral("Hilfe")), this);
    FHelp->setGeometry(200, 460, 80, 28);
    // Keeps Enter from pressing this button when it has the focus, so Enter goes to the default
    // button.
    FHelp->setAutoDefault(false);
    FClose = new QPushButton(Translate(QStringLiteral("Schließen")), this);
    FClose->setGeometry(288, 460, 80, 28);
    FClose->setDefault(true);
    connect(FHelp, &QPushButton::clicked, this,
            [this] { SmartUtils::GotoUrl(this, Website::Page(QStringLiteral("/help/index.html"))); });
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
    DoCreate();
}

int TFormMinutesAbout::PlaceLink()
{
    // The link follows the text before it, which is as long as its language
    // makes it; where both do not fit on one line the link goes below.
    constexpr int left = 24, right = 368, top = 368, height = 18;
    const int text = FInfo->fontMetrics().horizontalAdvance(FInfo->text());
    const int link = qMin(FLink->sizeHint().width(), right - left);
    FInfo->setGeometry(left, top, qMin(text, right - left), height);
    // An info text of 200 and a link of 144 end exactly at 368 and share the line, returning 386.
    // One pixel more puts the link below and returns 404.
    if (left + text + link <= right) {
        FLink->setGeometry(left + text, top, link, height);
        return top + height;
    }
    FLink->setGeometry(left, top + height, link, height);
    return top + 2 * height;
}

void TFormMinutesAbout::showEvent(QShowEvent *event)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(UTC::Today(), year, month, day);
    // The text is translated with its placeholder still in it, so the lookup does not depend on
    // the year.
    FNotice->setText(Translate(QStringLiteral("© %d Kestrane. Alle Rechte vorbehalten."))
                         .replace(QStringLiteral("%d"), QString::number(year)));
    FBeta->hide();
    if (QWidget *main = parentWidget())
        move(main->geometry().center() - rect().center());
    TLocForm::showEvent(event);
}

bool ShowAbout(QWidget *owner)
{
    TFormMinutesAbout form(owner);
    // True when closed by the button, which accepts; Escape rejects and gives false.
    return form.exec() == QDialog::Accepted;
}
