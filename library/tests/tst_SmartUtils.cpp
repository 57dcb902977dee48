/*
 * Pins down the results of the string, version, number, date, exception and address helpers,
 * mostly by one call and one expected value. Many pairs of lines set two similar routines side by
 * side, and the difference between them is the point of the test. The currency format and the TZ
 * environment variable are state of the whole process: the tests change them and set them again at
 * the end. Errors show in two ways, either as an exception or as an empty or zero result,
 * depending on the routine.
 */
#include "SmartUtils.h"

#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace SmartUtils;

namespace {
const QString S(const char *utf8) { return QString::fromUtf8(utf8); }
} // namespace

TEST(SmartUtilsStrings, TrimmingAndSmoothing)
{
    EXPECT_EQ(LTrim(S("  \ta ")), S("\ta "));
    // The right side loses tabs as well as blanks, unlike the left.
    EXPECT_EQ(RTrim(S(" a \t \t")), S(" a"));
    EXPECT_EQ(Trim(S(" \t a b \t ")), S("\t a b")); // leading tabs stay: only blanks go on the left
    // The second argument is a set of characters, not a text to match. The x between a and b stays
    // because only the ends are trimmed.
    EXPECT_EQ(StrTrimEx(S("xxaxbyy"), S("xy")), S("axb"));
    EXPECT_EQ(StrTrimRightEx(S("xxaxbyy"), S("xy")), S("xxaxb"));
    EXPECT_EQ(StrGlaetten(S("  a   b  c  ")), S("a b c"));
    // Each run of blanks shrinks to one, but the ones at the edges stay and tabs are left alone.
    EXPECT_EQ(StrGlaettenX(S("  a   b\t\t c  ")), S(" a b\t\t c "));
    EXPECT_TRUE(EmptyString(S(" \t ")));
    EXPECT_FALSE(EmptyString(S(" x")));
    // Blanks and line breaks count as empty here, a tab does not, while EmptyString accepts the
    // tab.
    EXPECT_TRUE(EmptyText({S(" \r\n"), S("")}));
    EXPECT_TRUE(EmptyText({}));
    EXPECT_FALSE(EmptyText({S(" "), S("\t")}));
}

TEST(SmartUtilsStrings, PartsCountUtf16Units)
{
    const QString smile = S("a\xF0\x9F\x98\x80z"); // one character outside the BMP is two units
    EXPECT_EQ(smile.size(), 4);
    // The cut falls between the two units of the character: lengths are units, and pairs are not
    // kept together.
    EXPECT_EQ(LeftStr(smile, 2).size(), 2);
    EXPECT_EQ(RightStr(smile, 1), S("z"));
    EXPECT_EQ(LeftDelete(S("abcdef"), 2), S("cdef"));
    EXPECT_EQ(RightDelete(S("abcdef"), 2), S("abcd"));
    // Deleting more than there is gives an empty text, not an error.
    EXPECT_EQ(RightDelete(S("ab"), 5), S(""));
    EXPECT_EQ(StrLeftDel(S("abcdef"), 4), S("ef"));
    EXPECT_EQ(AnsiStrRight(QByteArray("abc"), 2), QByteArray("bc"));
    EXPECT_EQ(StrFit(S("abc"), 5), S("abc  "));
    EXPECT_EQ(StrFit(S("abcdef"), 3), S("abc"));
    // The dots are part of the width: three letters and three dots make 6. A shorter text is
    // filled up with blanks.
    EXPECT_EQ(StrFitX(S("abcdefgh"), 6), S("abc..."));
    EXPECT_EQ(StrFitX(S("abc"), 6), S("abc   "));
    // The text is trimmed first. Of the width 8 the quotes take two, which leaves 6 for "abc...".
    // In the next line the padding goes outside the quotes.
    EXPECT_EQ(RemFitX(S(" abcdefgh "), 8), S("\"abc...\""));
    EXPECT_EQ(RemFitX(S("ab"), 6), S("\"ab\"  "));
    EXPECT_EQ(RepeatChar(u'-', 3), S("---"));
}

