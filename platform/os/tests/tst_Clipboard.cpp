/*
 * Tests the clipboard's registered private formats and how they share the clipboard with plain
 * text. A format number comes from registering a name, and data can be set only under a number
 * obtained that way. Text and private data displace each other, since each write replaces the
 * whole content.
 */
#include "os/Clipboard.h"

#include "testing/ExceptionText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

TEST(Clipboard, ANameIsRegisteredOnceWithAMimeTypeOfItsOwn)
{
    // The MIME type is the name in lower case with each run of blanks and hyphens as one hyphen: "
    // - " and the double space both shrink to "-".
    const unsigned format = Clipboard::RegisterClipboardFormat(QStringLiteral("Kestrane - Test  Format 2"));
    EXPECT_GE(format, Clipboard::FirstPrivateFormat);
    EXPECT_EQ(Clipboard::RegisterClipboardFormat(QStringLiteral("KESTRANE - TEST  FORMAT 2")), format);
    EXPECT_NE(Clipboard::RegisterClipboardFormat(QStringLiteral("Kestrane - Other")), format);
    EXPECT_EQ(Clipboard::FormatMimeType(format), QStringLiteral("application/x-kestrane-test-format-2"));
    EXPECT_EQ(Clipboard::RegisterClipboardFormat(QString()), 0u);
    EXPECT_EQ(Clipboard::FormatMimeType(0), QString());
    EXPECT_EQ(Clipboard::FormatMimeType(format + 1000), QString());
}

TEST(Clipboard, DataUnderAFormatReplacesWhatTheClipboardHeld)
{
    const unsigned format = Clipboard::RegisterClipboardFormat(QStringLiteral("Kestrane - Test"));
    Clipboard::SetAsText(QStringLiteral("Text"));
    EXPECT_TRUE(Clipboard::HasText());
    EXPECT_FALSE(Clipboard::HasFormat(format));
    EXPECT_EQ(Clipboard::GetAsHandle(format), std::nullopt);

    // The length is given because the data starts with a zero byte: 3 bytes and the 8 characters
    // of " payload" make 11.
    const QByteArray bytes("\x00\x01\xFF payload", 11);
    Clipboard::SetAsHandle(format, bytes);
    EXPECT_TRUE(Clipboard::HasFormat(format));
    EXPECT_FALSE(Clipboard::HasText());
    EXPECT_EQ(Clipboard::GetAsHandle(format), bytes);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats().size(), 1);

    Clipboard::SetAsText(QStringLiteral("wieder Text"));
    EXPECT_FALSE(Clipboard::HasFormat(format));
    EXPECT_EQ(Clipboard::AsText(), QStringLiteral("wieder Text"));
}

TEST(Clipboard, AFormatThatWasNeverRegisteredIsRefused)
{
    // The message shows the number as decimal: 54152 is the first private format, 49152, plus
    // 5000.
    EXPECT_EQ(MessageOf([] { Clipboard::SetAsHandle(Clipboard::FirstPrivateFormat + 5000, QByteArray("x")); }),
              QStringLiteral("EClipboardException: Clipboard format 54152 is not registered"));
    EXPECT_FALSE(Clipboard::HasFormat(Clipboard::FirstPrivateFormat + 5000));
}
