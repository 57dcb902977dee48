/*
 * Checks that the program's fonts are registered once and that text asked for in common font names
 * is drawn with real glyphs. Each test calls RegisterProgramFonts itself, so none depends on
 * another having run first. The results depend on the fonts installed on the machine as well as on
 * those the program registers.
 */
#include "ui/ApplicationFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

TEST(ApplicationFonts, TheShippedSymbolFontDrawsEveryKindIcon)
{
    const QStringList families = ApplicationFonts::RegisterProgramFonts();
    ASSERT_TRUE(families.contains("Kestrane Symbols"));
    QFont font("Kestrane Symbols");
    font.setPixelSize(32);
    const QFontMetrics fm(font);
    for (QChar ch : QStringLiteral("1234567abcde")) {
        EXPECT_TRUE(fm.inFont(ch)) << char(ch.unicode());
        // Each icon puts ink on the page: a missing glyph would draw nothing.
        QImage img(40, 40, QImage::Format_ARGB32);
        // On a white ground, pixels darker than mid-grey can come from the glyph alone.
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(font);
        p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, QString(ch));
        // Painting ends before the pixels are read, so the image holds the finished drawing.
        p.end();
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        // More than 40 of the 1600 pixels must be dark, so a few stray dots do not pass as an
        // icon.
        EXPECT_GT(dark, 40) << char(ch.unicode());
    }
    EXPECT_TRUE(ApplicationFonts::RegisterFolder("/nonexistent").isEmpty());
}

TEST(ApplicationFonts, RegisteringAgainKeepsTheFontDatabase)
{
    const QStringList first = ApplicationFonts::RegisterProgramFonts();
    ASSERT_FALSE(first.isEmpty());
    // A second registration of the same files would rebuild the database and
    // drop every font matched so far.
    int changes = 0;
    // Connected after the first registration, so changes made by that one are not counted. The
    // lambda refers to a local and the application outlives the test, hence the explicit
    // disconnect below.
    const auto connection = QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [&] { ++changes; });
    EXPECT_EQ(ApplicationFonts::RegisterProgramFonts(), first);
    QObject::disconnect(connection);
    EXPECT_EQ(changes, 0);
}

TEST(ApplicationFonts, NamedFamiliesGetTheirCloseSubstitutesInWidgetsToo)
{
    ApplicationFonts::RegisterProgramFonts();
    struct Case
    {
        const char *Asked;
        const char *Shown;
    } const cases[] = {
        {"Tahoma", "Tahoma"}, // the metric-compatible font of fonts-wine
        {"Segoe UI", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Calibri", "Carlito"},
    };
    for (const Case &c : cases) {
        QFont font(QString::fromLatin1(c.Asked));
        font.setPixelSize(12);
        // QFontInfo reports the family the system matched, whereas QFont::family would just return
        // the name asked for.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.Shown)) << c.Asked;
    }
}

// A character the asked font lacks is drawn from another installed font
// rather than as an empty box.
TEST(ApplicationFonts, SymbolsAndEmojiHaveAGlyphInSomeInstalledFont)
{
    ApplicationFonts::RegisterProgramFonts();
    for (const char *text : {"☼", "☺", "♪♫", "□", "✔", "😀", "👍"}) {
        QFont font(QStringLiteral("Segoe UI"));
        font.setPixelSize(20);
        QTextLayout layout(QString::fromUtf8(text), font);
        layout.beginLayout();
        // A QTextLayout yields glyph runs for the lines made in it, so without this line the list
        // would be empty.
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty()) << text;
        // One text can split into several runs, each with its own font, when fallback steps in.
        // Glyph index 0 is a font's missing-glyph box.
        for (const QGlyphRun &run : runs)
            for (quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u) << text << " in " << run.rawFont().familyName().toStdString();
    }
}
