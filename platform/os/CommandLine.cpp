#include "CommandLine.h"

#include <QCoreApplication>

namespace {

QStringList &Override()
{
    static QStringList arguments;
    return arguments;
}

} // namespace

namespace CommandLine {

QStringList Arguments()
{
    if (!Override().isEmpty())
        return Override();
    return QCoreApplication::arguments();
}

void SetArguments(const QStringList &arguments)
{
    Override() = arguments;
}

} // namespace CommandLine
