#include "Registry.h"

#include "rtl/AtomicFileWriter.h"

#include "log/LogSessions.h"
#include "rtl/Classes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

QMutex &RootFolderLock()
{
    static QMutex lock;
    return lock;
}

QString &RootFolderSlot(HKEY root)
{
    static QString user;
    static QString machine;
    return root == HKEY_LOCAL_MACHINE ? machine : user;
}

quint64 &RootFolderChangeCount()
{
    static quint64 count = 0;
    return count;
}

QString GetDataFailed(const QString &name) { return QStringLiteral("Failed to get data for '%1'").arg(name); }

QString SetDataFailed(const QString &name) { return QStringLiteral("Failed to set data for '%1'").arg(name); }

// Why a file cannot be written, in the user's words. QSettings reports only
// that it failed; a probe file written beside it meets the same fault and
// tells which it is.
QString WriteProblem(const QString &fileName)
{
    const QFileInfo file(fileName);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("Der Ordner fehlt und kann nicht angelegt werden");
    if (file.isDir())
        return QStringLiteral("An seiner Stelle steht ein Ordner");
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.kestrane-write-probe"));
    int error = 0;
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
    } else {
        // As much as the file holds and a little more, for the fault of a
        // disk that is nearly full.
        const QByteArray bytes(qMax<qint64>(file.size(), 0) + 4096, ' ');
        if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0)
            error = errno;
        ::close(fd);
        ::unlink(probe.constData());
    }
    // The same words as every other failed write. The probe writes more than
    // the file holds, so a size limit it meets is a lack of room for the
    // settings; a probe that went through leaves no reason of its own.
    if (error == EFBIG)
        error = ENOSPC;
    return error ? FileErrorReason(error) : QStringLiteral("Die Datei kann nicht geschrieben werden");
}

QString InvalidType(const QString &name) { return QStringLiteral("Invalid data type for '%1'").arg(name); }

QStringList SplitKey(const QString &key) { return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

// The entry of folder whose name equals name without regard to case, else
// name itself: keys are found whatever letter case the caller uses.
QString MatchEntry(const QString &folder, const QString &name)
{
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

QString TextOf(const QVariant &value)
{
    // A hand-edited value with an unquoted comma comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool ParseInteger(const QString &text, int &result)
{
    bool ok = false;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('$')) || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const qint64 v = t.mid(t.startsWith(QLatin1Char('$')) ? 1 : 2).toLongLong(&ok, 16);
        if (ok && v >= 0 && v <= 0xFFFFFFFFLL) {
            result = static_cast<int>(static_cast<quint32>(v));
            return true;
        }
        return false;
    }
    result = t.toInt(&ok);
    if (ok)
        return true;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        result = 1;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        result = 0;
        return true;
    }
    return false;
}

bool ParseFloat(const QVariant &value, double &result)
{
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        if (bytes.size() != int(sizeof(double)))
            return false;
        std::memcpy(&result, bytes.constData(), sizeof(double));
        return true;
    }
    bool ok = false;
    result = TextOf(value).trimmed().toDouble(&ok);
    return ok;
}

} // namespace

