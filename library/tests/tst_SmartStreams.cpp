/*
 * Pins down a tagged binary stream format by comparing exact bytes, reading values back and
 * feeding in damaged records. A record starts with a two-byte tag and a four-byte integer, both
 * little-endian; the integer is a length, a count or a presence flag, and composite values follow
 * it with further records. Values carry no names, so a reader must ask for them in the order they
 * were written, and a wrong tag raises an error. Most tests either write to a memory stream and
 * rewind it, or build the stream from hex text.
 */
#include "SmartStreams.h"

#include "rtl/Graphics.h"
#include "rtl/Imaging.h"
#include "rtl/IniFiles.h"
#include "testing/ExceptionText.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace SmartStreams;

namespace {

QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }

// Runs one writer on an empty memory stream and returns what it produced, so a table row needs
// only a lambda.
QByteArray Written(const std::function<void(TStream *)> &write)
{
    TMemoryStream s;
    write(&s);
    return s.Bytes();
}

// Accepts a fixed number of bytes, then refuses further writes.
class TFullStream : public TMemoryStream
{
public:
    explicit TFullStream(qint64 capacity) : FCapacity(capacity) {}
    qint64 Write(const void *buffer, qint64 count) override
    {
        // Takes what still fits and returns that smaller count without raising anything: with
        // capacity 7 at position 6, a request for 4 bytes stores 1. The inner maximum keeps the
        // room from going negative once the position is past the capacity.
        return TMemoryStream::Write(buffer, std::min(count, std::max<qint64>(0, FCapacity - Position())));
    }

private:
    qint64 FCapacity;
};

// Small image for the round trips. Reloaded images are converted to this pixel format before
// comparing, since a decoder may pick another one.
QImage Sample()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image;
}

const QByteArray TinyGif =
    Hex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// A graphic holding a valid image under a class name the stream code does not accept, so a refusal
// can only come from the name.
class TMetafile : public TGraphic
{
public:
    QString ClassName() const override { return QStringLiteral("TMetafile"); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }

protected:
    const char *FormatName() const override { return "PNG"; }
};

} // namespace

