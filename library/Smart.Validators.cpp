#include "Smart.Validators.h"

#include <QObject>

namespace SmartValidators {

void ValidateComponent(QObject *component, ISmartValidationSummary *summary, bool recursive)
{
    if (!component)
        return;
    if (auto *validatable = dynamic_cast<ISmartValidatable *>(component))
        validatable->Validate(summary);
    if (!recursive)
        return;
    // A copy: validation may not change the owned components, but a
    // validator that does must not invalidate the walk.
    const QObjectList owned = component->children();
    for (QObject *child : owned)
        ValidateComponent(child, summary, true);
}

} // namespace SmartValidators