TEST(SmartUtilsStrings, ComparingAndSearching)
{
    EXPECT_EQ(StrCompare(S("a"), S("b")), -1);
    // The order follows the character codes, where "a" comes after "A".
    EXPECT_EQ(StrCompare(S("a"), S("A")), 1);
    // Only as many characters as the second text has are compared. A first text shorter than that
    // never matches.
    EXPECT_EQ(LeftCompare(S("Hello world"), S("HELLO")), 0);
    EXPECT_NE(LeftCompare(S("He"), S("HELLO")), 0);
    EXPECT_TRUE(RightText(S("file.PDF"), S(".pdf")));
    EXPECT_FALSE(LeftText(S("ä"), S("Ä"))); // only ASCII letters ignore case here
    EXPECT_TRUE(UTF8SameText(S("Äpfel"), S("äPFEL")));
    // Positions count from 1 and case is ignored: "cA" starts at the third character. 0 means not
    // found.
    EXPECT_EQ(StrPos(S("abcABC"), S("CA")), 3);
    EXPECT_EQ(StrPos(S("abc"), S("x")), 0);
    EXPECT_TRUE(StrFound(S("abc"), S("B"), true));
    EXPECT_FALSE(StrFound(S("abc"), S("B"), false));
    EXPECT_TRUE(StrIn(S("en"), S("DE|EN|FR")));
    // Only whole entries between the bars match, so a part of "DE" or "EN" does not.
    EXPECT_FALSE(StrIn(S("E"), S("DE|EN")));
    EXPECT_TRUE(StrHasChar(S("a,b"), S(";,")));
    EXPECT_EQ(StrCharCount(S("a|b|c"), S("|")), 2);
    // An empty text holds no wrong character and passes, unless the set of characters is empty
    // too.
    EXPECT_TRUE(StrOfChars(S(""), S("01")));
    EXPECT_FALSE(StrOfChars(S(""), S("")));
    EXPECT_FALSE(StrOfChars(S("012"), S("01")));
    // The German ß counts as a letter, the accented é does not.
    EXPECT_TRUE(CharIsAlpha(u'ß'));
    EXPECT_FALSE(CharIsAlpha(u'é'));
}

TEST(SmartUtilsStrings, StrReplaceRepeatsUntilNoneIsLeft)
{
    // Repeated passes shrink the five blanks to 3, then 2, then 1; one pass alone would leave a
    // gap of three.
    EXPECT_EQ(StrReplace(S("a     b"), S("  "), S(" ")), S("a b"));
    // Each replacement forms a new match: "aaab", "aab", "ab", "b".
    EXPECT_EQ(StrReplace(S("aaab"), S("ab"), S("b")), S("b"));
    EXPECT_EQ(StrReplaceText(S("xAbAB"), S("ab"), S("")), S("x"));
    // An empty search text matches nothing and returns the text unchanged.
    EXPECT_EQ(StrReplace(S("abc"), S(""), S("x")), S("abc"));
}

TEST(SmartUtilsStrings, StrReplaceEndsWhenTheReplacementHoldsTheSearchedText)
{
    // The replacement contains "&" itself, so a second pass would find it again. Such texts are
    // replaced once.
    EXPECT_EQ(StrReplace(S("a&b&"), S("&"), S("&amp;")), S("a&amp;b&amp;"));
    // The check for the searched text inside the replacement has to ignore case as well, or "XX"
    // would be expanded without end.
    EXPECT_EQ(StrReplaceText(S("X-x"), S("x"), S("XX")), S("XX-XX"));
    EXPECT_EQ(StrReplace(S("aa"), S("a"), S("a")), S("aa"));
    // Longer without holding the searched text, yet repeating would grow
    // "aab" for ever.
    EXPECT_EQ(StrReplace(S("aab"), S("ab"), S("bbaa")), S("abbaa"));
}

