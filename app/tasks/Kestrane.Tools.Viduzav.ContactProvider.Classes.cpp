/*
 * Holds the shared part of contact lookup: a single-result search built on the virtual
 * SearchForEx, and the program-wide provider list.
 */
#include "Kestrane.Tools.Viduzav.ContactProvider.Classes.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "rtl/FormatSettings.h"

TContactProvider::TContactProvider() = default;
TContactProvider::~TContactProvider() = default;

bool TContactProvider::SearchFor(TContactFieldSearch field, const QString &searchText, TMinutesContact &contact)
{
    contact.Clear();
    // Clearing searchMore asks the search to stop at its first hit, so a later one does not
    // overwrite the contact.
    return SearchForEx(field, searchText, [&contact](const TMinutesContact &found, bool &searchMore) {
        contact.Assign(found);
        searchMore = false;
    });
}

bool TContactProvider::SearchForEx(TContactFieldSearch, const QString &, const TSearchForResultProc &) { return false; }

TSmartList<TContactProvider> &ContactProviders()
{
    // Built on the first call, so providers may register during static initialisation.
    static TSmartSingletonManager<TContactProvider> providers;
    return providers.Manager();
}

void RaiseContactProviderNotFound(const QString &className)
{
    throw EContactProviderException(Format(QStringLiteral("ContactProvider not found for %s"), className));
}