namespace RegistryStore {

QString SetRootFolder(HKEY root, const QString &folder)
{
    QMutexLocker locker(&RootFolderLock());
    ++RootFolderChangeCount();
    return std::exchange(RootFolderSlot(root), folder);
}

quint64 RootFolderChanges()
{
    QMutexLocker locker(&RootFolderLock());
    return RootFolderChangeCount();
}

QString RootFolder(HKEY root)
{
    {
        QMutexLocker locker(&RootFolderLock());
        const QString folder = RootFolderSlot(root);
        if (!folder.isEmpty())
            return folder;
    }
    if (root == HKEY_LOCAL_MACHINE) {
        const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        return dirs.size() > 1 ? dirs.at(1) : QStringLiteral("/etc/xdg");
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString EscapeName(const QString &name)
{
    // QSettings takes "/" and "\" as group separators; "%" escapes those two
    // and itself. A lone "%" stands for the unnamed value.
    if (name.isEmpty())
        return QStringLiteral("%");
    QString result;
    result.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('%'))
            result += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            result += QLatin1String("%2F");
        else if (c == QLatin1Char('\\'))
            result += QLatin1String("%5C");
        else
            result += c;
    }
    return result;
}

QString UnescapeName(const QString &name)
{
    if (name == QLatin1String("%"))
        return QString();
    QString result;
    result.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) == QLatin1Char('%') && i + 2 < name.size()) {
            const QString hex = name.mid(i + 1, 2).toUpper();
            if (hex == QLatin1String("25")) {
                result += QLatin1Char('%');
                i += 2;
                continue;
            }
            if (hex == QLatin1String("2F")) {
                result += QLatin1Char('/');
                i += 2;
                continue;
            }
            if (hex == QLatin1String("5C")) {
                result += QLatin1Char('\\');
                i += 2;
                continue;
            }
        }
        result += name.at(i);
    }
    return result;
}

} // namespace RegistryStore

// One change of an INI file: a value set, or a key removed with everything
// below it (the whole file for an empty key).
struct TRegistryChange
{
    QString Key;
    std::optional<QVariant> Value;

    void ApplyTo(QSettings &settings) const
    {
        if (Value)
            settings.setValue(Key, *Value);
        else if (Key.isEmpty())
            settings.clear();
        else
            settings.remove(Key);
    }

    // Whether this change decides what earlier leaves in the file.
    bool Covers(const TRegistryChange &earlier) const
    {
        if (Key == earlier.Key || Key.isEmpty())
            return true;
        const QString prefix = Key + QLatin1Char('/');
        // A removed key takes what lies below it; a value set below a
        // removed key leaves that key in the file.
        return (!Value && earlier.Key.startsWith(prefix)) ||
            (!earlier.Value && Key.startsWith(earlier.Key + QLatin1Char('/')));
    }

    bool HeldBy(QSettings &settings) const
    {
        if (Value)
            return settings.value(Key) == *Value;
        if (!Key.isEmpty() && settings.contains(Key))
            return false;
        settings.beginGroup(Key);
        const bool gone = settings.allKeys().isEmpty();
        settings.endGroup();
        return gone;
    }
};

// One INI file behind a registry root and its first two key levels.
class TRegistryFile
{
public:
    explicit TRegistryFile(const QString &fileName) : FFileName(fileName) { Open(); }
    ~TRegistryFile()
    {
        // An update left open still brings its values to the file; a
        // failure can only be logged here.
        try {
            Flush();
        } catch (const Exception &e) {
            LogSessions::Session(QStringLiteral("Registry"))->LogError(e.Message());
        }
    }
    TRegistryFile(const TRegistryFile &) = delete;
    TRegistryFile &operator=(const TRegistryFile &) = delete;

    const QString &FileName() const { return FFileName; }
    QSettings &Settings() { return *FSettings; }

    QStringList ChildGroups(const QString &group)
    {
        FSettings->beginGroup(group);
        QStringList result = FSettings->childGroups();
        FSettings->endGroup();
        return result;
    }

    QStringList ChildKeys(const QString &group)
    {
        FSettings->beginGroup(group);
        QStringList result = FSettings->childKeys();
        FSettings->endGroup();
        return result;
    }

    // The stored spelling of a child group or value name, empty when none.
    QString Match(const QStringList &stored, const QString &name) const
    {
        for (const QString &s : stored) {
            if (RegistryStore::UnescapeName(s).compare(name, Qt::CaseInsensitive) == 0)
                return s;
        }
        return QString();
    }

