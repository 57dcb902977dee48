/*
 * Checks a mail message from its address and file lists through the streaming of attachments to
 * sending. AddAttachment and NamesAndBytes build attachment lists and turn them into comparable
 * text. Send is followed down its three ways: to a connection, to a debug address, or into a
 * message box when debugging has no address. TRecordingConnection and the message hook of the
 * MessageDialogs fixture catch what would otherwise leave the test.
 */
#include "MailComponent.h"
#include "SmartComps.h"
#include "SmartStreams.h"

#include "testing/ExceptionText.h"
#include "testing/StreamBytes.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a real connection: it reports success and notes the recipients of each message it
// is given. They are noted at the time of sending, so later changes to the message do not alter
// them.
class TRecordingConnection : public TSmartMailConnection
{
public:
    bool Send(TSmartMessage *message) override
    {
        Sent.append(message->AddressesTo().Lines());
        return true;
    }
    QList<QStringList> Sent;
};

void AddAttachment(TAttachmentList &list, const QString &name, const QByteArray &bytes)
{
    // The stream ends with this function, so the attachment has to take over the bytes and must
    // not keep the pointer.
    TMemoryStream data(bytes);
    data.SetPosition(bytes.size() / 2); // copied whole, whatever the position
    TMailAttachment *item = list.AddNew();
    item->SetFileName(name);
    item->SetData(&data);
}

// Gives one "name=hex" entry for each attachment, for example "kept=6b" for the single byte k. Hex
// keeps zero bytes and other unprintable ones comparable.
QStringList NamesAndBytes(const TAttachmentList &list)
{
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
        result << list.Items(i)->FileName() + u'=' + QString::fromLatin1(list.Items(i)->Data()->Bytes().toHex());
    return result;
}

class MessageDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook answers in place of a modal box, which would wait for a user. It captures this,
        // so it has to be taken out again before the fixture is gone.
        SetMsgDlgHook([this](const QString &text, TMsgDlgType type, TMsgDlgButtons) {
            Shown << text;
            Types << type;
            return mrOK;
        });
    }
    void TearDown() override { SetMsgDlgHook(nullptr); }
    QStringList Shown;
    QList<TMsgDlgType> Types;
};

} // namespace

TEST(SmartMessage, AddressesAndFilesAreSortedWithoutDuplicates)
{
    TSmartMessage message;
    EXPECT_EQ(message.Priority(), mpNormal);
    EXPECT_EQ(message.MailMode(), mmPlain);
    EXPECT_EQ(message.SendDateTimeUTC(), 0);
    message.AddressesTo().Add(QStringLiteral("b@x.de"));
    message.AddressesTo().Add(QStringLiteral("a@x.de"));
    // Case does not count when duplicates are looked for, and -1 reports that nothing was added.
    EXPECT_EQ(message.AddressesTo().Add(QStringLiteral("A@x.de")), -1);
    EXPECT_EQ(message.AddressesTo().Lines(), (QStringList {"a@x.de", "b@x.de"}));
    // Setting a whole list goes through the same sorting and dropping as single additions.
    message.SetAddressesCC({QStringLiteral("z"), QStringLiteral("m"), QStringLiteral("z")});
    EXPECT_EQ(message.AddressesCC().Lines(), (QStringList {"m", "z"}));
    message.SetFiles({QStringLiteral("b.pdf"), QStringLiteral("a.pdf")});
    // The search ignores case too; after sorting, a.pdf is 0 and b.pdf is 1.
    EXPECT_EQ(message.Files().IndexOf(QStringLiteral("B.PDF")), 1);
}

TEST(SmartMessage, ClearKeepsSenderModeAndDebugSettings)
{
    TSmartMessage message;
    message.SetSubject(QStringLiteral("Protokoll"));
    message.Body().Add(QStringLiteral("Text"));
    message.AddressesTo().Add(QStringLiteral("a@x.de"));
    message.AddressesCC().Add(QStringLiteral("c@x.de"));
    message.Files().Add(QStringLiteral("f"));
    AddAttachment(message.Attachments(), QStringLiteral("a.bin"), "12");
    AddAttachment(message.EmbeddedFiles(), QStringLiteral("e.png"), "34");
    message.SetPriority(mpHigh);
    message.SetSendDateTimeUTC(45000);
    message.SetSender(QStringLiteral("me@x.de"));
    message.SetMailMode(mmHTMLCSS);
    message.SetIsRTF(true);
    message.SetDebug(true);
    message.SetDebugSendTo(QStringLiteral("test@x.de"));
    message.Clear();
    EXPECT_TRUE(message.Subject().isEmpty());
    // No count can be negative, so a sum of 0 proves that all six lists are empty.
    EXPECT_EQ(message.Body().Count() + message.AddressesTo().Count() + message.AddressesCC().Count() +
                  message.Files().Count() + message.Attachments().Count() + message.EmbeddedFiles().Count(),
              0);
    EXPECT_EQ(message.Priority(), mpNormal);
    EXPECT_EQ(message.SendDateTimeUTC(), 0);
    EXPECT_EQ(message.Sender(), QStringLiteral("me@x.de"));
    EXPECT_EQ(message.MailMode(), mmHTMLCSS);
    EXPECT_TRUE(message.IsRTF());
    EXPECT_TRUE(message.Debug());
    EXPECT_EQ(message.DebugSendTo(), QStringLiteral("test@x.de"));
}

