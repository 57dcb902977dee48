/*
 * Tests the minutes document, its entries and its contacts, above all their binary stream format.
 * Golden files and records built byte by byte serve as input; the tests read them into a document
 * and compare its fields, or save it and compare the bytes. A document filled with recognizable
 * old values shows which fields a read replaces, keeps or clears. Reading and saving to a file
 * must succeed completely or change nothing. The remaining tests cover kinds, parents, copies that
 * share texts, and the ownership of entries read in blocks.
 */
#include "Kestrane.Tools.Viduzav.Classes.h"

#include "MinutesGolden.h"
#include "SmartStreams.h"
#include "testing/ExceptionText.h"
#include "testing/LimitedRoom.h"
#include "testing/StreamBytes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Returns an empty array when the file cannot be opened. A loop over the bytes would then pass
// without testing anything, so such a test asserts first that there is content.
QByteArray GoldenFile(const char *name)
{
    QFile f(QStringLiteral(KV_TEST_DATA_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// A document whose every field differs from a freshly read one.
void FillSentinel(TMinutesData &doc)
{
    doc.Clear();
    TMemoryStream s;
    // The saved bytes themselves are thrown away.
    doc.SaveToStream(&s); // gives the document a GUID
    doc.SetIdeenspeicher("old store");
    doc.SetTopic("old topic");
    doc.SetDescription("old description");
    doc.SetSummary("old summary");
    doc.SetOrt("old place");
    doc.SetAppointmentDate(1);
    doc.SetAppointmentStartTime(0.1);
    doc.SetAppointmentEndTime(0.2);
    doc.SetProtocolKind(2);
    doc.SetIsProtected(true);
    doc.SetProtectedHash("old hash");
    TMinutesItem *item = doc.Items()->Add();
    item->SetText("old entry");
    item->NeedGUID();
    doc.Contacts()->Add()->SetKuerzel("OLD");
}

} // namespace

TEST(MinutesGoldenFiles, MatchTheLayoutTheyWereAssembledFrom)
{
    // With this variable set the files are written anew from the layout before they are compared;
    // without it the test just compares.
    const bool write = qEnvironmentVariableIsSet("KV_WRITE_GOLDEN");
    for (const Golden::File &f : Golden::Files) {
        const QByteArray expected = f.Make();
        if (write) {
            // The file object ends with this block, which flushes and closes it before the file is
            // read back below.
            QFile out(QStringLiteral(KV_TEST_DATA_DIR "/") + QLatin1String(f.Name));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(expected);
        }
        EXPECT_EQ(GoldenFile(f.Name), expected) << f.Name;
    }
}

TEST(TMinutesData, ReadsTheCurrentFileCompletely)
{
    TMinutesData doc;
    doc.LoadFromFile(QStringLiteral(KV_TEST_DATA_DIR "/minutes-current.mnkt"));
    EXPECT_EQ(doc.GUID(), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(doc.ProtocolKind(), 1);
    EXPECT_TRUE(doc.IsProtected());
    EXPECT_EQ(doc.ProtectedHash(), "A1B2C3D4");
    EXPECT_EQ(doc.Ideenspeicher(), "Notizen\r\nzweite Zeile");
    EXPECT_EQ(doc.Topic(), "Wochenbesprechung");
    EXPECT_EQ(doc.Description(), "Beschreibung");
    EXPECT_EQ(doc.Summary(), "Zusammenfassung");
    EXPECT_EQ(doc.Ort(), "Raum 3");
    EXPECT_EQ(doc.AppointmentDate(), 46000);
    EXPECT_EQ(doc.AppointmentStartTime(), 0.375);
    EXPECT_EQ(doc.AppointmentEndTime(), 0.4375);

    // The expected values come from the same description the golden file is assembled from, so
    // file and expectation change together.
    const QList<Golden::Item> kinds = Golden::EveryKind();
    ASSERT_EQ(doc.Items()->Count(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i) {
        const TMinutesItem *item = doc.Items()->Items(i);
        const Golden::Item &g = kinds[i];
        EXPECT_EQ(item->Owner(), g.Owner);
        EXPECT_EQ(item->Kind(), g.Kind);
        EXPECT_EQ(item->Number(), g.Number);
        EXPECT_EQ(item->GUID(), g.GUID);
        EXPECT_EQ(item->Text(), g.Text);
        EXPECT_EQ(item->DueDate(), g.DueDate);
        EXPECT_EQ(item->Status(), g.Status);
        EXPECT_EQ(item->Attributes().Lines(), g.Attributes) << i;
        EXPECT_EQ(item->Selected(), g.Selected);
        // The height is not part of the file; -1 stands for not measured.
        EXPECT_EQ(item->Height(), -1);
    }
    const QList<Golden::Contact> contacts = Golden::CurrentContacts();
    ASSERT_EQ(doc.Contacts()->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TMinutesContact *c = doc.Contacts()->Items(i);
        EXPECT_EQ(c->Kuerzel(), contacts[i].Kuerzel);
        EXPECT_EQ(c->EMail(), contacts[i].EMail);
        EXPECT_EQ(c->FullName(), contacts[i].FullName);
        EXPECT_EQ(c->CompanyName(), contacts[i].CompanyName);
        EXPECT_EQ(c->ExtraText(), contacts[i].ExtraText);
        EXPECT_EQ(c->GUID(), contacts[i].GUID);
        EXPECT_EQ(c->KVID(), contacts[i].KVID);
    }
}

TEST(TMinutesData, WritesTheGoldenBytesForTheSameDocument)
{
    for (const char *name : {"minutes-current.mnkt", "minutes-empty.mnkt"}) {
        const QByteArray golden = GoldenFile(name);
        TMinutesData doc;
        // Loading and saving again has to give back every byte, so a field lost or reordered on
        // either way shows up here.
        LoadBytes(doc, golden);
        EXPECT_EQ(SavedBytes(doc), golden) << name;
    }
}

TEST(TMinutesData, ReadsOlderRecordVersions)
{
    TMinutesData doc;
    // Old values in every field let the test tell a field that was kept from one that was reset.
    FillSentinel(doc);
    LoadBytes(doc, GoldenFile("minutes-2000.mnkt"));
    ASSERT_EQ(doc.Items()->Count(), 3);
    const TMinutesItem *v1 = doc.Items()->Items(1);
    EXPECT_EQ(v1->Text(), "Angebot einholen\r\nbei zwei Firmen");
    EXPECT_TRUE(v1->Selected()); // version 1 carries the flag
    EXPECT_EQ(v1->Attributes().Count(), 0); // but no attributes
    EXPECT_FALSE(doc.Items()->Items(0)->Selected()); // version 0: neither
    EXPECT_EQ(doc.Items()->Items(2)->Text(), "Die Anlage läuft.");
    EXPECT_EQ(doc.Ort(), "Raum 3");
    EXPECT_EQ(doc.ProtocolKind(), 2); // header 4 has no kind: kept
    EXPECT_FALSE(doc.IsProtected()); // below 7: cleared
    EXPECT_EQ(doc.ProtectedHash(), "");
    EXPECT_EQ(doc.Contacts()->Count(), 0); // below 5: emptied

    // Loads into the same document, so the contacts emptied by the previous read have to be filled
    // again.
    LoadBytes(doc, GoldenFile("minutes-2005.mnkt"));
    ASSERT_EQ(doc.Contacts()->Count(), 2);
    const TMinutesContact *v0 = doc.Contacts()->Items(0);
    EXPECT_EQ(v0->Kuerzel(), "AB");
    EXPECT_EQ(v0->CompanyName(), "Kestrane");
    EXPECT_EQ(v0->GUID(), ""); // version 0 has neither GUID nor ID
    EXPECT_EQ(v0->KVID(), -1);
    EXPECT_EQ(doc.Contacts()->Items(1)->FullName(), "Carl Dorn");
    EXPECT_EQ(doc.Items()->Items(0)->Attributes().Lines(), (QStringList {"Outlook=1", "Owner=AB"}));
}

TEST(TMinutesData, EachHeaderVersionReadsItsFieldsAndKeepsTheRest)
{
    Golden::Head h = Golden::CurrentHead();
    // One contact is enough to see whether the list was read: the count is 1 from version 5 on and
    // 0 below, where the old contact is removed.
    const QByteArray contacts = Golden::ContactList({Golden::ContactRecord(Golden::CurrentContacts()[0])});
    struct Expect
    {
        // Each flag stands for a group of fields that this header version carries. True means that
        // the value comes from the stream. False means that the old value stays, except for the
        // protection, which versions 1 to 6 clear, and the contacts, which are emptied.
        bool guid, kind, protection, texts, place, contacts;
    };
    // clang-format off
    const Expect expects[] = {
        {false, false, false, false, false, false}, // 0
        {true, false, false, false, false, false},
        {true, false, false, true, false, false},
        {true, false, false, true, false, false},
        {true, false, false, true, true, false},
        {true, false, false, true, true, true},     // 5
        {true, true, false, true, true, true},
        {true, true, true, true, true, true},       // 7
    };
    // clang-format on
    for (int v = 0; v <= 7; ++v) {
        // Adds the version to the message of any check that fails in this round.
        SCOPED_TRACE(v);
        const Expect &e = expects[v];
        // A new document for each version, so that no value read in an earlier round can pass for
        // a kept one.
        TMinutesData doc;
        FillSentinel(doc);
        // The GUID is generated, so it has to be remembered before the read.
        const QString oldGUID = doc.GUID();
        LoadBytes(doc, Golden::Document(2010, Golden::ItemList({}), Golden::HeaderRecord(h, v, contacts)));
        EXPECT_EQ(doc.GUID(), e.guid ? h.GUID : oldGUID);
        EXPECT_EQ(doc.Ideenspeicher(), e.guid ? h.Ideenspeicher : "old store");
        EXPECT_EQ(doc.ProtocolKind(), e.kind ? 1 : 2);
        // below 7 a header of version 1 or more clears the protection; 0 keeps it
        EXPECT_EQ(doc.IsProtected(), e.protection || v == 0);
        // Version 7 takes the hash from the stream, version 0 keeps "old hash", and versions 1 to
        // 6 leave it empty.
        EXPECT_EQ(doc.ProtectedHash(), e.protection ? "A1B2C3D4" : v == 0 ? "old hash" : "");
        EXPECT_EQ(doc.Topic(), e.texts ? h.Topic : "old topic");
        EXPECT_EQ(doc.Summary(), e.texts ? h.Summary : "old summary");
        EXPECT_EQ(doc.Ort(), e.place ? h.Ort : "old place");
        EXPECT_EQ(doc.AppointmentEndTime(), e.place ? h.End : 0.2);
        // Stops here on a wrong count, because the next check reads the first contact.
        ASSERT_EQ(doc.Contacts()->Count(), e.contacts ? 1 : 0);
        if (e.contacts) {
            EXPECT_EQ(doc.Contacts()->Items(0)->Kuerzel(), "AB");
        }
        EXPECT_EQ(doc.Items()->Count(), 0);
    }
}

TEST(TMinutesData, RefusesWrongSignatureAndUnknownVersions)
{
    using namespace Golden;
    // Entry list and header are valid by themselves, so each case breaks a single thing and its
    // message belongs to that.
    const QByteArray items = ItemList({});
    const QByteArray head = HeaderRecord(CurrentHead(), 7);
    const Item item = EveryKind()[0];
    // The cases go from the outside in: signature, type mark, document version, entry list, entry,
    // header, contact list, contact. Each level has a version of its own, and each version that is
    // too new lies one above its limit: 2011 over 2010, 1 over 0, 3 over 2, 8 over 7, 1 over 0 and
    // 2 over 1. A document version can also be too old, as 1999 is.
    struct Case
    {
        QByteArray bytes;
        const char *message;
    };
    // clang-format off
    const Case cases[] = {
        {Str("****KVMW**** KESTRANE WORKS, MINUTES / STORE ***") + Version(2010) + items + head,
         "EStreamException: FILEFORMAT IS NOT CORRECT"},
        {Int(5), "EStreamError: Unerwarteter Typ $2001 statt $1010 beim Lesen aus Stream gefunden."},
        {Document(1999, items, head), "EStreamError: OLD FORMAT 1999 NOT SUPPORTED - PLEASE CONVERT IT!"},
        {Document(2011, items, head),
         "EStreamOutdatedException: Streamversion 2011 ist nicht zulässig, da höchstens Version 2010 unterstützt wird."},
        {Document(2010, Version(1) + Int(0), head),
         "EStreamOutdatedException: Streamversion 1 ist nicht zulässig, da höchstens Version 0 unterstützt wird."},
        {Document(2010, ItemList({ItemRecord(item, 3)}), head),
         "EStreamOutdatedException: Streamversion 3 ist nicht zulässig, da höchstens Version 2 unterstützt wird."},
        {Document(2010, items, HeaderRecord(CurrentHead(), 8)),
         "EStreamOutdatedException: Streamversion 8 ist nicht zulässig, da höchstens Version 7 unterstützt wird."},
        {Document(2010, items, HeaderRecord(CurrentHead(), 7, Version(1) + Int(0))),
         "EStreamOutdatedException: Streamversion 1 ist nicht zulässig, da höchstens Version 0 unterstützt wird."},
        {Document(2010, items, HeaderRecord(CurrentHead(), 7, ContactList({ContactRecord(CurrentContacts()[0], 2)}))),
         "EStreamOutdatedException: Streamversion 2 ist nicht zulässig, da höchstens Version 1 unterstützt wird."},
    };
    // clang-format on
    for (const Case &c : cases) {
        TMinutesData doc;
        EXPECT_EQ(MessageOf([&] { LoadBytes(doc, c.bytes); }), QString::fromUtf8(c.message));
    }
}

TEST(TMinutesData, AFailedReadLeavesTheDocumentAsItWas)
{
    const QByteArray golden = GoldenFile("minutes-current.mnkt");
    ASSERT_FALSE(golden.isEmpty());
    TMinutesData doc;
    FillSentinel(doc);
    // An attribute line sits one level deeper than the entry's own fields and has to survive a
    // failed read as well.
    doc.Items()->Items(0)->Attributes().Add("keep=me");
    const QByteArray before = SavedBytes(doc);
    // Steps of 7 bytes end the stream at many different places, between values and inside them.
    // The first cut leaves an empty stream, and the full length is not reached, so every round has
    // to fail. The same document is used throughout, so a change left by one failure would show at
    // once.
    for (qsizetype cut = 0; cut < golden.size(); cut += 7) {
        EXPECT_THROW(LoadBytes(doc, golden.left(cut)), EStreamError) << cut;
        ASSERT_EQ(SavedBytes(doc), before) << cut;
    }
    // a damaged value in the middle: the second entry's kind becomes an Integer
    QByteArray damaged = golden;
    // Str gives the text as it stands in the stream, with its type mark in front. Bytes 0x01 and
    // 0x20, low byte first, turn that mark into $2001, the type an Int carries.
    const qsizetype at = damaged.indexOf(Golden::Str("Termine"));
    // indexOf gives -1 when the text is missing, and the next lines would then write outside the
    // array.
    ASSERT_GT(at, 0);
    damaged[at] = 0x01;
    damaged[at + 1] = 0x20;
    EXPECT_THROW(LoadBytes(doc, damaged), EStreamError);
    EXPECT_EQ(SavedBytes(doc), before);
}

TEST(TMinutesData, HostileCountsAreRefusedBeforeAllocating)
{
    using namespace Golden;
    const QByteArray head = HeaderRecord(CurrentHead(), 7);
    // The largest positive count, a negative one, and 2, which promises just one entry more than
    // the stream holds.
    for (qint32 count : {0x7FFFFFFF, -1, 2}) {
        TMinutesData doc;
        const QByteArray bytes = Str(Signature) + Version(2010) + Version(0) + Int(count) + ItemRecord(EveryKind()[0]);
        EXPECT_THROW(LoadBytes(doc, bytes), EReadError) << count;
    }
    TMinutesData doc;
    // The same for the contacts: 100000 are announced and none follows.
    EXPECT_THROW(LoadBytes(doc, Document(2010, ItemList({}), HeaderRecord(CurrentHead(), 7, Version(0) + Int(100000)))),
                 EReadError);
}

TEST(TMinutesData, SavingGivesMissingGUIDsOnceAndWritesThemAgain)
{
    TMinutesData doc;
    TMinutesItem *item = doc.Items()->Add();
    item->SetText("x");
    // Saving has a side effect here: the document and its entry get their GUIDs, which the checks
    // below rely on.
    const QByteArray first = SavedBytes(doc);
    // Braces around groups of 8, 4, 4, 4 and 12 hexadecimal digits, with capital letters.
    const QRegularExpression guid("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    EXPECT_TRUE(guid.match(doc.GUID()).hasMatch()) << doc.GUID().toStdString();
    EXPECT_TRUE(guid.match(item->GUID()).hasMatch());
    EXPECT_NE(doc.GUID(), item->GUID());
    // New GUIDs on the second save would change the bytes.
    EXPECT_EQ(SavedBytes(doc), first);
    EXPECT_TRUE(first.contains(Golden::Str(item->GUID())));

    TMinutesData back;
    LoadBytes(back, first);
    EXPECT_EQ(back.GUID(), doc.GUID());
    EXPECT_EQ(back.Items()->Items(0)->GUID(), item->GUID());
}

// A copy made without the stream is the copy the stream would make, down to
// the entries' GUIDs, which the source gets first as writing gives them.
TEST(TMinutesData, AssignCopiesWhatTheStreamCarries)
{
    TMinutesData source;
    FillSentinel(source);
    TMinutesItem *fresh = source.Items()->Add();
    fresh->SetKind("A");
    fresh->SetOwner("AB");
    fresh->SetDueDate("morgen");
    fresh->SetStatus("offen");
    fresh->SetNumber("3.1");
    fresh->SetSelected(true);
    fresh->SetHeight(42);
    fresh->Attributes().SetText("Farbe=rot\nQuelle=Outlook");
    TMinutesContact *contact = source.Contacts()->Add();
    contact->SetEMail("ab@example.org");
    contact->SetFullName("Anna Berg");
    contact->SetCompanyName("Kestrane");
    contact->SetExtraText("Gast");
    contact->SetGUID("{C}");
    contact->SetKVID(7);

    TMinutesData copy;
    // The target is not empty, so Assign has to replace its content and not add to it.
    copy.Items()->Add()->SetText("replaced");
    copy.Contacts()->Add()->SetKuerzel("GONE");
    copy.Assign(source);
    EXPECT_FALSE(fresh->GUID().isEmpty());
    EXPECT_EQ(copy.Items()->Items(1)->Height(), -1); // never stored, measured again
    // Equal bytes include the GUIDs, so the copied entries carry those of the source.
    EXPECT_EQ(SavedBytes(copy), SavedBytes(source));
    copy.Items()->Items(1)->SetText("changed");
    EXPECT_EQ(fresh->Text(), QString()); // a deep copy

    // A source without a document GUID: the copy gets one, as writing gives it.
    TMinutesData bare;
    copy.Assign(bare);
    EXPECT_EQ(copy.Items()->Count(), 0);
    EXPECT_EQ(copy.Contacts()->Count(), 0);
    EXPECT_FALSE(copy.GUID().isEmpty());
    // The document's own GUID is made in the copy alone; the source stays without one.
    EXPECT_TRUE(bare.GUID().isEmpty());
}

TEST(TMinutesData, SaveToFileReplacesTheWholeFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("doc.mnkt");
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Far longer than the document, so any old bytes left behind the new content would show.
        old.write(QByteArray(100000, 'x'));
    }
    TMinutesData doc;
    LoadBytes(doc, GoldenFile("minutes-current.mnkt"));
    doc.SaveToFile(name);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), GoldenFile("minutes-current.mnkt"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"doc.mnkt"}); // no temporary left
    // A missing folder is reported as an error.
    EXPECT_THROW(doc.SaveToFile(dir.filePath("missing/doc.mnkt")), EStreamError);
}

namespace {
// A document whose writing fails half way, as a full disk would make it.
class TFailingMinutesData : public TMinutesData
{
public:
    // SaveToFile writes through this virtual method, so the override fails in the middle of a real
    // save, after 7 bytes.
    void SaveToStream(TStream *stream) override
    {
        stream->WriteBuffer("partial", 7);
        throw EWriteError(QStringLiteral("Stream write error"));
    }
};
} // namespace

TEST(TMinutesData, AFailedSaveLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("doc.mnkt");
    const QByteArray golden = GoldenFile("minutes-current.mnkt");
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(golden);
    }
    TFailingMinutesData doc;
    // The write error has to reach the caller; the checks below then look at what is left on disk.
    EXPECT_THROW(doc.SaveToFile(name), EWriteError);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), golden);
    // The unfinished attempt may not leave a file of its own either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"doc.mnkt"});
}

