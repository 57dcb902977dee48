/*
 * Reads compiled gettext catalogs and serves translations from them. UseLanguage copies the folder
 * bindings, runs the catalog files through ParseCatalog into a fresh Catalogs object and then
 * swaps that in under FLock. Lookups take a shared pointer to the current set through Snapshot()
 * and search it without the lock, so a switch cannot change a set while it is being read. Domains
 * must be bound before UseLanguage to be loaded by it. TranslateComponent applies dgettext to an
 * object tree and keeps the source texts on the objects, so the tree can be translated again after
 * a switch.
 */
#include "GnuGetText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtEndian>

#include <cstring>
#include <functional>

namespace GnuGetText {

namespace {

constexpr quint32 kMagic = 0x950412de;
constexpr quint32 kMagicSwapped = 0xde120495;
// Catalogs are small; anything larger is not one of ours.
constexpr qsizetype kMaxCatalogSize = 64 * 1024 * 1024;

// The caller must have checked that offset + 4 lies inside bytes. memcpy is used because a table
// offset taken from the file need not be aligned for quint32.
quint32 Word(const QByteArray &bytes, qsizetype offset, bool swapped)
{
    quint32 v;
    std::memcpy(&v, bytes.constData() + offset, 4);
    return swapped ? qbswap(v) : v;
}

struct IgnoreList
{
    QMutex Lock;
    QStringList Classes;
    QList<QPair<QString, QString>> Properties;
};

IgnoreList &Ignored()
{
    static IgnoreList list;
    return list;
}

const char *const kTranslatedProperties[] = {"text",      "title",     "windowTitle",    "toolTip",
                                             "statusTip", "whatsThis", "placeholderText"};

// Name of the dynamic property that keeps the source text: "text" is kept under
// "_kv_untranslated_text".
QByteArray OriginalKey(const char *property) { return QByteArray("_kv_untranslated_") + property; }

} // namespace

bool ParseCatalog(const QByteArray &bytes, QHash<QString, QString> &messages)
{
    messages.clear();
    const qsizetype size = bytes.size();
    // The header is seven 32-bit words, 28 bytes, so the reads up to offset 16 below stay inside.
    if (size < 28 || size > kMaxCatalogSize)
        return false;
    quint32 magic;
    std::memcpy(&magic, bytes.constData(), 4);
    if (magic != kMagic && magic != kMagicSwapped)
        return false;
    const bool swapped = magic == kMagicSwapped;
    const quint32 revision = Word(bytes, 4, swapped);
    // The upper half is the major revision: 0x00010000 gives 1 and passes, 0x00020000 gives 2 and
    // is rejected.
    if ((revision >> 16) > 1)
        return false;
    // Held in 64 bits so that the bounds check below cannot wrap. A count of 0x20000001 times 8
    // would come out as 8 in 32 bits and pass; here it is 4294967304 and fails.
    const quint64 count = Word(bytes, 8, swapped);
    const quint64 originals = Word(bytes, 12, swapped);
    const quint64 translations = Word(bytes, 16, swapped);
    // Both tables hold count pairs of (length, offset) and must lie inside.
    if (originals + count * 8 > quint64(size) || translations + count * 8 > quint64(size))
        return false;
    // Copies the string of one table entry to out, or returns false if it does not fit. Length 3
    // at offset 105 needs at least 109 bytes, with the NUL at byte 108.
    auto string = [&](quint64 table, quint64 index, QByteArray &out) {
        const quint64 length = Word(bytes, qsizetype(table + index * 8), swapped);
        const quint64 offset = Word(bytes, qsizetype(table + index * 8 + 4), swapped);
        // The string is followed by its terminating NUL inside the file.
        if (offset + length + 1 > quint64(size) || bytes.at(qsizetype(offset + length)) != '\0')
            return false;
        out = bytes.mid(qsizetype(offset), qsizetype(length));
        return true;
    };
    QHash<QString, QString> result;
    // The table check above has already limited count by the file size, so a damaged count cannot
    // ask for a huge allocation.
    result.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i) {
        QByteArray id, str;
        if (!string(originals, i, id) || !string(translations, i, str))
            return false;
        if (id.isEmpty())
            continue; // the header entry
        // Plural entries keep the singular forms; our texts use none.
        const qsizetype idNul = id.indexOf('\0');
        if (idNul >= 0)
            id.truncate(idNul);
        const qsizetype strNul = str.indexOf('\0');
        if (strNul >= 0)
            str.truncate(strNul);
        // An empty msgstr means untranslated. Leaving it out makes dgettext return the source text
        // instead of an empty one.
        if (!str.isEmpty())
            result.insert(QString::fromUtf8(id), QString::fromUtf8(str));
    }
    messages = std::move(result);
    return true;
}

