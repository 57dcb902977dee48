/*
 * Checks the conversions between text or raw bytes and the objects that hold them: string lists, a
 * growing bit set, Windows-1252 text, 80-bit floating point numbers and INI data. The cases build
 * their own objects and share no state, so their order does not matter. For the floating point
 * cases, ExtBytes exposes the bytes that DoubleToExtended produces, while Ext goes the other way
 * and feeds handwritten bytes to ExtendedToDouble.
 */
#include "rtl/AnsiCodePage.h"
#include "rtl/Classes.h"
#include "rtl/Extended.h"
#include "rtl/IniFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST(TStringList, TextEndsEveryLineWithCrLf)
{
    TStringList list(QStringList {"a", "", "b"});
    EXPECT_EQ(list.Text(), QString("a\r\n\r\nb\r\n"));
    EXPECT_EQ(TStringList().Text(), QString());
}

// A final break ends the last line and opens no new one, so "a\r\n" gives one line. CR LF counts
// as a single break: "x\r\r\ny" is a lone CR and then a pair, hence one empty line between x and
// y.
TEST(TStringList, SetTextSplitsAtCrLfAndCrLf)
{
    struct Case
    {
        const char *text;
        QStringList lines;
    };
    // clang-format off
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},   // LF then CR is two breaks
        {"\r\n\r\n", {"", ""}},
        {"x\r\r\ny", {"x", "", "y"}},
    };
    // clang-format on
    for (const Case &c : cases) {
        TStringList list;
        list.SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(list.Lines(), c.lines) << c.text;
    }
}

TEST(TStringList, NamesAndValues)
{
    TStringList list(QStringList {"Alpha=1", "plain", "beta=x=y"});
    EXPECT_EQ(list.Values("ALPHA"), "1");
    EXPECT_EQ(list.Values("Beta"), "x=y");
    // A line without an equals sign has no name, so it cannot be found by one.
    EXPECT_EQ(list.IndexOfName("plain"), -1);
    list.SetValues("beta", "2");
    EXPECT_EQ(list[2], "beta=2");
    // An empty value removes the line instead of storing "alpha=". The later lines move up: beta
    // goes from index 2 to 1, which puts Get(2) below out of range.
    list.SetValues("alpha", "");
    EXPECT_EQ(list.Lines(), (QStringList {"plain", "beta=2"}));
    EXPECT_THROW(list.Get(2), EStringListError);
    EXPECT_THROW(list.Delete(-1), EStringListError);
}

TEST(TBits, GrowsOnWriteAndRefusesReadsOutside)
{
    TBits bits;
    // Writing bit 4 grows the set to 5 bits. The new bits 0 to 3 are clear, so the first open bit
    // is 0.
    bits.SetBits(4, true);
    EXPECT_EQ(bits.Size(), 5);
    EXPECT_FALSE(bits.Bits(0));
    EXPECT_TRUE(bits.Bits(4));
    EXPECT_EQ(bits.OpenBit(), 0);
    EXPECT_THROW(bits.Bits(5), EBitsError);
    EXPECT_THROW(bits.SetBits(-1, true), EBitsError);
    EXPECT_THROW(bits.SetSize(-1), EBitsError);
}

TEST(AnsiCodePage, Windows1252BothWays)
{
    // The literal is split before A because a hex escape takes in every hex digit that follows it;
    // \xdfA would be read as one escape.
    const QByteArray bytes("\x80\x81\x9f\xe4\xfc\xdf"
                           "A",
                           7);
    const QString text = AnsiToString(bytes);
    EXPECT_EQ(text, QString::fromUtf8("\u20ac\u0081\u0178äüßA"));
    EXPECT_EQ(StringToAnsi(text), bytes);
    EXPECT_EQ(StringToAnsi(QString::fromUtf8("€Ωx")), QByteArray("\x80?x"));
    // every byte survives a round trip
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    EXPECT_EQ(StringToAnsi(AnsiToString(all)), all);
    // A character outside ASCII, or outside the code page, in every place of
    // texts of every length up to a few words of characters.
    for (int length = 0; length <= 13; ++length) {
        const QString ascii = QStringLiteral("Task.0={A1b2}").left(length);
        EXPECT_EQ(StringToAnsi(ascii), ascii.toLatin1());
        for (int at = 0; at < length; ++at) {
            for (const QChar odd : {QChar(u'ä'), QChar(u'€'), QChar(u'Ω')}) {
                QString text = ascii;
                text[at] = odd;
                QByteArray expected = ascii.toLatin1();
                // ä keeps its Latin-1 value, € moves from U+20AC to byte 0x80, and Ω has no byte
                // in the code page and becomes a question mark.
                expected[at] = odd == u'ä' ? '\xe4' : odd == u'€' ? '\x80' : '?';
                EXPECT_EQ(StringToAnsi(text), expected) << length << " " << at;
            }
        }
    }
}

namespace {
QByteArray ExtBytes(double v)
{
    const TExtended80 e = DoubleToExtended(v);
    return QByteArray(reinterpret_cast<const char *>(e.Bytes), 10);
}
// The string must spell at least 10 bytes (20 hex digits), since the copy takes 10 whatever its
// length.
TExtended80 Ext(const char *hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    TExtended80 e;
    std::memcpy(e.Bytes, b.constData(), 10);
    return e;
}
} // namespace

