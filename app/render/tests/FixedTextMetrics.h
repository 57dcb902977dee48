#pragma once

#include "Kestrane.Tools.Viduzav.Rendering.Base.h"

#include <QStringList>

// Text metrics that do not depend on any installed font: every character is
// Size units wide and every line 5 × Size units high; words wrap greedily at
// blanks, a word longer than the line is cut between characters, and "\n"
// starts a new line. Layout tests can then state exact heights.
class TFixedTextMetrics : public TRenderTextMeasurer
{
public:
    int TextHeight(TCanvas *, const TFont &font, const QString &text, int width, bool wordBreak) override
    {
        ++Calls;
        if (text.isEmpty())
            return 0;
        const int lineHeight = 5 * font.Size;
        if (!wordBreak)
            return lineHeight;
        return lineHeight * LineCount(text, font.Size, width);
    }

    static int LineCount(const QString &text, int charWidth, int width)
    {
        const int perLine = std::max(1, width / std::max(1, charWidth));
        int lines = 0;
        for (const QString &para : text.split(QLatin1Char('\n'))) {
            int used = -1; // characters on the current line; -1: no line yet
            for (const QString &word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                qsizetype len = word.size();
                if (used >= 0 && used + 1 + len <= perLine) {
                    used += int(1 + len);
                    continue;
                }
                // The word starts a new line; cut it while it is too long.
                ++lines;
                while (len > perLine) {
                    len -= perLine;
                    ++lines;
                }
                used = int(len);
            }
            if (used < 0)
                ++lines; // an empty paragraph is an empty line
        }
        return lines;
    }

    int Calls = 0;
};
