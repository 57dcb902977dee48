#pragma once

#include "KVPlatformGlobal.h"

#include <QByteArray>
#include <QString>

#include <exception>

// Base of every exception the system raises. It carries a translated or fixed
// message and the class name the rest of the system reports.
class KVPLATFORM_EXPORT Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &message);
    virtual QString ClassName() const { return QStringLiteral("Exception"); }

    const char *what() const noexcept override { return FWhat.constData(); }

private:
    QString FMessage;
    QByteArray FWhat;
};

// Declares an exception class that only renames its base.
#define KV_DECLARE_EXCEPTION(EXPORT, Name, Base)                                                                       \
    class EXPORT Name : public Base                                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
        QString ClassName() const override { return QStringLiteral(#Name); }                                           \
    };

KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EAbort, Exception)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EConvertError, Exception)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EInOutError, Exception)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EArgumentException, Exception)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EListError, Exception)
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, ERangeError, Exception)
// The class library's error for a list position that does not exist.
[[noreturn]] KVPLATFORM_EXPORT void RaiseListIndexError(int index);
// The class library's error for a control operation that is not allowed.
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EInvalidOperation, Exception)
// The run time's error for an integer sum that leaves its range.
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EIntOverflow, Exception)