TEST(SmartUtilsStrings, LineBreaksAndWords)
{
    EXPECT_EQ(ExpandLineBreaks(S("a|b")), S("a\rb"));
    // CR LF is one break and gives one bar; a lone CR or LF gives one too. The way back writes CR
    // LF.
    EXPECT_EQ(StringsToString(S("a\r\nb\rc\nd")), S("a|b|c|d"));
    EXPECT_EQ(StringToStrings(S("a|b")), S("a\r\nb"));
    QString head, rest;
    // Breaks after the last blank that fits into the width, and the blank stays with the head.
    EXPECT_TRUE(LineBreak(S("abc def"), 5, head, rest));
    EXPECT_EQ(head, S("abc "));
    EXPECT_EQ(rest, S("def"));
    // Without a blank the text is cut hard at the width.
    EXPECT_TRUE(LineBreak(S("abcdefgh"), 3, head, rest));
    EXPECT_EQ(head, S("abc"));
    EXPECT_EQ(rest, S("defgh"));
    // A text that fits returns false, with all of it in the head. The rest is cleared, although it
    // still held "defgh" from the call before.
    EXPECT_FALSE(LineBreak(S("abc"), 3, head, rest));
    EXPECT_EQ(head, S("abc"));
    EXPECT_TRUE(rest.isEmpty());

    QString text = S("  hello world.");
    QString word;
    // Takes the word out of the text it was given. The blanks in front go, and so does the full
    // stop at the end, so the next call finds just "world".
    StrLeftWord(text, word);
    EXPECT_EQ(word, S("hello"));
    EXPECT_EQ(text, S("world"));
    StrLeftWord(text, word);
    EXPECT_EQ(word, S("world"));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(LeftWord(S("Guten Tag")), S("Guten"));
}

TEST(SmartUtilsStrings, SplittingAndKeyValues)
{
    QString head, rest;
    // Only the first separator splits; further ones stay in the rest.
    EXPECT_TRUE(StrSplit(S("a=b=c"), S("="), head, rest));
    EXPECT_EQ(head, S("a"));
    EXPECT_EQ(rest, S("b=c"));
    EXPECT_TRUE(StrSplit(S("oneANDtwo"), S("and"), head, rest));
    EXPECT_EQ(rest, S("two"));
    // Without a separator the head gets the whole text and the old rest is cleared.
    EXPECT_FALSE(StrSplit(S("abc"), S("="), head, rest));
    EXPECT_EQ(head, S("abc"));
    EXPECT_TRUE(rest.isEmpty());

    // Leading parts that are empty or blank are skipped. The rest comes back with a separator at
    // its end.
    EXPECT_TRUE(StrSplitX(S(", ,x,y"), S(","), head, rest));
    EXPECT_EQ(head, S("x"));
    EXPECT_EQ(rest, S("y,"));
    EXPECT_FALSE(StrSplitX(S(" , ,"), S(","), head, rest));

    QByteArray h8, r8;
    // The byte version works on raw bytes: E4 alone is not valid UTF-8 and still comes through
    // unchanged.
    EXPECT_TRUE(StrSplit(QByteArray("k\xE4=v"), QByteArray("="), h8, r8));
    EXPECT_EQ(h8, QByteArray("k\xE4"));

    QString a, b, c;
    // The third part takes all that is left, separators included. With too few parts the whole
    // text lands in the first and the others are cleared.
    EXPECT_TRUE(StrSeperateText(S("1;2;3;4"), S(";"), a, b, c));
    EXPECT_EQ(a + u'|' + b + u'|' + c, S("1|2|3;4"));
    EXPECT_FALSE(StrSeperateText(S("1;2"), S(";"), a, b, c));
    EXPECT_EQ(a, S("1;2"));
    EXPECT_TRUE(b.isEmpty() && c.isEmpty());

    EXPECT_EQ(GetStrKey(S("k=v=w")), S("k"));
    EXPECT_EQ(GetStrValue(S("k=v=w")), S("v=w"));
    EXPECT_EQ(GetStrValue(S("k")), S(""));
    const QStringList lines = {S("plain"), S("Key=first"), S("key=second")};
    EXPECT_EQ(GetStringsKey(lines, 0), S(""));
    EXPECT_EQ(GetStringsKey(lines, 2), S("key"));
    EXPECT_EQ(GetStringsValue(lines, 2), S("first"));
    EXPECT_EQ(GetStringsValue(lines, 9), S(""));

    EXPECT_EQ(TypedName(S("Meeting"), S("Plan"), S("")), S("Meeting \"Plan\""));
    // The parts are trimmed, and an empty name leaves no pair of quotes behind.
    EXPECT_EQ(TypedName(S(" Meeting "), S(""), S(" 2 ")), S("Meeting 2"));
    EXPECT_EQ(TypedNameEx(S(""), S("Plan"), S("")), S("'Plan'"));
}

