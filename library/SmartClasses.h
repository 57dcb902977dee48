#pragma once

#include "PendralGlobal.h"

#include <QString>

class QWidget;

// The standard answer for an interface an object does not offer.
constexpr qint32 E_NOINTERFACE_RESULT = qint32(0x80004002);

// An object that offers interfaces without counting references: adding or
// releasing a reference changes nothing, so its life belongs to whoever
// created it and never ends by releasing an interface.
class PENDRAL_EXPORT TObjectEx
{
public:
    TObjectEx() = default;
    virtual ~TObjectEx();
    TObjectEx(const TObjectEx &) = delete;
    TObjectEx &operator=(const TObjectEx &) = delete;

    qint32 _AddRef() { return -1; }
    qint32 _Release() { return -1; }

    // 0 and the interface when the object offers it, otherwise
    // E_NOINTERFACE_RESULT and nullptr.
    template<typename I>
    qint32 QueryInterface(I *&obj)
    {
        obj = dynamic_cast<I *>(this);
        return obj ? 0 : E_NOINTERFACE_RESULT;
    }
};

// An object with a caption to show.
class ISmartCaption
{
public:
    virtual ~ISmartCaption() = default;
    virtual QString GetCaption() = 0;
};

// An object that lives inside a windowed control.
class ISmartOwnedByWinControl
{
public:
    virtual ~ISmartOwnedByWinControl() = default;
    virtual QWidget *OwnerWinControl() = 0;
};
