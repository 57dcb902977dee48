/*
 * Builds documents by joining bytes: tagged values form records, records form counted lists, and a
 * signature, an outer version, an item list and a header form a document. Item, contact and header
 * records start with their version, which decides the fields that follow. Fields are found by
 * position alone, so the order of the appends is the layout. The sample data functions feed the
 * document makers, and the Files table pairs each maker with a file name.
 */
#pragma once

// Assembles minutes document bytes straight from the file layout, with an
// encoder of its own, so the golden files do not depend on the writer they
// check.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace Golden {

// Six bytes, little-endian on any host: two for the tag, four for the value. The value is a byte
// count for Int, Bool and Date, a character count for Str and 0 for Point. Header(0x2001, 4) gives
// 01 20 04 00 00 00.
inline QByteArray Header(quint16 tag, qint32 value)
{
    QByteArray b(6, '\0');
    qToLittleEndian(tag, b.data());
    qToLittleEndian(value, b.data() + 2);
    return b;
}

inline QByteArray Str(const QString &s)
{
    // The count is in UTF-16 units, not bytes: "AB" announces 2 and is followed by 41 00 42 00. An
    // empty text is the header alone.
    QByteArray b = Header(0x1010, qint32(s.size()));
    for (QChar c : s) {
        char le[2];
        qToLittleEndian(c.unicode(), le);
        b.append(le, 2);
    }
    return b;
}

inline QByteArray Int(qint32 v)
{
    QByteArray b = Header(0x2001, 4);
    char le[4];
    qToLittleEndian(v, le);
    return b.append(le, 4);
}

inline QByteArray Version(qint32 v) { return Int(v); }

inline QByteArray Bool(bool v) { return Header(0x1001, 1).append(char(v ? 1 : 0)); }

inline QByteArray Date(double v)
{
    quint64 bits;
    // Copying the bit pattern into an integer lets the byte order be fixed as for the other
    // values; 0.375 is 3FD8000000000000, stored lowest byte first.
    std::memcpy(&bits, &v, 8);
    char le[8];
    qToLittleEndian(bits, le);
    return Header(0x2010, 8).append(le, 8);
}

// The coordinates follow as complete Int values with headers of their own, so a point takes 6 + 10
// + 10 = 26 bytes.
inline QByteArray Point(qint32 x, qint32 y) { return Header(0x5000, 0) + Int(x) + Int(y); }

inline const QString Signature = QStringLiteral("****KVMW**** KESTRANE WORKS, MINUTES / STORE ****");

struct Item
{
    QString Owner, Kind, Number, GUID, Text, DueDate, Status;
    QStringList Attributes;
    bool Selected = false;
};

inline QByteArray ItemRecord(const Item &i, int version = 2)
{
    QByteArray b = Version(version);
    for (const QString &s : {i.Owner, i.Kind, i.Number, i.GUID, i.Text, i.DueDate, i.Status})
        b += Str(s);
    // The attributes need version 2 and the selection only version 1, yet the attributes come
    // first; in a version 1 record the selection directly follows Status.
    if (version >= 2) {
        QString text;
        // The last line ends in CR LF too: "Outlook=1" and "Owner=AB" give 11 + 10 = 21
        // characters, a single empty line gives 2, and no lines give an empty text.
        for (const QString &line : i.Attributes)
            text += line + QStringLiteral("\r\n");
        b += Str(text);
    }
    if (version >= 1)
        b += Bool(i.Selected);
    return b;
}

inline QByteArray ItemList(const QList<QByteArray> &records)
{
    // The records arrive already encoded, so one list can mix record versions.
    QByteArray b = Version(0) + Int(qint32(records.size()));
    for (const QByteArray &r : records)
        b += r;
    return b;
}

struct Contact
{
    QString Kuerzel, EMail, FullName, CompanyName, ExtraText, GUID;
    qint32 KVID = -1;
};

inline QByteArray ContactRecord(const Contact &c, int version = 1)
{
    QByteArray b = Version(version);
    for (const QString &s : {c.Kuerzel, c.EMail, c.FullName, c.CompanyName, c.ExtraText})
        b += Str(s);
    // A version 0 record ends after ExtraText, and the contact's GUID and KVID are left out.
    if (version >= 1)
        b += Str(c.GUID) + Int(c.KVID);
    return b;
}

inline QByteArray ContactList(const QList<QByteArray> &records)
{
    QByteArray b = Version(0) + Int(qint32(records.size()));
    for (const QByteArray &r : records)
        b += r;
    return b;
}

struct Head
{
    QString GUID, Ideenspeicher, Topic, Description, Summary, Ort, ProtectedHash;
    qint32 ProtocolKind = 0;
    bool IsProtected = false;
    double Date = 0, Start = 0, End = 0;
};

// The header record of the given version; from version 5 on it is followed
// by the participant list.
inline QByteArray HeaderRecord(const Head &h, int version, const QByteArray &contactList = QByteArray())
{
    QByteArray b = Version(version);
    if (version >= 1) {
        b += Str(h.GUID);
        // These newer fields stand between GUID and Ideenspeicher, not at the end, so the position
        // of all later fields depends on the version.
        if (version >= 6)
            b += Int(h.ProtocolKind);
        if (version >= 7)
            b += Bool(h.IsProtected) + Str(h.ProtectedHash);
        b += Str(h.Ideenspeicher);
    }
    if (version >= 2)
        b += Str(h.Topic) + Str(h.Description) + Str(h.Summary);
    // Head has no members for these values; they are the same in every header from version 3 on.
    if (version >= 3)
        b += Bool(false) + Point(0, 0) + Point(0, 0) + Int(0);
    if (version >= 4)
        b += Str(h.Ort) + Date(h.Date) + Date(h.Start) + Date(h.End);
    // An empty array means that no list was passed. The layout still needs one, so a list with a
    // count of 0 is written, 20 bytes long.
    if (version >= 5)
        b += contactList.isEmpty() ? ContactList({}) : contactList;
    return b;
}

