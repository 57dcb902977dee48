#include "KV.Utils.FileSystem.h"
#include "KV.Utils.Files.h"
#include "rtl/SysUtils.h"

#include "log/LogSessions.h"
#include "os/KnownFolders.h"
#include "rtl/DateUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
} // namespace

TEST(FileSystem, NamesAndFileAges)
{
    EXPECT_EQ(FileSystemType("ntfs"), fstNTFS);
    EXPECT_EQ(FileSystemType("FAT32"), fstFat32);
    EXPECT_EQ(FileSystemType("ext4"), fstUnknown);

    QTemporaryDir dir;
    TDateTime t = 0;
    EXPECT_FALSE(FileSystemFileAge(dir.path(), t)); // a folder has no age
    EXPECT_FALSE(UTCFiles::FileAge(dir.filePath("missing"), t));
    EXPECT_THROW(UTCFiles::FileAge(dir.filePath("missing")), EInOutError);

    const QString file = WriteFile(dir.filePath("a.mnkt"), "12345");
    const TDateTime stamp = EncodeDate(2023, 10, 5) + EncodeTime(14, 30, 27, 0);
    ASSERT_EQ(UTCFiles::FileSetDate(file, stamp), 0);
    ASSERT_TRUE(UTCFiles::FileAge(file, t));
    // DOS time stamps have 2-second steps: 27 s is stored as 26 s.
    EXPECT_NEAR(t, EncodeDate(2023, 10, 5) + EncodeTime(14, 30, 26, 0), 1e-9);
    EXPECT_EQ(UTCFiles::FileHash(file), "5$" + QString::number(DateTimeToFileDate(stamp)));
    EXPECT_NE(SetFileSystemDateTime(dir.filePath("missing"), stamp), 0);
}

TEST(FileSystem, DosTimeStampRoundTrip)
{
    const TDateTime v = EncodeDate(2107, 12, 31) + EncodeTime(23, 59, 58, 0);
    EXPECT_DOUBLE_EQ(FileDateToDateTime(DateTimeToFileDate(v)), v);
    EXPECT_EQ(DateTimeToFileDate(EncodeDate(1979, 12, 31)), 0u);
}

TEST(TKVTempFileList, DeletesFilesAndOnlyItsOwnFolders)
{
    QTemporaryDir dir;
    TKVTempFileList list;
    const QString own = list.MakeFolder(dir.path(), "kv");
    ASSERT_FALSE(own.isEmpty());
    WriteFile(own + "/inner.txt", "x");
    const QString plain = WriteFile(dir.filePath("plain.txt"), "x");
    QDir().mkpath(dir.filePath("users"));
    const QString inUserFolder = WriteFile(dir.filePath("users/doc.txt"), "x");
    WriteFile(dir.filePath("users/keep.txt"), "x");
    QFile::setPermissions(plain, QFileDevice::ReadOwner); // read-only files go too

    list.Add(plain);
    list.Add("$" + inUserFolder);
    list.AddFolder("$$" + dir.filePath("users"));
    EXPECT_TRUE(list.Contains("$$" + dir.filePath("users")));
    list.Clear(5); // nothing is five minutes old yet
    EXPECT_TRUE(QFile::exists(plain));
    list.Clear(-1);
    EXPECT_FALSE(QFile::exists(plain));
    EXPECT_FALSE(QFile::exists(inUserFolder));
    EXPECT_FALSE(QDir(own).exists());
    EXPECT_TRUE(QFile::exists(dir.filePath("users/keep.txt"))); // not ours: kept
    EXPECT_EQ(list.Count(), 0);
}

// Folders made for the program's own use go with the program-wide list at
// the end of the run, with what was put into them.
TEST(TKVTempFileList, TheProgramsFoldersGoAtTheEndOfTheRun)
{
    QTemporaryDir dir;
    KnownFolders::SetUserTempFolder(dir.path());
    CreateKVTempFileList();
    const QString first = MakeTempFolder();
    const QString second = MakeTempFolder();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(QDir(first).exists());
    EXPECT_TRUE(first.startsWith(QDir(dir.path()).absolutePath()));
    WriteFile(first + "/Protokoll.mnkt", "x");
    EXPECT_EQ(KVTempFileList()->Count(), 2);
    FreeKVTempFileList();
    EXPECT_FALSE(QDir(first).exists());
    EXPECT_FALSE(QDir(second).exists());
    KnownFolders::SetUserTempFolder(QString());
}

// A program that ends through exit() (Qt does so when the display goes away)
// frees the program-wide list among the other statics; its folders still go,
// and the logging it does on the way must not meet freed log sessions.
TEST(TKVTempFileList, AProgramEndingThroughExitStillRemovesItsFolders)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("folder.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KnownFolders::SetUserTempFolder(dir.path());
        CreateKVTempFileList();
        const QString folder = MakeTempFolder();
        WriteFile(marker, folder.toUtf8());
        // The log sessions come into being after the list, as in a program
        // that logs its first line once it is running.
        LogSessions::Session(QStringLiteral("Exit.Test"))->LogMessage(QStringLiteral("running"));
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString folder = QString::fromUtf8(file.readAll());
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(QDir(folder).exists());
}
