#pragma once

#include "Classes.h"

#include <cstdlib>

// What a reader accepted must survive its writer: written, read into a fresh
// object and written again, it gives the same bytes. Fuzz targets abort
// otherwise, so the fuzzer reports the input.
template <typename T>
void AbortUnlessRewrittenAlike(T &value)
{
    TMemoryStream first;
    value.SaveToStream(&first);
    first.SetPosition(0);
    T again;
    again.LoadFromStream(&first);
    TMemoryStream second;
    again.SaveToStream(&second);
    if (second.Bytes() != first.Bytes())
        std::abort();
}
