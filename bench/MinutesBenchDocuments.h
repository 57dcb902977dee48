#pragma once

// Generated minutes documents shared by the benchmarks: entries of every
// kind with texts of 40 to 400 characters, some over several lines.
#include "Kestrane.Tools.Viduzav.Classes.h"

#include <QRandomGenerator>
#include <QString>

// A text of 40 to 400 characters drawn from the letters; every fourth one
// gets the line break in its middle.
inline QString RandomBenchText(QRandomGenerator &rng, const QString &letters, const QString &lineBreak)
{
    const int length = int(rng.bounded(40, 401));
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += letters[int(rng.bounded(letters.size()))];
    if (rng.bounded(4) == 0) // some entries run over several lines
        text.replace(length / 2, lineBreak.size(), lineBreak);
    return text;
}

inline QString RandomBenchText(QRandomGenerator &rng)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzäöüß ABCDEFGHIJKLMNOPQRSTUVWXYZ .,");
    return RandomBenchText(rng, letters, QStringLiteral("\r\n"));
}

inline void FillBenchDocument(TMinutesData &doc, int entries)
{
    QRandomGenerator rng(entries);
    doc.SetTopic(QStringLiteral("Wochenbesprechung"));
    doc.SetOrt(QStringLiteral("Raum 3"));
    doc.SetAppointmentDate(46000);
    static const char *const kinds[] = {"1", "2", "F", "I", "A", "B", "?"};
    for (int i = 0; i < entries; ++i) {
        TMinutesItem *item = doc.Items()->Add();
        item->SetKind(QLatin1String(kinds[i % 7]));
        item->SetText(RandomBenchText(rng));
        item->SetNumber(QString::number(i));
        if (item->Kind() == ikTask) {
            item->SetOwner(QStringLiteral("AB"));
            item->SetDueDate(QStringLiteral("nächste Woche"));
            item->Attributes().Add(QStringLiteral("Outlook=1"));
        }
    }
    for (int i = 0; i < 10; ++i) {
        TMinutesContact *c = doc.Contacts()->Add();
        c->SetKuerzel(QStringLiteral("P%1").arg(i));
        c->SetFullName(QStringLiteral("Person %1").arg(i));
        c->SetEMail(QStringLiteral("person%1@example.com").arg(i));
    }
}
