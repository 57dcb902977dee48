#pragma once

#include "KVPlatformGlobal.h"

#include <QString>

// The one form of Items.Find filter the backends understand: one user
// property compared with one text, "[NAME] = 'VALUE'". The filter arrives
// as a text built by concatenation, so it is taken apart strictly and the
// value is compared as it stands, never evaluated.
struct KVPLATFORM_EXPORT TOutlookPropertyFilter
{
    QString PropertyName;
    QString Value;

    // Raises EOleException when the text is not of that form.
    static TOutlookPropertyFilter Parse(const QString &filter);

    // Whether a property holding value is matched. A filter on the item
    // GUID property matches only a value in the GUID form, exactly.
    bool Matches(const QString &propertyName, const QString &value) const;
};

namespace OutlookFilter {
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hexadecimal digits.
KVPLATFORM_EXPORT bool IsGuidForm(const QString &text);
} // namespace OutlookFilter