TEST(SmartStreams, ValuesAreWrittenByteForByte)
{
    TFont font;
    font.Name = "Ab";
    font.Size = 10;
    font.Color = clRed;
    font.Style = fsBold | fsStrikeOut;
    TPen pen;
    // A system colour with its high byte set. It is written as it stands, not resolved to a screen
    // colour, so its bytes match the clBtnFace row.
    pen.Color = TColor(0xFF00000F);
    pen.Mode = pmXor;
    pen.Style = psDot;
    pen.Width = 3;
    TBits bits;
    // Setting index 1 grows the set to two bits, so the expected record has a count of 2 followed
    // by false and true.
    bits.SetBits(1, true);
    const char raw[3] = {'x', 'y', 'z'};
    TMemoryStream blobSource(QByteArray("hello"));
    blobSource.SetPosition(3); // the whole source is written whatever its position

    struct Case
    {
        const char *name;
        std::function<void(TStream *)> write;
        // Twelve digits of header come first: "101003000000" is tag $1010 with the integer 3. For
        // strings that integer counts UTF-16 units, not bytes, so three units bring six bytes.
        // Composite rows are split into one literal per nested record. A font ends in four
        // booleans for bold, italic, underline and strike-out, so bold with strike-out gives 1, 0,
        // 0, 1.
        const char *hex;
    };
    // clang-format off
    const Case cases[] = {
        {"empty string", [](TStream *s) { SaveToStream(s, QString()); }, "101000000000"},
        {"string", [](TStream *s) { SaveToStream(s, QString::fromUtf8("Aä€")); }, "1010030000004100e400ac20"},
        {"ansi string", [](TStream *s) { SaveToStream(s, QByteArray("ab")); }, "0010020000006162"},
        {"integer 1", [](TStream *s) { SaveToStream(s, qint32(1)); }, "01200400000001000000"},
        {"integer -2", [](TStream *s) { SaveToStream(s, qint32(-2)); }, "012004000000feffffff"},
        {"boolean true", [](TStream *s) { SaveToStream(s, true); }, "01100100000001"},
        {"boolean false", [](TStream *s) { SaveToStream(s, false); }, "01100100000000"},
        {"int64", [](TStream *s) { SaveToStream(s, qint64(0x0102030405060708)); }, "0220080000000807060504030201"},
        {"datetime 1.5", [](TStream *s) { SaveToStream(s, TDateTime(1.5)); }, "102008000000000000000000f83f"},
        {"double -2", [](TStream *s) { SaveToStreamD(s, -2.0); }, "20200800000000000000000000c0"},
        {"extended 1", [](TStream *s) { SaveToStreamE(s, 1.0); }, "21200a0000000000000000000080ff3f"},
        {"colour", [](TStream *s) { SaveToStreamColor(s, clBtnFace); }, "0120040000000f0000ff"},
        {"version", [](TStream *s) { WriteSubStreamVersion(s, 7); }, "01200400000007000000"},
        {"point", [](TStream *s) { SaveToStream(s, TPoint(1, -1)); },
         "005000000000" "01200400000001000000" "012004000000ffffffff"},
        {"rect", [](TStream *s) { SaveToStream(s, TRect(1, 2, 3, 4)); },
         "005100000000" "01200400000001000000" "01200400000002000000" "01200400000003000000" "01200400000004000000"},
        {"pen", [&](TStream *s) { SaveToStream(s, pen); },
         "004000000000" "0120040000000f0000ff" "0120040000000e000000" "01200400000002000000" "01200400000003000000"},
        {"font", [&](TStream *s) { SaveToStream(s, font); },
         "007400000000" "10100200000041006200" "0120040000000a000000" "012004000000ff000000"
         "01100100000001" "01100100000000" "01100100000000" "01100100000001"},
        {"bits", [&](TStream *s) { SaveToStream(s, bits); },
         "007500000000" "01200400000002000000" "01100100000000" "01100100000001"},
        {"raw", [&](TStream *s) { SaveToStreamX(s, raw, 3); }, "00990300000078797a"},
        {"blob", [&](TStream *s) { SaveToStream(s, &blobSource); }, "00600500000068656c6c6f"},
        {"no bitmap", [](TStream *s) { SaveToStream(s, static_cast<const TBitmap *>(nullptr)); }, "007200000000"},
        {"no picture", [](TStream *s) { TPicture p; SaveToStream(s, &p); }, "007300000000"},
        {"header", [](TStream *s) { SaveToStream(s, TagStreamObject, 0); }, "007100000000"},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(Written(c.write).toHex(), QByteArray(c.hex)) << c.name;
}

TEST(SmartStreams, EveryKindReadsBackWhatWasWritten)
{
    TFont font;
    font.Name = "Arial";
    font.Size = 12;
    font.Color = clNavy;
    font.Style = fsItalic | fsUnderline;
    TPen pen;
    pen.Color = clLime;
    pen.Mode = pmNot;
    pen.Style = psInsideFrame;
    pen.Width = 2;
    TBits bits;
    // The highest index is 9, so ten bits are stored, including the unset ones between.
    for (int i : {0, 3, 9})
        bits.SetBits(i, true);
    TMemIniFile ini;
    ini.WriteString("Sec", "Key", QString::fromUtf8("Wert ü"));
    const quint8 raw[4] = {1, 2, 3, 4};
    // The explicit length keeps the leading zero byte, which would otherwise end the literal at
    // once.
    TMemoryStream blob(QByteArray("\0blob\xff", 6));

    TMemoryStream s;
    SaveToStream(&s, QString::fromUtf8("Grüße\r\n"));
    SaveToStream(&s, QByteArray("\x80"));
    SaveToStream(&s, true);
    SaveToStream(&s, qint32(-123456));
    // Negative and wider than 32 bits, so losing the upper half or the sign would show.
    SaveToStream(&s, qint64(-1) << 40);
    SaveToStream(&s, TDateTime(45000.75));
    SaveToStreamD(&s, 0.1);
    // Too small for a normal double. The ten-byte form has a wider exponent, so the value must
    // survive the conversion both ways.
    SaveToStreamE(&s, -1e-310);
    SaveToStream(&s, font);
    SaveToStream(&s, pen);
    SaveToStream(&s, TPoint(-5, 7));
    SaveToStream(&s, TRect(1, 2, 30, 40));
    SaveToStream(&s, bits);
    SaveToStream(&s, ini);
    SaveToStreamX(&s, raw, 4);
    SaveToStream(&s, &blob);
    SaveToStreamColor(&s, clNone);

    // The reads below follow the order of the writes exactly; swapping two of different kinds
    // would fail on the tag.
    s.SetPosition(0);
    QString text;
    LoadFromStream(&s, text);
    EXPECT_EQ(text, QString::fromUtf8("Grüße\r\n"));
    QByteArray ansi;
    LoadFromStream(&s, ansi);
    EXPECT_EQ(ansi, QByteArray("\x80"));
    bool b = false;
    LoadFromStream(&s, b);
    EXPECT_TRUE(b);
    qint32 i = 0;
    LoadFromStream(&s, i);
    EXPECT_EQ(i, -123456);
    qint64 i64 = 0;
    LoadFromStream(&s, i64);
    EXPECT_EQ(i64, qint64(-1) << 40);
    TDateTime dt = 0;
    LoadFromStream(&s, dt);
    EXPECT_EQ(dt, 45000.75);
    double d = 0;
    LoadFromStreamD(&s, d);
    EXPECT_EQ(d, 0.1);
    LoadFromStreamE(&s, d);
    EXPECT_EQ(d, -1e-310);
    TFont f2;
    f2.Style = fsBold; // cleared by the read
    LoadFromStream(&s, f2);
    EXPECT_EQ(f2.Name, font.Name);
    EXPECT_EQ(f2.Size, 12);
    EXPECT_EQ(f2.Color, clNavy);
    EXPECT_EQ(f2.Style, fsItalic | fsUnderline);
    TPen p2;
    LoadFromStream(&s, p2);
    EXPECT_EQ(p2, pen);
    TPoint pt;
    LoadFromStream(&s, pt);
    EXPECT_EQ(pt, TPoint(-5, 7));
    TRect r;
    LoadFromStream(&s, r);
    EXPECT_EQ(r, TRect(1, 2, 30, 40));
    TBits bits2;
    bits2.SetBits(20, true); // resized by the read
    LoadFromStream(&s, bits2);
    EXPECT_EQ(bits2, bits);
    TMemIniFile ini2;
    ini2.WriteString("Old", "x", "1"); // replaced by the read
    LoadFromStream(&s, ini2);
    // Looked up in lower case although stored as "Sec" and "Key": names are matched without regard
    // to case.
    EXPECT_EQ(ini2.ReadString("sec", "key", ""), QString::fromUtf8("Wert ü"));
    EXPECT_FALSE(ini2.SectionExists("Old"));
    quint8 raw2[4] = {};
    LoadFromStreamX(&s, raw2, 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(raw2), 4), QByteArray("\1\2\3\4"));
    TMemoryStream blob2;
    LoadFromStream(&s, &blob2);
    EXPECT_EQ(blob2.Bytes(), blob.Bytes());
    TColor c = 0;
    LoadFromStreamColor(&s, c);
    EXPECT_EQ(c, clNone);
    // Nothing left over means that each reader took exactly what its writer produced.
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(SmartStreams, TagAliasesAndMismatches)
{
    // An AnsiString value reads through the string reader, converted from Windows-1252.
    TMemoryStream ansi(Hex("001003000000e4809f"));
    // The bytes 80 and 9f are control codes in Latin-1 but the euro sign and Ÿ in Windows-1252, so
    // the result tells the two apart.
    QString text;
    LoadFromStream(&ansi, text);
    EXPECT_EQ(text, QString::fromUtf8("ä€Ÿ"));

    struct Case
    {
        const char *hex;
        std::function<void(TStream *)> read;
        // Names the tag found and the tag wanted. The string reader reports the stored tag, $3200,
        // while the boolean reader reports $2010 for the same bytes because it translates old tags
        // before comparing.
        const char *message;
    };
    // clang-format off
    const Case cases[] = {
        {"00100100000041", [](TStream *s) { qint32 v; LoadFromStream(s, v); },
         "EStreamError: Unerwarteter Typ $1000 statt $2001 beim Lesen aus Stream gefunden."},
        {"003208000000000000000000f03f", [](TStream *s) { QString v; LoadFromStream(s, v); },
         "EStreamError: Unerwarteter Typ $3200 statt $1010 beim Lesen aus Stream gefunden."},
        {"003100000000", [](TStream *s) { QString v; LoadFromStream(s, v); },
         "EStreamError: Unerwarteter Typ $3100 statt $1010 beim Lesen aus Stream gefunden."},
        // the aliased tag is what the message names
        {"003208000000000000000000f03f", [](TStream *s) { bool v; LoadFromStream(s, v); },
         "EStreamError: Unerwarteter Typ $2010 statt $1001 beim Lesen aus Stream gefunden."},
        {"abcd00000000", [](TStream *s) { TPoint v; LoadFromStream(s, v); },
         "EStreamError: Unerwarteter Typ $CDAB statt $5000 beim Lesen aus Stream gefunden."},
    };
    // clang-format on
    for (const Case &c : cases) {
        TMemoryStream s(Hex(c.hex));
        EXPECT_EQ(MessageOf([&] { c.read(&s); }), QString::fromUtf8(c.message)) << c.hex;
    }

    // Tag $3200 is accepted as an older form of the date tag $2010; the payload is the same
    // eight-byte double.
    TMemoryStream oldDate(Hex("003208000000000000000000f03f"));
    TDate date = 0;
    LoadFromStream(&oldDate, date);
    EXPECT_EQ(date, 1.0);
    // Tag $3100 is likewise accepted where a blob is expected.
    TMemoryStream oldBlob(Hex("003102000000abcd"));
    TMemoryStream target;
    LoadFromStream(&oldBlob, &target);
    EXPECT_EQ(target.Bytes(), Hex("abcd"));
}

TEST(SmartStreams, HeaderReaderReturnsTheIntegerAndLeavesThePosition)
{
    // A bitmap header with the value 1 and one byte beyond it. Position 6 afterwards shows that
    // this reader stops right behind the header.
    TMemoryStream s(Hex("0072010000007f"));
    qint32 value = 99;
    EXPECT_TRUE(LoadFromStream(&s, TagBitmap, value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(s.Position(), 6);
    TMemoryStream wrong(Hex("007300000000"));
    // A value that is neither 0 nor 1, so that the clearing can be seen.
    value = 99;
    EXPECT_THROW(LoadFromStream(&wrong, TagBitmap, value), EStreamError);
    EXPECT_EQ(value, 0); // cleared before anything is read
}

TEST(SmartStreams, TruncatedAndHostileLengthsRaiseTheReadError)
{
    struct Case
    {
        const char *name;
        // Lengths here are cut short, negative or larger than the data. 0x7FFFFFFF units would
        // need 4294967294 bytes, more than a signed 32-bit size can hold, while only one unit
        // follows. A reader has to check such a length against the stream before relying on it.
        const char *hex;
        std::function<void(TStream *)> read;
    };
    // clang-format off
    const Case cases[] = {
        {"header cut short", "0120", [](TStream *s) { qint32 v; LoadFromStream(s, v); }},
        {"integer payload cut", "012004000000ff", [](TStream *s) { qint32 v; LoadFromStream(s, v); }},
        {"extended cut", "21200a000000000000000000", [](TStream *s) { double v; LoadFromStreamE(s, v); }},
        {"string claims 0x7FFFFFFF units", "1010ffffff7f4100", [](TStream *s) { QString v; LoadFromStream(s, v); }},
        {"string with negative length", "1010feffffff", [](TStream *s) { QString v; LoadFromStream(s, v); }},
        {"string payload cut", "101002000000410042", [](TStream *s) { QString v; LoadFromStream(s, v); }},
        {"arena string claims 0x7FFFFFFF units", "1010ffffff7f4100",
         [](TStream *s) { TStringArena a; QString v; LoadFromStream(s, v, a); }},
        {"arena string with negative length", "1010feffffff",
         [](TStream *s) { TStringArena a; QString v; LoadFromStream(s, v, a); }},
        {"arena string payload cut", "101002000000410042",
         [](TStream *s) { TStringArena a; QString v; LoadFromStream(s, v, a); }},
        {"ansi string claims too much", "001010000000414243", [](TStream *s) { QString v; LoadFromStream(s, v); }},
        {"ansi reader, negative", "0010ffffffff", [](TStream *s) { QByteArray v; LoadFromStream(s, v); }},
        {"blob with negative size", "0060ffffffff", [](TStream *s) { TMemoryStream t; LoadFromStream(s, &t); }},
        {"blob claims more than remains", "006000010000ab", [](TStream *s) { TMemoryStream t; LoadFromStream(s, &t); }},
        {"bits count beyond stream", "007500000000012004000000ffffff7f", [](TStream *s) { TBits b; LoadFromStream(s, b); }},
        {"bits negative count", "007500000000012004000000ffffffff", [](TStream *s) { TBits b; LoadFromStream(s, b); }},
    };
    // clang-format on
    for (const Case &c : cases) {
        // A fresh stream for each row, because a failed read leaves the position somewhere inside
        // the record.
        TMemoryStream s(Hex(c.hex));
        EXPECT_THROW(c.read(&s), EReadError) << c.name;
    }
}

// Strings read into an arena share its blocks but must behave as strings of
// their own: changing one leaves its neighbours alone, and each outlives the
// arena and the others.
TEST(SmartStreams, ArenaStringsAreIndependentStrings)
{
    // Mixes short, empty, long and non-ASCII texts, so neighbours in the arena differ in size and
    // content.
    const QString texts[] = {QStringLiteral("eins"), QString(), QStringLiteral("zwei drei"), QString(5000, u'x'),
                             QStringLiteral("äöü ß")};
    TMemoryStream s;
    for (const QString &text : texts)
        SaveToStream(&s, text);
    SaveToStream(&s, QByteArray("ANSI \xe4")); // an AnsiString value is read as a string too
    SaveToStream(&s, qint32(7)); // not a string
    s.SetPosition(0);

    QList<QString> read;
    {
        // The inner scope destroys the arena before the strings are checked.
        TStringArena arena;
        for (int i = 0; i < 6; ++i) {
            // Starts non-empty so that reading the empty string must really replace the old value.
            QString value = QStringLiteral("stale");
            LoadFromStream(&s, value, arena);
            read.append(value);
        }
        QString wrong;
        // The seventh record is an integer; the arena overload checks the tag just as the plain
        // one does.
        EXPECT_THROW(LoadFromStream(&s, wrong, arena), EStreamError);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(read[i], texts[i]) << i;
    EXPECT_EQ(read[5], QStringLiteral("ANSI ä"));
    // Code that takes utf16() as a C string needs the terminating zero, so strings sharing a block
    // must have one each.
    for (const QString &value : read)
        EXPECT_EQ(value.utf16()[value.size()], 0) << qPrintable(value.left(10));

    // Growing one string and changing another in place must not write into the storage shared with
    // read[4].
    read[0].append(QStringLiteral("!"));
    read[2][0] = u'Z';
    EXPECT_EQ(read[0], "eins!");
    EXPECT_EQ(read[2], "Zwei drei");
    EXPECT_EQ(read[4], texts[4]);
    // Holds the text alone once the list is gone, so it must keep its storage alive without the
    // arena or the other strings.
    const QString survivor = read[4];
    read.clear();
    EXPECT_EQ(survivor, texts[4]);
}

// A reader across many small file buffers takes strings both in place and
// through the stream, with the same result.
TEST(SmartStreams, ArenaReadsAcrossBufferBoundaries)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("strings.bin");
    QList<QString> texts;
    {
        // The inner scope closes the file, so the data is on disk before it is opened for reading.
        TBufferedFileStream out(name, fmCreate, 16);
        for (int i = 0; i < 50; ++i) {
            // Lengths run from 0 to 12 units, 6 to 30 bytes with the header. Five units just fill
            // a 16-byte buffer, longer ones cannot fit, and the changing letter exposes text taken
            // from a neighbour.
            texts.append(QString(i % 13, QChar(u'a' + i % 26)));
            SaveToStream(&out, texts.last());
        }
    }
    TBufferedFileStream in(name, fmOpenRead, 16);
    TStringArena arena;
    for (const QString &text : texts) {
        QString value;
        LoadFromStream(&in, value, arena);
        EXPECT_EQ(value, text);
    }
    EXPECT_EQ(in.Remaining(), 0);
}

TEST(SmartStreams, BlobAppendsAtTheTargetPosition)
{
    TMemoryStream target(QByteArray("0123456"));
    // The two payload bytes replace "23" and leave the tail in place; the target is neither
    // rewound nor cut off.
    target.SetPosition(2);
    TMemoryStream s(Hex("006002000000abcd"
                        "006000000000"));
    LoadFromStream(&s, &target);
    // The literal is split because "\xcd456" would be read as one long hex escape.
    EXPECT_EQ(target.Bytes(),
              QByteArray("01\xab\xcd"
                         "456"));
    EXPECT_EQ(target.Position(), 4);
    const QByteArray before = target.Bytes();
    LoadFromStream(&s, &target); // size 0 touches nothing
    EXPECT_EQ(target.Bytes(), before);
    EXPECT_EQ(target.Position(), 4);
}

TEST(SmartStreams, RawBufferOfAnotherSizeIsRefusedBeforeItsPayload)
{
    // Three bytes are stored but the caller's buffer takes four: the sizes must be equal, and
    // fitting into the buffer is not enough.
    TMemoryStream s(Hex("009903000000616263"));
    char buffer[4] = {};
    EXPECT_EQ(MessageOf([&] { LoadFromStreamX(&s, buffer, 4); }),
              "EStreamException: LoadFromStreamX: Unexpected Data Size");
    // Only the header has been consumed, so the payload was not copied into the buffer.
    EXPECT_EQ(s.Position(), 6);
}

TEST(SmartStreams, SubStreamVersionLimit)
{
    // Stores one version number and reads it back under the given limit, so each check needs just
    // a pair of numbers.
    auto read = [](qint32 stored, qint32 max) {
        TMemoryStream s;
        WriteSubStreamVersion(&s, stored);
        s.SetPosition(0);
        return ReadSubStreamVersion(&s, max);
    };
    // A maximum of -1 switches the limit off; otherwise the stored version may equal the maximum
    // but not exceed it.
    EXPECT_EQ(read(1000000, -1), 1000000);
    EXPECT_EQ(read(3, 3), 3);
    EXPECT_EQ(read(0, 3), 0);
    EXPECT_EQ(
        MessageOf([&] { read(4, 3); }),
        QString::fromUtf8(
            "EStreamOutdatedException: Streamversion 4 ist nicht zulässig, da höchstens Version 3 unterstützt wird."));
    // The outdated-version error can also be caught as the general stream exception.
    EXPECT_THROW(read(4, 3), EStreamException);
}

TEST(SmartStreams, OutOfRangePenOrdinalsAreRefused)
{
    // Builds the pen record by hand in its stored order of header, colour, mode, style and width,
    // since a pen variable would not normally hold such a mode. Only the mode is out of range.
    TMemoryStream s;
    SaveToStream(&s, TagPen, 0);
    SaveToStreamColor(&s, clBlack);
    SaveToStream(&s, qint32(16)); // no such pen mode
    SaveToStream(&s, qint32(0));
    SaveToStream(&s, qint32(1));
    s.SetPosition(0);
    TPen pen;
    EXPECT_THROW(LoadFromStream(&s, pen), EStreamException);
}

TEST(SmartStreams, ShortWritesRaiseTheWriteError)
{
    // Every byte goes through the exact write, string payloads included.
    for (qint64 capacity : {0, 3, 6, 7, 9}) {
        // The whole record takes 6 + 4 * 2 = 14 bytes. The capacities stop it before the header,
        // inside it, right behind it, and in the middle of the first and second character.
        TFullStream s(capacity);
        EXPECT_THROW(SaveToStream(&s, QStringLiteral("abcd")), EWriteError) << capacity;
    }
    // This record needs 6 + 4 = 10 bytes, so the payload breaks off after two.
    TFullStream ansi(8);
    EXPECT_THROW(SaveToStream(&ansi, QByteArray("abcd")), EWriteError);
}

TEST(SmartStreams, AbsentBitmapAndPictureLeaveTheTargetAlone)
{
    TBitmap bitmap;
    bitmap.SetImage(Sample());
    // A header value of 0 means that no image was saved and no further record follows. The reader
    // then keeps what the target already holds instead of clearing it.
    TMemoryStream s(Hex("007200000000"
                        "007300000000"));
    LoadFromStream(&s, &bitmap);
    EXPECT_EQ(bitmap.Width(), 4);
    TPicture picture;
    TPngImage png;
    png.SetImage(Sample());
    picture.SetGraphic(&png);
    LoadFromStream(&s, &picture);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 4);
}

TEST(SmartStreams, BitmapRoundTripAndReadWithoutInstance)
{
    TBitmap bitmap;
    bitmap.SetImage(Sample());
    TMemoryStream s;
    SaveToStream(&s, &bitmap);
    SaveToStream(&s, &bitmap);
    // A marker behind the bitmaps: it reads back as 42 only if both were consumed to their last
    // byte.
    SaveToStream(&s, qint32(42));
    // Skips the bitmap's own six-byte header to show that the image data follows as an ordinary
    // blob record.
    s.SetPosition(6);
    qint32 size = 0;
    LoadFromStream(&s, TagBlob, size);
    EXPECT_GT(size, 0);
    s.SetPosition(0);
    TBitmap back;
    LoadFromStream(&s, &back);
    EXPECT_EQ(back.Image().convertToFormat(QImage::Format_RGB32), Sample());
    // The cast picks the bitmap overload, which a bare null could not do among several pointer
    // types.
    LoadFromStream(&s, static_cast<TBitmap *>(nullptr)); // consumed and dropped
    qint32 next = 0;
    LoadFromStream(&s, next);
    EXPECT_EQ(next, 42);
}

TEST(SmartStreams, PictureWritesClassNameAndFileImage)
{
    TPicture picture;
    TPngImage png;
    png.SetImage(Sample());
    picture.SetGraphic(&png);
    TMemoryStream s;
    SaveToStream(&s, &picture);
    s.SetPosition(0);
    // Takes the record apart with the basic readers: presence flag 1, then the class name, then a
    // blob with the image in its file format.
    qint32 present;
    LoadFromStream(&s, TagPicture, present);
    EXPECT_EQ(present, 1);
    QString name;
    LoadFromStream(&s, name);
    EXPECT_EQ(name, "TPngImage");
    TMemoryStream data;
    LoadFromStream(&s, &data);
    EXPECT_TRUE(data.Bytes().startsWith("\x89PNG"));

    // Rewinds to the start so that the picture reader handles the same record as a whole.
    s.SetPosition(0);
    TPicture back;
    LoadFromStream(&s, &back);
    ASSERT_NE(back.Graphic(), nullptr);
    EXPECT_EQ(back.Graphic()->ClassName(), "TPngImage");
    EXPECT_EQ(back.Graphic()->Image().convertToFormat(QImage::Format_RGB32), Sample());
}

namespace {
// Builds a picture record with freely chosen name and data, which allows names that no graphic of
// this program would write and data that does not match them.
QByteArray StoredPicture(const QString &className, const QByteArray &data)
{
    TMemoryStream s;
    SaveToStream(&s, TagPicture, 1);
    SaveToStream(&s, className);
    TMemoryStream blob(data);
    SaveToStream(&s, &blob);
    return s.Bytes();
}
} // namespace

TEST(SmartStreams, StoredClassNamesMapToTheirGraphics)
{
    QByteArray png;
    {
        TPngImage g;
        g.SetImage(Sample());
        TMemoryStream m;
        g.SaveToStream(&m);
        png = m.Bytes();
    }
    struct Case
    {
        // The name is matched without regard to case, and several stored names can lead to one
        // graphic class.
        const char *stored;
        QByteArray data;
        const char *loadedAs;
    };
    // clang-format off
    const Case cases[] = {
        {"tdxpngimage", png, "TPngImage"},
        {"TcxBitmap32", [] { TBitmap b; b.SetImage(Sample()); TMemoryStream m; b.SaveToStream(&m); return m.Bytes(); }(), "TBitmap"},
        {"TGIFImage", TinyGif, "TGIFImage"},
        {"TdxSmartImage", TinyGif, "TGIFImage"}, // not a JPEG: read again as GIF
    };
    // clang-format on
    for (const Case &c : cases) {
        TMemoryStream s(StoredPicture(c.stored, c.data));
        TPicture picture;
        LoadFromStream(&s, &picture);
        ASSERT_NE(picture.Graphic(), nullptr) << c.stored;
        EXPECT_EQ(picture.Graphic()->ClassName(), c.loadedAs) << c.stored;
        // The graphic keeps the loaded file bytes unchanged.
        EXPECT_EQ(picture.Graphic()->OriginalData(), c.data) << c.stored;
        EXPECT_EQ(s.Remaining(), 0);
    }

    // The data is a valid PNG, yet the load fails: the stored name decides, and the content is not
    // examined to find a format.
    TMemoryStream unknown(StoredPicture("TMetafile", png));
    TPicture picture;
    EXPECT_EQ(MessageOf([&] { LoadFromStream(&unknown, &picture); }),
              "EStreamException: UNBEKANNTES GRAFIKFORMAT: TMetafile");
    TMemoryStream badJpeg(StoredPicture("TJPEGImage", TinyGif));
    EXPECT_THROW(LoadFromStream(&badJpeg, &picture), EInvalidGraphic); // only TdxSmartImage retries
    // The same picture went through both failed loads and still holds no graphic.
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(SmartStreams, RefusedPictureClassWritesNothing)
{
    TPicture picture;
    TMetafile meta;
    meta.SetImage(Sample());
    picture.SetGraphic(&meta);
    TMemoryStream s;
    EXPECT_EQ(MessageOf([&] { SaveToStream(&s, &picture); }), "EStreamException: UNBEKANNTES GRAFIKFORMAT: TMetafile");
    // The class is checked before the header goes out, so a refusal leaves no half-written record
    // behind.
    EXPECT_EQ(s.Size(), 0);
}

namespace {
// Shared log of the two handlers below; its order shows who was asked first.
QStringList SeenByHandler;
// Logs the data position along with the name, to show that a handler receives the stream at its
// start. Returning false passes the picture on to the next handler.
bool Decline(const QString &name, TStream *data, TPicture *)
{
    SeenByHandler << name + QString::number(data->Position());
    return false;
}
// Supplies its own graphic without touching the data; returning true ends the search.
bool Accept(const QString &name, TStream *, TPicture *picture)
{
    SeenByHandler << "accept " + name;
    TPngImage png;
    png.SetImage(Sample());
    picture->SetGraphic(&png);
    return true;
}
} // namespace

TEST(SmartStreams, ExternalHandlersAreAskedFirst)
{
    // The list is shared by the whole program, so it is emptied again after the load to keep these
    // handlers out of other picture reads.
    ExternalImageHandlers() = {Decline, Accept};
    // Neither the name nor the data is a known image, so the load can succeed only through a
    // handler.
    TMemoryStream s(StoredPicture("TOwnFormat", "xyz"));
    TPicture picture;
    LoadFromStream(&s, &picture);
    ExternalImageHandlers().clear();
    EXPECT_EQ(SeenByHandler, (QStringList {"TOwnFormat0", "accept TOwnFormat"}));
    ASSERT_NE(picture.Graphic(), nullptr);
    // The record is consumed completely even though the accepting handler read none of its data.
    EXPECT_EQ(s.Remaining(), 0);
}
