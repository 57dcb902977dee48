// GLib's headers use "signals" as a name, which Qt's headers define as a
// keyword; they come first.
#include <gmime/gmime.h>

#include "OutlookOutbox.h"

#include "OutlookMailAddress.h"
#include "OutlookTaskFolder.h"
#include "os/ShellExecute.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocumentFragment>
#include <QUuid>

#include <mutex>

namespace {

// Deleter for GObject types. It gives back the one reference the pointer owns; an object that a
// container has also referenced lives on in that container.
template<typename T>
struct TUnref
{
    void operator()(T *object) const { g_object_unref(object); }
};
template<typename T>
using TGObject = std::unique_ptr<T, TUnref<T>>;

// Runs before the first GMime object is made. The once flag lets several threads compose mails at
// the same time with a single initialisation.
void InitGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// A name the attachment can have in the outbox and in the mail: the last
// part of what it was given, without what a file system or a client takes
// for a folder, a hidden file or an option.
QString AttachmentFileName(const TOutlookAttachmentRecord &attachment, int index)
{
    // The display name wins over the file name. QFileInfo cuts at "/" only, so backslashes are
    // replaced next, and leading dots and dashes go after that: "docs/-plan\a.txt" becomes
    // "-plan\a.txt", then "-plan_a.txt", then "plan_a.txt".
    QString name =
        QFileInfo(attachment.DisplayName.isEmpty() ? attachment.FileName : attachment.DisplayName).fileName();
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    // A name such as "..." or "docs/" has nothing left here. The index counts from 0, so the first
    // attachment becomes "Anlage 1".
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Anlage %1").arg(index + 1);
    return name;
}

// Returns a new part with one reference, which the caller must own.
GMimeObject *TextPart(const char *subtype, const QString &text)
{
    GMimeTextPart *part = g_mime_text_part_new_with_subtype(subtype);
    g_mime_text_part_set_text(part, text.toUtf8().constData());
    return GMIME_OBJECT(part);
}

// Both tests must hold for a calendar part: the name ends in ".ics" and the content carries
// METHOD:REQUEST, as WriteRequest of the task calendar produces it. Any other file goes out as
// plain bytes. The caller owns the returned reference.
GMimeObject *AttachmentPart(const TOutlookAttachmentRecord &attachment, const QString &fileName)
{
    const bool isRequest =
        fileName.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive) && attachment.Content.contains("METHOD:REQUEST");
    GMimePart *part = isRequest ? g_mime_part_new_with_type("text", "calendar")
                                : g_mime_part_new_with_type("application", "octet-stream");
    if (isRequest) {
        // Mail clients read the method from the content type to offer the part as a request rather
        // than as a mere file.
        GMimeContentType *type = g_mime_object_get_content_type(GMIME_OBJECT(part));
        g_mime_content_type_set_parameter(type, "method", "REQUEST");
        g_mime_content_type_set_parameter(type, "charset", "utf-8");
    }
    g_mime_part_set_filename(part, fileName.toUtf8().constData());
    // The memory stream copies the bytes, and wrapper and part take their own references, so both
    // local pointers may let go at the end of the function.
    TGObject<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(attachment.Content.constData(), size_t(attachment.Content.size())));
    TGObject<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    // The content is handed over unencoded; Base64 is applied when the message is written, which
    // keeps binary files intact in a text message.
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return GMIME_OBJECT(part);
}

// A body given as text wins, even beside an HTML body. Only when there is HTML alone is the text
// derived from it.
QString PlainBody(const TOutlookMailRecord &mail)
{
    if (!mail.Body.isEmpty() || mail.HTMLBody.isEmpty())
        return mail.Body;
    return QTextDocumentFragment::fromHtml(mail.HTMLBody).toPlainText();
}

// Raises on the first invalid address; an empty list passes.
void RequirePlainAddresses(const QStringList &addresses)
{
    for (const QString &address : addresses) {
        if (!OutlookMailAddress::IsValid(address))
            throw EOleException(QStringLiteral("Der Empfänger \"%1\" ist keine gültige Adresse.").arg(address));
    }
}

} // namespace

// Paths are built below by plain joining, so the folder has to end in a slash.
TOutlookOutbox::TOutlookOutbox(QString folder) : FFolder(std::move(folder))
{
    if (!FFolder.endsWith(QLatin1Char('/')))
        FFolder += QLatin1Char('/');
}

