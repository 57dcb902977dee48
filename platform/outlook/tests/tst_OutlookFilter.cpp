/*
 * Checks two gates on text that comes from outside: a property filter is parsed from the form
 * [Name] = 'text' and then matched against a property's name and stored value, and a mail address
 * counts as valid only in its bare form. Three of the four tests walk a table of texts and put the
 * current text in the trace or the failure message, so a failure names its row.
 */
#include "OutlookTestHelpers.h"

#include "outlook/OutlookFilter.h"
#include "outlook/OutlookMailAddress.h"

#include <gtest/gtest.h>

namespace {
const QString kGuid = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}");
const QString kName = OutlookAutomation::ItemGuidPropertyName();
} // namespace

// For the GUID property equal texts are not enough. The rows without braces, with a trailing
// newline or with no text at all hold the same text on both sides and still expect no match.
// Letter case counts too.
TEST(OutlookFilter, GuidFilterMatchesOnlyTheSameGuidInGuidForm)
{
    struct TCase
    {
        QString Value;
        QString Stored;
        bool Matches;
    };
    // clang-format off
    const TCase cases[] = {
        {kGuid, kGuid, true},
        {kGuid.toLower(), kGuid, false},
        {QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000B}"), kGuid, false},
        // A value that closes the condition and adds its own stays one text.
        {kGuid + QStringLiteral("' OR '1' = '1"), kGuid, false},
        {QStringLiteral("' OR '1' = '1"), QStringLiteral("' OR '1' = '1"), false},
        {QStringLiteral("*"), kGuid, false},
        {QString(), QString(), false},
        {QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000A"), QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000A"), false},
        {kGuid + QStringLiteral("\n"), kGuid + QStringLiteral("\n"), false},
    };
    // clang-format on
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value.toStdString());
        const TOutlookPropertyFilter filter = TOutlookPropertyFilter::Parse(OutlookTest::GuidFilter(c.Value));
        EXPECT_EQ(filter.Matches(kName, c.Stored), c.Matches);
    }
}

TEST(OutlookFilter, OtherPropertiesCompareTheirTextAsItStands)
{
    const TOutlookPropertyFilter filter = TOutlookPropertyFilter::Parse(QStringLiteral("[Owner] = 'a' OR 'b'"));
    EXPECT_EQ(filter.PropertyName, QStringLiteral("Owner"));
    // The value runs to the last quote, so a' OR 'b is one text and a alone does not match. The
    // property's name compares without regard to case.
    EXPECT_TRUE(filter.Matches(QStringLiteral("owner"), QStringLiteral("a' OR 'b")));
    EXPECT_FALSE(filter.Matches(QStringLiteral("Owner"), QStringLiteral("a")));
    EXPECT_FALSE(filter.Matches(kName, QStringLiteral("a' OR 'b")));
}

TEST(OutlookFilter, TextsOfAnotherFormAreRefused)
{
    for (const char *text : {"", "[A] = b", "[A] = 'b", "A = 'b'", "[A] <> 'b'", "[A] = 'b' ", "[[A]] = 'b'"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TOutlookPropertyFilter::Parse(QString::fromLatin1(text)), EOleException);
    }
}

TEST(OutlookMailAddress, OnlyPlainAddressesAreValid)
{
    for (const char *address : {"anna@example.org", "a.b+c@sub.example.de", "o'neil@example.com"})
        EXPECT_TRUE(OutlookMailAddress::IsValid(QString::fromLatin1(address))) << address;
    for (const char *address :
         {"", "anna", "anna@localhost", "-x@example.org", "a b@example.org", "a@example.org,b@example.org",
          "Anna <a@example.org>", "a@example.org\n", "a@@example.org", "mailto:a@example.org", "a@example..org"})
        EXPECT_FALSE(OutlookMailAddress::IsValid(QString::fromLatin1(address))) << address;
}
