#pragma once

#include "i18n/GnuGetText.h"
#include "rtl/SysUtils.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

using GnuGetText::TGnuGettextInstance;

// Asked for the language an output should use: gets the default
// translator's language and may deliver another code (returning true).
using TGetCurrentLanguageEvent = std::function<bool(QObject *Sender, QString &languageCode)>;

// Translator instances beyond the default one, one per language, created on
// demand and kept for the rest of the run, so that an output can be made in
// a language other than the interface's.
class TLanguageInstances
{
public:
    TLanguageInstances();
    virtual ~TLanguageInstances();
    TLanguageInstances(const TLanguageInstances &) = delete;
    TLanguageInstances &operator=(const TLanguageInstances &) = delete;

    // The translator for the current output (see OnGetLanguageCode).
    virtual TGnuGettextInstance &Current();
    // The instance for a language code (cut to two letters); the default
    // translator for an empty code.
    TGnuGettextInstance &GetByTLD(const QString &code);
    TGnuGettextInstance &AddInstance(const QString &code);
    int Count() const;
    TGnuGettextInstance &GetItems(int index) const;
    TGnuGettextInstance &Items(int index) const { return GetItems(index); }

    TGetCurrentLanguageEvent OnGetLanguageCode;

private:
    TGnuGettextInstance &AddInstanceLocked(const QString &code);

    // Instances are created on the main thread and may be used from the
    // synchronisation worker; the list itself is guarded.
    mutable QMutex FLock;
    std::vector<std::unique_ptr<TGnuGettextInstance>> FInstances;
};

// The program-wide instance list, created on first use.
TLanguageInstances &LanguageInstances();

// The default domain of the program's texts and the resource-string domain
// of the class library.
inline const QString KVDefaultDomain = QStringLiteral("default");
inline const QString KVClassLibraryDomain = QStringLiteral("classlib");

// Translates a German source text into the interface language. While the
// interface is German nothing is looked up at all.
QString Translate(const QString &text);
// Looks a text up in a named domain through Current.
QString dgettext(const QString &domain, const QString &text);
// The class library's resource strings, through Current's resource-string
// domains.
QString LoadResString(const QString &text);
// Translates into a given language (empty code: the interface language).
QString TranslateTo(const QString &text, const QString &languageCode);
