#pragma once

#include "testing/StreamBytes.h"

#include <cstdlib>

// What a reader accepted must survive its writer: written, read into a fresh
// object and written again, it gives the same bytes. Fuzz targets abort
// otherwise, so the fuzzer reports the input.
template<typename T>
void AbortUnlessRewrittenAlike(T &value)
{
    const QByteArray first = SavedBytes(value);
    T again;
    LoadBytes(again, first);
    if (SavedBytes(again) != first)
        std::abort();
}
