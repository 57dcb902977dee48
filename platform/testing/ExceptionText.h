#pragma once

#include "rtl/SysUtils.h"

#include <QString>

#include <functional>

// "Class: message" of the exception f raises, or "no exception": lets a test
// compare the kind and the exact text of an error in one assertion.
inline QString MessageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
    return QStringLiteral("no exception");
}
