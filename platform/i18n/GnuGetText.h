#pragma once

#include "KVPlatformGlobal.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class QObject;

// The translation platform: GNU gettext catalogs (.mo files compiled by
// msgfmt) under <folder>/<language>/LC_MESSAGES/<domain>.mo, looked up by an
// instance that holds one language. Several instances may hold different
// languages at the same time, and an instance may be read from any thread
// while another switches it: each switch publishes a new, immutable set of
// catalogs. A text that no catalog holds is returned unchanged.
namespace GnuGetText {

// The messages of one compiled catalog, msgid to msgstr (UTF-8). Returns
// false, leaving `messages` empty, for a file that is not a valid catalog.
KVPLATFORM_EXPORT bool ParseCatalog(const QByteArray &bytes, QHash<QString, QString> &messages);

// "<program folder>/locale", where the build puts the compiled catalogs.
KVPLATFORM_EXPORT QString DefaultLocaleFolder();

class KVPLATFORM_EXPORT TGnuGettextInstance
{
public:
    TGnuGettextInstance();
    ~TGnuGettextInstance();
    TGnuGettextInstance(const TGnuGettextInstance &) = delete;
    TGnuGettextInstance &operator=(const TGnuGettextInstance &) = delete;

    // Where the catalogs of a domain live; "default" is bound to
    // DefaultLocaleFolder() from the start. Takes effect at the next
    // UseLanguage.
    void bindtextdomain(const QString &domain, const QString &folder);
    // Loads the catalogs of every bound domain for the language ("en",
    // "EN", "en_US" falling back to "en"). German is the source language of
    // the texts: nothing is loaded for it and no text is looked up.
    void UseLanguage(const QString &languageCode);
    // The language as given to UseLanguage, lower-cased; "de" at first.
    QString GetCurrentLanguage() const;

    QString gettext(const QString &text) const;
    QString dgettext(const QString &domain, const QString &text) const;
    // The domains searched for resource strings, in order.
    void AddDomainForResourceString(const QString &domain);
    QString LoadResString(const QString &text) const;

    // Number of look-ups so far (the catalogs were asked for a text).
    qint64 LookupCount() const;

private:
    struct Catalogs;
    std::shared_ptr<const Catalogs> Snapshot() const;

    mutable QMutex FLock;
    QHash<QString, QString> FBindings;
    QStringList FResourceDomains;
    std::shared_ptr<const Catalogs> FCatalogs;
    mutable QAtomicInteger<qint64> FLookups;
};

// The platform's default instance: the interface language.
KVPLATFORM_EXPORT TGnuGettextInstance &DefaultInstance();

// Classes and properties the component translation leaves alone.
KVPLATFORM_EXPORT void TP_GlobalIgnoreClass(const QString &className);
KVPLATFORM_EXPORT void TP_GlobalIgnoreClassProperty(const QString &className, const QString &propertyName);

// Translates the user-visible texts of an object and everything it owns:
// the string properties text, title, windowTitle, toolTip, statusTip,
// whatsThis and placeholderText, unless the object's class or that property
// is on the ignore list. Each translated property is translated once: a
// second call does not translate the translation again.
KVPLATFORM_EXPORT void TranslateComponent(QObject *component, const TGnuGettextInstance &instance,
                                          const QString &domain = QStringLiteral("default"));

} // namespace GnuGetText
