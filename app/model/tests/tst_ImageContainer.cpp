/*
 * Tests the list of named pictures with attributes and the stream format it is stored in. Most
 * tests build a small list with FillList, save it to bytes and load these into another list; the
 * damage tests alter the bytes in between, or write a header value by value. A file holds a
 * signature, a file version and a layout version, followed in the current layout by a compression
 * flag and one blob with the containers. The last test reads the shipped layout files and follows
 * the banner chain in them.
 */
#include "ImageContainer.h"

#include "SmartStreams.h"
#include "ZipMaster.Classes.h"
#include "testing/StreamBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include <gtest/gtest.h>

namespace {

// The picture is filled with a single colour, so comparing one pixel is enough to tell two of them
// apart. The 8 by 6 size is relied on by the list operations test.
TPicture MakePicture(QRgb color)
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(color);
    TPngImage png;
    png.SetImage(image);
    TPicture picture;
    picture.SetGraphic(&png);
    return picture;
}

// Both texts derive from the name, so containers that were mixed up show in more than one field.
// The caller owns the result and passes it on to a list.
std::unique_ptr<TImageContainer> MakeContainer(const QString &name, QRgb color)
{
    auto c = std::make_unique<TImageContainer>();
    c->SetName(name);
    c->SetDescription(QStringLiteral("Beschreibung von ") + name);
    c->SetPicture(MakePicture(color));
    c->Attributes().Add(QStringLiteral("Show.Ticks=5000"));
    c->Attributes().Add(QStringLiteral("Show.Next=1"));
    return c;
}

// The names are deliberately not in sorted order, which gives Sort something to do.
void FillList(TImageContainerList &list)
{
    list.Add(MakeContainer(QStringLiteral("Banner1"), qRgb(255, 0, 0)));
    list.Add(MakeContainer(QStringLiteral("Ads.Banner.0"), qRgb(0, 0, 255)));
}

// Reads the header values by hand and returns the blob.
QByteArray BlobOf(const QByteArray &file)
{
    TMemoryStream s(file);
    QString signature;
    SmartStreams::LoadFromStream(&s, signature);
    // The values have no index, so each one has to be read in the order in which it was written,
    // even those not needed here; leaving one out would make the next read start at the wrong
    // byte.
    SmartStreams::ReadSubStreamVersion(&s, 0);
    SmartStreams::ReadSubStreamVersion(&s, 1);
    bool compressed;
    SmartStreams::LoadFromStream(&s, compressed);
    TMemoryStream blob;
    SmartStreams::LoadFromStream(&s, &blob);
    return blob.Bytes();
}

// A failed ASSERT leaves only this helper, and the calling test goes on. Pass false for
// withDescriptions after AssignObj, which does not carry descriptions over.
void ExpectSameContainers(const TImageContainerList &a, const TImageContainerList &b, bool withDescriptions)
{
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a.Items(i)->Name(), b.Items(i)->Name());
        EXPECT_EQ(a.Items(i)->Attributes(), b.Items(i)->Attributes());
        if (withDescriptions) {
            EXPECT_EQ(a.Items(i)->Description(), b.Items(i)->Description());
        }
        // Has to be fatal, because the lines below dereference the graphic.
        ASSERT_NE(b.Items(i)->Picture().Graphic(), nullptr);
        EXPECT_EQ(b.Items(i)->Picture().Graphic()->ClassName(), QStringLiteral("TPngImage"));
        EXPECT_EQ(a.Items(i)->Picture().Graphic()->Image().pixel(2, 2),
                  b.Items(i)->Picture().Graphic()->Image().pixel(2, 2));
    }
}

} // namespace

