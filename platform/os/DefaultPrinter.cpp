/*
 * Answers printer queries from an installed function if there is one, else from Qt's QPrinterInfo;
 * the function is called afresh for every query.
 */
#include "DefaultPrinter.h"

#include <QPrinterInfo>

namespace {

std::function<TPrinterList()> &Source()
{
    static std::function<TPrinterList()> source;
    return source;
}

} // namespace

namespace DefaultPrinter {

TPrinterList Printers()
{
    if (Source())
        return Source()();
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

void SetPrinterSource(std::function<TPrinterList()> source) { Source() = std::move(source); }

} // namespace DefaultPrinter
