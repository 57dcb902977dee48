/*
 * Keeps ini text as a list of sections, each a name with its lines. Text comes in through
 * SetStrings, from the constructor or a caller, and goes out through GetStrings, whose result
 * UpdateFile saves. Readers look a section up with Find and leave the contents alone, while
 * WriteString goes through Need, which creates what is missing. The integer and boolean methods
 * are conversions over the string ones, and changes reach the disk only when UpdateFile is called.
 */
#include "rtl/IniFiles.h"

#include <QFile>

TMemIniFile::TMemIniFile(const QString &fileName) : FFileName(fileName)
{
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    // A missing file is a normal start with no sections; one that exists but cannot be opened
    // raises.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    TStringList lines;
    lines.SetText(QString::fromUtf8(file.readAll()));
    SetStrings(lines);
}

TMemIniFile::~TMemIniFile() = default;

TMemIniFile::Section *TMemIniFile::Find(const QString &section) const
{
    for (const auto &s : FSections)
        if (s->Name.compare(section, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

// Sections are held by pointer, so the reference returned stays good when a later call grows the
// list.
TMemIniFile::Section &TMemIniFile::Need(const QString &section)
{
    if (Section *s = Find(section))
        return *s;
    FSections.push_back(std::make_unique<Section>());
    FSections.back()->Name = section;
    return *FSections.back();
}

QString TMemIniFile::ReadString(const QString &section, const QString &ident, const QString &def) const
{
    const Section *s = Find(section);
    if (!s)
        return def;
    const int i = s->Lines.IndexOfName(ident);
    return i < 0 ? def : s->Lines.ValueFromIndex(i);
}

void TMemIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    Section &s = Need(section);
    const int i = s.Lines.IndexOfName(ident);
    const QString line = ident + u'=' + value;
    if (i < 0)
        s.Lines.Add(line);
    else
        s.Lines.Put(i, line);
}

int TMemIniFile::ReadInteger(const QString &section, const QString &ident, int def) const
{
    // The empty default makes a missing key fail the parse below, so it ends in def just as
    // malformed text does. A leading $ marks hexadecimal: "$1F" fails as decimal, then "1F" gives
    // 31.
    const QString text = ReadString(section, ident, QString()).trimmed();
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok && text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    return ok ? value : def;
}

void TMemIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

// Any non-zero number counts as true; a word such as "true" does not parse and so gives def.
bool TMemIniFile::ReadBool(const QString &section, const QString &ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::SectionExists(const QString &section) const { return Find(section) != nullptr; }

bool TMemIniFile::ValueExists(const QString &section, const QString &ident) const
{
    const Section *s = Find(section);
    return s && s->Lines.IndexOfName(ident) >= 0;
}

void TMemIniFile::ReadSections(TStringList &sections) const
{
    sections.Clear();
    for (const auto &s : FSections)
        sections.Add(s->Name);
}

// Lines without "=" are kept in a section but name no key, so they are skipped here;
// ReadSectionValues does return them.
void TMemIniFile::ReadSection(const QString &section, TStringList &idents) const
{
    idents.Clear();
    if (const Section *s = Find(section))
        for (int i = 0; i < s->Lines.Count(); ++i)
            if (s->Lines[i].contains(u'='))
                idents.Add(s->Lines.Names(i));
}

void TMemIniFile::ReadSectionValues(const QString &section, TStringList &lines) const
{
    lines.Clear();
    if (const Section *s = Find(section))
        lines.Assign(s->Lines);
}

void TMemIniFile::EraseSection(const QString &section)
{
    std::erase_if(FSections, [&](const auto &s) { return s->Name.compare(section, Qt::CaseInsensitive) == 0; });
}

void TMemIniFile::DeleteKey(const QString &section, const QString &ident)
{
    if (Section *s = Find(section)) {
        const int i = s->Lines.IndexOfName(ident);
        if (i >= 0)
            s->Lines.Delete(i);
    }
}

void TMemIniFile::Clear() { FSections.clear(); }

void TMemIniFile::GetStrings(TStringList &lines) const
{
    lines.Clear();
    for (const auto &s : FSections) {
        lines.Add(u'[' + s->Name + u']');
        lines.AddStrings(s->Lines);
        lines.Add(QString());
    }
}

void TMemIniFile::SetStrings(const TStringList &lines)
{
    Clear();
    Section *current = nullptr;
    for (const QString &raw : lines.Lines()) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A repeated header continues the earlier section, since Need finds it in any letter
            // case; "[ A ]" names section "A".
            current = &Need(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        if (!current)
            continue; // lines before the first section belong to none
        // Only the first "=" separates: "a = b = c" is stored as "a=b = c".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            current->Lines.Add(line);
        else
            current->Lines.Add(line.left(eq).trimmed() + u'=' + line.mid(eq + 1).trimmed());
    }
}

// Comments and blank lines that SetStrings dropped on loading are not restored in the rewritten
// file.
void TMemIniFile::UpdateFile()
{
    if (FFileName.isEmpty())
        return;
    TStringList lines;
    GetStrings(lines);
    TMemoryStream(lines.Text().toUtf8()).SaveToFile(FFileName);
}