namespace {
// A document that saves to about size bytes.
LimitedRoom::TSubject DocumentOfSize(qint64 size)
{
    auto doc = std::make_shared<TMinutesData>();
    doc->SetTopic(QStringLiteral("Planung"));
    TMinutesItem *item = doc->Items()->Add();
    item->SetKind(QString(ikFinding));
    // The size with an empty text. This save also makes the GUIDs, so they are part of the frame
    // and stay the same in the saves below.
    const qint64 frame = SavedBytes(*doc).size();
    // Each character counts as two bytes: with a frame of 300 and a size of 1000 the text gets 350
    // of them. An odd byte is dropped, hence only about the size. A size below the frame gives an
    // empty text and not a negative length.
    item->SetText(QString(std::max<qint64>(0, (size - frame) / 2), u'ü'));
    // Returns the expected bytes together with a function that saves the document. The function
    // holds a shared pointer, so the document lives as long as it does.
    return {SavedBytes(*doc), [doc](const QString &fileName) { doc->SaveToFile(fileName); }};
}
} // namespace

KV_HONEST_SAVE_TESTS(TMinutesDataSaves, DocumentOfSize);

TEST(TMinutesData, ClearResetsEverything)
{
    TMinutesData doc;
    // This file sets the fields checked below to other values, so the defaults afterwards come
    // from Clear.
    LoadBytes(doc, GoldenFile("minutes-current.mnkt"));
    doc.Clear();
    EXPECT_EQ(doc.Items()->Count(), 0);
    EXPECT_EQ(doc.Contacts()->Count(), 0);
    EXPECT_EQ(doc.GUID(), "");
    EXPECT_EQ(doc.Topic(), "");
    EXPECT_EQ(doc.ProtocolKind(), 0);
    EXPECT_FALSE(doc.IsProtected());
    EXPECT_EQ(doc.AppointmentDate(), 0);
}

