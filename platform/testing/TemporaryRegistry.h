#pragma once

#include "os/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Points both settings scopes at a fresh temporary folder for the life of a
// test ("user" and "machine" below it) and back to their defaults after.
class TTemporaryRegistry
{
public:
    TTemporaryRegistry()
    {
        RegistryStore::SetRootFolder(HKEY_CURRENT_USER, FDir.filePath(QStringLiteral("user")));
        RegistryStore::SetRootFolder(HKEY_LOCAL_MACHINE, FDir.filePath(QStringLiteral("machine")));
    }
    ~TTemporaryRegistry()
    {
        RegistryStore::SetRootFolder(HKEY_CURRENT_USER, QString());
        RegistryStore::SetRootFolder(HKEY_LOCAL_MACHINE, QString());
    }
    TTemporaryRegistry(const TTemporaryRegistry &) = delete;
    TTemporaryRegistry &operator=(const TTemporaryRegistry &) = delete;

    QTemporaryDir &Dir() { return FDir; }

    // The program's machine-wide settings file, as an administrator left it.
    void WriteMachineFile(const QByteArray &text)
    {
        QDir().mkpath(FDir.filePath(QStringLiteral("machine/Kestrane")));
        QFile f(FDir.filePath(QStringLiteral("machine/Kestrane/Viduzav.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private:
    QTemporaryDir FDir;
};
