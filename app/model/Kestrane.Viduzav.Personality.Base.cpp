/*
 * Supplies the fallback style lookup, which reports no style for every number.
 */
#include "Kestrane.Viduzav.Personality.Base.h"

bool TMinutesDecoration::KindData(int aKind, QString &aCaption, int &aImageIndex, QChar &aKindChar) const
{
    Q_UNUSED(aKind);
    Q_UNUSED(aCaption);
    Q_UNUSED(aImageIndex);
    Q_UNUSED(aKindChar);
    return false;
}
