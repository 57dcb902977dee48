#pragma once

#include "rtl/ZipMaster.h"

// The ZIP component as the program uses it: for one in-memory operation,
// helper libraries beside the program, never asking the user anything.
class TKVZipMaster : public TZipMaster
{
public:
    TKVZipMaster();
};