    // The stored spelling of a value name, empty when none. The spelling
    // asked for is tried first; only a miss scans the group.
    QString ValueName(const QString &group, const QString &name)
    {
        const QString escaped = RegistryStore::EscapeName(name);
        if (FSettings->contains(Join(group, escaped)))
            return escaped;
        return Match(ChildKeys(group), name);
    }

    static QString Join(const QString &group, const QString &name)
    {
        return group.isEmpty() ? name : group + QLatin1Char('/') + name;
    }

    // Makes the change and brings it to the file, or holds it while an
    // update is open; raises ERegistryException naming the value, the file
    // and the reason when the file is not written.
    void Write(const QString &name, const TRegistryChange &change)
    {
        change.ApplyTo(*FSettings);
        FPending.push_back({name, change});
        if (FUpdates == 0)
            Flush();
    }

    void BeginUpdate() { ++FUpdates; }
    void EndUpdate()
    {
        if (FUpdates > 0 && --FUpdates == 0)
            Flush();
    }

    // Brings the held changes to the file in one write.
    void Flush()
    {
        if (FPending.empty())
            return;
        const std::vector<TPendingChange> pending = std::exchange(FPending, {});
        QDir().mkpath(QFileInfo(FFileName).absolutePath());
        FSettings->sync();
        const QSettings::Status status = FSettings->status();
        if (status == QSettings::NoError)
            return;
        // QSettings keeps the first error it met for as long as it lives: a
        // damaged file gives a format error when it is parsed, although the
        // write after it stores everything that could be read and leaves the
        // file whole, and an earlier failed write hides whether this one went
        // through. Only a fresh view of the file tells whether the change
        // reached it, and lets the next write report for itself.
        Open();
        // A change that a later one of the same write overrides is not looked for.
        const auto missing = std::find_if(pending.begin(), pending.end(), [&](const TPendingChange &p) {
            const bool overridden =
                std::any_of(&p + 1, pending.data() + pending.size(),
                            [&](const TPendingChange &later) { return later.Change.Covers(p.Change); });
            return !overridden && !p.Change.HeldBy(*FSettings);
        });
        if (FSettings->status() == QSettings::NoError && missing == pending.end()) {
            if (status == QSettings::FormatError)
                LogSessions::Session(QStringLiteral("Registry"))
                    ->LogMessage(QStringLiteral("The damaged settings file %1 was written again whole").arg(FFileName));
            return;
        }
        const QString name = missing == pending.end() ? pending.front().Name : missing->Name;
        throw ERegistryException(SetDataFailed(name) + QStringLiteral(": ") + FFileName + QStringLiteral(": ") +
                                 WriteProblem(FFileName));
    }

private:
    struct TPendingChange
    {
        QString Name;
        TRegistryChange Change;
    };

    void Open()
    {
        FSettings.reset();
        FSettings = std::make_unique<QSettings>(FFileName, QSettings::IniFormat);
    }

    QString FFileName;
    std::unique_ptr<QSettings> FSettings;
    int FUpdates = 0;
    std::vector<TPendingChange> FPending; // applied, not yet known to be in the file
};

namespace {

struct TResolvedKey
{
    QString FileName;
    QStringList Groups; // key levels below the file, as the caller spelt them
};

bool ResolveFile(HKEY root, const QStringList &components, TResolvedKey &result)
{
    if (components.size() < 3 || components.at(0).compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return false;
    const QString base = RegistryStore::RootFolder(root);
    const QString maker = MatchEntry(base, components.at(1));
    const QString folder = base + QLatin1Char('/') + maker;
    const QString file = MatchEntry(folder, components.at(2) + QStringLiteral(".ini"));
    result.FileName = folder + QLatin1Char('/') + file;
    result.Groups = components.mid(3);
    return true;
}

// Walks the groups below the file, taking the stored spelling where a group
// exists; missing groups are spelt as given when canCreate is set.
bool ResolveGroups(TRegistryFile &file, const QStringList &groups, bool canCreate, QString &group)
{
    group.clear();
    bool exists = QFileInfo::exists(file.FileName());
    if (!exists && !canCreate)
        return false;
    for (const QString &name : groups) {
        QString stored;
        if (exists)
            stored = file.Match(file.ChildGroups(group), name);
        if (stored.isEmpty()) {
            if (!canCreate)
                return false;
            exists = false;
            stored = RegistryStore::EscapeName(name);
        }
        group = TRegistryFile::Join(group, stored);
    }
    return true;
}

} // namespace

TRegistry::TRegistry(quint32 access) : FAccess(access) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY root)
{
    CloseKey();
    FRootKey = root;
}

