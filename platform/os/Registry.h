#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/SysUtils.h"
#include "rtl/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TStream;
class TRegistryFile;

KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, ERegistryException, Exception)

// The settings store of the program. A registry key
// "\Software\<Maker>\<Program>\Sub\Key" lives in the INI file
// "<root folder>/<Maker>/<Program>.ini", in the group "Sub/Key"; a value is a key
// of that group. Key and value names compare without regard to case and keep
// the spelling they were first written with, as the registry does. Any text
// may be a value name: characters that QSettings treats as separators are
// escaped before they reach the file.
enum HKEY : quint32 {
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
};

enum : quint32 {
    KEY_READ = 0x20019u,
    KEY_WRITE = 0x20006u,
    KEY_ALL_ACCESS = 0xF003Fu,
};

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

namespace RegistryStore {
// The folder that holds the INI files of a root key. By default the user's
// XDG configuration folder for HKEY_CURRENT_USER and the first system XDG
// configuration folder for HKEY_LOCAL_MACHINE; tests point both at a
// temporary folder. An empty folder restores the default. Returns the folder
// set before (empty for the default), so that it can be put back.
KVPLATFORM_EXPORT QString SetRootFolder(HKEY root, const QString &folder);
KVPLATFORM_EXPORT QString RootFolder(HKEY root);
// Counts the changes of the root folders: a store kept open compares it to
// learn that its file is no longer the one its key names.
KVPLATFORM_EXPORT quint64 RootFolderChanges();
// The name a value or key name has inside the INI file, and back.
KVPLATFORM_EXPORT QString EscapeName(const QString &name);
KVPLATFORM_EXPORT QString UnescapeName(const QString &name);
} // namespace RegistryStore

// A handle on one key at a time, as the class library's registry class.
class KVPLATFORM_EXPORT TRegistry
{
public:
    explicit TRegistry(quint32 access = KEY_ALL_ACCESS);
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY root);
    quint32 Access() const { return FAccess; }
    void SetAccess(quint32 access) { FAccess = access; }

    // A key with a leading "\" is taken from the root, otherwise from the
    // current key. Without canCreate a missing key gives false.
    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    void CloseKey();
    bool KeyExists(const QString &key);
    bool CreateKey(const QString &key);
    bool DeleteKey(const QString &key);
    QString CurrentPath() const { return FCurrentPath; }
    bool HasCurrentKey() const { return FFile != nullptr; }

    bool ValueExists(const QString &name) const;
    bool DeleteValue(const QString &name);
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;
    TRegDataType GetDataType(const QString &name) const;
    int GetDataSize(const QString &name) const; // -1 when the value is missing

    // Missing values give an empty text; integers and floats raise
    // ERegistryException when missing or not of their type.
    QString ReadString(const QString &name) const;
    int ReadInteger(const QString &name) const;
    bool ReadBool(const QString &name) const;
    double ReadFloat(const QString &name) const;
    TDateTime ReadDateTime(const QString &name) const { return ReadFloat(name); }
    QByteArray ReadBinary(const QString &name) const;
    int ReadBinaryData(const QString &name, void *buffer, int bufSize) const;

    // Every write reaches the file at once; a store that cannot be written
    // raises ERegistryException instead of losing the value quietly.
    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);
    void WriteBool(const QString &name, bool value);
    void WriteFloat(const QString &name, double value);
    void WriteDateTime(const QString &name, TDateTime value) { WriteFloat(name, value); }
    void WriteBinary(const QString &name, const QByteArray &value);
    void WriteBinaryData(const QString &name, const void *buffer, int bufSize);

private:
    friend class TRegistryIniFile;
    bool Open(const QString &key, bool canCreate, bool readOnly);
    void CheckWritable(const QString &name) const;
    void Store(const QString &name, const QVariant &value);

    HKEY FRootKey = HKEY_CURRENT_USER;
    quint32 FAccess;
    bool FReadOnly = false;
    QString FCurrentPath;
    std::shared_ptr<TRegistryFile> FFile; // shared with the sections of an ini view
    QString FGroup; // resolved group inside the file, names escaped
};

// The ini-style view on one registry key: a section is a subkey, an ident a
// value in it. Reads fall back to the given default when the value is missing
// or not of the asked type.
class KVPLATFORM_EXPORT TRegistryIniFile
{
public:
    explicit TRegistryIniFile(const QString &fileName, quint32 access = KEY_ALL_ACCESS, HKEY root = HKEY_CURRENT_USER);
    ~TRegistryIniFile();

    QString FileName() const { return FFileName; }
    TRegistry *RegIniFile() const { return FRegistry.get(); }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;
    TDateTime ReadDate(const QString &section, const QString &ident, TDateTime defaultValue) const;
    TDateTime ReadDateTime(const QString &section, const QString &ident, TDateTime defaultValue) const;
    TDateTime ReadTime(const QString &section, const QString &ident, TDateTime defaultValue) const;
    QByteArray ReadBinary(const QString &section, const QString &ident) const;
    // Appends the binary value at the stream's position; returns its size,
    // 0 when the value is missing or not binary.
    int ReadBinaryStream(const QString &section, const QString &ident, TStream *value) const;

    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);
    void WriteFloat(const QString &section, const QString &ident, double value);
    void WriteDate(const QString &section, const QString &ident, TDateTime value);
    void WriteDateTime(const QString &section, const QString &ident, TDateTime value);
    void WriteTime(const QString &section, const QString &ident, TDateTime value);
    void WriteBinary(const QString &section, const QString &ident, const QByteArray &value);
    // Stores the stream from its beginning to its end.
    void WriteBinaryStream(const QString &section, const QString &ident, TStream *value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;
    QStringList ReadSectionValues(const QString &section) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);
    // Between BeginUpdate and EndUpdate the writes are held and reach the
    // file in one piece at the end (or at UpdateFile), which raises what a
    // write would: for a batch of values that would each rewrite the file.
    void BeginUpdate();
    void EndUpdate();
    void UpdateFile();

private:
    // Opens the section below the file's key on the helper registry.
    bool OpenSection(const QString &section, bool canCreate) const;

    QString FFileName;
    std::unique_ptr<TRegistry> FRegistry; // stays on the file's key
    std::unique_ptr<TRegistry> FSection; // moves between sections
};
