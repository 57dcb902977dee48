/*
 * Tests the private temporary folder, the creation of temporary files and the replaceable tick
 * counter. Folder override and tick source are state of the whole process, so the tests that set
 * them also clear them again.
 */
#include "os/KnownFolders.h"
#include "os/TickCount.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int ModeOf(const QString &path)
{
    struct stat st
    {};
    // lstat looks at a link itself instead of its target; the -1 for a failed call equals no
    // permission value.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

} // namespace

TEST(KnownFolders, UserTempFolderIsPrivateAndEndsWithSlash)
{
    const QString folder = KnownFolders::UserTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The slash is cut off because a path ending in one is resolved to the folder behind a link,
    // which would hide the link.
    EXPECT_FALSE(QFileInfo(folder.chopped(1)).isSymLink());
    EXPECT_EQ(ModeOf(folder), 0700);
}

TEST(KnownFolders, OwnTempFolderOpenedUpIsClosedAgain)
{
    const QString folder = KnownFolders::UserTempFolder();
    // Opens the existing folder to others, so that the next call has to find it and restore 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(KnownFolders::UserTempFolder(), folder);
    EXPECT_EQ(ModeOf(folder), 0700);
}

TEST(KnownFolders, TempFilesAreNewExclusiveAndOwnerOnly)
{
    QTemporaryDir dir;
    QSet<QString> names;
    for (int i = 0; i < 20; ++i) {
        const QString name = KnownFolders::CreateTempFile(dir.path(), "tmp");
        ASSERT_FALSE(name.isEmpty());
        EXPECT_TRUE(QFileInfo(name).fileName().startsWith("tmp"));
        EXPECT_EQ(QFileInfo(name).absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_EQ(QFileInfo(name).size(), 0);
        EXPECT_EQ(ModeOf(name), 0600) << name.toStdString();
        names.insert(name);
    }
    // A set drops duplicates, so 20 entries mean that no name came twice.
    EXPECT_EQ(names.size(), 20);
    EXPECT_TRUE(KnownFolders::CreateTempFile(dir.filePath("missing"), "tmp").isEmpty());
}

TEST(KnownFolders, OverriddenTempFolderIsUsedUntilCleared)
{
    QTemporaryDir dir;
    KnownFolders::SetUserTempFolder(dir.path());
    EXPECT_EQ(KnownFolders::UserTempFolder(), dir.path() + "/");
    KnownFolders::SetUserTempFolder({});
    EXPECT_NE(KnownFolders::UserTempFolder(), dir.path() + "/");
}

TEST(TickCount, MovesForwardAndCanBeReplaced)
{
    const quint64 a = TickCount::Milliseconds();
    const quint64 b = TickCount::Milliseconds();
    // Both readings may fall into the same millisecond, so equal values are allowed.
    EXPECT_LE(a, b);
    TickCount::SetTickSource([] { return quint64(123456); });
    EXPECT_EQ(TickCount::Milliseconds(), 123456u);
    // An empty function brings the real clock back; otherwise later readers in this process would
    // still get 123456.
    TickCount::SetTickSource({});
    EXPECT_GE(TickCount::Milliseconds(), b);
}