TEST(SmartUtilsStrings, DelimitedLists)
{
    QString list;
    AddEnumItem(list, S("a"), S(";"));
    AddEnumItem(list, S(""), S(";"));
    AddEnumItem(list, S("a"), S(";"));
    // The empty item adds nothing, not even a separator, while a duplicate is kept.
    EXPECT_EQ(list, S("a;a"));

    list = S("a;b;a;c;a");
    // Removes every match, whatever its case and position, and leaves no stray separators.
    DelEnumItem(list, S("A"), S(";"));
    EXPECT_EQ(list, S("b;c"));
    list = S("a;a;a");
    DelEnumItem(list, S("a"), S(";"));
    EXPECT_EQ(list, S(""));
    list = S("ab;b");
    DelEnumItem(list, S("b"), S(";"));
    EXPECT_EQ(list, S("ab"));

    EXPECT_TRUE(HasEnumItem(S("a;b;c"), S("B"), S(";")));
    EXPECT_FALSE(HasEnumItem(S("ab;c"), S("b"), S(";")));
    EXPECT_TRUE(HasEnumItem(S("x"), S("X"), S(";")));
    EXPECT_EQ(EnumToStr(S("a|b|c"), 1), S("b"));
    // Items count from 0; an index outside the list gives an empty text.
    EXPECT_EQ(EnumToStr(S("a|b|c"), 3), S(""));
    EXPECT_EQ(EnumToStr(S("a|b|c"), -1), S(""));

    QString where;
    // The first condition is stored trimmed and without a bracket. The blank one is ignored.
    // Joining the third puts brackets around both sides.
    AddSQLAnd(where, S(" x = 1 "));
    AddSQLAnd(where, S("  "));
    AddSQLOr(where, S("y = 2"));
    EXPECT_EQ(where, S("(x = 1) OR (y = 2)"));
}