QString DefaultLocaleFolder()
{
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return dir + QStringLiteral("/locale");
}

// Filled inside one call, then published as const and not changed again. Domains maps domain to
// msgid to msgstr and stays empty for German.
struct TGnuGettextInstance::Catalogs
{
    QString Language;
    QHash<QString, QHash<QString, QString>> Domains;
};

TGnuGettextInstance::TGnuGettextInstance()
{
    // Empty: the folder beside the program, resolved when a language is
    // loaded, since the program folder is only known once the application
    // object exists.
    FBindings.insert(QStringLiteral("default"), QString());
    // FCatalogs is set here and later only replaced by another object, so users of Snapshot() need
    // no null check.
    auto initial = std::make_shared<Catalogs>();
    initial->Language = QStringLiteral("de");
    FCatalogs = std::move(initial);
}

TGnuGettextInstance::~TGnuGettextInstance() = default;

void TGnuGettextInstance::bindtextdomain(const QString &domain, const QString &folder)
{
    QMutexLocker lock(&FLock);
    FBindings.insert(domain, folder);
}

void TGnuGettextInstance::UseLanguage(const QString &languageCode)
{
    const QString language = languageCode.toLower().replace(u'-', u'_');
    QHash<QString, QString> bindings;
    {
        // Work on a copy, so that lookups do not wait for FLock while files are read.
        QMutexLocker lock(&FLock);
        bindings = FBindings;
    }
    auto catalogs = std::make_shared<Catalogs>();
    catalogs->Language = language;
    // Regional forms such as de_at count as German too. Domains then stays empty, which is how
    // dgettext knows to return the text at once.
    if (!language.startsWith(QLatin1String("de"))) {
        // For "en-US" the folders en_us and en are tried in that order; a two-letter code has one
        // candidate.
        QStringList candidates = {language};
        if (language.size() > 2)
            candidates << language.left(2);
        for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
            for (const QString &candidate : std::as_const(candidates)) {
                const QString folder = it.value().isEmpty() ? DefaultLocaleFolder() : it.value();
                QFile file(folder + u'/' + candidate + QStringLiteral("/LC_MESSAGES/") + it.key() +
                           QStringLiteral(".mo"));
                if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCatalogSize)
                    continue;
                QHash<QString, QString> messages;
                if (ParseCatalog(file.readAll(), messages)) {
                    catalogs->Domains.insert(it.key(), std::move(messages));
                    // The first candidate that parses serves the whole domain; candidates are not
                    // merged.
                    break;
                }
            }
        }
    }
    QMutexLocker lock(&FLock);
    FCatalogs = std::move(catalogs);
}

// The lock covers only the copy of the pointer. The caller's reference keeps the set alive even if
// UseLanguage replaces it meanwhile.
std::shared_ptr<const TGnuGettextInstance::Catalogs> TGnuGettextInstance::Snapshot() const
{
    QMutexLocker lock(&FLock);
    return FCatalogs;
}

QString TGnuGettextInstance::GetCurrentLanguage() const { return Snapshot()->Language; }

QString TGnuGettextInstance::gettext(const QString &text) const { return dgettext(QStringLiteral("default"), text); }

QString TGnuGettextInstance::dgettext(const QString &domain, const QString &text) const
{
    const auto catalogs = Snapshot();
    // Returning before the counter keeps German texts out of LookupCount(). A text asked of an
    // unknown domain is still counted.
    if (text.isEmpty() || catalogs->Domains.isEmpty())
        return text;
    ++FLookups;
    const auto domainIt = catalogs->Domains.constFind(domain);
    if (domainIt == catalogs->Domains.cend())
        return text;
    return domainIt->value(text, text);
}

