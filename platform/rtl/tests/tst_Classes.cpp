/*
 * Puts memory and file streams through reads, writes and seeks and compares what they return. In
 * one test a TMemoryStream is the model: the buffered file stream gets the same calls, and its
 * size and bytes must match. ReadBuffer needs the exact count and raises EReadError when it is not
 * there, while Read returns a short count. Files that get written lie in a QTemporaryDir, and a
 * stream is destroyed before its file is opened again.
 */
#include "rtl/Classes.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(TMemoryStream, ReadBufferRaisesOnShortRead)
{
    TMemoryStream s(QByteArray("abc"));
    char buf[4];
    EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
    // The failed read may have moved the position, so it is set back before the exact read of all
    // three bytes.
    s.SetPosition(0);
    EXPECT_NO_THROW(s.ReadBuffer(buf, 3));
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(TMemoryStream, WriteBeyondEndGrows)
{
    TMemoryStream s;
    // Position 2 lies past the end of the empty stream; the write there makes 2 + 2 = 4 bytes,
    // with zeros in the gap.
    s.SetPosition(2);
    s.WriteBuffer("xy", 2);
    EXPECT_EQ(s.Size(), 4);
    EXPECT_EQ(s.Bytes(), QByteArray("\0\0xy", 4));
}

TEST(TBufferedFileStream, MixedReadsWritesAndSeeksMatchAMemoryStream)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("f.bin");
    TMemoryStream expected;
    {
        TBufferedFileStream f(name, fmCreate, 16);
        for (int i = 0; i < 200; ++i) {
            const QByteArray chunk = QByteArray::number(i) + ',';
            f.WriteBuffer(chunk.constData(), chunk.size());
            expected.WriteBuffer(chunk.constData(), chunk.size());
        }
        // The text begins "0,1,2,3,", so the two bytes at 5 replace ",3" and the size stays at
        // 690.
        f.SetPosition(5);
        expected.SetPosition(5);
        f.WriteBuffer("ZZ", 2);
        expected.WriteBuffer("ZZ", 2);
        EXPECT_EQ(f.Size(), expected.Size());
        f.SetPosition(0);
        QByteArray back(int(f.Size()), '\0');
        f.ReadBuffer(back.data(), back.size());
        EXPECT_EQ(back, expected.Bytes());
    }
    // The writer's scope has ended, so this reads what had reached the file once that stream was
    // destroyed.
    TBufferedFileStream r(name, fmOpenRead, 16);
    QByteArray all(int(r.Size()), '\0');
    r.ReadBuffer(all.data(), all.size());
    EXPECT_EQ(all, expected.Bytes());
    char c;
    EXPECT_THROW(r.ReadBuffer(&c, 1), EReadError);
}

