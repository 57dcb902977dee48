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
    // "{8-4-4-4-12}" in hexadecimal digits; asked once per task of a folder
    // and once per entry of a document, so without a pattern engine.
    constexpr int Length = 38;
    if (text.size() != Length || text.front() != u'{' || text.back() != u'}')
        return false;
    for (int i = 1; i < Length - 1; ++i) {
        const char16_t c = text.at(i).unicode();
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}