inline QByteArray Document(int outerVersion, const QByteArray &itemList, const QByteArray &header)
{
    return Str(Signature) + Version(outerVersion) + itemList + header;
}

// --- the golden files -------------------------------------------------------

inline QList<Item> EveryKind()
{
    // The positions matter: Version2000Document picks entries 0, 2 and 3 and Version2005Document
    // entry 2, so reordering changes those files as well. Entry 5 has one empty attribute line,
    // which is not the same as having none.
    return {
        {"", "1", "1", "{00000000-0000-0000-0000-000000000001}", "Projektstand", "", "", {}, false},
        {"", "2", "1.1", "{00000000-0000-0000-0000-000000000002}", "Termine", "", "", {}, false},
        {"AB",
         "A",
         "1",
         "{00000000-0000-0000-0000-000000000003}",
         "Angebot einholen\r\nbei zwei Firmen",
         "nächste Woche",
         "offen",
         {"Outlook=1", "Owner=AB"},
         true},
        {"", "F", "", "{00000000-0000-0000-0000-000000000004}", "Die Anlage läuft.", "", "", {}, false},
        {"CD", "I", "", "{00000000-0000-0000-0000-000000000005}", "Idee: <Formular>", "", "", {}, false},
        {"", "B", "", "{00000000-0000-0000-0000-000000000006}", "Beschlossen", "", "", {""}, false},
        {"", "?", "", "{00000000-0000-0000-0000-000000000007}", "Wer zahlt?", "", "", {}, false},
        {"", "M", "", "{00000000-0000-0000-0000-000000000008}", "Hauptabweichung", "", "", {}, false},
        {"", "N", "", "{00000000-0000-0000-0000-000000000009}", "Nebenabweichung", "", "", {}, false},
        {"", "K", "", "{00000000-0000-0000-0000-00000000000A}", "Beobachtung", "", "", {}, false},
        {"", "L", "", "{00000000-0000-0000-0000-00000000000B}", "Gut", "", "", {}, false},
        {"", "O", "", "{00000000-0000-0000-0000-00000000000C}", "Empfehlung", "", "", {}, false},
        {"", "X", "", "{00000000-0000-0000-0000-00000000000D}", "Unbekannte Art", "", "", {}, false},
    };
}

inline Head CurrentHead()
{
    Head h;
    h.GUID = "{11111111-2222-3333-4444-555555555555}";
    h.ProtocolKind = 1;
    h.IsProtected = true;
    h.ProtectedHash = "A1B2C3D4";
    h.Ideenspeicher = "Notizen\r\nzweite Zeile";
    h.Topic = "Wochenbesprechung";
    h.Description = "Beschreibung";
    h.Summary = "Zusammenfassung";
    h.Ort = "Raum 3";
    h.Date = 46000;
    // Both times are sums of powers of two (3/8 and 7/16), so a double holds them exactly.
    h.Start = 0.375;
    h.End = 0.4375;
    return h;
}

inline QList<Contact> CurrentContacts()
{
    // Version2005Document writes the first contact as version 0, losing its GUID and the 17, and
    // the second as version 1.
    return {
        {"AB", "ab@example.com", "Anna Berg", "Kestrane", "Leitung", "{AAAAAAAA-0000-0000-0000-000000000001}", 17},
        {"CD", "", "Carl Dorn", "", "", "", -1},
    };
}

inline QByteArray CurrentDocument()
{
    QList<QByteArray> items;
    // The default record versions apply here, 2 for items and 1 for contacts, so changing a
    // default changes this document.
    for (const Item &i : EveryKind())
        items << ItemRecord(i);
    QList<QByteArray> contacts;
    for (const Contact &c : CurrentContacts())
        contacts << ContactRecord(c);
    return Document(2010, ItemList(items), HeaderRecord(CurrentHead(), 7, ContactList(contacts)));
}

inline QByteArray EmptyDocument()
{
    Head h;
    h.GUID = "{99999999-0000-0000-0000-000000000000}";
    return Document(2010, ItemList({}), HeaderRecord(h, 7));
}

// Outer version 2000, entries of record versions 0 and 1, header version 4
// (no participants yet).
inline QByteArray Version2000Document()
{
    const QList<Item> kinds = EveryKind();
    // Header version 4 leaves out ProtocolKind and the protection fields although they are set
    // here. Of the entries, only the one written as version 1 keeps its selection, and none keeps
    // attributes.
    Head h = CurrentHead();
    return Document(2000, ItemList({ItemRecord(kinds[0], 0), ItemRecord(kinds[2], 1), ItemRecord(kinds[3], 0)}),
                    HeaderRecord(h, 4));
}

// Header version 5 with participants of contact versions 0 and 1.
inline QByteArray Version2005Document()
{
    const QList<Contact> contacts = CurrentContacts();
    return Document(
        2005, ItemList({ItemRecord(EveryKind()[2], 2)}),
        HeaderRecord(CurrentHead(), 5, ContactList({ContactRecord(contacts[0], 0), ContactRecord(contacts[1], 1)})));
}

struct File
{
    const char *Name;
    // A function pointer, so the bytes are built when Make is called and not when the table is set
    // up.
    QByteArray (*Make)();
};

// clang-format off
inline const File Files[] = {
    {"minutes-current.mnkt", CurrentDocument},
    {"minutes-empty.mnkt", EmptyDocument},
    {"minutes-2000.mnkt", Version2000Document},
    {"minutes-2005.mnkt", Version2005Document},
};
// clang-format on

} // namespace Golden
