#include "i18n/GnuGetText.h"

#include <cstddef>
#include <cstdint>

// Damaged catalogs must be rejected without reading outside the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QHash<QString, QString> messages;
    GnuGetText::ParseCatalog(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), messages);
    return 0;
}
