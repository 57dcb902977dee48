/*
 * Tests the lookup of stored contacts and the list of contact providers. The fixture connects a
 * provider to the settings store inside a sandbox. Most tests put a value straight into the store,
 * so that what the provider finds does not depend on its own writing; one test stores through the
 * provider instead. The results of a search are read from the contact passed in, which has to end
 * up empty when nothing is found. The last test needs no fixture, but changes the shared provider
 * list and puts it back.
 */
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "log/LogSessions.h"
#include "os/Registry.h"
#include "rtl/Classes.h"
#include "testing/ExceptionText.h"
#include "testing/SettingsSandbox.h"

#include <gtest/gtest.h>

namespace {

// A provider class that is never registered.
class TOtherContactProvider : public TContactProvider
{
public:
    static QString ClassNameOf() { return QStringLiteral("TOtherContactProvider"); }
    QString ClassName() const override { return ClassNameOf(); }
    QString Name() const override { return QStringLiteral("Other"); }
    int ID() const override { return 1; }
};

// Writes a contact the way opening a document and the information page do:
// through the settings store under the initials as they stand.
void StoreAsTheDocumentRoadDoes(const QString &name, const TMinutesContact &contact)
{
    // The name is the key and is independent of the contact's own initials: a contact with the
    // initials "AB" can be stored under a mail address.
    TMemoryStream stream;
    contact.SaveToStream(&stream);
    SettingsStore()->WriteBinaryStream(QStringLiteral("Contacts"), name, &stream);
}

// The caller owns the result. Where a test writes *Contact(...) in a call, the temporary lives
// until that call has returned.
std::unique_ptr<TMinutesContact> Contact(const QString &initials, const QString &name, const QString &mail)
{
    auto contact = std::make_unique<TMinutesContact>();
    contact->SetKuerzel(initials);
    contact->SetFullName(name);
    contact->SetEMail(mail);
    return contact;
}

class ContactProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // invalid sandbox.
        ASSERT_TRUE(Sandbox.IsValid());
        Provider.ConnectTo(&SettingsStore);
    }
    // Declared before the provider, so the sandbox is built first and destroyed last.
    TSettingsSandbox Sandbox;
    TRegistryContactProviderMinutes Provider;
};

} // namespace

TEST_F(ContactProviderTest, FindsContactsStoredUnderInitialsTheSettingsStoreEscapes)
{
    // Initials are free text from a document; these are the characters the
    // settings file would otherwise take as separators or escapes.
    for (const QString &initials : {QStringLiteral("AB"), QStringLiteral("A/B"), QStringLiteral("C\\D"),
                                    QStringLiteral("50%"), QStringLiteral("x=y;z"), QStringLiteral("Ü.Ö")}) {
        SCOPED_TRACE(initials.toStdString());
        StoreAsTheDocumentRoadDoes(initials, *Contact(initials, QStringLiteral("Name ") + initials, "a@example.org"));
        TMinutesContact found;
        ASSERT_TRUE(Provider.SearchFor(cfsInitials, initials, found));
        EXPECT_EQ(found.Kuerzel(), initials);
        EXPECT_EQ(found.FullName(), QStringLiteral("Name ") + initials);
        // The store compares names as the registry does, without case.
        ASSERT_TRUE(Provider.SearchFor(cfsInitials, initials.toLower(), found));
        // The initials come from the stored contact, not from the search text: a search for "a/b"
        // gives "A/B".
        EXPECT_EQ(found.Kuerzel(), initials);
    }
}

TEST_F(ContactProviderTest, MissingInitialsLeaveTheContactClearedAndAMailIsNoKey)
{
    StoreAsTheDocumentRoadDoes(QStringLiteral("AB"), *Contact("AB", "Anna Berg", "anna@example.org"));
    TMinutesContact found;
    // Filled beforehand, so the checks below show that a failed search clears old content.
    found.SetFullName(QStringLiteral("left from before"));
    EXPECT_FALSE(Provider.SearchFor(cfsInitials, QStringLiteral("XY"), found));
    EXPECT_TRUE(found.IsEmpty());
    EXPECT_TRUE(found.FullName().isEmpty());
    // The store is keyed by initials only.
    EXPECT_FALSE(Provider.SearchFor(cfsMail, QStringLiteral("anna@example.org"), found));
    // With the address itself as the key the same mail search succeeds: the text is looked up as a
    // name even when a mail is asked for.
    StoreAsTheDocumentRoadDoes(QStringLiteral("anna@example.org"), *Contact("AB", "Anna Berg", "anna@example.org"));
    EXPECT_TRUE(Provider.SearchFor(cfsMail, QStringLiteral("anna@example.org"), found));
    EXPECT_EQ(found.FullName(), QStringLiteral("Anna Berg"));
}