// Small reads are served from the stream's read window; every other member
// must see the position those reads left, on both streams that offer one.
TEST(StreamReadWindow, PositionsStayInStepAcrossEveryOperation)
{
    QByteArray data;
    for (int i = 0; i < 10; ++i)
        data += "0123456789";
    QTemporaryDir dir;
    const QString name = dir.filePath("w.bin");
    TMemoryStream memory(data);
    TBufferedFileStream file(name, fmCreate, 16);
    file.WriteBuffer(data.constData(), data.size());
    file.SetPosition(0);

    for (TStream *s : {static_cast<TStream *>(&memory), static_cast<TStream *>(&file)}) {
        SCOPED_TRACE(s == &memory ? "memory" : "buffered file");
        char buf[128] = {};
        s->ReadBuffer(buf, 3);
        EXPECT_EQ(QByteArray(buf, 3), "012");
        EXPECT_EQ(s->Position(), 3);
        const char *peeked = s->Peek(4);
        ASSERT_NE(peeked, nullptr);
        EXPECT_EQ(QByteArray(peeked, 4), "3456");
        EXPECT_EQ(s->Peek(-1), nullptr);
        // Peek left the position at 3, so this leads to 7, and 100 - 7 = 93 bytes remain.
        s->Skip(4);
        EXPECT_EQ(s->Position(), 7);
        EXPECT_NO_THROW(s->CheckRemaining(93));
        EXPECT_THROW(s->CheckRemaining(94), EReadError);
        EXPECT_THROW(s->CheckRemaining(-1), EReadError);

        EXPECT_EQ(s->Seek(-2, soCurrent), 5);
        s->ReadBuffer(buf, 2);
        EXPECT_EQ(QByteArray(buf, 2), "56");
        // The read ended at 7, so "AB" must replace "78" there, however far the stream has read
        // ahead.
        s->WriteBuffer("AB", 2);
        EXPECT_EQ(s->Position(), 9);
        s->SetPosition(6);
        s->ReadBuffer(buf, 4);
        EXPECT_EQ(QByteArray(buf, 4), "6AB9"); // the write is seen by later reads

        // 128 bytes are asked for at position 10, and the 90 that are left come back without an
        // exception.
        EXPECT_EQ(s->Read(buf, sizeof buf), 90);
        EXPECT_EQ(QByteArray(buf, 90), data.mid(10));
        EXPECT_EQ(s->Remaining(), 0);
        EXPECT_EQ(s->Peek(1), nullptr);

        s->SetPosition(50);
        s->ReadBuffer(buf, 1);
        // The cut keeps the position at 51, but bytes read ahead from beyond 60 must no longer be
        // served: 9 remain.
        s->SetSize(60);
        EXPECT_EQ(s->Position(), 51);
        EXPECT_EQ(s->Remaining(), 9);
        s->ReadBuffer(buf, 9);
        EXPECT_EQ(QByteArray(buf, 9), data.mid(51, 9));
        EXPECT_THROW(s->ReadBuffer(buf, 1), EReadError);
    }
}

TEST(TFileStream, OpenMissingFileRaises)
{
    EXPECT_THROW(TFileStream("/nonexistent/dir/x", fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream("/nonexistent/dir/x", fmCreate), EFCreateError);
}

// A pipe named as a file would hold the open until a writer comes, for
// ever; a device or a folder is no file either. Each is refused at once,
// with its kind, in every mode, and a pipe is never created over.
TEST(TFileStream, OnlyRegularFilesOpen)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.mnkt"));
    // Asserted, since without the pipe the first case would only try a missing name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        QString Name;
        const char *Reason;
    };
    // clang-format off
    const Case cases[] = {
        {fifo, "pipe (FIFO)"},
        {QStringLiteral("/dev/null"), "device"},
        {dir.path(), "folder"},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        for (quint16 mode : {quint16(fmOpenRead | fmShareDenyWrite), quint16(fmOpenRead | fmShareDenyNone),
                             quint16(fmOpenReadWrite), quint16(fmOpenWrite), quint16(fmCreate)}) {
            try {
                TBufferedFileStream stream(c.Name, mode);
                ADD_FAILURE() << "opened in mode " << mode;
            } catch (const Exception &e) {
                // Caught by the base class, as opening and creating raise different ones; the text
                // must name the kind.
                EXPECT_TRUE(e.Message().contains(QLatin1String(c.Reason))) << e.Message().toStdString();
            }
        }
    }
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile()); // still the pipe

    // A regular file still opens in every mode, for reading and writing.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    {
        TFileStream created(plain, fmCreate);
        created.WriteBuffer("abc", 3);
    }
    TFileStream stream(plain, fmOpenReadWrite);
    EXPECT_EQ(stream.Size(), 3);
    // Opening for both kept the three bytes, so a write at the end appends the fourth.
    stream.Seek(0, soEnd);
    stream.WriteBuffer("d", 1);
    stream.SetPosition(0);
    char buf[4];
    stream.ReadBuffer(buf, 4);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("abcd"));
}
