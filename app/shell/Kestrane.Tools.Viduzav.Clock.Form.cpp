/*
 * Shows the local time in a maximized dialog above a large message that can be edited. The
 * constructor loads the stored message and the destructor writes it back, so it is kept whichever
 * way the dialog is closed. A timer renews the time, the menu replaces the message, and
 * LimitMessage cuts what gets too long. The event filter sees the title's mouse presses and the
 * message's keys before the widgets do.
 */
#include "Kestrane.Tools.Viduzav.Clock.Form.h"

#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "os/Registry.h"
#include "rtl/DateUtils.h"
#include "rtl/FormatSettings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Counted in QString's UTF-16 units, so a character outside the basic plane takes two.
constexpr int MessageMaxLength = 200;
// Shorter than a second, so that the shown seconds follow the clock with little delay.
constexpr int TitleIntervalMs = 200;
} // namespace

QStringList TFormClock::ReadyTexts()
{
    // clang-format off
    const char *const texts[] = {
        "Herzlich Willkommen !", "",
        "Begin um ?? Uhr", "Ende um ?? Uhr", "",
        "Pause bis ?? Uhr", "Gleich geht es weiter...", "Kurze Pause...", "",
        "Vielen Dank!", "Noch Fragen?", "Diskussion!", "",
        "Nächstes Treffen am ??", "",
        "Vorschläge?", "Ideen?", "Anregungen?", "",
        "BITTE RUHE!!!", "STOP!", "ENDE!", "UND LOS...", "WO? WANN? WAS?", "",
        "☼", "☺", "☻", "♪♫♪♪♫♪",
    };
    // clang-format on
    QStringList result;
    // An empty entry bypasses Translate and stays empty, which the constructor's isEmpty() test
    // needs to make a separator of it.
    for (const char *text : texts)
        result.append(*text ? Translate(QString::fromUtf8(text)) : QString());
    return result;
}

TFormClock::TFormClock(QWidget *owner) : TLocForm(owner)
{
    setWindowTitle(Translate(QStringLiteral("Uhrzeit")));
    setMinimumSize(900, 500);
    setWindowState(Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(this);

    FTitle = new QLabel(this);
    FTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(96);
    FTitle->setFont(titleFont);
    FTitle->installEventFilter(this);
    layout->addWidget(FTitle);

    FMemo = new QPlainTextEdit(this);
    FMemo->setFrameShape(QFrame::NoFrame);
    QFont memoFont(QStringLiteral("Arial"));
    memoFont.setPixelSize(133);
    FMemo->setFont(memoFont);
    QPalette pal = FMemo->palette();
    pal.setColor(QPalette::Text, QColor(60, 60, 60));
    FMemo->setPalette(pal);
    FMemo->installEventFilter(this);
    // Centred for every paragraph, also the ones typed later. A plain text
    // edit lays its lines out by the document's text option and ignores the
    // paragraphs' own alignment.
    QTextOption centred = FMemo->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    FMemo->document()->setDefaultTextOption(centred);
    // Connected before the stored message is set below, so a stored text that is too long is cut
    // as well.
    connect(FMemo, &QPlainTextEdit::textChanged, this, &TFormClock::LimitMessage);
    layout->addWidget(FMemo, 1);

    auto *buttons = new QHBoxLayout;
    FTexts = new QPushButton(Translate(QStringLiteral("Texte")), this);
    // Push buttons in a dialog are auto-default; without this the focused "Texte" button would
    // take over Enter from "Schließen".
    FTexts->setAutoDefault(false);
    FClose = new QPushButton(Translate(QStringLiteral("Schließen")), this);
    FClose->setDefault(true);
    buttons->addWidget(FTexts);
    buttons->addStretch(1);
    buttons->addWidget(FClose);
    layout->addLayout(buttons);

    FMenu = new QMenu(this);
    for (const QString &text : ReadyTexts()) {
        if (text.isEmpty())
            FMenu->addSeparator();
        else
            connect(FMenu->addAction(text), &QAction::triggered, this, [this, text] { ChooseText(text); });
    }
    // The menu opens at the button's lower right corner, converted to screen coordinates as
    // popup() expects.
    connect(FTexts, &QPushButton::clicked, this,
            [this] { FMenu->popup(FTexts->mapToGlobal(QPoint(FTexts->width(), FTexts->height()))); });
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);

    // Fills the title at once; the timer's first tick comes only after its interval.
    UpdateTitle();
    FMemo->setPlainText(
        SettingsStore()->ReadString(Options::Section, Options::TeaserMessageText, Options::TeaserMessageTextDefault()));
    connect(&FTimer, &QTimer::timeout, this, &TFormClock::UpdateTitle);
    FTimer.start(TitleIntervalMs);
    DoCreate();
}

TFormClock::~TFormClock()
{
    // The memo still exists here: child widgets are deleted by the base class's destructor, which
    // runs after this body.
    WriteSettingsSafely([this](TRegistryIniFile *settings) {
        settings->WriteString(Options::Section, Options::TeaserMessageText, FMemo->toPlainText());
    });
}

// Puts the formatted time in place of %s, for example "14:05:09 Uhr" with a format that shows
// seconds.
void TFormClock::UpdateTitle()
{
    const TDateTime local = UTC::TzUTCToSpecificLocalDateTime(UTC::Now());
    // The whole phrase is translated: not every language puts a word behind
    // the time.
    FTitle->setText(Translate(QStringLiteral("%s Uhr"))
                        .replace(QStringLiteral("%s"), FormatDateTime(FormatSettings().LongTimeFormat, local)));
}

void TFormClock::ChooseText(const QString &text)
{
    // Replaces the whole message and clears the undo history, so the previous text cannot be
    // brought back with undo.
    FMemo->setPlainText(text);
    FMemo->setFocus();
}

void TFormClock::LimitMessage()
{
    const QString text = FMemo->toPlainText();
    if (text.size() > MessageMaxLength) {
        // setPlainText emits textChanged and so enters this method again. A text of 230 units is
        // cut to 200, and the nested call finds 200, which is not above the limit, and ends.
        FMemo->setPlainText(text.left(MessageMaxLength));
        // Setting the text puts the cursor at the start; moving it to the end lets the user go on
        // typing there.
        FMemo->moveCursor(QTextCursor::End);
    }
}

bool TFormClock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FTitle && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The window handle is null as long as no native window exists. The move itself is left to
        // the window system.
        if (QWindow *window = windowHandle())
            window->startSystemMove();
        return true;
    }
    if (watched == FMemo && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The message is one centred text: Enter closes the window as the
        // default button does, and Escape as everywhere.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            // Returning true keeps the key from the memo, which would otherwise insert a line
            // break.
            return true;
        }
    }
    return TLocForm::eventFilter(watched, event);
}

// Returns when the clock is closed; the form's destructor then stores the message.
void ShowClock(QWidget *owner)
{
    TFormClock form(owner);
    form.exec();
}