bool TRegistry::Open(const QString &key, bool canCreate, bool readOnly)
{
    QStringList components = SplitKey(key);
    if (!key.startsWith(QLatin1Char('\\')) && FFile)
        components = SplitKey(FCurrentPath) + components;
    TResolvedKey resolved;
    if (!ResolveFile(FRootKey, components, resolved))
        return false;
    auto file = std::make_shared<TRegistryFile>(resolved.FileName);
    QString group;
    if (!ResolveGroups(*file, resolved.Groups, canCreate && !readOnly, group))
        return false;
    FFile = std::move(file);
    FGroup = group;
    FReadOnly = readOnly;
    FCurrentPath = QLatin1Char('\\') + components.join(QLatin1Char('\\'));
    return true;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const bool readOnly = (FAccess & (KEY_WRITE & ~KEY_READ)) == 0;
    return Open(key, canCreate, readOnly);
}

bool TRegistry::OpenKeyReadOnly(const QString &key) { return Open(key, false, true); }

void TRegistry::CloseKey()
{
    FFile.reset();
    FGroup.clear();
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const QString &key)
{
    TRegistry probe(KEY_READ);
    probe.FRootKey = FRootKey;
    if (!key.startsWith(QLatin1Char('\\')) && FFile)
        return probe.OpenKeyReadOnly(FCurrentPath + QLatin1Char('\\') + key);
    return probe.OpenKeyReadOnly(key.startsWith(QLatin1Char('\\')) ? key : QLatin1Char('\\') + key);
}

bool TRegistry::CreateKey(const QString &key)
{
    // Groups of an INI file exist through their values; a created key is
    // therefore only checked for a place in a writable file.
    TRegistry probe(FAccess);
    probe.FRootKey = FRootKey;
    const QString full = !key.startsWith(QLatin1Char('\\')) && FFile ? FCurrentPath + QLatin1Char('\\') + key : key;
    return probe.OpenKey(full.startsWith(QLatin1Char('\\')) ? full : QLatin1Char('\\') + full, true) &&
        !probe.FReadOnly;
}

bool TRegistry::DeleteKey(const QString &key)
{
    if (SplitKey(key).isEmpty())
        return false;
    TRegistry target(FAccess);
    target.FRootKey = FRootKey;
    const QString full = !key.startsWith(QLatin1Char('\\')) && FFile ? FCurrentPath + QLatin1Char('\\') + key : key;
    if (!target.Open(full.startsWith(QLatin1Char('\\')) ? full : QLatin1Char('\\') + full, false, false))
        return false;
    target.CheckWritable(key);
    target.FFile->Write(key, TRegistryChange {target.FGroup, std::nullopt});
    return true;
}

bool TRegistry::ValueExists(const QString &name) const { return FFile && !FFile->ValueName(FGroup, name).isEmpty(); }

bool TRegistry::DeleteValue(const QString &name)
{
    if (!FFile)
        return false;
    const QString stored = FFile->ValueName(FGroup, name);
    if (stored.isEmpty())
        return false;
    CheckWritable(name);
    FFile->Write(name, TRegistryChange {TRegistryFile::Join(FGroup, stored), std::nullopt});
    return true;
}