// Builds the message from the inside out: the body first, then a "mixed" wrapper if there are
// attachments. Each multipart takes its own reference to what is added, so the local pointers can
// drop theirs.
QByteArray TOutlookOutbox::Compose(const TOutlookMailRecord &mail)
{
    RequirePlainAddresses(mail.Recipients);
    InitGMime();
    TGObject<GMimeMessage> message(g_mime_message_new(TRUE));
    for (const QString &address : mail.Recipients)
        g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, nullptr, address.toUtf8().constData());
    g_mime_message_set_subject(message.get(), mail.Subject.toUtf8().constData(), "utf-8");
    GDateTime *now = g_date_time_new_now_local();
    g_mime_message_set_date(message.get(), now);
    g_date_time_unref(now);
    // Mail clients that know this header open the file as a draft to be sent instead of as a
    // received mail.
    g_mime_object_set_header(GMIME_OBJECT(message.get()), "X-Unsent", "1", nullptr);

    TGObject<GMimeObject> body;
    if (mail.HTMLBody.isEmpty()) {
        body.reset(TextPart("plain", mail.Body));
    } else {
        GMimeMultipart *alternative = g_mime_multipart_new_with_subtype("alternative");
        TGObject<GMimeObject> plain(TextPart("plain", PlainBody(mail)));
        TGObject<GMimeObject> html(TextPart("html", mail.HTMLBody));
        // In an "alternative" part the later entry is the preferred one, so the plain text has to
        // come before the HTML.
        g_mime_multipart_add(alternative, plain.get());
        g_mime_multipart_add(alternative, html.get());
        body.reset(GMIME_OBJECT(alternative));
    }
    if (!mail.Attachments.isEmpty()) {
        GMimeMultipart *mixed = g_mime_multipart_new_with_subtype("mixed");
        g_mime_multipart_add(mixed, body.get());
        for (int i = 0; i < mail.Attachments.size(); ++i) {
            TGObject<GMimeObject> part(
                AttachmentPart(mail.Attachments.at(i), AttachmentFileName(mail.Attachments.at(i), i)));
            g_mime_multipart_add(mixed, part.get());
        }
        // Releases the former body, which lives on because the "mixed" part already holds a
        // reference to it.
        body.reset(GMIME_OBJECT(mixed));
    }
    g_mime_message_set_mime_part(message.get(), body.get());

    TGObject<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), nullptr, out.get());
    // The byte array belongs to the stream, so it is copied into the result before the stream
    // goes.
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

QString TOutlookOutbox::Store(const TOutlookMailRecord &mail) const
{
    // Composing comes first, so that an invalid recipient raises before any folder or file is
    // created.
    const QByteArray text = Compose(mail);
    if (!OutlookTaskFolder::MakeReadableFolder(FFolder))
        throw EOleException(QStringLiteral("Der Postausgang \"%1\" kann nicht angelegt werden.").arg(FFolder));
    // A fresh id for each call: storing the same mail twice gives two message files, each with its
    // own attachment folder.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!mail.Attachments.isEmpty()) {
        const QString attachments = FFolder + id + QLatin1Char('/');
        if (!OutlookTaskFolder::MakeReadableFolder(attachments))
            throw EOleException(QStringLiteral("Der Postausgang \"%1\" kann nicht angelegt werden.").arg(FFolder));
        // Compared without case, so that "A.pdf" and "a.pdf" do not meet on a file system that
        // ignores case. The second "a.pdf" is stored as "a.pdf (2)"; inside the message it keeps
        // its plain name.
        QStringList used;
        for (int i = 0; i < mail.Attachments.size(); ++i) {
            QString name = AttachmentFileName(mail.Attachments.at(i), i);
            // Two attachments of one name each keep their own file.
            for (int n = 2; used.contains(name, Qt::CaseInsensitive); ++n)
                name = QStringLiteral("%1 (%2)").arg(AttachmentFileName(mail.Attachments.at(i), i)).arg(n);
            used << name;
            OutlookTaskFolder::WriteUserFile(attachments + name, mail.Attachments.at(i).Content);
        }
    }
    // Written last, so that an exception while the attachments are written leaves no message file
    // without them.
    const QString messageFile = FFolder + id + QStringLiteral(".eml");
    OutlookTaskFolder::WriteUserFile(messageFile, text);
    return messageFile;
}

// Passes the mail's parts as arguments instead of the message file itself, from which only the
// attachment folder is derived. The mail given should therefore be the one that was stored.
void TOutlookOutbox::Hand(const QString &messageFile, const TOutlookMailRecord &mail) const
{
    RequirePlainAddresses(mail.Recipients);
    QStringList arguments {QStringLiteral("--utf8")};
    if (!mail.Subject.isEmpty())
        arguments << QStringLiteral("--subject") << mail.Subject;
    const QString body = PlainBody(mail);
    if (!body.isEmpty())
        arguments << QStringLiteral("--body") << body;
    const QFileInfo message(messageFile);
    // For "/out/abc.eml" this is "/out/abc", the folder Store fills. It is missing for a mail
    // without attachments.
    const QDir attachments(message.absolutePath() + QLatin1Char('/') + message.completeBaseName());
    if (attachments.exists()) {
        for (const QFileInfo &file : attachments.entryInfoList(QDir::Files, QDir::Name))
            arguments << QStringLiteral("--attach") << file.absoluteFilePath();
    }
    // Recipients are positional arguments and follow all options.
    arguments << mail.Recipients;
    const TShellResult result = ShellExecute::Backend().StartProgram(QStringLiteral("xdg-email"), arguments, FFolder);
    if (!result.Succeeded())
        throw EOleException(
            QStringLiteral("Das E-Mail-Programm kann nicht gestartet werden: %1").arg(result.ErrorText));
}

QString TOutlookOutbox::FolderPath()
{
    return OutlookTaskFolder::OptionFolder(QStringLiteral("OutlookOutboxFolder"),
                                           QStringLiteral("Kestrane/Viduzav/Outbox"));
}
