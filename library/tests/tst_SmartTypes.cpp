/*
 * Covers integer ranges, date ranges with their display texts, the validation of component trees,
 * interface queries and the console output. Most tests compare plain results, with tables where
 * the borders matter. The console tests swap the process's standard output for a pipe or for a
 * descriptor that cannot be written, run a body and put the old output back. The console flag and
 * the log's console switch are global, so these tests reset them at the end.
 */
#include "FSSystem.h"
#include "Smart.Validators.h"
#include "SmartClasses.h"
#include "SmartTypes.h"
#include "SmartUtils.h"

#include "rtl/DateUtils.h"

#include <QObject>

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace SmartTypes;

TEST(SmartTypesRanges, PositionsAndOverlaps)
{
    const TRange r = Range(0, 10);
    // Both ends are outside: of 0 to 10 only the positions 1 to 9 count.
    EXPECT_FALSE(RangeHasPos(r, 0));
    EXPECT_FALSE(RangeHasPos(r, 10));
    EXPECT_TRUE(RangeHasPos(r, 1));
    EXPECT_TRUE(RangeHasPos(r, 9));

    const struct
    {
        TRange a, b;
        bool overlapped;
        // -1 means that a ends at or before the start of b, 1 that it starts at or after the end
        // of b, 0 that they share room. Touching at 5 is no overlap. The empty pair 3,3 counts as
        // overlapped and still compares as 1, so neither result can be derived from the other.
        int compared;
        // clang-format off
    } cases[] = {
        {{0, 5}, {5, 10}, false, -1}, {{5, 10}, {0, 5}, false, 1}, {{0, 6}, {5, 10}, true, 0},
        {{0, 10}, {0, 5}, true, 0},   {{3, 3}, {3, 3}, true, 1},   {{-5, 15}, {0, 10}, true, 0},
        {{2, 8}, {0, 10}, true, 0},   {{20, 30}, {0, 10}, false, 1},
    };
    // clang-format on
    for (const auto &c : cases) {
        EXPECT_EQ(RangeOverlapped(c.a, c.b), c.overlapped) << c.a.A << "," << c.a.B << " " << c.b.A << "," << c.b.B;
        EXPECT_EQ(CompareRanges(c.a, c.b), c.compared) << c.a.A << "," << c.a.B << " " << c.b.A << "," << c.b.B;
    }
    EXPECT_TRUE(RangeIncluded(Range(2, 8), Range(0, 10)));
    // Sharing one end is enough to be not included; the inner range has to lie strictly inside.
    EXPECT_FALSE(RangeIncluded(Range(0, 8), Range(0, 10)));
    // Moving each end in by 6 would give 6 and 4. Such crossed ends collapse into an empty range
    // at 4.
    EXPECT_EQ(InflateRange(Range(0, 10), -6), Range(4, 4));
    EXPECT_EQ(InflateRange(Range(0, 10), 2), Range(-2, 12));
    // The second argument is a width: 5 + 3 gives the end 8.
    EXPECT_EQ(RangeW(5, 3), Range(5, 8));
    EXPECT_TRUE(IsZero(Range(4, 4)));
    EXPECT_EQ(HorzRectToRange(Rect(1, 2, 3, 4)), Range(1, 3));
    EXPECT_EQ(VertRectToRange(Rect(1, 2, 3, 4)), Range(2, 4));
    EXPECT_TRUE(EqualRects(Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)));
    EXPECT_FALSE(EqualRects(Rect(1, 2, 3, 4), Rect(1, 2, 3, 5)));
}

