/*
 * Gives the program numbered clipboard formats on top of Qt's MIME-typed clipboard.
 * RegisterClipboardFormat turns a name into a number and a MIME type kept in one process-wide
 * table; the other format functions look the type up there through FormatMimeType and then work on
 * QMimeData. A format therefore has to be registered in this process before its data can be read
 * or written. The mutex guards the table only, not the clipboard itself.
 */
#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMutex>
#include <QRegularExpression>

#include <memory>

#include <vector>

namespace {

struct TRegisteredFormat
{
    QString Name;
    QString MimeType;
};

// Formats are registered from unit initialisations too, before anything
// else runs, so the table is made on first use.
struct TFormatTable
{
    QMutex Lock;
    std::vector<TRegisteredFormat> Formats; // number FirstPrivateFormat + index
};

TFormatTable &Table()
{
    static TFormatTable table;
    return table;
}

// "Kestrane - Viduzav" -> "application/x-kestrane-viduzav": letters and
// digits kept in lower case, every other run of characters one hyphen.
QString MimeTypeOf(const QString &name)
{
    // The name is lowered first, since the pattern would otherwise turn capitals into hyphens.
    // "(My Data)" becomes "-my-data-", and the loops below strip the ends to "my-data".
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    QString token = name.toLower().replace(others, QStringLiteral("-"));
    while (token.startsWith(QLatin1Char('-')))
        token.remove(0, 1);
    while (token.endsWith(QLatin1Char('-')))
        token.chop(1);
    return QStringLiteral("application/x-") + token;
}

QClipboard *SystemClipboard()
{
    // The cast yields null both without an application object and for a console-only one, so
    // either case raises before QGuiApplication is asked for a clipboard.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw EClipboardException(QStringLiteral("Cannot open clipboard"));
    return QGuiApplication::clipboard();
}

const QMimeData *Content() { return SystemClipboard()->mimeData(QClipboard::Clipboard); }

} // namespace

namespace Clipboard {

unsigned RegisterClipboardFormat(const QString &name)
{
    if (name.isEmpty())
        return 0;
    TFormatTable &table = Table();
    QMutexLocker lock(&table.Lock);
    // Entries are only ever appended, so an index, and with it the number, stays valid for the
    // life of the process: the first name gets 0xC000, the second 0xC001. The spelling registered
    // first determines the MIME type.
    for (size_t i = 0; i < table.Formats.size(); ++i)
        if (table.Formats[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return FirstPrivateFormat + unsigned(i);
    table.Formats.push_back({name, MimeTypeOf(name)});
    return FirstPrivateFormat + unsigned(table.Formats.size() - 1);
}

QString FormatMimeType(unsigned format)
{
    TFormatTable &table = Table();
    QMutexLocker lock(&table.Lock);
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller
    // numbers.
    if (format < FirstPrivateFormat || format - FirstPrivateFormat >= table.Formats.size())
        return QString();
    return table.Formats[format - FirstPrivateFormat].MimeType;
}

bool HasFormat(unsigned format)
{
    // FormatMimeType takes and frees the table's lock itself; QMutex is not recursive, so it must
    // not be called with that lock held.
    const QString type = FormatMimeType(format);
    const QMimeData *content = Content();
    return !type.isEmpty() && content && content->hasFormat(type);
}

void SetAsHandle(unsigned format, const QByteArray &data)
{
    // Checked before the clipboard is touched, so an unregistered format leaves the old content in
    // place.
    const QString type = FormatMimeType(format);
    if (type.isEmpty())
        throw EClipboardException(QStringLiteral("Clipboard format %1 is not registered").arg(format));
    QClipboard *clipboard = SystemClipboard();
    auto content = std::make_unique<QMimeData>();
    content->setData(type, data);
    // The clipboard takes the data over and drops what it held before.
    clipboard->setMimeData(content.release(), QClipboard::Clipboard);
}

std::optional<QByteArray> GetAsHandle(unsigned format)
{
    const QString type = FormatMimeType(format);
    const QMimeData *content = Content();
    // Nothing is returned for an absent format, which keeps it distinct from one present with
    // empty data.
    if (type.isEmpty() || !content || !content->hasFormat(type))
        return std::nullopt;
    return content->data(type);
}

bool HasText()
{
    const QMimeData *content = Content();
    return content && content->hasText();
}

QString AsText()
{
    const QMimeData *content = Content();
    return content ? content->text() : QString();
}

void SetAsText(const QString &text) { SystemClipboard()->setText(text, QClipboard::Clipboard); }

} // namespace Clipboard