QStringList TRegistry::GetKeyNames() const
{
    QStringList result;
    if (FFile) {
        for (const QString &s : FFile->ChildGroups(FGroup))
            result << RegistryStore::UnescapeName(s);
    }
    return result;
}

QStringList TRegistry::GetValueNames() const
{
    QStringList result;
    if (FFile) {
        for (const QString &s : FFile->ChildKeys(FGroup))
            result << RegistryStore::UnescapeName(s);
    }
    return result;
}

namespace {

bool Fetch(TRegistryFile *file, const QString &group, const QString &name, QVariant &value)
{
    if (!file)
        return false;
    const QString stored = file->ValueName(group, name);
    if (stored.isEmpty())
        return false;
    value = file->Settings().value(TRegistryFile::Join(group, stored));
    return true;
}

} // namespace

TRegDataType TRegistry::GetDataType(const QString &name) const
{
    QVariant value;
    if (!Fetch(FFile.get(), FGroup, name, value))
        return rdUnknown;
    return value.typeId() == QMetaType::QByteArray ? rdBinary : rdString;
}

int TRegistry::GetDataSize(const QString &name) const
{
    QVariant value;
    if (!Fetch(FFile.get(), FGroup, name, value))
        return -1;
    if (value.typeId() == QMetaType::QByteArray)
        return int(value.toByteArray().size());
    // Text counts as UTF-16 with its terminating zero, as the registry does.
    return int((TextOf(value).size() + 1) * 2);
}

QString TRegistry::ReadString(const QString &name) const
{
    QVariant value;
    if (!Fetch(FFile.get(), FGroup, name, value))
        return QString();
    if (value.typeId() == QMetaType::QByteArray)
        throw ERegistryException(InvalidType(name));
    return TextOf(value);
}

int TRegistry::ReadInteger(const QString &name) const
{
    QVariant value;
    if (!Fetch(FFile.get(), FGroup, name, value))
        throw ERegistryException(GetDataFailed(name));
    int result = 0;
    if (value.typeId() == QMetaType::QByteArray || !ParseInteger(TextOf(value), result))
        throw ERegistryException(InvalidType(name));
    return result;
}

bool TRegistry::ReadBool(const QString &name) const { return ReadInteger(name) != 0; }

double TRegistry::ReadFloat(const QString &name) const
{
    QVariant value;
    if (!Fetch(FFile.get(), FGroup, name, value))
        throw ERegistryException(GetDataFailed(name));
    double result = 0;
    if (!ParseFloat(value, result))
        throw ERegistryException(InvalidType(name));
    return result;
}

QByteArray TRegistry::ReadBinary(const QString &name) const
{
    QVariant value;
    if (!Fetch(FFile.get(), FGroup, name, value))
        throw ERegistryException(GetDataFailed(name));
    if (value.typeId() != QMetaType::QByteArray)
        throw ERegistryException(InvalidType(name));
    return value.toByteArray();
}

