#pragma once

#include "Kestrane.Tools.Viduzav.ContactProvider.Classes.h"

#include <functional>

class TRegistryIniFile;

// The contacts the program keeps in the settings store: section "Contacts",
// one binary value per person, named by the initials and holding the
// contact's stream; the value "@" is the program user's own contact.
class TRegistryContactProviderMinutes : public TContactProvider
{
public:
    // The settings store is reached through a call each time: the
    // program's store is opened anew when its folder moves, so a pointer
    // kept from the start could outlive it.
    using TSettingsStoreAccess = std::function<TRegistryIniFile *()>;

    TRegistryContactProviderMinutes();

    static QString ClassNameOf() { return QStringLiteral("TRegistryContactProviderMinutes"); }
    QString ClassName() const override { return ClassNameOf(); }
    QString Name() const override { return QStringLiteral("Kestrane.Viduzav.ContactProvider.Registry"); }
    int ID() const override { return 500; }

    void ConnectTo(TSettingsStoreAccess registry) { FRegistry = std::move(registry); }
    bool Connected() const { return bool(FRegistry); }

    // Looks the search text up as a value name, whatever the field: the
    // store is keyed by initials only. A value that cannot be read as a
    // contact is logged and counts as not found, so a damaged store never
    // stops what asked (the program's start among them).
    bool SearchForEx(TContactFieldSearch field, const QString &searchText, const TSearchForResultProc &proc) override;
    // Writes the contact under the name (initials, or "@" for the program
    // user), replacing what was stored there; raises what the store raises.
    void StoreContact(const QString &name, const TMinutesContact &contact);

private:
    TSettingsStoreAccess FRegistry;
};

// The section of the settings store that holds the contacts.
extern const QString kContactsSection;
