/*
 * Crashes child processes by real signals and checks from the parent which file holds which bytes
 * afterwards. Each test lays out a temporary folder, runs CrashWith inside EXPECT_EXIT and then
 * reads the folder. The armed flag and the used-up attempt exist only in the child's memory, so
 * every crash starts afresh.
 */
#include "crash/CrashBackup.h"
#include "crash/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each case crashes a forked child, which sees the folders the test made.
class CrashBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fast style forks and runs the statement at once; the threadsafe style would run the
        // test again in a new process, with a different temporary folder.
        GTEST_FLAG_SET(death_test_style, "fast");
        ASSERT_TRUE(FDir.isValid());
        QDir().mkpath(Path("desktop"));
    }
    QString Path(const char *name) const { return FDir.filePath(QLatin1String(name)); }
    // A missing file reads as empty, so the comparisons expect bytes that are not empty.
    static QByteArray Bytes(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Prepares the backup in the child and ends it by the signal.
    static void CrashWith(int signal, const QList<QByteArray> &pieces, qint64 size, const QString &target,
                          const QString &fallback, bool armed = true)
    {
        CrashReporter::Install();
        CrashBackup::SetContent(pieces, size);
        CrashBackup::SetFileNames(target, fallback);
        CrashBackup::SetArmed(armed);
        std::raise(signal);
    }

    // The child dies by the signal without running destructors, so the folder is still there for
    // the parent to read.
    QTemporaryDir FDir;
};

} // namespace

TEST_F(CrashBackupTest, EveryFatalSignalWritesThePreparedBytesAndStillEndsTheProgram)
{
    const QList<QByteArray> pieces {QByteArray("Kopf-"), QByteArray(70000, 'x'), QByteArray("-Ende und Rest")};
    const QByteArray expected = pieces[0] + pieces[1] + QByteArray("-Ende");
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        SCOPED_TRACE(signal);
        const QString target = Path("D.mnkt");
        // The file of the previous round would count as taken and send this backup to "D(1).mnkt".
        QFile::remove(target);
        EXPECT_EXIT(CrashWith(signal, pieces, expected.size(), target, Path("desktop/B.mnkt")),
                    ::testing::KilledBySignal(signal), "saved to .*D.mnkt");
        EXPECT_EQ(Bytes(target), expected);
    }
}

TEST_F(CrashBackupTest, AnExistingFileIsNeverOverwrittenButNumbered)
{
    // Both names are occupied, so the search has to go past the first number and end at
    // "D(2).mnkt".
    for (const char *name : {"D.mnkt", "D(1).mnkt"}) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("alt");
    }
    EXPECT_EXIT(CrashWith(SIGSEGV, {QByteArray("neu")}, 3, Path("D.mnkt"), Path("desktop/B.mnkt")),
                ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(Bytes(Path("D.mnkt")), QByteArray("alt"));
    EXPECT_EQ(Bytes(Path("D(1).mnkt")), QByteArray("alt"));
    EXPECT_EQ(Bytes(Path("D(2).mnkt")), QByteArray("neu"));
}

TEST_F(CrashBackupTest, AFolderThatTakesNoFileFallsBackToTheSecondName)
{
    QFile plain(Path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The first folder does not exist, the second is a plain file. Either way open fails with
    // something other than EEXIST, so no numbers are tried and the fallback is next.
    for (const char *target : {"gone/D.mnkt", "plain/D.mnkt"}) {
        SCOPED_TRACE(target);
        QFile::remove(Path("desktop/B.mnkt"));
        EXPECT_EXIT(CrashWith(SIGSEGV, {QByteArray("neu")}, 3, Path(target), Path("desktop/B.mnkt")),
                    ::testing::KilledBySignal(SIGSEGV), "saved to .*B.mnkt");
        EXPECT_EQ(Bytes(Path("desktop/B.mnkt")), QByteArray("neu"));
    }
}

TEST_F(CrashBackupTest, NothingIsWrittenUnlessArmed)
{
    EXPECT_EXIT(CrashWith(SIGSEGV, {QByteArray("neu")}, 3, Path("E.mnkt"), QString(), false),
                ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_FALSE(QFile::exists(Path("E.mnkt")));
}