TEST(SmartTypesDateRanges, SettingAndComparing)
{
    TDateTimeRangeEx r;
    // The false before the icon leaves the range unset: despite two good dates the start is 0, no
    // option is set and the icon is dropped.
    EXPECT_FALSE(SetDateRange(r, 45000, 45010, true, false, dtriOverdue));
    EXPECT_EQ(r.StartDateTime, 0.0);
    EXPECT_EQ(r.Options, 0);
    EXPECT_EQ(r.Icon, dtriNone);

    // An end below 1.0 is no date, so 0.5 leaves a single date without the range option. From 1.0
    // on it counts as an end, and NaN does too.
    EXPECT_TRUE(SetDateRange(r, 45000, 0.5, false, true, dtriDefault));
    EXPECT_EQ(r.Options, 0);
    SetDateRange(r, 45000, 1.0, true, true, dtriDefault);
    EXPECT_EQ(r.Options, dtrUseTime | dtrDateTimeRange);
    SetDateRange(r, 45000, std::nan(""), false, true, dtriDefault);
    EXPECT_EQ(r.Options, dtrDateTimeRange);

    r.Init();
    EXPECT_TRUE(IsDateRangeNull(r));
    // Init leaves the icon at dtriOK, unlike a refused SetDateRange, which leaves dtriNone.
    EXPECT_EQ(r.Icon, dtriOK);

    TDateTimeRangeEx a, b;
    SetDateRange(a, 45000, 45001, false, true, dtriOK);
    SetDateRange(b, 45000, 45005, false, true, dtriOK);
    EXPECT_FALSE(DateRangesEqual(a, b));
    SetDateRange(a, 45000, false, true, dtriOK);
    SetDateRange(b, 45000, false, true, dtriOK);
    b.EndDateTime = 0.7; // ends of single dates do not count
    EXPECT_TRUE(DateRangesEqual(a, b));
    b.Icon = dtriOverdue;
    EXPECT_FALSE(DateRangesEqual(a, b));

    // Neither end lies in 2023, but the range runs across the whole year, and that counts.
    SetDateRange(a, EncodeDate(2022, 12, 1), EncodeDate(2024, 1, 1), false, true, dtriOK);
    EXPECT_TRUE(DateRangeInYear(a, 2023));
    EXPECT_FALSE(DateRangeInYear(a, 2025));
    SetDateRange(a, EncodeDate(2022, 12, 1), false, true, dtriOK);
    EXPECT_FALSE(DateRangeInYear(a, 2023));
}

TEST(SmartTypesDateRanges, DisplayTexts)
{
    // The expected words such as "heute" come from the language texts, which are global and have
    // to be at their defaults.
    SmartUtils::ResetLanguageTexts();
    const TDateTime today = EncodeDate(2024, 1, 10);
    TDateTimeRangeEx r;
    // 0.375 of a day is 9 hours.
    SetDateRange(r, today + 0.375, true, true, dtriOK);
    EXPECT_EQ(DateRangeToStr(r, false, today), QStringLiteral("heute, 9:00 Uhr"));
    EXPECT_EQ(DateRangeToStr(r, true, today), QStringLiteral("10.1.2024, 9:00 Uhr"));
    // The end falls on midnight, so it is shown without a time although times are switched on.
    SetDateRange(r, today + 0.375, today + 1, true, true, dtriOK);
    EXPECT_EQ(DateRangeToStr(r, false, today), QStringLiteral("heute, 9:00 Uhr - morgen"));
    // Month and year are written once when both dates share them.
    SetDateRange(r, EncodeDate(2024, 1, 3), EncodeDate(2024, 1, 5), false, true, dtriOK);
    EXPECT_EQ(DateRangeToStr(r, false, today), QStringLiteral("3. - 5.1.2024"));
    SetDateRange(r, 0.2, 0, false, true, dtriOK);
    EXPECT_EQ(DateRangeToStr(r, false, today), QString());
    SetDateRange(r, 0.2, today, true, true, dtriOK);
    EXPECT_EQ(DateRangeToStr(r, true, today), QStringLiteral("10.1.2024")); // no separator beside an empty part
}

namespace {
struct Summary : ISmartValidationSummary
{
    QStringList Messages;
    void AddResult(TSmartValidatorKind, const QString &message, QObject *) override { Messages << message; }
    int ResultCount() const override { return int(Messages.size()); }
};

class Field : public QObject, public ISmartValidatable
{
public:
    Field(const QString &name, QObject *parent) : QObject(parent) { setObjectName(name); }
    // Reports its own name, so the collected messages show the order of the visits.
    void Validate(ISmartValidationSummary *summary) override { summary->AddResult(svkError, objectName(), this); }
};

struct Caption : TObjectEx, ISmartCaption
{
    QString GetCaption() override { return QStringLiteral("x"); }
};
} // namespace

