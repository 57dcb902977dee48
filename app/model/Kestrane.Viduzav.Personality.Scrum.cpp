/*
 * Answers style lookups for Scrum minutes from a fixed table of captions and image indexes.
 */
#include "Kestrane.Viduzav.Personality.Scrum.h"

#include <iterator>

namespace {

// KindCount returns a literal 7, so a row added to kStyles needs that number raised too.
struct TScrumStyle
{
    const char16_t *Caption;
    int ImageIndex;
};

// The captions are the names Scrum teams use in every language; they are
// not translated.
constexpr TScrumStyle kStyles[] = {
    {u"Bereich", 15}, {u"Story", 16}, {u"Task", 18}, {u"Bug", 20}, {u"Notiz", 17}, {u"Idee", 19}, {u"Unklar", 21},
};

} // namespace

TMinutesScrumDecoration::TMinutesScrumDecoration() : FData(std::make_unique<TDecorationModuleScrum>()) {}

TMinutesScrumDecoration::~TMinutesScrumDecoration() = default;

bool TMinutesScrumDecoration::KindData(int aKind, QString &aCaption, int &aImageIndex, QChar &aKindChar) const
{
    Q_UNUSED(aKindChar);
    // Styles count from 1, the table from 0: style 1 reads row 0, style 7 row 6.
    if (aKind < 1 || aKind > int(std::size(kStyles)))
        return false;
    aCaption = QString::fromUtf16(kStyles[aKind - 1].Caption);
    aImageIndex = kStyles[aKind - 1].ImageIndex;
    return true;
}