TEST(MinutesKinds, TextsPluralsAndSymbols)
{
    // The plural text holds both forms, split by a bar, as in "Idee|Ideen"; the kinds M, N, K, L
    // and O have one form without a bar. An unknown or empty code gives empty texts and a blank
    // symbol. Kind 1 is a heading of the first level; kind 2 and those five are headings of the
    // second.
    struct Case
    {
        const char *kind, *text, *plural;
        char16_t symbol;
        bool h1, h2;
    };
    // clang-format off
    const Case cases[] = {
        {"1", "Bereich", "Bereich|Bereiche", u'1', true, false},
        {"2", "Thema", "Thema|Themen", u'2', false, true},
        {"F", "Feststellung", "Feststellung|Feststellungen", u'6', false, false},
        {"I", "Idee", "Idee|Ideen", u'5', false, false},
        {"A", "Aufgabe", "Aufgabe|Aufgaben", u'4', false, false},
        {"B", "Beschluss", "Beschluss|Beschlüsse", u'3', false, false},
        {"?", "Unklar", "Unklar|Unklare", u'7', false, false},
        {"M", "Hauptabweichung", "Hauptabweichung", u'a', false, true},
        {"N", "Nebenabweichung", "Nebenabweichung", u'b', false, true},
        {"K", "Beobachtung", "Beobachtung", u'c', false, true},
        {"L", "Positive Feststellung", "Positive Feststellung", u'd', false, true},
        {"O", "Empfehlung", "Empfehlung", u'e', false, true},
        {"X", "", "", u' ', false, false},
        {"a", "", "", u' ', false, false}, // codes are case-sensitive
        {"", "", "", u' ', false, false},
    };
    // clang-format on
    for (const Case &c : cases) {
        const QString kind = QString::fromUtf8(c.kind);
        EXPECT_EQ(KindToText(kind), QString::fromUtf8(c.text)) << c.kind;
        EXPECT_EQ(KindToPluralText(kind), QString::fromUtf8(c.plural)) << c.kind;
        EXPECT_EQ(KindToSymbol(kind), QChar(c.symbol)) << c.kind;
        TMinutesItem item;
        item.SetKind(kind);
        EXPECT_EQ(item.IsHeadline1(), c.h1) << c.kind;
        EXPECT_EQ(item.IsHeadline2(), c.h2) << c.kind;
        EXPECT_EQ(item.IsHeadline(), c.h1 || c.h2) << c.kind;
    }
}