TEST(TImageContainerList, PlainAndCompressedFilesReadBackEqual)
{
    for (bool compressed : {false, true}) {
        TImageContainerList list;
        FillList(list);
        list.SetCompressed(compressed);
        const QByteArray bytes = SavedBytes(list);
        TImageContainerList back;
        LoadBytes(back, bytes);
        EXPECT_EQ(back.Compressed(), compressed);
        ExpectSameContainers(list, back, true);
        // Saving the loaded list again must give the same bytes, which also covers fields that the
        // comparison above does not look at.
        EXPECT_EQ(SavedBytes(back), bytes);
    }
}

TEST(TImageContainerList, CompressedBlobStartsWithMethodAndCrcOfThePlainBlock)
{
    TImageContainerList list;
    FillList(list);
    // The uncompressed blob of the same list serves as reference: it is exactly the block that
    // gets packed in the second save.
    const QByteArray plainBlob = BlobOf(SavedBytes(list));
    list.SetCompressed(true);
    const QByteArray packed = BlobOf(SavedBytes(list));
    // The packed blob starts with two bytes for the method, where 8 is deflate as in ZIP files,
    // followed by four bytes of CRC. Both are little-endian, and the packed data begins at offset
    // 6.
    EXPECT_EQ(qFromLittleEndian<quint16>(packed.constData()), 8);
    EXPECT_EQ(qFromLittleEndian<quint32>(packed.constData() + 2),
              quint32(crc32(0, reinterpret_cast<const Bytef *>(plainBlob.constData()), uInt(plainBlob.size()))));
    TKVZipMaster zip;
    EXPECT_EQ(zip.Extract(packed), plainBlob);
    EXPECT_EQ(zip.DLLDirectory, QStringLiteral("."));
    EXPECT_TRUE(zip.Unattended);
}

TEST(TImageContainerList, ReadsLayoutVersionZero)
{
    // The old layout: count and records directly after the versions, and
    // records of version 0 carry no description.
    TMemoryStream s;
    SmartStreams::SaveToStream(&s, QString::fromLatin1(ImageContainer::LayoutSignature));
    SmartStreams::WriteSubStreamVersion(&s, 0);
    SmartStreams::WriteSubStreamVersion(&s, 0);
    // The explicit qint32 fixes the width of the count at four bytes; another integer type could
    // select a different overload and shift all that follows.
    SmartStreams::SaveToStream(&s, qint32(1));
    SmartStreams::WriteSubStreamVersion(&s, 0);
    const TPicture picture = MakePicture(qRgb(0, 255, 0));
    SmartStreams::SaveToStream(&s, &picture);
    SmartStreams::SaveToStream(&s, QStringLiteral("Alt"));
    SmartStreams::SaveToStream(&s, QStringLiteral("Headline=Willkommen\r\n"));

    TImageContainerList list;
    // Set beforehand to show that loading resets it: layout 0 has no compression flag, so the list
    // has to read as uncompressed afterwards.
    list.SetCompressed(true);
    LoadBytes(list, s.Bytes());
    EXPECT_FALSE(list.Compressed());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Name(), QStringLiteral("Alt"));
    // Attribute names are found regardless of case, here HEADLINE for the stored Headline.
    EXPECT_TRUE(list.Items(0)->HasAttribute(QStringLiteral("HEADLINE")));
    EXPECT_EQ(list.Items(0)->Attributes().Values(QStringLiteral("Headline")), QStringLiteral("Willkommen"));
    EXPECT_TRUE(list.Items(0)->Description().isEmpty());
}

