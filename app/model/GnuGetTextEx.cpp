/*
 * Picks a translation instance by language and sends text look-ups to it. Current asks the
 * OnGetLanguageCode hook, if one is set, and otherwise uses the default instance. GetByTLD finds
 * the instance for a two-letter code or creates it, keeping it in FInstances under FLock.
 * Translate, dgettext and LoadResString go through Current, while TranslateTo can name its
 * language directly.
 */
#include "GnuGetTextEx.h"

#include "LocUtils.h"

TLanguageInstances::TLanguageInstances() = default;
TLanguageInstances::~TLanguageInstances() = default;

TGnuGettextInstance &TLanguageInstances::Current()
{
    TGnuGettextInstance &standard = GnuGetText::DefaultInstance();
    if (!OnGetLanguageCode)
        return standard;
    QString code = standard.GetCurrentLanguage();
    if (!OnGetLanguageCode(nullptr, code))
        return standard;
    // Only the first two letters count: with "de" as the standard language, "DE-AT" stays on the
    // standard instance and "en" goes to GetByTLD.
    if (code.left(2).toLower() != standard.GetCurrentLanguage().left(2))
        return GetByTLD(code);
    return standard;
}

TGnuGettextInstance &TLanguageInstances::GetByTLD(const QString &code)
{
    if (code.isEmpty())
        return GnuGetText::DefaultInstance();
    // Catalog folders are lower-case, so "EN", "en" and "EN-US" share one.
    const QString tld = code.left(2).toLower();
    // Search and addition happen under one lock, so two threads asking for the same new language
    // cannot both add it. AddInstanceLocked relies on its caller holding that lock.
    QMutexLocker lock(&FLock);
    for (const auto &instance : FInstances)
        if (instance->GetCurrentLanguage().left(2) == tld)
            return *instance;
    return AddInstanceLocked(tld);
}

TGnuGettextInstance &TLanguageInstances::AddInstance(const QString &code)
{
    // Unlike GetByTLD this does not search first, so the same code given twice makes two
    // instances.
    QMutexLocker lock(&FLock);
    return AddInstanceLocked(code);
}

TGnuGettextInstance &TLanguageInstances::AddInstanceLocked(const QString &code)
{
    auto instance = std::make_unique<TGnuGettextInstance>();
    instance->AddDomainForResourceString(KVClassLibraryDomain);
    instance->UseLanguage(code);
    FInstances.push_back(std::move(instance));
    // The instance lives on the heap, so this reference stays valid when the list grows.
    return *FInstances.back();
}

int TLanguageInstances::Count() const
{
    QMutexLocker lock(&FLock);
    return int(FInstances.size());
}

TGnuGettextInstance &TLanguageInstances::GetItems(int index) const
{
    QMutexLocker lock(&FLock);
    if (index < 0 || index >= int(FInstances.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // The cast comes after the range check, so a negative index never turns into a huge unsigned
    // one.
    return *FInstances.at(size_t(index));
}

TLanguageInstances &LanguageInstances()
{
    // Built on the first call, which C++ makes thread-safe, so it is ready even for callers that
    // run during static initialisation.
    static TLanguageInstances instances;
    return instances;
}

QString Translate(const QString &text)
{
    // With a hook set the short cut below is not taken, as the hook may choose a language other
    // than that of the interface.
    TLanguageInstances &instances = LanguageInstances();
    // German texts are the catalog keys: a German interface needs no look-up.
    if (!instances.OnGetLanguageCode && GetUILanguage() == QLatin1String("DE"))
        return text;
    return instances.Current().gettext(text);
}

QString dgettext(const QString &domain, const QString &text)
{
    return LanguageInstances().Current().dgettext(domain, text);
}

QString LoadResString(const QString &text) { return LanguageInstances().Current().LoadResString(text); }

QString TranslateTo(const QString &text, const QString &languageCode)
{
    if (text.isEmpty())
        return QString();
    // No code means the current language, hook included; GetByTLD would take the default instance
    // for an empty code.
    if (languageCode.isEmpty())
        return Translate(text);
    return LanguageInstances().GetByTLD(languageCode).gettext(text);
}
