#include "UtilsCRC.h"

#include <gtest/gtest.h>

TEST(UtilsCRC, KnownValuesAndCharactersOutsideLatin1)
{
    EXPECT_EQ(StringCRC32AsText(""), "0");
    EXPECT_EQ(StringCRC32AsText("abc"), "891568578");
    EXPECT_EQ(StringCRC32("123456789"), 0xCBF43926u); // the published check value
    // Latin-1 characters are single bytes, not UTF-8.
    EXPECT_EQ(StringCRC32(QString::fromUtf8("\xc3\xa4")), StringCRC32(QString(QChar(0xE4))));
    EXPECT_NE(StringCRC32(QString::fromUtf8("\xc3\xa4")), StringCRC32("?"));
    EXPECT_EQ(StringCRC32(QString::fromUtf8("a\xe2\x82\xac"
                                            "b")),
              StringCRC32("a?b")); // euro sign
    EXPECT_EQ(StringCRC32(QString::fromUtf8("a\xf0\x9f\x98\x80"
                                            "b")),
              StringCRC32("a?b")); // one character, two code units
    EXPECT_EQ(StringCRC32AsText("vevivav.durozovi.key"), QString::number(StringCRC32("vevivav.durozovi.key")));
}
