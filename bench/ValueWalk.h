#pragma once

#include "SmartStreams.h"

#include "rtl/Classes.h"

#include <benchmark/benchmark.h>

#include <vector>

// Steps from value to value and copies each string's characters out,
// building nothing: the least any reader of the stored layout does.
inline void WalkValues(TStream *stream, std::vector<char16_t> &characters)
{
    char16_t *out = characters.data();
    char skipped[16];
    qint64 left = stream->Size();
    while (left >= 6) {
        quint16 tag;
        qint32 count;
        stream->ReadBuffer(&tag, 2);
        stream->ReadBuffer(&count, 4);
        // A string's header counts characters; every other value's header
        // is the size of its payload (0 for the point, whose coordinates
        // follow as values of their own).
        const bool text = tag == SmartStreams::TagUnicodeString;
        const qint64 size = text ? qint64(count) * 2 : count;
        left -= 6;
        if (size < 0 || size > left)
            break;
        if (text) {
            stream->ReadBuffer(out, size);
            out += count;
        } else if (size <= qint64(sizeof skipped)) {
            stream->ReadBuffer(skipped, size);
        } else {
            stream->Seek(size, soCurrent);
        }
        left -= size;
    }
    benchmark::DoNotOptimize(out);
}