TEST(AttachmentList, RoundTripGivesNamesAndBytesBackAndLoadingAppends)
{
    TAttachmentList list;
    QByteArray binary;
    // 300 bytes run through all 256 byte values and begin again, so zeros, line ends and bytes
    // above 127 are covered.
    for (int i = 0; i < 300; ++i)
        binary.append(char(i));
    AddAttachment(list, QStringLiteral("Protokoll.pdf"), binary);
    AddAttachment(list, QStringLiteral("leer.txt"), QByteArray());
    AddAttachment(list, QStringLiteral("Übersicht.html"), "<p>ä</p>");
    const QByteArray bytes = SavedBytes(list);

    TAttachmentList loaded;
    AddAttachment(loaded, QStringLiteral("vorher"), "x");
    LoadBytes(loaded, bytes);
    // One attachment was there before and three are loaded behind it, which is why the comparison
    // below skips the first.
    ASSERT_EQ(loaded.Count(), 4);
    EXPECT_EQ(NamesAndBytes(loaded).mid(1), NamesAndBytes(list));
    EXPECT_EQ(loaded.Items(1)->Data()->Bytes(), binary);
    // The loaded data must be rewound, or a reader would start behind the bytes.
    EXPECT_EQ(loaded.Items(1)->Data()->Position(), 0);
    EXPECT_EQ(SavedBytes(*loaded.Items(3)), SavedBytes(*list.Items(2)));
}

TEST(AttachmentList, DamagedStreamAddsNothing)
{
    TAttachmentList list;
    AddAttachment(list, QStringLiteral("a"), "aaaa");
    AddAttachment(list, QStringLiteral("b"), "bbbb");
    const QByteArray bytes = SavedBytes(list);

    // Loading is all or nothing: even with just the last byte missing, no attachment may be left
    // behind in the target.
    for (int cut : {4, 20, int(bytes.size()) - 1}) {
        TAttachmentList target;
        AddAttachment(target, QStringLiteral("kept"), "k");
        EXPECT_ANY_THROW(LoadBytes(target, bytes.left(cut))) << cut;
        EXPECT_EQ(NamesAndBytes(target), (QStringList {"kept=6b"})) << cut;
    }

    // A count far beyond what the stream holds is refused before anything
    // is made for it.
    TMemoryStream huge;
    // The stream starts with a version, followed by the number of attachments as a 32-bit integer.
    SmartStreams::WriteSubStreamVersion(&huge, 0);
    SmartStreams::SaveToStream(&huge, qint32(100000000));
    // Writing leaves the position at the end, so it has to go back before loading.
    huge.SetPosition(0);
    TAttachmentList target;
    EXPECT_ANY_THROW(target.LoadFromStream(&huge));
    EXPECT_EQ(target.Count(), 0);

    TMemoryStream newer;
    SmartStreams::WriteSubStreamVersion(&newer, 1);
    // A count of 0 would be fine in itself, so the version alone causes the error.
    SmartStreams::SaveToStream(&newer, qint32(0));
    newer.SetPosition(0);
    EXPECT_EQ(MessageOf([&] { target.LoadFromStream(&newer); }),
              QStringLiteral("EStreamOutdatedException: Streamversion 1 ist nicht zulässig, da höchstens Version 0 "
                             "unterstützt wird."));
}

TEST_F(MessageDialogs, DebugWithoutAddressShowsTheMessageInsteadOfSending)
{
    TSmartMessage message;
    message.SetDebug(true);
    message.SetSubject(QStringLiteral("Betreff"));
    message.Body().Add(QStringLiteral("Zeile"));
    message.AddressesTo().Add(QStringLiteral("a@x.de"));
    TRecordingConnection connection;
    EXPECT_TRUE(message.Send(&connection));
    // Debugging without an address needs no connection, so null is accepted here, unlike in normal
    // sending.
    EXPECT_TRUE(message.Send(nullptr));
    EXPECT_TRUE(connection.Sent.isEmpty());
    ASSERT_EQ(Shown.size(), 2);
    // The hook sees the raw text: bars still stand for line breaks, and the body's line ends with
    // CR LF.
    EXPECT_EQ(Shown[0], QStringLiteral("DEBUG-E-MAIL:||Betreff||Zeile\r\n"));
    EXPECT_EQ(Types[0], mtInformation);
}

TEST_F(MessageDialogs, DebugAddressTakesThePlaceOfEveryRecipient)
{
    TSmartMessage message;
    message.AddressesTo().Add(QStringLiteral("a@x.de"));
    message.AddressesTo().Add(QStringLiteral("b@x.de"));
    TRecordingConnection connection;
    EXPECT_TRUE(message.Send(&connection));
    message.SetDebug(true);
    message.SetDebugSendTo(QStringLiteral("test@x.de"));
    EXPECT_TRUE(message.Send(&connection));
    ASSERT_EQ(connection.Sent.size(), 2);
    // The first sending, made before debugging was switched on, shows that the real recipients are
    // otherwise used.
    EXPECT_EQ(connection.Sent[0], (QStringList {"a@x.de", "b@x.de"}));
    EXPECT_EQ(connection.Sent[1], (QStringList {"test@x.de"}));
    EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(MessageDialogs, SendingWithoutConnectionRaises)
{
    TSmartMessage message;
    EXPECT_EQ(MessageOf([&] { message.Send(nullptr); }),
              QStringLiteral("Exception: E-Mail-Verbindung wurde nicht definiert:\r\rE-Mail kann nicht versendet "
                             "werden."));
    // The base class is a valid connection that sends nothing: it answers false without raising
    // and leaves no error text.
    TSmartMailConnection base;
    EXPECT_FALSE(message.Send(&base));
    EXPECT_FALSE(base.Active());
    EXPECT_FALSE(base.Open());
    EXPECT_TRUE(base.ErrorText().isEmpty());
}
