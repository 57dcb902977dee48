#include "Classes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TMemoryStream, ReadBufferRaisesOnShortRead)
{
    TMemoryStream s(QByteArray("abc"));
    char buf[4];
    EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
    s.SetPosition(0);
    EXPECT_NO_THROW(s.ReadBuffer(buf, 3));
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(TMemoryStream, WriteBeyondEndGrows)
{
    TMemoryStream s;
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
    TBufferedFileStream r(name, fmOpenRead, 16);
    QByteArray all(int(r.Size()), '\0');
    r.ReadBuffer(all.data(), all.size());
    EXPECT_EQ(all, expected.Bytes());
    char c;
    EXPECT_THROW(r.ReadBuffer(&c, 1), EReadError);
}

TEST(TFileStream, OpenMissingFileRaises)
{
    EXPECT_THROW(TFileStream("/nonexistent/dir/x", fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream("/nonexistent/dir/x", fmCreate), EFCreateError);
}