TEST(SmartUtilsVersions, CompareVersion)
{
    const struct
    {
        const char *a, *b;
        int fields, expected;
        // clang-format off
    } cases[] = {
        {"2.1", "2.1.0.0", 4, 0}, {"", "0.0.1", 3, -1}, {"1.2.3.9", "1.2.3", 3, 0}, {"1.10", "1.9", 2, 1},
        {" 3.0 ", "2.99", 2, 1},  {"1.2", "1.3", 0, 0},  {"1", "1.0.0.1", 4, -1},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(CompareVersion(S(c.a), S(c.b), c.fields), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(VerCompare(S("5"), S("4.9"), 2), 1);
    try {
        CompareVersion(S("1.2 beta"), S("1.2"), 2);
        FAIL() << "expected EInvalidVersionString";
    } catch (const EInvalidVersionString &e) {
        EXPECT_EQ(e.Message(), S("Invalid Version String \"1.2 beta\""));
    }
    EXPECT_THROW(CompareVersion(S("1..2"), S("1"), 3), EInvalidVersionString);
}

TEST(SmartUtilsNumbers, LocaleAndMoneyTexts)
{
    TFormatSettings dots = TFormatSettings::Invariant();
    dots.ThousandSeparator = S(".");
    EXPECT_EQ(IntToLocaleStr(-1234567, dots), S("-1.234.567"));
    EXPECT_EQ(IntToLocaleStr(999, dots), S("999"));
    // The magnitude of the smallest qint64 does not fit into a qint64, so the sign cannot simply
    // be flipped before grouping.
    EXPECT_EQ(IntToLocaleStr(std::numeric_limits<qint64>::min(), dots), S("-9.223.372.036.854.775.808"));
    EXPECT_EQ(ExIntToLocaleStr(0), S("-"));
    EXPECT_EQ(IntToZeroStr(7, 3), S("007"));
    EXPECT_EQ(IntToZeroStr(1234, 2), S("1234"));

    EXPECT_EQ(FormatQTY(1234567.5), S("1.234.568"));
    // Halves go away from zero; rounding to the even neighbour would give -2.
    EXPECT_EQ(FormatQTY(-2.5), S("-3"));
    EXPECT_EQ(ExCurrencyToStr(1234.5, S("EUR")), S("1.234,50 EUR"));
    EXPECT_EQ(ExCurrencyToStr(-0.125, S("")), S("-0,13"));
    EXPECT_EQ(ExCurrencyToStr(0.001, S("")), S("0,00"));
    // The setting is global. The test ends with false, which leaves the "EUR" form active.
    SetCurrencyFormat(true);
    EXPECT_EQ(CurrencyToStr(2), S("2,00 €"));
    SetCurrencyFormat(false);
    EXPECT_EQ(CurrencyToStr(2), S("2,00 EUR"));
}

TEST(SmartUtilsNumbers, RoundingBitsAndTruth)
{
    // 0.125 and 0.375 are exact in binary and therefore true ties, which go to the even digit:
    // 0.12 and 0.38. The money text above turns the same 0.125 into 0,13.
    EXPECT_DOUBLE_EQ(RoundCurrency(0.125), 0.12);
    EXPECT_DOUBLE_EQ(RoundCurrency(0.375), 0.38);
    // No tie: the double nearest to 1.005 lies slightly below it.
    EXPECT_DOUBLE_EQ(Round2(-1.005), -1.0);
    EXPECT_EQ(GaussOben(1.2), 2);
    EXPECT_EQ(GaussOben(-1.2), -1);
    // Cuts towards zero, so -1.8 gives -1 and not -2.
    EXPECT_EQ(GaussUnten(-1.8), -1);
    EXPECT_TRUE(InIntervall(1, 1, 2));
    EXPECT_FALSE(InIntervall(1, 2.5, 2));

    EXPECT_EQ(EncodeFloatToStr(3.25L), S("3.250000000"));
    // Nine decimals are written, and rounding the tenth carries into the whole part.
    EXPECT_EQ(EncodeFloatToStr(0.9999999999L), S("1.000000000"));
    EXPECT_DOUBLE_EQ(DecodeStrToFloat(S("3.250000000")), 3.25);
    EXPECT_DOUBLE_EQ(DecodeStrToFloat(S("12")), 12.0);
    EXPECT_DOUBLE_EQ(DecodeStrToFloat(EncodeFloatToStr(-2.5L)), -2.5);
    EXPECT_THROW(DecodeStrToFloat(S("1.2x")), EConvertError);
    EXPECT_THROW(DecodeStrToFloat(S("")), EConvertError);

    for (const char *yes : {"Ja", "true", "wahr", "1", "Yes"})
        EXPECT_TRUE(StrToBool(S(yes))) << yes;
    for (const char *no : {"ja", "TRUE", "yes", "0", ""})
        EXPECT_FALSE(StrToBool(S(no))) << no;

    // Bit numbers wrap at 32: 33 acts as 1, which gives 2. Bit 31 is the sign bit, so its value is
    // negative.
    EXPECT_EQ(BitToValue(33), 2);
    EXPECT_EQ(BitToValue(31), int(0x80000000u));
    EXPECT_TRUE(HasBit(3, 8));
    // Bits count from 0: 6 is 110 in binary, setting bit 0 gives 7 and clearing bit 1 gives 4.
    EXPECT_EQ(SetBit(0, 6, true), 7);
    EXPECT_EQ(SetBit(1, 6, false), 4);
    EXPECT_EQ(ByteToBitStr(0xA5), S("10100101"));
}

TEST(SmartUtilsDates, UnifiedTexts)
{
    EXPECT_EQ(UnifiedStrToDate(S("20240229")), EncodeDate(2024, 2, 29));
    // 2023 has no 29 February. Bad texts give 0 instead of an exception, so callers have to test
    // for the null date.
    EXPECT_EQ(UnifiedStrToDate(S("20230229")), 0.0);
    EXPECT_EQ(UnifiedStrToDate(S("00000000")), 0.0);
    EXPECT_EQ(UnifiedStrToDate(S("00000000000000")), 0.0);
    EXPECT_EQ(UnifiedStrToDate(S("2024x229")), 0.0);
    EXPECT_EQ(UnifiedStrToDate(S("2024")), 0.0);
    // Minute 60 spoils the whole value; the good date in front is not kept.
    EXPECT_EQ(UnifiedStrToDate(S("20240101126000")), 0.0);
    const TDateTime halfPastTwelve = UnifiedStrToDate(S("20240101123000"));
    EXPECT_DOUBLE_EQ(halfPastTwelve, EncodeDate(2024, 1, 1) + 0.5 + 30.0 / 1440.0);
    EXPECT_EQ(DateToUnifiedStr(halfPastTwelve, true), S("20240101123000"));
    EXPECT_EQ(DateToUnifiedStr(halfPastTwelve, false), S("20240101"));
    // Values below 1 hold only a time of day and count as no date.
    EXPECT_TRUE(IsNullDate(0.99));
    EXPECT_TRUE(IsValidDate(1.0));
    // The bytes of a file read alike.
    for (const char *text : {"20240229", "20230229", "00000000", "00000000000000", "2024x229", "2024", "20240101126000",
                             "20240101123000", "2024010112300", ""})
        EXPECT_EQ(UnifiedStrToDate(QLatin1StringView(text)), UnifiedStrToDate(QString::fromLatin1(text))) << text;
}

TEST(SmartUtilsDates, UtcBiasFollowsTheSystemAtEachCall)
{
    const TDateTime local = QDateTimeToDateTime(QDateTime::currentDateTime());
    // The clock is read twice, so the two results may lie up to two seconds apart.
    EXPECT_NEAR(NowUTC(), local + GetUTCBias(), 2.0 / 86400.0);
    EXPECT_EQ(DateUTC(), std::trunc(NowUTC()));
    // Zone changes show without a refresh call.
    const QByteArray savedTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    // The bias is what has to be added to local time to get UTC: India is 5.5 hours ahead, hence
    // the minus, and noon there is 6:30 UTC.
    EXPECT_NEAR(GetUTCBias(), -5.5 / 24.0, 1e-9);
    EXPECT_NEAR(TzSpecificLocalDateTimeToUTC(EncodeDate(2024, 7, 1) + 0.5), EncodeDate(2024, 7, 1) + 6.5 / 24.0, 1e-9);
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The daylight saving time of the date itself counts, not that of today.
    EXPECT_NEAR(TzSpecificLocalDateTimeToUTC(EncodeDate(2024, 7, 1) + 0.5), EncodeDate(2024, 7, 1) + 10.0 / 24.0, 1e-9);
    // Noon in Berlin is 10:00 UTC in July but 11:00 in January.
    EXPECT_NEAR(TzSpecificLocalDateTimeToUTC(EncodeDate(2024, 1, 1) + 0.5), EncodeDate(2024, 1, 1) + 11.0 / 24.0, 1e-9);
    // A variable that was not set has to be removed again; an empty value would not be the same
    // state.
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
}

TEST(SmartUtilsExceptions, TextWithNestedInnerExceptions)
{
    EConvertError plain(S("bad"));
    EXPECT_EQ(ExceptionToStringEx(plain, 0, 0), S("bad [EConvertError] [Level 0;0]"));
    try {
        try {
            throw EInOutError(S("disk"));
        } catch (const Exception &) {
            // Has to be called inside the handler, while the caught exception is still the current
            // one and can become the inner exception.
            RaiseOuter(EAbort(S("save failed")));
        }
    } catch (const EAbort &outer) {
        // For the inner exception the first level number goes up by one and the second starts
        // again at 0.
        EXPECT_EQ(ExceptionToStringEx(outer, 2, 1),
                  S("save failed [EAbort] [Level 2;1]\r\n-> disk [EInOutError] [Level 3;0]"));
    }
}

TEST(SmartUtilsValidation, EMailAndUrl)
{
    // The last part of the host needs at least two characters, all letters. The plus sign and
    // letters outside ASCII are refused in the name.
    for (const char *good : {"max.muster@example.com", "a_b-c'd@host-1.sub.de", "x@server.LOCAL", "x@a.museum"})
        EXPECT_TRUE(IsValidEMail(S(good))) << good;
    for (const char *bad :
         {"max@example", "max @example.com", "max..m@example.com", "max+tag@example.com", "@example.com",
          "a@b@example.com", "m\xC3\xBC@example.com", "max@example.c", "max@.com", "max@example.c0m", "max"})
        EXPECT_FALSE(IsValidEMail(S(bad))) << bad;
    EXPECT_TRUE(IsValidURL(S("https://example.com/a?b=c")));
    EXPECT_FALSE(IsValidURL(S("https://example.com/a b")));
}
