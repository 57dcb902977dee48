#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/Classes.h"

#include <QString>

#include <memory>
#include <vector>

// An ini file held in memory: sections of name=value lines. Section and key
// names compare without regard to case. Its text form is one "[Section]" line
// per section followed by its lines and an empty line.
class KVPLATFORM_EXPORT TMemIniFile
{
public:
    // An empty file name keeps the contents in memory only; otherwise the
    // file is read now when it exists (UTF-8).
    explicit TMemIniFile(const QString &fileName = QString());
    ~TMemIniFile();
    TMemIniFile(const TMemIniFile &) = delete;
    TMemIniFile &operator=(const TMemIniFile &) = delete;

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &def) const;
    void WriteString(const QString &section, const QString &ident, const QString &value);
    int ReadInteger(const QString &section, const QString &ident, int def) const;
    void WriteInteger(const QString &section, const QString &ident, int value);
    bool ReadBool(const QString &section, const QString &ident, bool def) const;
    void WriteBool(const QString &section, const QString &ident, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    void ReadSections(TStringList &sections) const;
    void ReadSection(const QString &section, TStringList &idents) const;
    void ReadSectionValues(const QString &section, TStringList &lines) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);
    void Clear();

    // The whole contents as lines, and replacing them from lines: blank lines
    // and lines starting with ";" are dropped, names and values are trimmed.
    void GetStrings(TStringList &lines) const;
    void SetStrings(const TStringList &lines);

    // Writes the contents to FileName through a temporary file beside it.
    void UpdateFile();

private:
    struct Section
    {
        QString Name;
        TStringList Lines;
    };
    Section *Find(const QString &section) const;
    Section &Need(const QString &section);

    QString FFileName;
    std::vector<std::unique_ptr<Section>> FSections;
};