TEST(TMinutesItem, ClearEmptinessAndFormFields)
{
    TMinutesItem item;
    EXPECT_EQ(item.Kind(), "?");
    EXPECT_EQ(item.Height(), -1);
    EXPECT_TRUE(item.IsEmpty());
    item.SetKind("A");
    item.SetStatus("  \t");
    EXPECT_TRUE(item.IsEmpty()); // the kind does not count, blanks do not either
    // Each of the five texts has to end the emptiness by itself, so every setter gets a new entry.
    for (auto set : {&TMinutesItem::SetText, &TMinutesItem::SetNumber, &TMinutesItem::SetOwner,
                     &TMinutesItem::SetDueDate, &TMinutesItem::SetStatus}) {
        TMinutesItem one;
        (one.*set)(" x ");
        EXPECT_FALSE(one.IsEmpty());
    }
    item.Attributes().Add("a=b");
    item.SetText("t");
    item.SetSelected(true);
    item.SetHeight(20);
    item.Clear();
    EXPECT_EQ(item.Text(), "");
    EXPECT_FALSE(item.Selected());
    EXPECT_EQ(item.Height(), -1);
    EXPECT_EQ(item.Attributes().Count(), 1); // Clear keeps the attribute lines

    struct Case
    {
        const char *text;
        bool field;
    };
    // The first and last characters decide, and they have to form a pair: "[x>" mixes two kinds.
    // Nothing is needed between them, so "[]" counts, but a single "[" cannot be both ends.
    for (const Case &c : {Case {"[Name]", true}, Case {"<Datum>", true}, Case {"[x>", false}, Case {"[]", true},
                          Case {"[", false}, Case {"a[b]", false}, Case {"", false}})
        EXPECT_EQ(TMinutesItem::IsFormField(c.text), c.field) << c.text;
}