int TRegistry::ReadBinaryData(const QString &name, void *buffer, int bufSize) const
{
    const QByteArray bytes = ReadBinary(name);
    if (bytes.size() > bufSize)
        throw ERegistryException(GetDataFailed(name));
    if (!bytes.isEmpty())
        std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

void TRegistry::CheckWritable(const QString &name) const
{
    if (!FFile || FReadOnly)
        throw ERegistryException(SetDataFailed(name));
}

void TRegistry::Store(const QString &name, const QVariant &value)
{
    CheckWritable(name);
    QString stored = FFile->ValueName(FGroup, name);
    if (stored.isEmpty())
        stored = RegistryStore::EscapeName(name);
    FFile->Write(name, TRegistryChange {TRegistryFile::Join(FGroup, stored), value});
}

void TRegistry::WriteString(const QString &name, const QString &value) { Store(name, value); }

void TRegistry::WriteInteger(const QString &name, int value) { Store(name, QString::number(value)); }

void TRegistry::WriteBool(const QString &name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteFloat(const QString &name, double value) { Store(name, QString::number(value, 'g', 17)); }

void TRegistry::WriteBinary(const QString &name, const QByteArray &value) { Store(name, value); }

void TRegistry::WriteBinaryData(const QString &name, const void *buffer, int bufSize)
{
    WriteBinary(name, QByteArray(static_cast<const char *>(buffer), bufSize));
}

// ---------------------------------------------------------------------------

TRegistryIniFile::TRegistryIniFile(const QString &fileName, quint32 access, HKEY root)
    : FFileName(fileName)
    , FRegistry(std::make_unique<TRegistry>(access))
    , FSection(std::make_unique<TRegistry>(access))
{
    FRegistry->SetRootKey(root);
    FSection->SetRootKey(root);
    const QString key = fileName.startsWith(QLatin1Char('\\')) ? fileName : QLatin1Char('\\') + fileName;
    FFileName = key;
    FRegistry->OpenKey(key, true);
}

TRegistryIniFile::~TRegistryIniFile() = default;

bool TRegistryIniFile::OpenSection(const QString &section, bool canCreate) const
{
    FSection->CloseKey();
    const QStringList groups = SplitKey(section);
    // Sections are looked up in the file the view keeps open, which saves
    // reading the file again for every value.
    if (FRegistry->FFile) {
        const bool create = canCreate && !FRegistry->FReadOnly;
        QString group = FRegistry->FGroup;
        for (const QString &name : groups) {
            QString stored = FRegistry->FFile->Match(FRegistry->FFile->ChildGroups(group), name);
            if (stored.isEmpty()) {
                if (!create)
                    return false;
                stored = RegistryStore::EscapeName(name);
            }
            group = TRegistryFile::Join(group, stored);
        }
        FSection->FFile = FRegistry->FFile;
        FSection->FGroup = group;
        FSection->FReadOnly = FRegistry->FReadOnly;
        FSection->FCurrentPath =
            FFileName + (groups.isEmpty() ? QString() : QLatin1Char('\\') + groups.join(QLatin1Char('\\')));
        return true;
    }
    return FSection->OpenKey(FFileName + QLatin1Char('\\') + section, canCreate);
}

QString TRegistryIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    if (!OpenSection(section, false) || !FSection->ValueExists(ident))
        return defaultValue;
    if (FSection->GetDataType(ident) != rdString)
        return defaultValue;
    return FSection->ReadString(ident);
}

int TRegistryIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    if (!OpenSection(section, false) || FSection->GetDataType(ident) != rdString)
        return defaultValue;
    int result = defaultValue;
    return ParseInteger(FSection->ReadString(ident), result) ? result : defaultValue;
}

bool TRegistryIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TRegistryIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    if (!OpenSection(section, false))
        return defaultValue;
    QVariant value;
    double result = defaultValue;
    if (!Fetch(FSection->FFile.get(), FSection->FGroup, ident, value) || !ParseFloat(value, result))
        return defaultValue;
    return result;
}

TDateTime TRegistryIniFile::ReadDate(const QString &section, const QString &ident, TDateTime defaultValue) const
{
    return ReadFloat(section, ident, defaultValue);
}

TDateTime TRegistryIniFile::ReadDateTime(const QString &section, const QString &ident, TDateTime defaultValue) const
{
    return ReadFloat(section, ident, defaultValue);
}

TDateTime TRegistryIniFile::ReadTime(const QString &section, const QString &ident, TDateTime defaultValue) const
{
    return ReadFloat(section, ident, defaultValue);
}

QByteArray TRegistryIniFile::ReadBinary(const QString &section, const QString &ident) const
{
    if (!OpenSection(section, false) || FSection->GetDataType(ident) != rdBinary)
        return QByteArray();
    return FSection->ReadBinary(ident);
}

