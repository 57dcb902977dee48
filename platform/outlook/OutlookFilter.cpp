#include "OutlookFilter.h"

#include "OutlookAutomation.h"

#include <QRegularExpression>

namespace {

// A property name in brackets, " = ", and a value in single quotes. The
// value runs to the last quote: a quote inside it is part of the text
// compared, never the end of a condition.
const QRegularExpression &FilterForm()
{
    static const QRegularExpression form(QStringLiteral("^\\[([^\\[\\]]+)\\] = '(.*)'\\z"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return form;
}

} // namespace

TOutlookPropertyFilter TOutlookPropertyFilter::Parse(const QString &filter)
{
    const QRegularExpressionMatch match = FilterForm().match(filter);
    if (!match.hasMatch())
        throw EOleException(QStringLiteral("Die Bedingung \"%1\" ist ungültig.").arg(filter));
    return {match.captured(1), match.captured(2)};
}

bool TOutlookPropertyFilter::Matches(const QString &propertyName, const QString &value) const
{
    if (propertyName.compare(PropertyName, Qt::CaseInsensitive) != 0)
        return false;
    if (PropertyName.compare(OutlookAutomation::ItemGuidPropertyName(), Qt::CaseInsensitive) == 0 &&
        !OutlookFilter::IsGuidForm(Value))
        return false;
    return value == Value;
}

bool OutlookFilter::IsGuidForm(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}\\z"));
    return form.match(text).hasMatch();
}
