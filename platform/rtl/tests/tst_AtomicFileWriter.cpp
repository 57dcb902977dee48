/*
 * Checks what a failed or abandoned save reports and leaves behind. Bytes wraps a memory stream's
 * save as a subject, LimitedRoom::Save runs it under a named condition such as a file size limit,
 * and the resulting error is compared with the exception class plus the German sentence from
 * SaveError. The last test also uses the writer directly, to see that the old file stays until a
 * commit.
 */
#include "rtl/AtomicFileWriter.h"
#include "rtl/Classes.h"

#include "testing/ExceptionText.h"
#include "testing/LimitedRoom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Pairs the expected contents with the action that saves them. The lambda holds its own copy of
// the bytes, because it runs after this function has returned.
LimitedRoom::TSubject Bytes(qint64 size)
{
    const QByteArray bytes = LimitedRoom::Pattern(size);
    return {bytes, [bytes](const QString &fileName) { TMemoryStream(bytes).SaveToFile(fileName); }};
}

QString SaveError(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2.").arg(fileName, reason);
}

// The owner's, the group's and the others' bits.
QFileDevice::Permissions Mode(const QString &fileName)
{
    // The mask drops the 0x0700 bits, in which Qt reports the current user's rights, so the result
    // can be compared with a mode built from owner, group and other bits alone.
    return QFile::permissions(fileName) & QFileDevice::Permissions(0x7077);
}

QByteArray Contents(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened gives the same empty array as an empty file; the callers here
    // expect non-empty contents, so either one fails the comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

KV_HONEST_SAVE_TESTS(TMemoryStreamSaves, Bytes);

TEST(TMemoryStreamSaveToFile, SaysWhichFileFailedAndWhyInWords)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath(LimitedRoom::SavedName);
    const LimitedRoom::TSubject subject = Bytes(1024);

    LimitedRoom::TOutcome o = LimitedRoom::Save(LimitedRoom::FileSizeLimit, 0, dir.path(), "old", subject.Save);
    ASSERT_TRUE(o.Fault.isEmpty()) << o.Fault.toStdString();
    EXPECT_EQ(o.Error, QStringLiteral("EWriteError: ") + SaveError(saved, QStringLiteral("Die Datei ist zu groß")));

    o = LimitedRoom::Save(LimitedRoom::ReadOnlyFolder, 0, dir.path(), "old", subject.Save);
    // The folder must be writable again, because mkpath below creates a folder in it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(o.Fault.isEmpty()) << o.Fault.toStdString();
    EXPECT_EQ(o.Error, QStringLiteral("EFCreateError: ") + SaveError(saved, QStringLiteral("Keine Berechtigung")));

    const QString missing = dir.filePath(QStringLiteral("fehlt/x.bin"));
    EXPECT_EQ(MessageOf([&] { subject.Save(missing); }),
              QStringLiteral("EFCreateError: ") + SaveError(missing, QStringLiteral("Der Ordner existiert nicht")));
    const QString folder = dir.filePath(QStringLiteral("ordner"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(MessageOf([&] { subject.Save(folder); }),
              QStringLiteral("EFCreateError: ") +
                  SaveError(folder, QStringLiteral("Unter diesem Namen besteht ein Ordner")));

    QTemporaryDir small;
    o = LimitedRoom::Save(LimitedRoom::FullFileSystem, 0, small.path(), "old", subject.Save);
    // Stands last in the test, so a skip here loses none of the checks above.
    if (!o.SkipReason.isEmpty())
        GTEST_SKIP() << o.SkipReason.toStdString();
    EXPECT_EQ(o.Error,
              QStringLiteral("EWriteError: ") +
                  SaveError(small.filePath(LimitedRoom::SavedName), QStringLiteral("Nicht genügend Speicherplatz")));
}

// The causes a user can act on have words of their own (the saves above);
// any other gets the system's description, or at least its number.
TEST(FileErrorReason, NamesEveryOtherCauseAndNeverAnUnknownError)
{
    EXPECT_EQ(FileErrorReason(EDQUOT), QStringLiteral("Nicht genügend Speicherplatz"));
    // EPROTO is 71 on Linux. The number 99999 below has no system description, so only the number
    // is left to show.
    EXPECT_EQ(FileErrorReason(EPROTO), QStringLiteral("Systemfehler 71 (Protocol error)"));
    EXPECT_EQ(FileErrorReason(99999), QStringLiteral("Systemfehler 99999"));
}

TEST(TAtomicFileWriter, ReplacesOnlyOnCommitAndKeepsTheOldFilesPermissions)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("f.bin"));
    TMemoryStream(QByteArray("old")).SaveToFile(name);
    const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(name, shared));
    {
        // The inner block destroys the writer without a commit.
        TAtomicFileWriter abandoned(name);
        abandoned.Write("new", 3);
    }
    EXPECT_EQ(Contents(name), QByteArray("old"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("f.bin")});

    TMemoryStream(QByteArray("new")).SaveToFile(name);
    EXPECT_EQ(Contents(name), QByteArray("new"));
    // The new contents arrive with the mode 0640 set on the old file above.
    EXPECT_EQ(Mode(name), shared);

    // Logs and temporary copies may hold the minutes: only the user reads them.
    const QString own = dir.filePath(QStringLiteral("own.txt"));
    TMemoryStream(QByteArray("x")).SaveToFile(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(Mode(own), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