TEST(TImageContainerList, DamagedFilesRaiseAndLeaveTheListAsItWas)
{
    TImageContainerList good;
    FillList(good);
    good.SetCompressed(true);
    const QByteArray bytes = SavedBytes(good);

    TImageContainerList list;
    // This entry has to survive all the failed loads below; the last lines of the test check it.
    list.Add(MakeContainer(QStringLiteral("Vorher"), qRgb(1, 2, 3)));

    QByteArray wrongSignature = bytes;
    wrongSignature[8] = 'X';
    // The message matters here as well as the type, hence the try block. FAIL() ends the test if
    // nothing was thrown.
    try {
        LoadBytes(list, wrongSignature);
        FAIL();
    } catch (const EStreamException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("FILEFORMAT IS NOT CORRECT"));
    }

    // The CRC sits in the blob right after its 6-byte header.
    const qsizetype blobStart = bytes.indexOf(BlobOf(bytes));
    QByteArray badCrc = bytes;
    // Flips one bit of the stored checksum and leaves the packed data intact, so only the
    // comparison after unpacking can detect it.
    badCrc[blobStart + 2] = char(badCrc[blobStart + 2] ^ 1);
    EXPECT_THROW(LoadBytes(list, badCrc), EZipMaster);

    QByteArray badDeflate = bytes;
    // Fills 34 bytes, offsets 6 to 39, and keeps method and checksum as they were, so the error
    // comes from unpacking. The first 0xFF already announces block type 3, which deflate reserves.
    for (qsizetype i = blobStart + 6; i < blobStart + 40; ++i)
        badDeflate[i] = char(0xFF);
    EXPECT_THROW(LoadBytes(list, badDeflate), EZipMaster);

    // The place of the cut decides which step runs out of data, and with it the exception type, so
    // any exception will do. Losing just the last byte has to be noticed too.
    for (qsizetype cut : {qsizetype(10), bytes.size() / 2, bytes.size() - 1})
        EXPECT_ANY_THROW(LoadBytes(list, bytes.left(cut))) << cut;

    // Versions: a newer file or layout version is refused, a negative file version too.
    struct Case
    {
        qint32 file, layout;
    };
    // Each case has a single wrong version: a file version above 0, a layout version above 1, and
    // a negative file version, which has its own message and exception type.
    for (const Case c : {Case {1, 1}, Case {0, 2}, Case {-1, 1}}) {
        TMemoryStream s;
        SmartStreams::SaveToStream(&s, QString::fromLatin1(ImageContainer::LayoutSignature));
        SmartStreams::WriteSubStreamVersion(&s, c.file);
        SmartStreams::WriteSubStreamVersion(&s, c.layout);
        if (c.file < 0) {
            try {
                LoadBytes(list, s.Bytes());
                FAIL();
            } catch (const EStreamError &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("OLD FORMAT -1 NOT SUPPORTED - PLEASE CONVERT IT!"));
            }
        } else {
            EXPECT_THROW(LoadBytes(list, s.Bytes()), EStreamOutdatedException);
        }
    }

    // A container count that the bytes cannot hold is refused before allocating.
    TMemoryStream huge;
    SmartStreams::SaveToStream(&huge, QString::fromLatin1(ImageContainer::LayoutSignature));
    SmartStreams::WriteSubStreamVersion(&huge, 0);
    SmartStreams::WriteSubStreamVersion(&huge, 0);
    // Claims 2147483647 containers although the stream ends right after the count.
    SmartStreams::SaveToStream(&huge, qint32(0x7FFFFFFF));
    EXPECT_THROW(LoadBytes(list, huge.Bytes()), EStreamException);

    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Name(), QStringLiteral("Vorher"));
    // The rejected files were made from a compressed list, so a flag taken over before the rest
    // was read would show here.
    EXPECT_FALSE(list.Compressed());
}

