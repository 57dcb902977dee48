/*
 * Hands out a replacement argument list while a non-empty one is set, and otherwise Qt's own,
 * which needs the QCoreApplication to exist.
 */
#include "CommandLine.h"

#include <QCoreApplication>

#include <utility>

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

QStringList SetArguments(const QStringList &arguments) { return std::exchange(Override(), arguments); }

} // namespace CommandLine
