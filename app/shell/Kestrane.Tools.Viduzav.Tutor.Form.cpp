/*
 * Runs a modal tutor window that pages through the topics of a content file, each with a picture,
 * a headline and a body turned from markup into HTML. ShowTutor loads the file and shows the topic
 * "index"; from then on the links in the page drive the window. The markup writes each link as a
 * pseudo call, which BeforeNavigate takes apart again to change the topic, open a web page or
 * close the window with a command. ShowTopic needs the file name and the loaded content, and
 * leaves the history to its callers. Commands leave through the channel's queue, so their handlers
 * never run inside the code that posts them.
 */
#include "Kestrane.Tools.Viduzav.Tutor.Form.h"

#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Tutor.Commands.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "log/LogSessions.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "rtl/Classes.h"
#include "ui/WebBrowser.h"
#include "ui/WindowDrag.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

namespace {

constexpr int FormWidth = 500;
constexpr int FormHeight = 631;
constexpr int PictureHeight = 250;
constexpr int HeadlineHeight = 41;
// MarkupToHTML wraps link targets in this prefix and suffix and BeforeNavigate strips them, so
// both ends must change together. A complete address reads kestrane:call('LINK.TOPIC=index');
const QString kCallPrefix = QStringLiteral("kestrane:call('");
const QString kCallSuffix = QStringLiteral("');");

TLogSession *Log() { return LogSessions::Session(QStringLiteral("Tutor")); }

QString ReadTextFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName);
    // An empty file gives an empty string, while one that cannot be opened raises an error, so
    // callers can tell the two apart.
    return QString::fromUtf8(file.readAll());
}

// The picture at the panel's top left, as high as the panel when it is at
// least as wide for its height as the panel, else as wide; the rest is cut.
QPixmap FitPicture(const QImage &image, const QSize &panel)
{
    QPixmap result(panel);
    result.fill(Qt::white);
    // A topic without a usable picture gets a plain white panel. The check also keeps a zero width
    // or height out of the divisions below.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return result;
    QSize size;
    // Compares the two aspect ratios by cross multiplication, in 64 bits so that large pictures
    // cannot overflow. In a panel of 500 x 250, a picture of 1000 x 250 keeps its height and loses
    // its right half; one of 400 x 400 is scaled to 500 x 500 and loses its lower half.
    if (qint64(image.width()) * panel.height() >= qint64(panel.width()) * image.height())
        size = QSize(int(qint64(image.width()) * panel.height() / image.height()), panel.height());
    else
        size = QSize(panel.width(), int(qint64(image.height()) * panel.width() / image.width()));
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return result;
}

} // namespace

