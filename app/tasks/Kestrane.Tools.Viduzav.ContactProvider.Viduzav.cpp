/*
 * Reads and writes contacts as binary streams in the settings store, which is fetched anew through
 * FRegistry for each operation. A search yields at most one contact, because a name leads to a
 * single value.
 */
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "log/LogSessions.h"
#include "os/Registry.h"
#include "rtl/Classes.h"

// The header's extern declaration gives this constant external linkage; without it a
// namespace-level const would be local to this file.
const QString kContactsSection = QStringLiteral("Contacts");

TRegistryContactProviderMinutes::TRegistryContactProviderMinutes() = default;

bool TRegistryContactProviderMinutes::SearchForEx(TContactFieldSearch, const QString &searchText,
                                                  const TSearchForResultProc &proc)
{
    TRegistryIniFile *store = FRegistry ? FRegistry() : nullptr;
    if (!store || searchText.isEmpty())
        return false;
    TMinutesContact contact;
    try {
        // The store escapes the name on its way to the file and compares
        // names without regard to case, as it did when the contact was
        // written under the same initials.
        TMemoryStream stream;
        // A result of 0 or less ends the search before the contact tries to load from an empty
        // stream.
        if (store->ReadBinaryStream(kContactsSection, searchText, &stream) <= 0)
            return false;
        stream.SetPosition(0);
        contact.LoadFromStream(&stream);
    } catch (const std::exception &e) {
        LogSessions::Session(QStringLiteral("Contacts"))
            ->LogError(QStringLiteral("Stored contact \"") + searchText + QStringLiteral("\" cannot be read: ") +
                       QString::fromLocal8Bit(e.what()));
        return false;
    }
    bool searchMore = true;
    // Called outside the try block, so an exception from the receiver reaches the caller and is
    // not logged as an unreadable contact.
    proc(contact, searchMore);
    return true;
}

void TRegistryContactProviderMinutes::StoreContact(const QString &name, const TMinutesContact &contact)
{
    TRegistryIniFile *store = FRegistry ? FRegistry() : nullptr;
    // A lookup without a store just finds nothing, but a write raises, so that the contact is not
    // lost silently.
    if (!store)
        throw EContactProviderException(QStringLiteral("ContactProvider not connected"));
    TMemoryStream stream;
    contact.SaveToStream(&stream);
    store->WriteBinaryStream(kContactsSection, name, &stream);
}
