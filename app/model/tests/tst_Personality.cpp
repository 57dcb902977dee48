/*
 * Checks what a decoration reports about itself and its kinds, which are numbered from 1. The
 * output arguments are filled with marker values before each lookup, so a refused lookup can be
 * seen to leave them alone.
 */
#include "Kestrane.Viduzav.Personality.Scrum.h"

#include <gtest/gtest.h>

TEST(Personality, BaseStandsForNoDocumentKind)
{
    TMinutesDecoration base;
    EXPECT_EQ(base.ID(), -1);
    EXPECT_TRUE(base.Name().isEmpty());
    EXPECT_EQ(base.KindCount(), 0);
    EXPECT_EQ(base.Data(), nullptr);
    QString caption = "keep";
    int image = 99;
    QChar kind = 'x';
    EXPECT_FALSE(base.KindData(1, caption, image, kind));
    EXPECT_EQ(caption, "keep");
}

TEST(Personality, ScrumStylesAndTheirImages)
{
    TMinutesScrumDecoration scrum;
    // Asked through the base type, the object must still give the derived answers, such as ID 2
    // instead of the base's -1.
    const TMinutesDecoration &decoration = scrum;
    EXPECT_EQ(decoration.ID(), 2);
    EXPECT_EQ(decoration.Name(), "SCRUM-PROTOKOLL");
    ASSERT_EQ(decoration.KindCount(), 7);
    EXPECT_NE(decoration.Data(), nullptr);

    const QStringList captions = {"Bereich", "Story", "Task", "Bug", "Notiz", "Idee", "Unklar"};
    // Images do not rise with the kind number: kind 4 expects 20, kind 5 expects 17.
    const int images[] = {15, 16, 18, 20, 17, 19, 21};
    for (int n = 1; n <= 7; ++n) {
        QString caption;
        int image = -1;
        QChar kind = 'x';
        ASSERT_TRUE(decoration.KindData(n, caption, image, kind)) << n;
        EXPECT_EQ(caption, captions.at(n - 1));
        EXPECT_EQ(image, images[n - 1]);
        EXPECT_EQ(kind, QChar('x'));
    }
    for (int outside : {0, 8, -1}) {
        QString caption = "keep";
        int image = 99;
        QChar kind = 'x';
        EXPECT_FALSE(decoration.KindData(outside, caption, image, kind)) << outside;
        EXPECT_EQ(caption, "keep");
        EXPECT_EQ(image, 99);
    }
}
