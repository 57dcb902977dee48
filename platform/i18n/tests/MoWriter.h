/*
 * Builds a catalog in memory: a 28-byte header, the table of originals, the table of translations,
 * then the NUL-terminated strings. Entries keep the order given and are not sorted.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

// Writes a compiled catalog the way msgfmt lays it out (without hash table),
// so tests can make catalogs of their own.
inline QByteArray WriteMo(const QList<QPair<QString, QString>> &messages, bool bigEndian = false)
{
    // The empty msgid carries the catalog header, so n is one more than the number of messages.
    QList<QPair<QByteArray, QByteArray>> entries = {
        {QByteArray(), QByteArray("Content-Type: text/plain; charset=UTF-8\n")}};
    for (const auto &m : messages)
        entries.append({m.first.toUtf8(), m.second.toUtf8()});
    const quint32 n = quint32(entries.size());
    const quint32 originals = 28, translations = originals + 8 * n;
    // File offset of the first string. With one message n is 2, so the tables start at 28 and 44
    // and the strings at 60.
    quint32 data = translations + 8 * n;
    QByteArray header, tables, strings;
    auto word = [bigEndian](QByteArray &out, quint32 v) {
        char b[4];
        if (bigEndian)
            qToBigEndian(v, b);
        else
            qToLittleEndian(v, b);
        out.append(b, 4);
    };
    QByteArray idTable, strTable;
    // All msgids are written first, then all msgstrs; each offset is taken before its string is
    // appended.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto &e : entries) {
            const QByteArray &s = pass == 0 ? e.first : e.second;
            word(pass == 0 ? idTable : strTable, quint32(s.size()));
            word(pass == 0 ? idTable : strTable, data + quint32(strings.size()));
            strings += s;
            strings += '\0';
        }
    }
    word(header, 0x950412de);
    word(header, 0);
    word(header, n);
    word(header, originals);
    word(header, translations);
    word(header, 0);
    word(header, data);
    return header + idTable + strTable + strings;
}