TEST_F(ContactProviderTest, AnUnreadableValueIsLoggedAndCountsAsNotFound)
{
    // Capture has to be on before the searches, and the lines are fetched before it is turned off
    // again. The checks in the loop are not fatal, so the switch-off is reached even when one
    // fails.
    LogSessions::SetMemoryCapture(true);
    // A damaged stream, an empty value and a text where a stream belongs (an
    // older program kept "@" so).
    SettingsStore()->WriteBinary(QStringLiteral("Contacts"), QStringLiteral("AB"), QByteArray("\x01\x02\x03", 3));
    SettingsStore()->WriteBinary(QStringLiteral("Contacts"), QStringLiteral("CD"), QByteArray());
    SettingsStore()->WriteString(QStringLiteral("Contacts"), QStringLiteral("@"), QStringLiteral("Anna Berg"));
    for (const QString &name : {QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("@")}) {
        SCOPED_TRACE(name.toStdString());
        TMinutesContact found;
        EXPECT_FALSE(Provider.SearchFor(cfsInitials, name, found));
        EXPECT_TRUE(found.IsEmpty());
    }
    const QStringList lines = LogSessions::CapturedLines();
    LogSessions::SetMemoryCapture(false);
    // Exactly one line for the damaged stream; the other two values are only required to be not
    // found.
    EXPECT_TRUE(lines.filter(QStringLiteral("\"AB\" cannot be read")).size() == 1) << lines.join(u'\n').toStdString();
}

TEST_F(ContactProviderTest, AProviderWithoutAStoreFindsNothing)
{
    TRegistryContactProviderMinutes unconnected;
    // The contact does exist, so the miss can only come from the missing ConnectTo.
    StoreAsTheDocumentRoadDoes(QStringLiteral("AB"), *Contact("AB", "Anna Berg", "anna@example.org"));
    TMinutesContact found;
    EXPECT_FALSE(unconnected.SearchFor(cfsInitials, QStringLiteral("AB"), found));
    EXPECT_EQ(unconnected.Name(), QStringLiteral("Kestrane.Viduzav.ContactProvider.Registry"));
    EXPECT_EQ(unconnected.ID(), 500);
}

TEST_F(ContactProviderTest, StoredContactsAreReadBackWhole)
{
    auto contact = Contact("@", "Anna Berg", "anna@example.org");
    contact->SetCompanyName(QStringLiteral("Berg & Söhne"));
    contact->SetKVID(42);
    Provider.StoreContact(QStringLiteral("@"), *contact);
    // A derived contact is filled through the same search.
    TMinutesActiveUserContact user;
    ASSERT_TRUE(Provider.SearchFor(cfsInitials, QStringLiteral("@"), user));
    EXPECT_EQ(user.DisplayName(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(user.CompanyName(), QStringLiteral("Berg & Söhne"));
    EXPECT_EQ(user.KVID(), 42);
}

TEST(ContactProviderRegistry, FindsByClassOrDerivedAndNamesAMissingClass)
{
    TSmartList<TContactProvider> &providers = ContactProviders();
    // Other providers may already be listed, so the count is compared with this one and not with
    // zero.
    const int before = providers.Count();
    // The list takes ownership; the plain pointer serves for comparison and for the removal below.
    auto *registered = providers.Add(std::make_unique<TRegistryContactProviderMinutes>());
    EXPECT_EQ(ContactProviderByClass<TRegistryContactProviderMinutes>(), registered);
    // Asking for the base class is met by a derived provider.
    EXPECT_NE(ContactProviderByClass<TContactProvider>(), nullptr);
    EXPECT_EQ(MessageOf([] { ContactProviderByClass<TOtherContactProvider>(); }),
              QStringLiteral("EContactProviderException: ContactProvider not found for TOtherContactProvider"));
    // The list outlives this test, so the added provider is taken out again.
    providers.Remove(registered);
    EXPECT_EQ(providers.Count(), before);
}