TFormTutor::TFormTutor(QWidget *owner, TTutorCommandChannel *commands)
    : TLocForm(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FCommands(commands)
{
    setObjectName(QStringLiteral("FormTutor"));
    setWindowTitle(Translate(QStringLiteral("Kestrane Viduzav - Tutor")));
    setFixedSize(FormWidth, FormHeight);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    setFont(font);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    FPicture = new QLabel(this);
    FPicture->setObjectName(QStringLiteral("imgTop"));
    FPicture->setGeometry(0, 0, FormWidth, PictureHeight);
    WindowDrag::Install(FPicture);

    FHeadline = new QLabel(this);
    FHeadline->setObjectName(QStringLiteral("pnlHeadline"));
    FHeadline->setGeometry(0, PictureHeight, FormWidth, HeadlineHeight);
    FHeadline->setAutoFillBackground(true);
    QPalette bar = FHeadline->palette();
    bar.setColor(QPalette::Window, QColor(147, 192, 31));
    bar.setColor(QPalette::WindowText, Qt::white);
    FHeadline->setPalette(bar);
    QFont headlineFont = font;
    headlineFont.setPixelSize(18);
    headlineFont.setBold(true);
    FHeadline->setFont(headlineFont);

    constexpr int buttonBar = 44;
    // The browser takes what the other parts leave: 631 - (250 + 41) - 44 = 296 pixels.
    const int browserTop = PictureHeight + HeadlineHeight;
    FBrowser = new TWebBrowser(this);
    FBrowser->setObjectName(QStringLiteral("wbContent"));
    FBrowser->setGeometry(0, browserTop, FormWidth, FormHeight - browserTop - buttonBar);
    FBrowser->setFrameShape(QFrame::NoFrame);
    FBrowser->document()->setDocumentMargin(12);
    FBrowser->OnBeforeNavigate = [this](const QString &address) {
        // Starts as true so that a link whose handling throws is still cancelled: after the error
        // message the browser stays on the current page.
        bool cancel = true;
        Guarded([&] { cancel = BeforeNavigate(address); });
        return cancel;
    };

    auto *buttons = new QWidget(this);
    buttons->setGeometry(0, FormHeight - buttonBar, FormWidth, buttonBar);
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(10, 8, 10, 8);
    FTopics = new QComboBox(buttons);
    FTopics->setObjectName(QStringLiteral("cbTopics"));
    FTopics->setMinimumWidth(140);
    FReload = new QPushButton(QStringLiteral("Reload"), buttons);
    FReload->setAutoDefault(false);
    FBack = new QPushButton(Translate(QStringLiteral("< Zurück")), buttons);
    FBack->setAutoDefault(false);
    FClose = new QPushButton(Translate(QStringLiteral("Schließen")), buttons);
    // Enter belongs to this button. The others have autoDefault switched off, since a QDialog
    // would otherwise make them the default as soon as they get the focus.
    FClose->setDefault(true);
    FForward = new QPushButton(Translate(QStringLiteral("Vor >")), buttons);
    FForward->setAutoDefault(false);
    layout->addWidget(FTopics);
    layout->addWidget(FReload);
    layout->addStretch(1);
    layout->addWidget(FBack);
    layout->addWidget(FClose);
    layout->addWidget(FForward);
    FForward->hide();
    FTopics->hide();
    FReload->hide();

    connect(FBack, &QPushButton::clicked, this, [this] { Guarded([this] { GoBack(); }); });
    connect(FForward, &QPushButton::clicked, this, [this] { Guarded([this] { GoForward(); }); });
    // Escape and Enter close the window as "Schließen" does: without a
    // command.
    connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes only from a choice by the user, so the setCurrentIndex calls in
    // ShowTopic, SetDebugMode and Reload do not load a topic again. A topic chosen here is not
    // added to the history.
    connect(FTopics, &QComboBox::activated, this,
            [this](int index) { Guarded([this, index] { ShowTopic(FTopics->itemText(index)); }); });
    connect(FReload, &QPushButton::clicked, this, [this] { Guarded([this] { Reload(); }); });
    UpdateButtons();
    DoCreate();
}

TFormTutor::~TFormTutor() = default;

// Wraps the handlers that Qt calls from its event loop, which an exception must not pass through;
// the error is shown and the window stays usable.
template<typename F>
void TFormTutor::Guarded(F &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

void TFormTutor::LoadContent(const QString &fileName)
{
    BeginHourglassCursor();
    try {
        FContent.LoadFromFile(fileName);
    } catch (...) {
        // The hourglass has to end on the error path too, before the error travels on to the
        // caller.
        EndHourglassCursor();
        throw;
    }
    EndHourglassCursor();
}

void TFormTutor::SetHomepage(const QString &oid)
{
    // Shown before the history is touched: an unknown topic throws here and leaves the old history
    // intact. Afterwards the homepage is the only entry.
    ShowTopic(oid);
    FHistory.Clear();
    FHistory.Add(oid);
    UpdateButtons();
}

void TFormTutor::ShowTopic(const QString &oid)
{
    // The lookup comes before any change to the window, so an unknown name throws while the
    // previous topic is still complete.
    const TImageContainer *topic = FContent.ItemByName(oid);
    if (!topic)
        throw Exception(QStringLiteral("Undefined Topic \"") + oid + u'"');
    // The frame first: a missing one leaves the window as it was.
    QString html = ReadTextFile(QDir(QFileInfo(FFilename).absolutePath()).filePath(QStringLiteral("styles.dat")));
    // Only the first marker is replaced, and 15 is its length. A frame without the marker is shown
    // as it is, without the topic's text.
    const int at = html.indexOf(QStringLiteral("[TUTOR.CONTENT]"));
    if (at >= 0)
        html.replace(at, 15, MarkupToHTML(topic->Description()));

    const TGraphic *graphic = topic->Picture().Graphic();
    FPicture->setPixmap(FitPicture(graphic ? graphic->Image() : QImage(), FPicture->size()));
    FHeadline->setText(QStringLiteral("  ") + topic->Attributes().Values(QStringLiteral("Headline")));
    FCurrentTopic = topic->Name();
    // The topic list is filled only in debug mode. MatchFixedString ignores case, and a name that
    // is not found leaves the selection alone.
    if (FDebugMode) {
        const int index = FTopics->findText(topic->Name(), Qt::MatchFixedString);
        if (index >= 0)
            FTopics->setCurrentIndex(index);
    }
    FBrowser->WriteDocument(html);
    // A topic can trigger a command just by being shown. It is queued, so it is delivered from the
    // event loop while the tutor is still open; without a channel it is dropped.
    const QString action = topic->Attributes().Values(QStringLiteral("OnShow.Action"));
    if (!action.isEmpty() && FCommands)
        FCommands->Post(action);
}

// Returns true to cancel the navigation, which holds for every pseudo call, even one with an
// unknown key or without "=". Other addresses return false and are left to the browser.
bool TFormTutor::BeforeNavigate(const QString &address)
{
    if (address.compare(QStringLiteral("about:blank"), Qt::CaseInsensitive) == 0 ||
        !address.startsWith(kCallPrefix, Qt::CaseInsensitive))
        return false;
    QString call = address;
    call.remove(kCallPrefix, Qt::CaseInsensitive);
    call.remove(kCallSuffix);
    // Splits at the first "=" only, as a value may contain more of them:
    // LINK.CMD=Tutor.StartWith:=false gives the key LINK.CMD and the value Tutor.StartWith:=false.
    const int equals = call.indexOf(u'=');
    if (equals < 0)
        return true;
    const QString key = call.left(equals);
    const QString value = call.mid(equals + 1);
    if (key.compare(QStringLiteral("LINK.TOPIC"), Qt::CaseInsensitive) == 0) {
        // Added to the history only after the topic was shown, so a link to an undefined topic
        // leaves no entry behind.
        ShowTopic(value);
        FHistory.Add(value);
        UpdateButtons();
    } else if (key.compare(QStringLiteral("LINK.WEB"), Qt::CaseInsensitive) == 0) {
        // A topic file names web pages only; any other kind of address
        // (a local file, a program) is not opened from it.
        const QString scheme = QUrl(value).scheme();
        if (scheme.compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0 ||
            scheme.compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0)
            SmartUtils::GotoUrl(this, value, false);
        else
            Log()->LogError(QStringLiteral("Tutor link is no web address: ") + value);
    } else if (key.compare(QStringLiteral("LINK.CMD"), Qt::CaseInsensitive) == 0) {
        // The command is only stored here. ShowTutor posts it once accept has ended the modal
        // loop.
        FCommand = value;
        accept();
    }
    return true;
}

void TFormTutor::GoBack()
{
    if (!FHistory.HasPrevious())
        return;
    ShowTopic(FHistory.GetPrevious());
    UpdateButtons();
}

void TFormTutor::GoForward()
{
    if (!FHistory.HasNext())
        return;
    ShowTopic(FHistory.GetNext());
    UpdateButtons();
}

void TFormTutor::UpdateButtons()
{
    FBack->setEnabled(FHistory.HasPrevious());
    FForward->setEnabled(FHistory.HasNext());
}

void TFormTutor::SetDebugMode(bool value)
{
    FDebugMode = value;
    FTopics->setVisible(value);
    FTopics->setEnabled(value);
    FReload->setVisible(value);
    FReload->setEnabled(value);
    if (!value)
        return;
    // The list is taken from the loaded content, so LoadContent has to run before debug mode is
    // switched on.
    FillTopicList();
    FTopics->setCurrentIndex(FTopics->count() > 0 ? 0 : -1);
}

void TFormTutor::FillTopicList()
{
    FTopics->clear();
    for (int i = 0; i < FContent.Count(); ++i)
        FTopics->addItem(FContent.Items(i)->Name());
}

void TFormTutor::Reload()
{
    // Remembered first, because refilling the list clears the selection. If the file no longer has
    // this topic, the list ends up without a selection and the old page stays visible.
    const QString chosen = FTopics->currentText();
    LoadContent(FFilename);
    FillTopicList();
    const int index = FTopics->findText(chosen, Qt::MatchFixedString);
    FTopics->setCurrentIndex(index);
    if (index >= 0)
        ShowTopic(chosen);
}

void TFormTutor::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; the window must not jump back to the centre then.
    if (!event->spontaneous()) {
        if (QWidget *owner = parentWidget())
            move(owner->geometry().center() - rect().center());
        // Holding Shift while the tutor opens turns on debug mode, but only if the debugging
        // option is set as well.
        const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
        if (shift && SettingsStore()->ReadBool(Options::Section, Options::Debugging, Options::DebuggingDefault))
            SetDebugMode(true);
    }
    TLocForm::showEvent(event);
}

// The replacements run in order over the whole text. "&" must come first, or it would escape the
// entities made from "<" and ">"; those two must precede the tags, or the inserted HTML would be
// escaped. Markup tags are case-sensitive, and unknown ones stay in the text.
QString TFormTutor::MarkupToHTML(const QString &markup)
{
    const QString link = QStringLiteral("<a href=\"") + kCallPrefix;
    const QString caption = kCallSuffix + QStringLiteral("\">");
    // clang-format off
    const std::pair<QString, QString> steps[] = {
        {QStringLiteral("&"), QStringLiteral("&amp;")},
        {QStringLiteral("<"), QStringLiteral("&lt;")},
        {QStringLiteral(">"), QStringLiteral("&gt;")},
        {QStringLiteral("[H]"), QStringLiteral("<h2>")},
        {QStringLiteral("[/H]"), QStringLiteral("</h2>")},
        {QStringLiteral("[B]"), QStringLiteral("<b>")},
        {QStringLiteral("[/B]"), QStringLiteral("</b>")},
        {QStringLiteral("[LIST]"), QStringLiteral("<ul>")},
        {QStringLiteral("[/LIST]"), QStringLiteral("</ul>")},
        {QStringLiteral("[ITEM]"), QStringLiteral("<li>")},
        {QStringLiteral("[/ITEM]"), QStringLiteral("</li>")},
        {QStringLiteral("[BR]"), QStringLiteral("<br>")},
        {QStringLiteral("[PAR]"), QStringLiteral("</p>")},
        {QStringLiteral("\r\n\r\n"), QStringLiteral("</p>")},
        {QStringLiteral("[NEXT]"), QStringLiteral("<div id=\"right\">") + link + QStringLiteral("LINK.TOPIC=")},
        {QStringLiteral("[/NEXT]"), caption + Translate(QStringLiteral("WEITER")) + QStringLiteral(" ></a></div>")},
        {QStringLiteral("[LINK]"), link + QStringLiteral("LINK.TOPIC=")},
        {QStringLiteral("[/LINK]"), QStringLiteral("</a>")},
        {QStringLiteral("[LINK=WEB]"), link + QStringLiteral("LINK.WEB=")},
        {QStringLiteral("[LINK=CMD]"), link + QStringLiteral("LINK.CMD=")},
        {QStringLiteral("[WITHCAPTION]"), caption},
    };
    // clang-format on
    QString html = markup;
    // For example, [LINK]index[WITHCAPTION]Start[/LINK] becomes an anchor with the address
    // kestrane:call('LINK.TOPIC=index'); and the caption Start. [/NEXT] closes the address and
    // supplies the translated caption itself, so [NEXT] takes a topic name only.
    for (const auto &[from, to] : steps)
        html.replace(from, to, Qt::CaseSensitive);
    return html;
}

QString TutorFileName()
{
    // German gets its own file; every other interface language gets the English one.
    return QDir(KnownFolders::ProgramFolder())
        .filePath(GetUILanguage().compare(QStringLiteral("DE"), Qt::CaseInsensitive) == 0
                      ? QStringLiteral("tutor/tutor.de.dcp")
                      : QStringLiteral("tutor/tutor.en.dcp"));
}

bool ShowTutor(QWidget *owner, const QString &fileName, TTutorCommandChannel *commands)
{
    TFormTutor form(owner, commands);
    // The order matters: ShowTopic looks for styles.dat in the folder of this file name, and
    // SetHomepage needs the topics loaded. Errors up to here are not caught and reach the caller
    // before the window appears.
    form.SetFilename(fileName);
    form.LoadContent(fileName);
    form.SetHomepage(QStringLiteral("index"));
    if (form.exec() != QDialog::Accepted || form.Command().isEmpty())
        return false;
    // Posted after exec has returned, so the handler runs later from the event loop, when the form
    // is gone. The result is true even without a channel, as it tells that a command was chosen.
    if (commands)
        commands->Post(form.Command());
    return true;
}