TEST(TMinutesItem, AssignCopiesEveryFieldWithTheAttributeLines)
{
    TMinutesItem source;
    source.SetOwner("AB");
    source.SetKind("A");
    source.SetNumber("2.1");
    source.SetText("text");
    source.SetDueDate("morgen");
    source.SetStatus("offen");
    source.SetSelected(true);
    source.SetHeight(33);
    source.Attributes().Add("Outlook=1");
    // Given before the copy is made, because a copy of an entry without a GUID makes one of its
    // own and the two would differ.
    source.NeedGUID();
    TMinutesItem copy;
    copy.Assign(source);
    EXPECT_EQ(copy.GUID(), source.GUID());
    EXPECT_EQ(copy.Owner(), "AB");
    EXPECT_EQ(copy.Kind(), "A");
    EXPECT_EQ(copy.Number(), "2.1");
    EXPECT_EQ(copy.Text(), "text");
    EXPECT_EQ(copy.DueDate(), "morgen");
    EXPECT_EQ(copy.Status(), "offen");
    EXPECT_TRUE(copy.Selected());
    // Copying a single entry takes the height along, while copying a whole document sets it back
    // to -1.
    EXPECT_EQ(copy.Height(), 33);
    EXPECT_EQ(copy.Attributes().Lines(), QStringList {"Outlook=1"});

    TMinutesItemsList list;
    list.Add()->Assign(source);
    TMinutesItemsList listCopy;
    listCopy.Add()->SetText("dropped");
    listCopy.Assign(list);
    ASSERT_EQ(listCopy.Count(), 1);
    // The copied list holds entries of its own and not pointers to those of the first list.
    EXPECT_NE(listCopy.Items(0), list.Items(0));
    EXPECT_EQ(listCopy.Items(0)->Attributes().Lines(), QStringList {"Outlook=1"});
}

