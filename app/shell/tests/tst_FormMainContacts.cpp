/*
 * Covers how a new TFormMain fills the contact list of its minutes from the value "@" under
 * "Contacts" in the settings store. Both tests write that value before they construct the window,
 * because the list is checked straight after construction. A readable value yields that contact,
 * an unreadable one yields a single placeholder entry and a log line.
 */
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "log/LogSessions.h"
#include "os/Registry.h"
#include "rtl/Classes.h"

#include <gtest/gtest.h>

using FormMainContactsTest = ShellFixture;

TEST_F(FormMainContactsTest, TheStoredUserIsLoadedAndBecomesTheFirstParticipant)
{
    TMinutesContact user;
    user.SetKuerzel(QStringLiteral("AB"));
    user.SetFullName(QStringLiteral("Anna Berg"));
    user.SetEMail(QStringLiteral("anna@example.org"));
    TMemoryStream stream;
    user.SaveToStream(&stream);
    SettingsStore()->WriteBinaryStream(QStringLiteral("Contacts"), QStringLiteral("@"), &stream);

    TFormMain window;
    ASSERT_EQ(window.MinutesData()->Contacts()->Count(), 1);
    EXPECT_EQ(window.MinutesData()->Contacts()->Items(0)->FullName(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(window.MinutesData()->Contacts()->Items(0)->EMail(), QStringLiteral("anna@example.org"));
    // The window registered the provider the wizard and the detector ask.
    EXPECT_NO_THROW(ContactProviderByClass<TRegistryContactProviderMinutes>());
}

TEST_F(FormMainContactsTest, AnUnreadableUserContactIsLoggedAndTheProgramStartsWithThePlaceholders)
{
    // An older program kept the user as text.
    SettingsStore()->WriteString(QStringLiteral("Contacts"), QStringLiteral("@"), QStringLiteral("Anna Berg"));
    // Written under the same name, so these bytes replace the text above. The explicit length 3
    // keeps the zero byte and what follows it; without it the array would end after "\x02".
    SettingsStore()->WriteBinary(QStringLiteral("Contacts"), QStringLiteral("@"), QByteArray("\x02\x00\xff", 3));
    LogSessions::SetMemoryCapture(true);
    {
        TFormMain window;
        ASSERT_EQ(window.MinutesData()->Contacts()->Count(), 1);
        EXPECT_EQ(window.MinutesData()->Contacts()->Items(0)->Kuerzel(), QStringLiteral("[SIE]"));
    }
    const QStringList lines = LogSessions::CapturedLines();
    LogSessions::SetMemoryCapture(false);
    EXPECT_EQ(lines.filter(QStringLiteral("\"@\" cannot be read")).size(), 1) << lines.join(u'\n').toStdString();
    // The bad value shows up in the log alone, without a message to the user.
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}