TEST(TImageContainerList, ListOperations)
{
    TImageContainerList list;
    FillList(list);
    list.Add(MakeContainer(QStringLiteral("alpha"), qRgb(9, 9, 9)));
    // The lookup ignores case but compares whole names, so the mere beginning "Banner" finds
    // nothing.
    EXPECT_EQ(list.ItemByName(QStringLiteral("BANNER1")), list.Items(0));
    EXPECT_EQ(list.ItemByName(QStringLiteral("Banner")), nullptr);
    EXPECT_EQ(list.IndexOf(list.Items(2)), 2);
    EXPECT_EQ(list.IndexOf(nullptr), -1);

    list.Exchange(0, 2);
    EXPECT_EQ(list.Items(0)->Name(), QStringLiteral("alpha"));
    // Compares character codes: A (65) comes before B (66), and both before a (97). Ignoring case,
    // alpha would come before Banner1.
    list.Sort(); // exact comparison: upper case before lower case
    EXPECT_EQ(list.Items(0)->Name(), QStringLiteral("Ads.Banner.0"));
    EXPECT_EQ(list.Items(1)->Name(), QStringLiteral("Banner1"));
    EXPECT_EQ(list.Items(2)->Name(), QStringLiteral("alpha"));

    TImageContainerList copy;
    // Has to be gone after AssignObj, which replaces the contents instead of adding to them; the
    // count comparison would find four entries otherwise.
    copy.Add(MakeContainer(QStringLiteral("weg"), qRgb(0, 0, 0)));
    copy.AssignObj(&list);
    ExpectSameContainers(list, copy, false);
    for (int i = 0; i < copy.Count(); ++i)
        EXPECT_TRUE(copy.Items(i)->Description().isEmpty()); // descriptions are not copied

    TImageContainer single;
    single.SetName(QStringLiteral("bleibt"));
    const TPicture green = MakePicture(qRgb(0, 255, 0));
    // Assigning a bare picture to a container changes only its picture and keeps the name.
    single.AssignObj(&green);
    EXPECT_EQ(single.Name(), QStringLiteral("bleibt"));
    EXPECT_EQ(single.Picture().Width(), 8);

    list.Delete(1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_THROW(list.Delete(5), EListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TImageContainerList, FilesReadBackAndMissingOnesRaise)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("minutes.layout.dat"));
    TImageContainerList list;
    FillList(list);
    list.SetCompressed(true);
    list.SaveToFile(file);
    TImageContainerList back;
    back.LoadFromFile(file);
    ExpectSameContainers(list, back, true);
    EXPECT_THROW(back.LoadFromFile(dir.filePath(QStringLiteral("fehlt.dat"))), EStreamError);
    // Saving does not create missing folders but raises, as loading a missing file does.
    EXPECT_THROW(list.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.dat"))), EStreamError);
}

TEST(ShippedLayoutFiles, HoldTheBannersTheMainWindowRotates)
{
    for (const char *name : {"minutes.layout.dat", "minutes.layout.en.dat"}) {
        TImageContainerList list;
        // KV_SOURCE_DIR is a string macro set by the build, joined with "/data" at compile time,
        // so the files are read from the source tree.
        list.LoadFromFile(QDir(QStringLiteral(KV_SOURCE_DIR "/data")).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(list.Compressed()) << name;
        // Starting at banner 0, "Show.Next" must always lead to a banner that exists.
        int number = 0;
        // The chain may loop back to an earlier banner, so the walk ends after ten steps and not
        // at a last banner.
        for (int step = 0; step < 10; ++step) {
            TImageContainer *banner = list.ItemByName(QStringLiteral("Ads.Banner.%1").arg(number));
            ASSERT_NE(banner, nullptr) << name << " banner " << number;
            bool ok = false;
            EXPECT_GT(banner->Attributes().Values(QStringLiteral("Show.Ticks")).toInt(&ok), 0);
            EXPECT_TRUE(ok);
            number = banner->Attributes().Values(QStringLiteral("Show.Next")).toInt(&ok);
            // Fatal because toInt returns 0 on failure, and the walk would quietly go on with
            // banner 0.
            ASSERT_TRUE(ok) << name;
            EXPECT_FALSE(banner->Attributes().Values(QStringLiteral("URL")).isEmpty());
            EXPECT_FALSE(banner->Attributes().Values(QStringLiteral("Caption")).isEmpty());
            ASSERT_NE(banner->Picture().Graphic(), nullptr);
            EXPECT_GT(banner->Picture().Width(), 100);
        }
    }
}
