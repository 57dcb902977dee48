/*
 * Accepts a mail address by its length and one pattern anchored at both ends.
 */
#include "OutlookMailAddress.h"

#include <QRegularExpression>

bool OutlookMailAddress::IsValid(const QString &address)
{
    // The first character cannot be a dot or a hyphen. Unlike $, \z also refuses a line feed at
    // the end.
    static const QRegularExpression form(
        QStringLiteral("^[A-Za-z0-9_%+'][A-Za-z0-9._%+'-]*@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+\\z"));
    return address.size() <= 254 && form.match(address).hasMatch();
}
