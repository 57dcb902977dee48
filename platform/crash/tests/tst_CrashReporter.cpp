/*
 * Checks how the crash reporter passes on exceptions and words them, without crashing the process.
 * The first test sends a throwing event through GuardedCall and counts what the exception event
 * receives; the second feeds exception pointers straight to ExceptionMessage.
 */
#include "crash/CrashReporter.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {
class Thrower : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw Exception(QStringLiteral("Zugriffsverletzung"));
        return QObject::event(event);
    }
};
} // namespace

TEST(CrashReporter, ExceptionFromAnEventReachesTheHandlerOnce)
{
    QStringList seen;
    CrashReporter::SetOnException([&](const QString &message) {
        seen.append(message);
        // An exception inside the handler is reported, not handled again.
        CrashReporter::HandleException(std::make_exception_ptr(std::runtime_error("nested")));
        // HandleException swallows this one, so GuardedCall still returns false instead of
        // throwing.
        throw std::runtime_error("handler failed");
    });
    Thrower thrower;
    QEvent event(QEvent::User);
    // The application's notify delivers every event inside this guard.
    EXPECT_FALSE(CrashReporter::GuardedCall([&] { return thrower.event(&event); }));
    EXPECT_EQ(seen, QStringList {QStringLiteral("Zugriffsverletzung")});
    QEvent other(QEvent::None);
    EXPECT_TRUE(CrashReporter::GuardedCall([&] { return true; }));
    // The event holds a reference to the local list and must be gone before the list is.
    CrashReporter::SetOnException(nullptr);
}

TEST(CrashReporter, MessagesOfEveryKindOfException)
{
    using CrashReporter::ExceptionMessage;
    EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(Exception(QStringLiteral("Fehler ä")))),
              QStringLiteral("Fehler ä"));
    EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(std::runtime_error("boom"))), QStringLiteral("boom"));
    // An int matches neither exception class and ends in the catch-all branch.
    EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(42)), QStringLiteral("unknown exception"));
    EXPECT_FALSE(ExceptionMessage(nullptr).isEmpty());
    // Only the start is compared, because the stack lines that follow differ between builds.
    EXPECT_TRUE(CrashReporter::ReportText(QStringLiteral("x")).startsWith(QStringLiteral("Unexpected error: x\n")));
}