// A copy shares the entry's texts until one of the two changes; a change
// never shows in the other, whichever of them changes, and by any setter.
TEST(TMinutesItem, CopiesShareTheirTextsUntilOneOfThemChanges)
{
    using TSet = void (TMinutesItem::*)(const QString &);
    using TGet = const QString &(TMinutesItem::*)() const;
    // Pairs a setter with its getter, so that one loop can check every text of the entry. A setter
    // that wrote to the shared texts without separating them first would fail in its own row.
    struct Case
    {
        TSet Set;
        TGet Get;
    };
    const Case cases[] = {
        {&TMinutesItem::SetOwner, &TMinutesItem::Owner},   {&TMinutesItem::SetKind, &TMinutesItem::Kind},
        {&TMinutesItem::SetNumber, &TMinutesItem::Number}, {&TMinutesItem::SetGUID, &TMinutesItem::GUID},
        {&TMinutesItem::SetText, &TMinutesItem::Text},     {&TMinutesItem::SetDueDate, &TMinutesItem::DueDate},
        {&TMinutesItem::SetStatus, &TMinutesItem::Status},
    };
    // Both directions count: in one round the copy changes and the source is watched, in the other
    // the source changes. With seven setters that makes 14 rounds.
    for (const bool changeCopy : {true, false}) {
        for (const Case &c : cases) {
            TMinutesItem source;
            (source.*c.Set)(QStringLiteral("vorher"));
            source.Attributes().Add(QStringLiteral("a=1"));
            TMinutesItem copy;
            copy.Assign(source);
            TMinutesItem &changed = changeCopy ? copy : source;
            const TMinutesItem &kept = changeCopy ? source : copy;
            (changed.*c.Set)(QStringLiteral("nachher"));
            // The attribute lines are shared like the texts, so adding to one entry may not
            // lengthen the other's list.
            changed.Attributes().Add(QStringLiteral("b=2"));
            EXPECT_EQ((kept.*c.Get)(), QStringLiteral("vorher"));
            EXPECT_EQ((changed.*c.Get)(), QStringLiteral("nachher"));
            EXPECT_EQ(kept.Attributes().Lines(), QStringList {QStringLiteral("a=1")});
            EXPECT_EQ(changed.Attributes().Count(), 2);
        }
    }

    // An entry without a GUID and its copy each make their own, once.
    TMinutesItem source;
    TMinutesItem copy;
    copy.Assign(source);
    // Asking for the GUID makes it when there is none, and the entry keeps it from then on.
    const QString made = copy.GUID();
    EXPECT_FALSE(made.isEmpty());
    EXPECT_EQ(copy.GUID(), made);
    EXPECT_NE(source.GUID(), made);
    // Clearing the source may not reach the GUID the copy made.
    source.Clear();
    EXPECT_EQ(copy.GUID(), made);
}

