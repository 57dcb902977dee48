#pragma once

#include "KV.Utils.Lists.h"
#include "rtl/SysUtils.h"

#include <QString>

#include <functional>

class TMinutesContact;

// The field a search looks in.
enum TContactFieldSearch { cfsInitials, cfsMail };

// Receives each contact a search finds; setting searchMore to false ends the
// search (it is true on entry).
using TSearchForResultProc = std::function<void(const TMinutesContact &contact, bool &searchMore)>;

KV_DECLARE_EXCEPTION(, EContactProviderException, Exception)

// A source of stored persons that the program asks for a contact.
class TContactProvider : public TObjectEx
{
public:
    TContactProvider();
    ~TContactProvider() override;
    TContactProvider(const TContactProvider &) = delete;
    TContactProvider &operator=(const TContactProvider &) = delete;

    // The class's name as the debug report and the known-source of a
    // detected owner show it; ClassNameOf names the class for a lookup.
    static QString ClassNameOf() { return QStringLiteral("TContactProvider"); }
    virtual QString ClassName() const = 0;
    virtual QString Name() const = 0;
    virtual int ID() const = 0;

    // The first contact found, copied into contact; the contact is cleared
    // first, so it stays empty when the search finds nothing.
    bool SearchFor(TContactFieldSearch field, const QString &searchText, TMinutesContact &contact);
    // The provider's own search; this one finds nothing.
    virtual bool SearchForEx(TContactFieldSearch field, const QString &searchText, const TSearchForResultProc &proc);
};

// The program-wide list of providers in registration order; it owns them
// until the program ends.
TSmartList<TContactProvider> &ContactProviders();

[[noreturn]] void RaiseContactProviderNotFound(const QString &className);

// The first registered provider that is a T or derives from it; raises
// EContactProviderException "ContactProvider not found for %s" when none is.
template<class T>
T *ContactProviderByClass()
{
    for (TContactProvider *provider : ContactProviders())
        if (auto *found = dynamic_cast<T *>(provider))
            return found;
    RaiseContactProviderNotFound(T::ClassNameOf());
}
