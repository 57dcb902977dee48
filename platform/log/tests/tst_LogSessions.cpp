/*
 * Checks that a name yields one shared session and that only lines logged while a file is set
 * reach that file. Lines are written before, during and after that time and the file is then read
 * back.
 */
#include "log/LogSessions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LogSessions, SessionsAreSharedByNameAndWriteToTheConfiguredFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("viduzav.log");
    TLogSession *a = LogSessions::Session("KV.FileUtils");
    EXPECT_EQ(a, LogSessions::Session("KV.FileUtils"));
    EXPECT_NE(a, LogSessions::Session("Logger"));

    a->LogMessage("dropped without a sink");
    ASSERT_TRUE(LogSessions::SetLogFile(file));
    a->LogValue("FileDateTime", "45202");
    a->LogError("Cannot open file [2]");
    // An empty name detaches the file sink and releases it, which closes the file and flushes it
    // before it is read below.
    ASSERT_TRUE(LogSessions::SetLogFile(QString()));
    a->LogMessage("after the file was closed");

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("[KV.FileUtils]"));
    EXPECT_TRUE(text.contains("FileDateTime = 45202"));
    EXPECT_TRUE(text.contains("Cannot open file [2]"));
    EXPECT_FALSE(text.contains("dropped"));
    EXPECT_FALSE(text.contains("after the file"));
    // A path below a regular file can never be created.
    EXPECT_FALSE(LogSessions::SetLogFile(file + "/sub/y.log"));
}
