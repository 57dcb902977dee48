/*
 * Defines the interfaces' virtual destructors out of line, which gives each class one home for its
 * virtual table and lets callers delete concrete objects through interface pointers.
 */
#include "OutlookObjectModel.h"

IOutlookUserDefinedProperties::~IOutlookUserDefinedProperties() = default;
IOutlookUserProperty::~IOutlookUserProperty() = default;
IOutlookUserProperties::~IOutlookUserProperties() = default;
IOutlookRecipients::~IOutlookRecipients() = default;
IOutlookAttachments::~IOutlookAttachments() = default;
IOutlookTaskItem::~IOutlookTaskItem() = default;
IOutlookMailItem::~IOutlookMailItem() = default;
IOutlookItems::~IOutlookItems() = default;
IOutlookFolder::~IOutlookFolder() = default;
IOutlookNamespace::~IOutlookNamespace() = default;
IOutlookApplication::~IOutlookApplication() = default;
