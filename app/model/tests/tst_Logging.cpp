/*
 * Checks the exact lines the loggers produce, with a clock the test moves by hand. A recording
 * logger collects the lines in memory, a forwarding logger passes calls to whichever instance is
 * assigned, and the memory logger writes its collected lines to a file on request. Lines appear
 * between switching on and switching off, both of which leave a marker line of their own.
 */
#include "Core.Utils.Logging.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
class TRecordingLogger : public TLogger
{
public:
    // Holds a pointer to the test's variable, so changing that variable moves the time.
    explicit TRecordingLogger(quint64 *clock) : TLogger([clock] { return *clock; }) {}
    QStringList lines;

protected:
    void WriteLine(const QString &line) override { lines << line; }
};
} // namespace

TEST(TLogger, LinesCarryTimesSinceStartAndSinceThePreviousLine)
{
    quint64 now = 5000;
    TRecordingLogger log(&now);
    log.Verbose("before VerboseOn");
    EXPECT_TRUE(log.lines.isEmpty());

    log.VerboseOn();
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0], "000000000+00000: >" + QString(67, '-'));
    now += 12095;
    log.Verbose("Vorbereitung");
    now += 250;
    log.Verbose("Export", "3 Aufgaben");
    // 12095 + 250 = 12345 since the start, and 250 since the previous line.
    EXPECT_EQ(log.lines[2], "000012345+00250: Export = 3 Aufgaben");
    now += 1;
    log.VerboseInt("Anzahl", -7);
    EXPECT_EQ(log.lines[3], "000012346+00001: Anzahl = -7");
    now = 5000 + 1234567890ull;
    log.VerboseBool("Fertig", true);
    // The last line came at 12346, and 1234567890 - 12346 = 1234555544.
    EXPECT_TRUE(log.lines[4].startsWith("1234567890+1234555544: Fertig = ")); // wider numbers are written in full
    log.VerboseOff();
    EXPECT_TRUE(log.lines.last().endsWith("<" + QString(67, '-')));
    log.Verbose("after VerboseOff");
    // Two markers and four texts; the calls before and after add nothing.
    EXPECT_EQ(log.lines.size(), 6);
}

TEST(TSmartLogger, ForwardsOnlyWhenAnInstanceIsSet)
{
    TSmartLogger smart;
    smart.Verbose("nothing happens"); // no instance: no crash, no output
    quint64 now = 1;
    auto rec = std::make_shared<TRecordingLogger>(&now);
    smart.Assign(rec);
    smart.VerboseOn();
    smart.VerboseSection();
    EXPECT_EQ(rec->lines.size(), 2);
    EXPECT_TRUE(rec->lines[1].endsWith(": " + QString(68, '-')));
}

#include "Core.Utils.Logging.Memory.h"
#include "SmartUtils.h"
#include "testing/SettingsSandbox.h"

#include <QFile>

TEST(TLoggingMemory, WritesItsLinesToAPrivateFileOnlyWhenThereAreAny)
{
    TSettingsSandbox sandbox;
    const auto oldMode = SmartUtils::IsolationMode;
    SmartUtils::IsolationMode = SmartUtils::TIsolationMode::Ignore; // the viewer is not started

    quint64 now = 10;
    TLoggingMemory log([&now] { return now; });
    // Nothing is collected yet, so no file may appear.
    log.VerboseOut();
    EXPECT_FALSE(QFile::exists(TLoggingMemory::LogFileName()));

    log.VerboseOn();
    now += 5;
    log.Verbose("Export", "2 Aufgaben");
    ASSERT_EQ(log.Lines().size(), 2);
    log.VerboseOut();
    QFile f(TLoggingMemory::LogFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.fileName().startsWith(sandbox.Path("temp")));
    // None of the rights of group and others may be set.
    EXPECT_EQ(f.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              0);
    // Every line ends in CR LF, the last one included.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), log.Lines().join("\r\n") + "\r\n");

    SmartUtils::IsolationMode = oldMode;
}