TEST(SmartValidators, ValidatesOwnedComponentsInOrder)
{
    QObject form;
    new Field(QStringLiteral("a"), &form);
    // A plain QObject that cannot be validated itself; "b" is found only if the walk goes on
    // through it.
    auto *group = new QObject(&form);
    new Field(QStringLiteral("b"), group);
    new Field(QStringLiteral("c"), &form);
    Summary s;
    // Without the last flag only the form itself is looked at, and it is not validatable. With it
    // the children follow in order of creation, each group before its next sibling.
    SmartValidators::ValidateComponent(&form, &s, false);
    EXPECT_EQ(s.ResultCount(), 0);
    SmartValidators::ValidateComponent(&form, &s, true);
    EXPECT_EQ(s.Messages, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(SmartClasses, InterfacesWithoutReferenceCounting)
{
    Caption c;
    ISmartCaption *caption = nullptr;
    EXPECT_EQ(c.QueryInterface(caption), 0);
    EXPECT_EQ(caption->GetCaption(), QStringLiteral("x"));
    // Starts as any non-null value, so the null check below proves that the failed query cleared
    // it. It is never used as an interface.
    ISmartOwnedByWinControl *owned = reinterpret_cast<ISmartOwnedByWinControl *>(&c);
    EXPECT_EQ(c.QueryInterface(owned), E_NOINTERFACE_RESULT);
    EXPECT_EQ(owned, nullptr);
    // The -1 from both calls means no counting: the object lives as long as its scope, whatever
    // interfaces are handed out.
    EXPECT_EQ(c._AddRef(), -1);
    EXPECT_EQ(c._Release(), -1);
}

namespace {
// Points the standard output at a file for the duration of a test.
struct StdoutTo
{
    int Saved;
    explicit StdoutTo(int fd)
    {
        // Text still buffered belongs to the old output and has to leave before the descriptor
        // changes.
        fflush(stdout);
        Saved = dup(STDOUT_FILENO);
        dup2(fd, STDOUT_FILENO);
    }
    ~StdoutTo()
    {
        dup2(Saved, STDOUT_FILENO);
        close(Saved);
    }
};
// What the body writes to the standard output, read back through a pipe.
QByteArray CapturedStdout(const std::function<void()> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return QByteArray("<no pipe>");
    {
        StdoutTo redirect(fds[1]);
        body();
    }
    // Both write ends have to be closed before reading: the redirect's end drops one, this call
    // the other. With one left open, read() would wait for ever when the body wrote nothing.
    close(fds[1]);
    char buffer[64] = {};
    // A single read of up to 63 bytes, enough for the short lines of these tests.
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    return n < 0 ? QByteArray("<read failed>") : QByteArray(buffer, int(n));
}

// Runs the body with the standard output on a file that takes no writes.
void WithFailingStdout(const std::function<void()> &body)
{
    // Every write to a descriptor opened for reading alone fails, whatever the file is.
    const int readOnly = open("/dev/null", O_RDONLY);
    {
        StdoutTo redirect(readOnly);
        body();
    }
    close(readOnly);
}
} // namespace

TEST(FSSystem, WritesOnlyNonEmptyTextToAnAttachedConsole)
{
    const bool saved = FSSystem::ConsoleAttached();
    const QByteArray written = CapturedStdout([] {
        FSSystem::SetConsoleAttached(true);
        FSSystem::WriteConsole(QByteArray());
        FSSystem::WriteConsole(QByteArray("eins"));
        FSSystem::SetConsoleAttached(false);
        FSSystem::WriteConsole(QByteArray("zwei"));
    });
    // The line feed is added by WriteConsole. The empty text adds not even that, and "zwei" comes
    // after the console was detached.
    EXPECT_EQ(written, QByteArray("eins\n"));
    WithFailingStdout([] {
        FSSystem::SetConsoleAttached(true);
        EXPECT_THROW(FSSystem::WriteConsole(QByteArray("drei")), EInOutError);
    });
    FSSystem::SetConsoleAttached(saved);
}

// The debug log's console lines go through the console check: a program
// started without a console writes nowhere, and a failing console never
// reaches the caller of the log.
TEST(FSSystem, TheDebugLogWritesToTheConsoleOnlyWhenOneIsAttached)
{
    const bool saved = FSSystem::ConsoleAttached();
    SmartUtils::DEBUG_UseConsole(true);
    const QByteArray written = CapturedStdout([] {
        FSSystem::SetConsoleAttached(false);
        SmartUtils::DEBUG_Add(QStringLiteral("ohne"));
        FSSystem::SetConsoleAttached(true);
        SmartUtils::DEBUG_AddString(QStringLiteral("mit\r\nZeile"), true);
    });
    // The line break inside the text turns into "/ ", so one log entry stays one console line.
    EXPECT_EQ(written, QByteArray("mit/ Zeile\n"));
    // The console is still attached from the body above, so this line does reach the failing
    // output.
    WithFailingStdout([] { EXPECT_NO_THROW(SmartUtils::DEBUG_Add(QStringLiteral("verloren"))); });
    SmartUtils::DEBUG_UseConsole(false);
    FSSystem::SetConsoleAttached(saved);
}
