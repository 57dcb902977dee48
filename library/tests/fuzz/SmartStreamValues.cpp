// Reads tagged values of every kind from arbitrary bytes: each read either
// succeeds or raises the stream's errors; none may crash, hang or allocate
// without bound. The first byte of each step picks the kind to read.
#include "SmartStreams.h"

#include "rtl/Graphics.h"
#include "rtl/Imaging.h"
#include "rtl/IniFiles.h"

// All values come from one stream, so each read starts where the previous one stopped. The run
// ends when the bytes are used up or at the first Exception; empty input does nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream s(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        // Every pass takes at least the kind byte, so a read that consumes nothing still can't
        // keep the loop going forever.
        while (s.Remaining() > 0) {
            quint8 kind = 0;
            s.ReadBuffer(&kind, 1);
            // A byte of 33 gives 1 and reads a byte array. Cases 0 to 14 are listed, so default
            // stands for 15 alone. Changing the divisor or the numbering changes what previously
            // collected inputs exercise.
            switch (kind % 16) {
            case 0: {
                QString v;
                SmartStreams::LoadFromStream(&s, v);
                break;
            }
            case 1: {
                QByteArray v;
                SmartStreams::LoadFromStream(&s, v);
                break;
            }
            case 2: {
                qint32 v;
                SmartStreams::LoadFromStream(&s, v);
                break;
            }
            case 3: {
                double v;
                SmartStreams::LoadFromStreamE(&s, v);
                break;
            }
            case 4: {
                TDateTime v;
                SmartStreams::LoadFromStream(&s, v);
                break;
            }
            case 5: {
                TFont v;
                SmartStreams::LoadFromStream(&s, v);
                break;
            }
            case 6: {
                TPen v;
                SmartStreams::LoadFromStream(&s, v);
                break;
            }
            case 7: {
                TRect v;
                SmartStreams::LoadFromStream(&s, v);
                break;
            }
            case 8: {
                TBits v;
                SmartStreams::LoadFromStream(&s, v);
                break;
            }
            case 9: {
                TMemIniFile v;
                SmartStreams::LoadFromStream(&s, v);
                break;
            }
            case 10: {
                TMemoryStream v;
                SmartStreams::LoadFromStream(&s, &v);
                break;
            }
            case 11: {
                TBitmap v;
                SmartStreams::LoadFromStream(&s, &v);
                break;
            }
            case 12: {
                TPicture v;
                SmartStreams::LoadFromStream(&s, &v);
                break;
            }
            case 13: {
                char v[16];
                // The count must match the array's size, as the callee sees only a pointer.
                SmartStreams::LoadFromStreamX(&s, v, 16);
                break;
            }
            case 14: {
                // The returned version is dropped; the call is here for how it handles the bytes.
                SmartStreams::ReadSubStreamVersion(&s, 3);
                break;
            }
            default: {
                qint64 v;
                SmartStreams::LoadFromStream(&s, v);
                break;
            }
            }
        }
    } catch (const Exception &) {}
    // Reached both at the end of the data and after an Exception. Other types, such as
    // std::bad_alloc, are not caught above and so end the process, which the fuzzer reports as a
    // finding.
    return 0;
}
