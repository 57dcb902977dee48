/*
 * Saves lists of stream objects into memory, compares the bytes with ones built from the basic
 * write calls, and reads good and damaged streams back. Reading an element takes its name from the
 * stream, asks the registry behind StreamObjectAdapter() for the class of that name and lets the
 * new object load itself. The registry is shared by the whole program, so the fixture puts TNote
 * in before each test and takes it out afterwards. A test that removes the class in between
 * registers it again before it ends.
 */
#include "SmartStreamsEx.h"

#include "SmartStreams.h"

#include "rtl/Classes.h"
#include "testing/ExceptionText.h"
#include "testing/StreamBytes.h"

#include <gtest/gtest.h>

using namespace SmartStreams;

namespace {

// A stream class with one value of its own, registered by each test that
// needs it and taken out again, so the program-wide registry stays as the
// library's own classes left it.
class TNote : public TStreamObject
{
public:
    static QString ClassSubStreamName() { return QStringLiteral("Tests.TNote"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
    void SaveToStream(TStream *stream) override
    {
        // The base part comes first, then this class's version, then the text. LoadFromStream has
        // to read in just this order, because nothing in the stream allows parts to be swapped.
        TStreamObject::SaveToStream(stream);
        WriteSubStreamVersion(stream, 0);
        SmartStreams::SaveToStream(stream, Text);
    }
    void LoadFromStream(TStream *stream) override
    {
        TStreamObject::LoadFromStream(stream);
        ReadSubStreamVersion(stream, 0);
        SmartStreams::LoadFromStream(stream, Text);
    }
    QString Text;
};

// Differs from TNote by the case of its name alone, which makes it the clashing class for the
// registry test.
class TOtherNote : public TNote
{
public:
    static QString ClassSubStreamName() { return QStringLiteral("TESTS.TNOTE"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
};

class StreamObjects : public ::testing::Test
{
protected:
    void SetUp() override { StreamObjectAdapter().RegisterClass(StreamObjectClass<TNote>()); }
    void TearDown() override { StreamObjectAdapter().UnregisterClass(StreamObjectClass<TNote>()); }

    static std::unique_ptr<TNote> Note(const QString &text)
    {
        auto note = std::make_unique<TNote>();
        note->Text = text;
        return note;
    }
    // The cast is unchecked and holds only because the lists in these tests contain nothing but
    // TNote objects.
    static QString TextAt(const TStreamObjectList &list, int i) { return static_cast<TNote *>(list.Items(i))->Text; }
};

QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }

} // namespace

TEST_F(StreamObjects, AnEmptyListIsVersionAndCountZero)
{
    TStreamObjectList list;
    // Version and count are stored alike: the tag $2001 with its low byte first (01 20), a 32-bit
    // 4, then four value bytes, here all zero.
    EXPECT_EQ(SavedBytes(list),
              Hex("012004000000"
                  "00000000"
                  "012004000000"
                  "00000000"));
}

TEST_F(StreamObjects, AnElementIsItsStreamNameThenTheObjectHeaderAndBaseVersion)
{
    TStreamObjectList list;
    list.Add(Note(QStringLiteral("x")));
    TMemoryStream expected;
    WriteSubStreamVersion(&expected, 0);
    SmartStreams::SaveToStream(&expected, qint32(1));
    SmartStreams::SaveToStream(&expected, QStringLiteral("Tests.TNote"));
    SmartStreams::SaveToStream(&expected, TagStreamObject, 0);
    // The two versions are no repetition: the first belongs to the base part, the second is the
    // one TNote::SaveToStream writes ahead of Text.
    WriteSubStreamVersion(&expected, 0);
    WriteSubStreamVersion(&expected, 0);
    SmartStreams::SaveToStream(&expected, QStringLiteral("x"));
    EXPECT_EQ(SavedBytes(list), expected.Bytes());
}

TEST_F(StreamObjects, ReadingReplacesTheElementsAndFindsNamesInAnyCase)
{
    TStreamObjectList written;
    written.Add(Note(QStringLiteral("eins")));
    written.Add(Note(QStringLiteral("zwei")));
    QByteArray bytes = SavedBytes(written);
    // The name has 11 UTF-16 units, hence 22 bytes. The replacement is equally long, so every
    // length stored in the stream stays right, and replace() changes the name of both elements.
    const QByteArray name = QByteArray(reinterpret_cast<const char *>(u"Tests.TNote"), 22);
    const QByteArray upper = QByteArray(reinterpret_cast<const char *>(u"TESTS.tnote"), 22);
    bytes.replace(name, upper);

    TStreamObjectList read;
    // This older element has to vanish: the count after loading is 2, not 3.
    read.Add(Note(QStringLiteral("alt")));
    LoadBytes(read, bytes);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(TextAt(read, 0), QStringLiteral("eins"));
    EXPECT_EQ(TextAt(read, 1), QStringLiteral("zwei"));
}

TEST_F(StreamObjects, AnUnknownNameRaisesAndKeepsWhatWasRead)
{
    TStreamObjectList written;
    written.Add(Note(QStringLiteral("eins")));
    written.Add(Note(QStringLiteral("zwei")));
    const QByteArray bytes = SavedBytes(written);
    // Taken out only after saving, so the bytes are sound and the missing class is the sole reason
    // for the error.
    StreamObjectAdapter().UnregisterClass(StreamObjectClass<TNote>());
    TStreamObjectList read;
    EXPECT_EQ(MessageOf([&] { LoadBytes(read, bytes); }),
              QStringLiteral("EStreamError: Unerwarteter Objekttyp \"$Tests.TNote\" beim Lesen aus Stream gefunden."));
    EXPECT_EQ(read.Count(), 0);

    // The first element known, the second not: the first stays.
    StreamObjectAdapter().RegisterClass(StreamObjectClass<TNote>());
    TMemoryStream mixed;
    WriteSubStreamVersion(&mixed, 0);
    SmartStreams::SaveToStream(&mixed, qint32(2));
    // WriteToStream writes the name together with the object, the same form an element has inside
    // a list.
    StreamObjectAdapter().WriteToStream(&mixed, Note(QStringLiteral("eins")).get());
    SmartStreams::SaveToStream(&mixed, QStringLiteral("Tests.Unbekannt"));
    SmartStreams::SaveToStream(&mixed, TagStreamObject, 0);
    WriteSubStreamVersion(&mixed, 0);
    // Writing has moved the position to the end, and loading starts at the current position.
    mixed.SetPosition(0);
    EXPECT_THROW(read.LoadFromStream(&mixed), EStreamError);
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(TextAt(read, 0), QStringLiteral("eins"));
}

TEST_F(StreamObjects, ReadFromStreamLeavesTheObjectEmptyForAnUnknownName)
{
    TMemoryStream s;
    SmartStreams::SaveToStream(&s, QStringLiteral("Nirgends"));
    s.SetPosition(0);
    // Filled beforehand, so that the null pointer at the end proves the old object was dropped and
    // not merely never set.
    std::unique_ptr<TStreamObject> obj = Note(QStringLiteral("vorher"));
    EXPECT_THROW(StreamObjectAdapter().ReadFromStream(&s, obj), EStreamError);
    EXPECT_EQ(obj, nullptr);
}

TEST_F(StreamObjects, DamagedListsRaiseTheStreamErrors)
{
    TStreamObjectList list;
    // A newer list version.
    TMemoryStream newer;
    // The lists here are written with version 0, so 1 stands for a later format.
    WriteSubStreamVersion(&newer, 1);
    newer.SetPosition(0);
    EXPECT_THROW(list.LoadFromStream(&newer), EStreamOutdatedException);
    // An element without its object header.
    TMemoryStream headless;
    WriteSubStreamVersion(&headless, 0);
    SmartStreams::SaveToStream(&headless, qint32(1));
    // The name is followed directly by a version, so the reader meets the tag $2001 where the
    // object header's $7100 has to be.
    SmartStreams::SaveToStream(&headless, QStringLiteral("Tests.TNote"));
    WriteSubStreamVersion(&headless, 0);
    WriteSubStreamVersion(&headless, 0);
    headless.SetPosition(0);
    EXPECT_EQ(MessageOf([&] { list.LoadFromStream(&headless); }),
              QStringLiteral("EStreamError: Unerwarteter Typ $2001 statt $7100 beim Lesen aus Stream gefunden."));
    // Counts that the bytes left cannot hold are refused before anything is
    // made room for.
    for (qint32 count : {-1, 1000000000}) {
        TMemoryStream s;
        WriteSubStreamVersion(&s, 0);
        SmartStreams::SaveToStream(&s, count);
        s.SetPosition(0);
        // No bytes follow the count, so a billion elements cannot be there, and -1 is no count at
        // all. The streamed value names the failing case.
        EXPECT_THROW(list.LoadFromStream(&s), EStreamError) << count;
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST_F(StreamObjects, TheRegistryKnowsEachNameOnce)
{
    TStreamObjectAdapter &adapter = StreamObjectAdapter();
    EXPECT_TRUE(adapter.Registered(QStringLiteral("tests.tnote")));
    EXPECT_TRUE(adapter.Registered(StreamObjectClass<TNote>()));
    EXPECT_EQ(adapter.GetClass(QStringLiteral("TESTS.TNOTE")), StreamObjectClass<TNote>());
    // Asking for an object of an unknown name gives null, while ReadFromStream raises for the same
    // name.
    EXPECT_EQ(adapter.GetObject(QStringLiteral("Nirgends")), nullptr);
    EXPECT_NE(dynamic_cast<TNote *>(adapter.GetObject(QStringLiteral("Tests.TNote")).get()), nullptr);
    // Another class under the same name in another case is refused.
    EXPECT_EQ(MessageOf([&] { adapter.RegisterClass(StreamObjectClass<TOtherNote>()); }),
              QStringLiteral("EListError: A class named TESTS.TNOTE already exists"));
    // Null has to be accepted without an exception, which would end the test here.
    adapter.RegisterClass(nullptr);
    adapter.UnregisterClass(StreamObjectClass<TNote>());
    // With TNote gone the name is free, so the refused TOtherNote has left no entry behind.
    EXPECT_FALSE(adapter.Registered(QStringLiteral("Tests.TNote")));
    // Puts back the state that TearDown expects.
    adapter.RegisterClass(StreamObjectClass<TNote>());
}