TEST(Extended, KnownEncodings)
{
    // mantissa little-endian, then sign and exponent
    EXPECT_EQ(ExtBytes(1.0).toHex(), "0000000000000080ff3f");
    // -2.5 is -1.25 * 2^1: the mantissa is 0xA000000000000000 with its leading 1 stored, the
    // exponent 16383 + 1 = 0x4000, and the sign bit turns that into 0xC000.
    EXPECT_EQ(ExtBytes(-2.5).toHex(), "00000000000000a000c0");
    EXPECT_EQ(ExtBytes(0.0).toHex(), "00000000000000000000");
    EXPECT_EQ(ExtBytes(-0.0).toHex(), "00000000000000000080");
    EXPECT_EQ(ExtBytes(std::numeric_limits<double>::infinity()).toHex(), "0000000000000080ff7f");
}

TEST(Extended, DoublesRoundTripExactly)
{
    const double values[] = {1.0,
                             -1.0,
                             0.1,
                             1e300,
                             -1e-300,
                             3.141592653589793,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(),
                             123456789.125};
    for (double v : values)
        EXPECT_EQ(ExtendedToDouble(DoubleToExtended(v)), v) << v;
    // NaN compares unequal even to itself, so it cannot go through the loop above.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
}

// The mantissa has 64 bits against 53 in a double, so the low 11 are rounded away. At 1.0 one step
// of a double is 0x800 in the mantissa, which makes 0x400 the exact half.
TEST(Extended, NarrowingRoundsToNearestEven)
{
    // 1 + 2^-53 is half way between 1 and the next double: ties to even (1)
    EXPECT_EQ(ExtendedToDouble(Ext("0004000000000080ff3f")), 1.0);
    // a little more than half way rounds up
    EXPECT_EQ(ExtendedToDouble(Ext("0104000000000080ff3f")), 1.0 + std::ldexp(1.0, -52));
    // all ones rounds up into the next power of two
    EXPECT_EQ(ExtendedToDouble(Ext("ffffffffffffffffff3f")), 2.0);
    // beyond the double range
    EXPECT_EQ(ExtendedToDouble(Ext("0000000000000080ff7b")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ExtendedToDouble(Ext("00000000000000800080")), -0.0);
    // 2^-1075 * 1.5 rounds to the smallest denormal
    EXPECT_EQ(ExtendedToDouble(Ext("00000000000000c0cc3b")), std::numeric_limits<double>::denorm_min());
}

#if defined(__x86_64__) || defined(__i386__)
TEST(Extended, AgreesWithTheHardwareFormat)
{
    // Where long double is the x87 format, the hardware conversion is the reference.
    static_assert(std::numeric_limits<long double>::digits == 64);
    // The fixed seed makes the xorshift sequence, and so any failure, the same in each run.
    quint64 seed = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        TExtended80 e;
        std::memcpy(e.Bytes, &seed, 8);
        e.Bytes[7] |= 0x80; // a normal number
        // The true exponent runs from -1100 to 1099, past both ends of the double range (-1074 for
        // the smallest denormal, 1023 at the top), so denormals, underflow and overflow are all
        // reached.
        const int exponent = 16383 - 1100 + int(seed % 2200);
        e.Bytes[8] = quint8(exponent);
        // The exponent stays below 0x8000, which leaves the top bit free for a sign taken from bit
        // 27 of the seed.
        e.Bytes[9] = quint8((exponent >> 8) | ((seed >> 20) & 0x80));
        long double ld = 0;
        std::memcpy(&ld, e.Bytes, 10);
        EXPECT_EQ(ExtendedToDouble(e), double(ld))
            << QByteArray(reinterpret_cast<char *>(e.Bytes), 10).toHex().constData();
    }
}
#endif

TEST(TMemIniFile, TextInAndOut)
{
    TMemIniFile ini;
    TStringList in;
    in.SetText("; comment\r\n[Main]\r\n  Name = Value  \r\n\r\nplain\r\n[second]\r\nx=1\r\n[MAIN]\r\ny=2\r\n");
    ini.SetStrings(in);
    EXPECT_EQ(ini.ReadString("main", "NAME", "?"), "Value");
    EXPECT_EQ(ini.ReadInteger("Second", "x", 0), 1);
    EXPECT_EQ(ini.ReadInteger("Second", "missing", 7), 7);
    EXPECT_EQ(ini.ReadString("Main", "y", "?"), "2"); // sections merge without regard to case
    TStringList out;
    ini.GetStrings(out);
    // The comment is gone, the spaces around name and value are trimmed, the line without an
    // equals sign stays, and [MAIN] joins [Main] under the first spelling. An empty line closes
    // each section.
    EXPECT_EQ(out.Text(), QString("[Main]\r\nName=Value\r\nplain\r\ny=2\r\n\r\n[second]\r\nx=1\r\n\r\n"));

    ini.WriteBool("second", "flag", true);
    ini.DeleteKey("second", "x");
    ini.EraseSection("main");
    // GetStrings replaces what the list held from the first call; it does not append.
    ini.GetStrings(out);
    EXPECT_EQ(out.Lines(), (QStringList {"[second]", "flag=1", ""}));
}

TEST(TMemIniFile, UpdateFileWritesAndReadsBack)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("x.ini");
    {
        TMemIniFile ini(name);
        ini.WriteString(QString::fromUtf8("Größe"), "k", QString::fromUtf8("wert äö"));
        ini.UpdateFile();
    }
    TMemIniFile back(name);
    EXPECT_EQ(back.ReadString(QString::fromUtf8("größe"), "K", ""), QString::fromUtf8("wert äö"));
}
