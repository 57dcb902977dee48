/*
 * Builds four kinds of mail to the participants: the document as HTML text, a plain letter, and
 * letters with the document or a PDF attached. Each button handler takes a fresh copy of the
 * document from the owner and hands PrepareMail a callback that fills the mail. The plain letters
 * are made of lines joined by CR LF, the HTML mail of escaped pieces around a rendered page.
 * Attachments are written to a temporary file, added by value and deleted again. The callbacks
 * refer to locals of their handler, so they must run before the handler returns.
 */
#include "Kestrane.Tools.Viduzav.Main.Frame.Share.h"

#include "GnuGetTextEx.h"
#include "KV.Utils.Files.h"
#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Tools.Viduzav.Backstage.OpenSave.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Design.Select.Form.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Outlook.Mail.h"
#include "Kestrane.Tools.Viduzav.Renderer.HTML.Mobile.h"
#include "Kestrane.Tools.Viduzav.Renderer.HTML.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "outlook/OutlookObjectModel.h"
#include "rtl/FormatSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The line end of the plain bodies and of the HTML lines joined here.
const QString CRLF = QStringLiteral("\r\n");

QString Greeting() { return Translate(QStringLiteral("Sehr geehrte Damen und Herren,")); }
QString Closing() { return Translate(QStringLiteral("Mit freundlichen Grüßen")); }

// Without a data module or an active user the signature is a placeholder in brackets, for the
// sender to fill in.
QString UserName()
{
    TMinutesActiveUserContact *user = KestraneMinutesDataModule ? KestraneMinutesDataModule->ActiveUser() : nullptr;
    return user ? user->DisplayName() : Translate(QStringLiteral("[IHR NAME]"));
}

// The data module decides when there is one; the built-in default stands in for it otherwise.
bool ShowRecommendation()
{
    return KestraneMinutesDataModule ? KestraneMinutesDataModule->AdvertisingShowRecommendation()
                                     : Options::AdvertisingRecommendationShowDefault;
}

QString RecommendationQuestion()
{
    return Translate(
        QStringLiteral("PS: Nutzen Sie schon Kestrane Viduzav um Ihre Besprechungen einfach zu dokumentieren?"));
}

// Ends in a blank because the callers append the address directly; a translation has to keep it.
QString DownloadInvitation()
{
    return Translate(QStringLiteral("Weitere Informationen und kostenloser Download unter "));
}

// The plain text's lines joined by CR LF.
QString Lines(const QStringList &lines) { return lines.join(CRLF); }

// The rendered page without its own document frame, to go into the mail's
// page: its style and its table.
QString PageContent(const QStringList &rendered)
{
    QStringList content;
    for (const QString &line : rendered) {
        // The frame tags are dropped only where they stand alone on a line, in any case and
        // indentation; the doctype needs only to begin the line. A line that holds a tag and more
        // is kept. The trimmed text serves the comparison alone, so kept lines retain their
        // indentation.
        const QString tag = line.trimmed();
        if (tag.startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) ||
            tag.compare(QLatin1String("<html>"), Qt::CaseInsensitive) == 0 ||
            tag.compare(QLatin1String("</html>"), Qt::CaseInsensitive) == 0 ||
            tag.compare(QLatin1String("<body>"), Qt::CaseInsensitive) == 0 ||
            tag.compare(QLatin1String("</body>"), Qt::CaseInsensitive) == 0)
            continue;
        content << line;
    }
    return content.join(CRLF);
}

// The text goes in before the page's end, so that it is part of its body;
// a page without one takes it at its end.
QString InsertBeforeBodyEnd(const QString &html, const QString &text)
{
    // Searches from the end, so the last closing tag counts. In "<p>A</p></body></html>" it is
    // found at 8, and the text with its CR LF goes between "</p>" and "</body>".
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (end < 0)
        return html + text;
    QString result = html;
    result.insert(end, text + CRLF);
    return result;
}

// A file of the name in a new private temporary folder that the program
// removes at its end.
QString TemporaryFileName(const QString &name)
{
    // A folder of its own for each call lets the file bear the document's name, which the
    // recipient sees on the attachment, without clashing with another file. The name must come
    // without a path: filePath returns an absolute one unchanged, outside the folder. A failed
    // folder is raised as an exception, so no attachment is written to a wrong place.
    const QString folder = MakeTempFolder();
    if (folder.isEmpty())
        throw EInOutError(Translate(QStringLiteral("Der temporäre Ordner kann nicht angelegt werden.")));
    return QDir(folder).filePath(name);
}

