/*
 * Keeps an exception's message both as text and as UTF-8 bytes, since what() returns a pointer
 * into the latter.
 */
#include "rtl/SysUtils.h"

Exception::Exception(const QString &message) : FMessage(message), FWhat(message.toUtf8()) {}

Exception::~Exception() = default;

void RaiseListIndexError(int index) { throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index)); }

void Exception::SetMessage(const QString &message)
{
    FMessage = message;
    FWhat = message.toUtf8();
}