void TGnuGettextInstance::AddDomainForResourceString(const QString &domain)
{
    QMutexLocker lock(&FLock);
    if (!FResourceDomains.contains(domain))
        FResourceDomains.append(domain);
    // A folder set earlier with bindtextdomain is kept. The empty one stands for
    // DefaultLocaleFolder() at the next UseLanguage.
    if (!FBindings.contains(domain))
        FBindings.insert(domain, QString());
}

QString TGnuGettextInstance::LoadResString(const QString &text) const
{
    QStringList domains;
    {
        // The list is copied because dgettext locks FLock again through Snapshot(), and a QMutex
        // that is not recursive would deadlock.
        QMutexLocker lock(&FLock);
        domains = FResourceDomains;
    }
    for (const QString &domain : std::as_const(domains)) {
        const QString translated = dgettext(domain, text);
        // A translation equal to its source counts as not found, so the next domain is asked.
        if (translated != text)
            return translated;
    }
    return text;
}

qint64 TGnuGettextInstance::LookupCount() const { return FLookups.loadRelaxed(); }

TGnuGettextInstance &DefaultInstance()
{
    static TGnuGettextInstance instance;
    return instance;
}

void TP_GlobalIgnoreClass(const QString &className)
{
    IgnoreList &list = Ignored();
    QMutexLocker lock(&list.Lock);
    if (!list.Classes.contains(className))
        list.Classes.append(className);
}

void TP_GlobalIgnoreClassProperty(const QString &className, const QString &propertyName)
{
    IgnoreList &list = Ignored();
    QMutexLocker lock(&list.Lock);
    // Property names are compared in lower case, class names exactly as QObject::inherits takes
    // them.
    const QPair<QString, QString> entry(className, propertyName.toLower());
    if (!list.Properties.contains(entry))
        list.Properties.append(entry);
}

void TranslateComponent(QObject *component, const TGnuGettextInstance &instance, const QString &domain)
{
    if (!component)
        return;
    QStringList classes;
    QList<QPair<QString, QString>> properties;
    {
        // The lists are copied so that the lock is not held while property setters run.
        IgnoreList &list = Ignored();
        QMutexLocker lock(&list.Lock);
        classes = list.Classes;
        properties = list.Properties;
    }
    // Text the user types is never a catalog key.
    properties.append({QStringLiteral("QLineEdit"), QStringLiteral("text")});
    properties.append({QStringLiteral("QAbstractSpinBox"), QStringLiteral("text")});

    // inherits also matches subclasses, so ignoring a class ignores what derives from it.
    auto inherits = [](QObject *o, const QString &className) { return o->inherits(className.toLatin1().constData()); };
    // A std::function, because the lambda has to call itself for the children. An ignored object
    // keeps its own texts, but its children are still visited.
    std::function<void(QObject *)> walk = [&](QObject *o) {
        bool skip = false;
        for (const QString &c : std::as_const(classes))
            skip = skip || inherits(o, c);
        if (!skip) {
            const QMetaObject *meta = o->metaObject();
            for (const char *name : kTranslatedProperties) {
                bool ignored = false;
                for (const auto &p : std::as_const(properties))
                    ignored = ignored || (p.second == QString::fromLatin1(name).toLower() && inherits(o, p.first));
                const int index = meta->indexOfProperty(name);
                if (ignored || index < 0)
                    continue;
                const QMetaProperty prop = meta->property(index);
                if (!prop.isWritable() || prop.metaType().id() != QMetaType::QString)
                    continue;
                const QByteArray key = OriginalKey(name);
                QVariant original = o->property(key.constData());
                // The first visit stores the current text as the source and later visits start
                // from it. "Öffnen" shown as "Open" is thus looked up as "Öffnen" again for the
                // next language.
                if (!original.isValid()) {
                    original = prop.read(o);
                    o->setProperty(key.constData(), original);
                }
                const QString source = original.toString();
                // Written even when no translation is found: dgettext then returns the source,
                // which replaces the text of the previous language.
                if (!source.isEmpty())
                    prop.write(o, instance.dgettext(domain, source));
            }
        }
        for (QObject *child : o->children())
            walk(child);
    };
    walk(component);
}

} // namespace GnuGetText
