/*
 * Keeps a process-wide table of texts by name behind a read-write lock, so that several threads
 * may read at once while a writer has it alone.
 */
#include "ui/UISuiteStrings.h"

#include <QHash>
#include <QReadWriteLock>

namespace {

// Created on first use, so it is ready even for calls made during static initialisation.
QReadWriteLock &Lock()
{
    static QReadWriteLock lock;
    return lock;
}

QHash<QString, QString> &Texts()
{
    static QHash<QString, QString> texts;
    return texts;
}

} // namespace

namespace UISuiteStrings {

QString Text(const QString &name)
{
    QReadLocker locker(&Lock());
    return Texts().value(name);
}

void SetText(const QString &name, const QString &text)
{
    QWriteLocker locker(&Lock());
    Texts().insert(name, text);
}

} // namespace UISuiteStrings