int TRegistryIniFile::ReadBinaryStream(const QString &section, const QString &ident, TStream *value) const
{
    const QByteArray bytes = ReadBinary(section, ident);
    if (!bytes.isEmpty())
        value->WriteBuffer(bytes.constData(), bytes.size());
    return int(bytes.size());
}

void TRegistryIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    if (!OpenSection(section, true))
        throw ERegistryException(SetDataFailed(ident));
    FSection->WriteString(ident, value);
}

void TRegistryIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    if (!OpenSection(section, true))
        throw ERegistryException(SetDataFailed(ident));
    FSection->WriteInteger(ident, value);
}

void TRegistryIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteInteger(section, ident, value ? 1 : 0);
}

void TRegistryIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    if (!OpenSection(section, true))
        throw ERegistryException(SetDataFailed(ident));
    FSection->WriteFloat(ident, value);
}

void TRegistryIniFile::WriteDate(const QString &section, const QString &ident, TDateTime value)
{
    WriteFloat(section, ident, value);
}

void TRegistryIniFile::WriteDateTime(const QString &section, const QString &ident, TDateTime value)
{
    WriteFloat(section, ident, value);
}

void TRegistryIniFile::WriteTime(const QString &section, const QString &ident, TDateTime value)
{
    WriteFloat(section, ident, value);
}

void TRegistryIniFile::WriteBinary(const QString &section, const QString &ident, const QByteArray &value)
{
    if (!OpenSection(section, true))
        throw ERegistryException(SetDataFailed(ident));
    FSection->WriteBinary(ident, value);
}

void TRegistryIniFile::WriteBinaryStream(const QString &section, const QString &ident, TStream *value)
{
    value->SetPosition(0);
    QByteArray bytes(value->Size(), Qt::Uninitialized);
    if (!bytes.isEmpty())
        value->ReadBuffer(bytes.data(), bytes.size());
    WriteBinary(section, ident, bytes);
}

bool TRegistryIniFile::SectionExists(const QString &section) const { return OpenSection(section, false); }

bool TRegistryIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return OpenSection(section, false) && FSection->ValueExists(ident);
}

QStringList TRegistryIniFile::ReadSection(const QString &section) const
{
    if (!OpenSection(section, false))
        return QStringList();
    return FSection->GetValueNames();
}

QStringList TRegistryIniFile::ReadSections() const { return FRegistry->GetKeyNames(); }

QStringList TRegistryIniFile::ReadSectionValues(const QString &section) const
{
    QStringList result;
    if (!OpenSection(section, false))
        return result;
    for (const QString &name : FSection->GetValueNames()) {
        const QString text = FSection->GetDataType(name) == rdString ? FSection->ReadString(name) : QString();
        result << name + QLatin1Char('=') + text;
    }
    return result;
}

void TRegistryIniFile::EraseSection(const QString &section)
{
    // Through the file the view keeps open, so that an update holds the
    // removal with its other writes.
    if (FRegistry->FFile && !FRegistry->FReadOnly && !SplitKey(section).isEmpty()) {
        if (OpenSection(section, false))
            FRegistry->FFile->Write(section, TRegistryChange {FSection->FGroup, std::nullopt});
        FSection->CloseKey();
        return;
    }
    FSection->CloseKey();
    FRegistry->DeleteKey(section);
}

void TRegistryIniFile::DeleteKey(const QString &section, const QString &ident)
{
    if (OpenSection(section, false))
        FSection->DeleteValue(ident);
}

void TRegistryIniFile::BeginUpdate()
{
    if (FRegistry->FFile)
        FRegistry->FFile->BeginUpdate();
}

void TRegistryIniFile::EndUpdate()
{
    if (FRegistry->FFile)
        FRegistry->FFile->EndUpdate();
}

void TRegistryIniFile::UpdateFile()
{
    // Writes are stored at once outside an update; inside one this is where
    // they have to be in the file.
    if (FRegistry->FFile)
        FRegistry->FFile->Flush();
}