// The texts of entries read together live on in copies after the list that
// read them is gone, across the blocks they were made in.
TEST(TMinutesItemsList, CopiesOfReadEntriesOutliveTheList)
{
    TMinutesItemsList source;
    for (int i = 0; i < 2500; ++i)
        source.Add()->SetText(QString::number(i));
    TMemoryStream s;
    source.SaveToStream(&s);
    s.SetPosition(0);
    auto read = std::make_unique<TMinutesItemsList>();
    read->LoadFromStream(&s);

    TMinutesItemsList kept;
    std::vector<const TMinutesItem *> everyThird;
    // Takes indexes 0, 3, 6 up to 2499, which is 834 entries; entry i of the copies therefore
    // holds the text i * 3.
    for (int i = 0; i < read->Count(); i += 3)
        everyThird.push_back(read->Items(i));
    kept.AddCopies(everyThird);
    // Changed after copying, so the copy of entry 0 still has to say "0" below.
    read->Items(0)->SetText(QStringLiteral("geändert"));
    // Destroys the list that read the entries before the copies are looked at.
    read.reset();

    ASSERT_EQ(kept.Count(), 834);
    for (int i = 0; i < kept.Count(); ++i)
        ASSERT_EQ(kept.Items(i)->Text(), QString::number(i * 3));
    // Writing to one copy has to leave its neighbour alone, which still holds 2 * 3 = 6.
    kept.Items(1)->SetText(QStringLiteral("neu"));
    EXPECT_EQ(kept.Items(1)->Text(), QStringLiteral("neu"));
    EXPECT_EQ(kept.Items(2)->Text(), QStringLiteral("6"));
}

TEST(TMinutesItemsList, ParentAndCountOf)
{
    TMinutesItemsList list;
    // Returns the entry itself. The pointers are compared after more entries have been added, so
    // growing the list may not move existing entries.
    auto add = [&](const char *kind, const char *text = "x") {
        TMinutesItem *i = list.Add();
        i->SetKind(kind);
        i->SetText(text);
        return i;
    };
    // The order of the entries is the structure: each one finds its parent among the headings
    // above it, so this sequence decides all results below.
    TMinutesItem *lonely2 = add("2");
    TMinutesItem *findingUnder2 = add("F");
    TMinutesItem *area = add("1");
    TMinutesItem *taskUnderArea = add("A");
    TMinutesItem *audit = add("M");
    TMinutesItem *findingUnderAudit = add("F");
    TMinutesItem *emptyTask = add("A", " ");
    TMinutesItem *topic = add("2");

    // An ordinary entry belongs to the nearest heading above it, of either level. A second-level
    // heading belongs to the nearest first-level one, so the topic passes over the audit heading
    // and lands at the area. A first-level heading has no parent, nor does a second-level one with
    // no area above it.
    EXPECT_EQ(list.Parent(nullptr), nullptr);
    EXPECT_EQ(list.Parent(lonely2), nullptr);
    EXPECT_EQ(list.Parent(findingUnder2), lonely2);
    EXPECT_EQ(list.Parent(area), nullptr);
    EXPECT_EQ(list.Parent(taskUnderArea), area);
    EXPECT_EQ(list.Parent(audit), area);
    EXPECT_EQ(list.Parent(findingUnderAudit), audit);
    EXPECT_EQ(list.Parent(emptyTask), audit);
    EXPECT_EQ(list.Parent(topic), area);
    TMinutesItem stranger;
    // Null has no parent and gives null, but an entry from outside the list is an error.
    EXPECT_EQ(MessageOf([&] { list.Parent(&stranger); }), "Exception: ITEM NOT IN LIST");

    // Two entries are of this kind, but the one whose text is just a blank does not count.
    EXPECT_EQ(list.CountOf("A"), 1);
    EXPECT_EQ(list.CountOf("F"), 2);
    EXPECT_EQ(list.CountOf("f"), 0);
    EXPECT_EQ(list.IndexOf(topic), 7);
    list.Delete(0);
    // Deleting the first entry moves the last from index 7 to 6, so 7 is out of range in the next
    // line.
    EXPECT_EQ(list.IndexOf(topic), 6);
    EXPECT_THROW(list.Delete(7), EListError);
    EXPECT_THROW(list.GetItem(-1), EListError);
}

TEST(TMinutesItemsList, StreamIsTheClipboardPayloadAndReplacesTheEntries)
{
    TMinutesItemsList list;
    list.Add()->SetText("eins");
    list.Add()->SetText("zwei");
    TMemoryStream s;
    list.SaveToStream(&s);
    s.SetPosition(0);
    TMinutesItemsList back;
    back.Add()->SetText("alt");
    back.LoadFromStream(&s);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(1)->Text(), "zwei");
    EXPECT_EQ(back.Items(1)->GUID(), list.Items(1)->GUID());

    // Without the last 3 bytes the final entry is incomplete. The first one could still be read,
    // yet it may not replace anything.
    TMemoryStream cut(s.Bytes().left(s.Size() - 3));
    EXPECT_THROW(back.LoadFromStream(&cut), EReadError);
    EXPECT_EQ(back.Count(), 2); // unchanged
}

