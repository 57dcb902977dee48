#include "os/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString Touch(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes = "x")
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return file.fileName();
}

} // namespace

// The lock one holder has is refused to every other until it is released;
// it does not stop reading.
TEST(FileLock, OneHolderAtATime)
{
    QTemporaryDir dir;
    const QString name = Touch(dir, QStringLiteral("a.mnkt"));
    TFileLock first, second;
    ASSERT_TRUE(first.Acquire(name));
    EXPECT_TRUE(first.Holds(name));
    EXPECT_FALSE(second.Acquire(name));
    EXPECT_FALSE(second.IsLocked());
    QFile reader(name);
    EXPECT_TRUE(reader.open(QIODevice::ReadOnly));
    first.Release();
    EXPECT_TRUE(second.Acquire(name));
}

// A save renames a new file over the old one: the lock stays on the old
// file and is free on the new one until it is taken again.
TEST(FileLock, AFileRenamedOverTheLockedOneIsANewFile)
{
    QTemporaryDir dir;
    const QString name = Touch(dir, QStringLiteral("a.mnkt"));
    TFileLock held;
    ASSERT_TRUE(held.Acquire(name));
    const QString replacement = Touch(dir, QStringLiteral("a.mnkt.new"));
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(name).constData()), 0);
    EXPECT_FALSE(held.Holds(name));
    TFileLock other;
    EXPECT_TRUE(other.Acquire(name));
    other.Release();
    ASSERT_TRUE(held.Acquire(name));
    EXPECT_TRUE(held.Holds(name));
}

TEST(FileLock, OnlyRegularFilesThatExist)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TFileLock lock;
    EXPECT_FALSE(lock.Acquire(fifo));
    EXPECT_FALSE(lock.Acquire(dir.path()));
    EXPECT_FALSE(lock.Acquire(dir.filePath(QStringLiteral("fehlt.mnkt"))));
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(lock.Holds(dir.path()));
}
