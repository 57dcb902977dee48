#include "LocUtils.h"

QString Translate(const QString &text)
{
    return text;
}