// Entries read from a stream live side by side in one block of the list;
// deleting, inserting, swapping and copying must treat them like entries
// added one by one (the sanitizer build checks that each is freed once).
TEST(TMinutesItemsList, EntriesReadTogetherBehaveLikeSingleOnes)
{
    TMinutesItemsList source;
    for (const char *text : {"a", "b", "c", "d"}) {
        TMinutesItem *item = source.Add();
        item->SetText(QString::fromLatin1(text));
        item->Attributes().Add(QStringLiteral("Key=") + QString::fromLatin1(text));
    }
    TMemoryStream s;
    source.SaveToStream(&s);
    s.SetPosition(0);

    TMinutesItemsList list;
    list.LoadFromStream(&s);
    // The entries run a,b,c,d, then a,c,d after this deletion, then neu,a,c,d after the insertion,
    // so index 2 below is c and becomes "c!".
    list.Delete(1);
    auto added = std::make_unique<TMinutesItem>();
    added->SetText(QStringLiteral("neu"));
    list.Insert(std::move(added), 0);
    list.Items(2)->SetText(list.Items(2)->Text() + QStringLiteral("!"));

    TMinutesItemsList other;
    other.Add()->SetText(QStringLiteral("anders"));
    // The swap hands over entries from the block together with the one added singly, so each list
    // now has to free what the other one made.
    other.Swap(list);
    TMinutesItemsList copy;
    copy.Assign(other);
    // Both lists are emptied before the copy is read, so a copy that still leaned on their entries
    // would fail here.
    other.Clear();
    list.Clear();

    QStringList texts, attributes;
    for (int i = 0; i < copy.Count(); ++i) {
        texts.append(copy.Items(i)->Text());
        attributes.append(copy.Items(i)->Attributes().Lines().join(u'|'));
    }
    EXPECT_EQ(texts, QStringList({"neu", "a", "c!", "d"}));
    // The inserted entry has no attributes, hence the empty first text.
    EXPECT_EQ(attributes, QStringList({"", "Key=a", "Key=c", "Key=d"}));
    copy.Delete(0); // an entry copied into a block
    EXPECT_EQ(copy.Items(0)->Text(), "a");
}

TEST(TMinutesContact, DisplayNameAndEmptiness)
{
    // The general contact adds the initials in brackets and shows them alone when the name is
    // missing. The active user's contact leaves the initials out, trims the name and falls back to
    // a placeholder when there is none.
    struct Case
    {
        const char *full, *initials, *display, *activeDisplay;
    };
    // clang-format off
    const Case cases[] = {
        {"Anna Berg", "AB", "Anna Berg (AB)", "Anna Berg"},
        {"", "XY", "(XY)", "[IHR NAME]"},
        {"Anna Berg", "", "Anna Berg", "Anna Berg"},
        {"", "", "", "[IHR NAME]"},
        {"  Anna  ", "", "  Anna  ", "Anna"},
    };
    // clang-format on
    for (const Case &c : cases) {
        TMinutesContact contact;
        contact.SetFullName(c.full);
        contact.SetKuerzel(c.initials);
        EXPECT_EQ(contact.DisplayName(), c.display);
        TMinutesActiveUserContact user;
        user.SetFullName(c.full);
        user.SetKuerzel(c.initials);
        // The call goes through the base class, so it shows that the active user's version is
        // chosen by the object's real type.
        const TMinutesContact &asBase = user;
        EXPECT_EQ(asBase.DisplayName(), c.activeDisplay);
    }
    TMinutesContact c;
    EXPECT_EQ(c.KVID(), -1);
    EXPECT_TRUE(c.IsEmpty());
    c.SetKuerzel("AB");
    EXPECT_FALSE(c.IsEmpty());
    EXPECT_TRUE(c.IsEmptyData()); // initials are not data
    c.SetCompanyName("K");
    EXPECT_FALSE(c.IsEmptyData());
}

TEST(TMinutesContactList, ByInitialsAndDeepCopy)
{
    TMinutesContactList list;
    TMinutesContact *ab = list.Add();
    ab->SetKuerzel("AB");
    ab->SetGUID("{G}");
    ab->SetKVID(5);
    TMinutesContact *second = list.Add();
    second->SetKuerzel("ab");
    // Without regard to case both contacts match and the first in the list wins; the exact search
    // passes over "AB" and finds the second. "Ab" matches neither exactly.
    EXPECT_EQ(list.ByInitials("ab", false), ab);
    EXPECT_EQ(list.ByInitials("ab", true), second);
    EXPECT_EQ(list.ByInitials("Ab", true), nullptr);
    EXPECT_EQ(list.ByInitials("XY", false), nullptr);

    TMinutesContactList copy;
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 2);
    // Different objects with equal content, down to the GUID and the ID.
    EXPECT_NE(copy.Items(0), ab);
    EXPECT_EQ(copy.Items(0)->GUID(), "{G}");
    EXPECT_EQ(copy.Items(0)->KVID(), 5);
}
