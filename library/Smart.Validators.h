#pragma once

#include "PendralGlobal.h"

#include <QString>

class QObject;

enum TSmartValidatorKind { svkRequired, svkError, svkWarning, svkHint };
using TSmartValidatorKinds = quint8; // a set of 1 << TSmartValidatorKind

// One finding of a validation.
class ISmartValidationResult
{
public:
    virtual ~ISmartValidationResult() = default;
};

// What validation fills: one entry per finding.
class ISmartValidationSummary
{
public:
    virtual ~ISmartValidationSummary() = default;
    virtual void AddResult(TSmartValidatorKind kind, const QString &message, QObject *source) = 0;
    virtual int ResultCount() const = 0;
};

// A component that validates itself into a summary.
class ISmartValidatable
{
public:
    static constexpr const char *IID = "{804A6A9C-4EDD-49D2-A190-A150ABCEDAB3}";
    virtual ~ISmartValidatable() = default;
    virtual void Validate(ISmartValidationSummary *summary) = 0;
};

namespace SmartValidators {

// Validates the component when it can validate itself, then, when
// `recursive` is set, every component it owns, in ownership order.
PENDRAL_EXPORT void ValidateComponent(QObject *component, ISmartValidationSummary *summary, bool recursive);

} // namespace SmartValidators