// The mail to the document's participants with its topic as subject.
void PrepareMail(const TMinutesData &document, const std::function<void(IOutlookMailItem &)> &fill)
{
    // The callbacks passed in hold references to the document and other locals of the button
    // handlers, so ShowMail has to be done with them when it returns.
    OutlookMail::ShowMail(OutlookMail::ParticipantAddresses(document), document.Topic(), fill);
}

// Takes the caption untranslated and translates it here; a caller that translated it too would
// look it up twice.
QPushButton *CommandButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(Translate(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(220, 48);
    return button;
}

// Translates line by line, so a sentence used in several lists needs one translation only. The
// lines then share one label, which lets the user select across them.
QLabel *Bullets(const QStringList &lines, QWidget *parent)
{
    QStringList translated;
    for (const QString &line : lines)
        translated << Translate(line);
    auto *label = new QLabel(translated.join(u'\n'), parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Lays out one row for each command, the button on the left and what it does on the right; the
// right column takes the spare width.
TFrameBackstageShare::TFrameBackstageShare(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameBackstageShare"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(24, 16, 24, 16);
    page->addWidget(BackstageHeading(QStringLiteral("Verteilen"), this));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(20);
    // These two sentences are used in all four lists and stay untranslated here, because Bullets
    // translates them.
    const QString freeText = QStringLiteral("● Sie können die Empfänger und den Text der E-Mail frei gestalten");
    const QString eachOne = QStringLiteral("● Jeder Teilnehmer erhält eine E-Mail");

    btnSendAsMail = CommandButton(QStringLiteral("Als E-Mail versenden..."), "btnSendAsMail", this);
    cbSendEMailWithDoc = new QCheckBox(Translate(QStringLiteral("Zusätzlich als Anlage anhängen")), this);
    cbSendEMailWithDoc->setObjectName(QStringLiteral("cbSendEMailWithDoc"));
    auto *asMail = new QVBoxLayout;
    asMail->addWidget(btnSendAsMail);
    asMail->addWidget(cbSendEMailWithDoc);
    grid->addLayout(asMail, 0, 0, Qt::AlignTop);
    grid->addWidget(Bullets({freeText, eachOne, QStringLiteral("● In der E-Mail ist das Protokoll als Text enthalten"),
                             QStringLiteral("● Jeder Empfänger kann das Protokoll auch ohne Kestrane Viduzav lesen")},
                            this),
                    0, 1, Qt::AlignTop);

    btnSendMailWithAttachment =
        CommandButton(QStringLiteral("Als Anlage versenden..."), "btnSendMailWithAttachment", this);
    grid->addWidget(btnSendMailWithAttachment, 1, 0, Qt::AlignTop);
    grid->addWidget(
        Bullets({freeText, eachOne,
                 QStringLiteral("● In der E-Mail ist das Protokoll als Kestrane Viduzav-Dokument enthalten"),
                 QStringLiteral("● Jeder Empfänger kann das Protokoll mit Kestrane Viduzav lesen")},
                this),
        1, 1, Qt::AlignTop);

    btnSendMailWithAttachmentPDF =
        CommandButton(QStringLiteral("Als PDF versenden..."), "btnSendMailWithAttachmentPDF", this);
    grid->addWidget(btnSendMailWithAttachmentPDF, 2, 0, Qt::AlignTop);
    grid->addWidget(
        Bullets({freeText, eachOne, QStringLiteral("● In der E-Mail ist das Protokoll als PDF-Dokument enthalten"),
                 QStringLiteral("● Sie können aus einer Vielzahl unterschiedlicher Designs wählen"),
                 QStringLiteral("● Jeder Empfänger kann das Protokoll mit Adobe Reader lesen"),
                 QStringLiteral("● Der Inhalt des Protokolls ist gegen Änderungen geschützt")},
                this),
        2, 1, Qt::AlignTop);

    btnSendMail = CommandButton(QStringLiteral("E-Mail an alle Teilnehmer schreiben..."), "btnSendMail", this);
    grid->addWidget(btnSendMail, 3, 0, Qt::AlignTop);
    grid->addWidget(Bullets({freeText, eachOne}, this), 3, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    page->addLayout(grid);
    page->addStretch(1);

    connect(btnSendAsMail, &QPushButton::clicked, this, &TFrameBackstageShare::SendAsMail);
    connect(btnSendMail, &QPushButton::clicked, this, &TFrameBackstageShare::SendMail);
    connect(btnSendMailWithAttachment, &QPushButton::clicked, this, &TFrameBackstageShare::SendMailWithAttachment);
    connect(btnSendMailWithAttachmentPDF, &QPushButton::clicked, this,
            &TFrameBackstageShare::SendMailWithAttachmentPDF);
}

TFrameBackstageShare::~TFrameBackstageShare() = default;

// Each command works on a document of its own, so neither rendering nor saving touches the open
// one. Without an owner the copy is an empty document, not null. The caller owns it.
std::unique_ptr<TMinutesData> TFrameBackstageShare::DocumentCopy() const
{
    auto document = std::make_unique<TMinutesData>();
    if (FOwner)
        FOwner->StoreMinutesData(document.get());
    return document;
}

// Starts from a fixed clause and adds topic, date, time and place only where the document has
// them. Each addition brings its own leading blank, so any of them can be missing. With the topic
// Budget, the place Raum 2 and neither date nor time, the clause is followed by: zum Thema
// "Budget" (Raum 2). The full stop comes after StrGlaetten, as the last character.
QString TFrameBackstageShare::IntroductionSentence(const TMinutesData &document)
{
    QString sentence = Translate(QStringLiteral("anbei erhalten Sie das Protokoll zu unserer Besprechung"));
    const QString topic = document.Topic().trimmed();
    if (!topic.isEmpty())
        sentence += QStringLiteral(" zum Thema \"") + topic + u'"';
    // Part 8 decides about the date and part 9 about the time, each on its own. In Delphi's format
    // strings "dddddd" is the long date of the format settings.
    if (MinutesPartHasContent(&document, 8))
        sentence += QStringLiteral(" vom ") + FormatDateTime(QStringLiteral("dddddd"), document.AppointmentDate());
    if (MinutesPartHasContent(&document, 9))
        sentence += QStringLiteral(" von ") + AppointmentTimeText(&document, DefaultLocContext());
    if (!document.Ort().trimmed().isEmpty())
        sentence += QStringLiteral(" (") + document.Ort() + u')';
    return SmartUtils::StrGlaetten(sentence) + u'.';
}

// Doesn't return an empty name: a document without a file gets the translated default with the
// extension .mnkt. The extension stays outside the translation, so it is the same in every
// language.
QString TFrameBackstageShare::MinutesFilename() const
{
    const QString name = FOwner ? FOwner->GetMinutesFilename() : QString();
    return name.isEmpty() ? Translate(QStringLiteral("Neues Protokoll")) + QStringLiteral(".mnkt") : name;
}

// Saves the copy as it was when the command started, not the file on disk, so unsaved edits are
// included. The attachment bears the document's file name without its folder.
void TFrameBackstageShare::AttachDocument(IOutlookMailItem &mail, TMinutesData &document) const
{
    const QString fileName = TemporaryFileName(QFileInfo(MinutesFilename()).fileName());
    document.SaveToFile(fileName);
    mail.Attachments().Add(fileName, OutlookConsts::olByValue, 1, QString());
    // Attached by value, Outlook holds its own copy of the file, so the temporary one can go.
    // Removing it before the Add would leave nothing to attach.
    QFile::remove(fileName);
}

// Sets the body twice: first the letter alone, then the letter with the rendered document put in
// before its end. The document is also attached if the box is ticked.
void TFrameBackstageShare::SendAsMail()
{
    std::unique_ptr<TMinutesData> document = DocumentCopy();
    // The one command with this check, because here the entries are the content of the mail; the
    // others go out without them.
    if (!MinutesPartHasContent(document.get(), 1)) {
        MsgDlg(Translate(
                   QStringLiteral("Dieses Protokoll enthält keine Einträge, die als E-Mail versendet werden können.")),
               mtInformation);
        return;
    }
    PrepareMail(*document, [this, &document](IOutlookMailItem &mail) {
        // Every text from the document is escaped: a topic or a name is no
        // markup of the mail.
        QString html = QStringLiteral("<font face=\"Calibri,Arial,Helvetica\">") + HtmlEscape(Greeting()) +
            QStringLiteral("<br><br>") + HtmlEscape(IntroductionSentence(*document)) + QStringLiteral("<br><br>") +
            HtmlEscape(Closing()) + QStringLiteral("<br>") + HtmlEscape(UserName());
        // The address appears twice in the link, each time escaped for its place: as an attribute
        // value in href and as text between the tags.
        if (ShowRecommendation()) {
            const QString site = Website::BaseAddress();
            html += QStringLiteral("<br><br>") + HtmlEscape(RecommendationQuestion()) + u' ' +
                HtmlEscape(DownloadInvitation()) + QStringLiteral("<a href=\"") + HtmlAttributeEscape(site) +
                QStringLiteral("\">") + HtmlEscape(site) + QStringLiteral("</a>!");
        }
        html += QStringLiteral("<br><br></font></p></p>");
        // The mail program keeps a body as a page of its own.
        mail.SetHTMLBody(QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>"));
        TMinutesDataRendererHTMLMobileOriginal renderer(document.get());
        QStringList rendered;
        renderer.AssignTo(rendered);
        // Reads the body back from the mail instead of reusing html, as the mail may have put it
        // into a page of its own. The closing tag is looked for in that page, and PageContent has
        // removed the second frame, so the result has one body only.
        mail.SetHTMLBody(InsertBeforeBodyEnd(mail.HTMLBody(), PageContent(rendered)));
        if (cbSendEMailWithDoc->isChecked())
            AttachDocument(mail, *document);
    });
}

// A plain letter with a placeholder for the sender's own text. The document supplies only the
// recipients and the subject; nothing of its content goes into the mail.
void TFrameBackstageShare::SendMail()
{
    std::unique_ptr<TMinutesData> document = DocumentCopy();
    PrepareMail(*document, [](IOutlookMailItem &mail) {
        QStringList lines {Greeting(), QString(), Translate(QStringLiteral("[IHR TEXT]")),
                           QString(),  Closing(), UserName()};
        // The empty string makes a blank line before the postscript.
        if (ShowRecommendation())
            lines << QString()
                  << RecommendationQuestion() + u' ' + DownloadInvitation() + Website::BaseAddress() +
                    QStringLiteral(" !");
        mail.SetBody(Lines(lines));
    });
}

// The recipient needs the program to open this attachment, so the address is in the letter in both
// cases: within the recommendation, or, when that is switched off, in a postscript on how to open
// the file.
void TFrameBackstageShare::SendMailWithAttachment()
{
    std::unique_ptr<TMinutesData> document = DocumentCopy();
    PrepareMail(*document, [this, &document](IOutlookMailItem &mail) {
        QStringList lines {Greeting(), QString(), IntroductionSentence(*document), QString(), Closing(), UserName()};
        const QString site = Website::BaseAddress();
        if (ShowRecommendation())
            lines << QString() << RecommendationQuestion() + u' ' + DownloadInvitation() + site + QStringLiteral(" !");
        else
            lines << QString()
                  << Translate(QStringLiteral("PS: Um das angefügte Protokoll zu öffnen bzw. zu bearbeiten, benötigen "
                                              "Sie das kostenlose Softwaretool Kestrane Viduzav, welches Sie unter ")) +
                    site + Translate(QStringLiteral(" herunterladen können."));
        mail.SetBody(Lines(lines));
        AttachDocument(mail, *document);
    });
}

// Asks for the design before anything else; if the dialog isn't confirmed, no mail is created. The
// style it fills in is used later, when the callback writes the PDF.
void TFrameBackstageShare::SendMailWithAttachmentPDF()
{
    std::unique_ptr<TMinutesData> document = DocumentCopy();
    TPDFExportStyle style;
    if (!ExecuteDesignSelect(this, Translate(QStringLiteral("Als PDF versenden...")), document.get(), style))
        return;
    PrepareMail(*document, [this, &document, &style](IOutlookMailItem &mail) {
        QStringList lines {Greeting(), QString(), IntroductionSentence(*document), QString(), Closing(), UserName()};
        // Without the recommendation there is no postscript at all, unlike the mail with the
        // document itself.
        if (ShowRecommendation())
            lines << QString()
                  << Translate(QStringLiteral("PS: Nutzen Sie schon Kestrane Viduzav um Ihre Besprechungen einfach zu "
                                              "dokumentieren? Weitere Informationen und kostenloser Download unter ")) +
                    Website::BaseAddress() + QStringLiteral(" !");
        mail.SetBody(Lines(lines));
        const QString minutesName = MinutesFilename();
        // Only the last extension is replaced: Team.v2.mnkt becomes Team.v2.pdf, and a document
        // without a file gives the default name with .pdf.
        const QString fileName = TemporaryFileName(QFileInfo(minutesName).completeBaseName() + QStringLiteral(".pdf"));
        // File name and style have to be set before Print, which writes the PDF to the temporary
        // path that is attached next.
        TMinutesPDFPrinter printer(document.get());
        printer.SetMinutesFilename(minutesName);
        printer.SetPDFExportStyles(style);
        printer.Print(fileName);
        mail.Attachments().Add(fileName, OutlookConsts::olByValue, 1, QString());
        QFile::remove(fileName);
    });
}
