#pragma once

#include "os/CommandLine.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "os/WindowClasses.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away user for a test or a benchmark: both settings scopes, the
// user's data, desktop, documents and temporary folders and the windows that
// programs announce lie below one temporary folder, and the program runs as
// if started without arguments. What it replaced is put back when it goes,
// however the test ends (a failed assertion returns, an exception unwinds),
// so sandboxes also nest.
class TSettingsSandbox
{
public:
    TSettingsSandbox()
    {
        for (const char *folder : {"user", "machine", "data", "desktop", "documents", "temp", "windows"})
            QDir().mkpath(Path(QString::fromLatin1(folder)));
        FUserRoot = RegistryStore::SetRootFolder(HKEY_CURRENT_USER, Path(QStringLiteral("user")));
        FMachineRoot = RegistryStore::SetRootFolder(HKEY_LOCAL_MACHINE, Path(QStringLiteral("machine")));
        FDataFolder = KnownFolders::SetUserDataFolder(Path(QStringLiteral("data")));
        FDesktopFolder = KnownFolders::SetDesktopFolder(Path(QStringLiteral("desktop")));
        FDocumentsFolder = KnownFolders::SetDocumentsFolder(Path(QStringLiteral("documents")));
        FTempFolder = KnownFolders::SetUserTempFolder(Path(QStringLiteral("temp")));
        FWindowsFolder = WindowClasses::SetRuntimeFolder(Path(QStringLiteral("windows")));
        FArguments = CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav")});
    }
    ~TSettingsSandbox()
    {
        CommandLine::SetArguments(FArguments);
        WindowClasses::SetRuntimeFolder(FWindowsFolder);
        KnownFolders::SetUserTempFolder(FTempFolder);
        KnownFolders::SetDocumentsFolder(FDocumentsFolder);
        KnownFolders::SetDesktopFolder(FDesktopFolder);
        KnownFolders::SetUserDataFolder(FDataFolder);
        RegistryStore::SetRootFolder(HKEY_LOCAL_MACHINE, FMachineRoot);
        RegistryStore::SetRootFolder(HKEY_CURRENT_USER, FUserRoot);
        // Settings folders made read-only by a test must not stop the
        // temporary folder from going.
        RestoreWritable(FDir.path());
    }
    TSettingsSandbox(const TSettingsSandbox &) = delete;
    TSettingsSandbox &operator=(const TSettingsSandbox &) = delete;

    bool IsValid() const { return FDir.isValid(); }
    // A name inside the sandbox; the sandbox itself for an empty one.
    QString Path(const QString &name = QString()) const { return name.isEmpty() ? FDir.path() : FDir.filePath(name); }

    // The program's settings file of a scope, as the settings store names it.
    QString SettingsFile(HKEY root = HKEY_CURRENT_USER) const
    {
        return Path(root == HKEY_LOCAL_MACHINE ? QStringLiteral("machine/Kestrane/Viduzav.ini")
                                               : QStringLiteral("user/Kestrane/Viduzav.ini"));
    }
    // Puts text in place of a scope's settings file, as an administrator or a
    // damaged disk left it; false when it could not be written.
    bool WriteSettingsFile(const QByteArray &text, HKEY root = HKEY_CURRENT_USER) const
    {
        const QString fileName = SettingsFile(root);
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    }
    QByteArray ReadSettingsFile(HKEY root = HKEY_CURRENT_USER) const
    {
        QFile file(SettingsFile(root));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Whether the settings file of a scope reads without a format error.
    bool SettingsFileIsWhole(HKEY root = HKEY_CURRENT_USER) const
    {
        QSettings settings(SettingsFile(root), QSettings::IniFormat);
        settings.allKeys(); // sections are parsed when first needed
        return settings.status() == QSettings::NoError;
    }

private:
    static void RestoreWritable(const QString &folder)
    {
        QFile::setPermissions(folder,
                              QFile::permissions(folder) | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadOwner);
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo &entry : entries) {
            if (!entry.isSymLink())
                RestoreWritable(entry.filePath());
        }
    }

    QTemporaryDir FDir;
    QString FUserRoot;
    QString FMachineRoot;
    QString FDataFolder;
    QString FDesktopFolder;
    QString FDocumentsFolder;
    QString FTempFolder;
    QString FWindowsFolder;
    QStringList FArguments;
};
