/*
 * Holds an e-mail's addresses, files, body and attachments and hands it to a connection, whose
 * virtual methods a transport overrides. Attachment lists are stored as a version, a count and the
 * items, and loading must read the fields in the order in which saving wrote them. The text lists
 * stay sorted without regard to case, because both their lookup and their insertion search by
 * halves.
 */
#include "MailComponent.h"

#include "SmartComps.h"
#include "SmartStreams.h"

#include <algorithm>

using namespace SmartStreams;

namespace {

constexpr qint32 AttachmentVersion = 0;
constexpr qint32 AttachmentListVersion = 0;
// A stored attachment takes at least its version, name and data headers.
constexpr qint64 MinAttachmentSize = 3 * 6;
constexpr qint64 CopyBlockSize = 1024 * 1024;

bool TextLess(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

} // namespace

// ---- TMailStringList --------------------------------------------------------

int TMailStringList::IndexOf(const QString &text) const
{
    // The search yields the first line not less than the text, which need not be equal: looking
    // for "c" in "b", "d" stops at "d", and the comparison then rejects it.
    const auto at = std::lower_bound(FLines.begin(), FLines.end(), text, TextLess);
    if (at != FLines.end() && at->compare(text, Qt::CaseInsensitive) == 0)
        return int(at - FLines.begin());
    return -1;
}

int TMailStringList::Add(const QString &text)
{
    const auto at = std::lower_bound(FLines.begin(), FLines.end(), text, TextLess);
    if (at != FLines.end() && at->compare(text, Qt::CaseInsensitive) == 0)
        return -1;
    // Inserting at the found place keeps the order: "B" goes into "a", "c" at index 1. Adding "A"
    // afterwards returns -1 and leaves the spelling "a" as it is.
    const int index = int(at - FLines.begin());
    FLines.insert(index, text);
    return index;
}

void TMailStringList::Assign(const QStringList &lines)
{
    FLines.clear();
    // Going through Add means the result is sorted and free of duplicates, whatever the order of
    // the given lines.
    for (const QString &line : lines)
        Add(line);
}

// ---- TMailAttachment --------------------------------------------------------

TMailAttachment::TMailAttachment() : FData(std::make_unique<TMemoryStream>()) {}

TMailAttachment::~TMailAttachment() = default;

void TMailAttachment::SetData(TStream *value)
{
    // Given its own stream, the attachment must not clear it, as that would destroy the bytes to
    // be copied; it is then only rewound. A null value leaves the data empty.
    if (value != FData.get()) {
        FData->Clear();
        if (value) {
            value->SetPosition(0);
            QByteArray block(CopyBlockSize, Qt::Uninitialized);
            // Reads until nothing more comes, so the size need not be known and at most one block
            // is held besides the copy.
            for (qint64 read; (read = value->Read(block.data(), CopyBlockSize)) > 0;)
                FData->WriteBuffer(block.constData(), read);
        }
    }
    FData->SetPosition(0);
}

void TMailAttachment::SaveToStream(TStream *stream)
{
    WriteSubStreamVersion(stream, AttachmentVersion);
    // The namespace has to be named here, because the member function of the same name hides the
    // free ones.
    SmartStreams::SaveToStream(stream, FFileName);
    SmartStreams::SaveToStream(stream, static_cast<TStream *>(FData.get()));
}

void TMailAttachment::LoadFromStream(TStream *stream)
{
    ReadSubStreamVersion(stream, AttachmentVersion);
    const QString fileName = LoadValue<QString>(stream);
    // Name and data are read into locals first, so a read that raises leaves the attachment as it
    // was.
    TMemoryStream data;
    SmartStreams::LoadFromStream(stream, static_cast<TStream *>(&data));
    FFileName = fileName;
    SetData(&data);
}

// ---- TAttachmentList --------------------------------------------------------

TAttachmentList::TAttachmentList() = default;

TAttachmentList::~TAttachmentList() = default;

TMailAttachment *TAttachmentList::AddNew()
{
    FItems.push_back(std::make_unique<TMailAttachment>());
    return FItems.back().get();
}

void TAttachmentList::SaveToStream(TStream *stream)
{
    WriteSubStreamVersion(stream, AttachmentListVersion);
    SmartStreams::SaveToStream(stream, qint32(FItems.size()));
    for (const auto &item : FItems)
        item->SaveToStream(stream);
}

void TAttachmentList::LoadFromStream(TStream *stream)
{
    ReadSubStreamVersion(stream, AttachmentListVersion);
    const qint32 count = LoadValue<qint32>(stream);
    // Checks the count against the bytes left before any item is created: 1000 attachments need at
    // least 18000 bytes. The product is taken in 64 bits, since a large count times 18 exceeds 32.
    stream->CheckRemaining(qint64(count) * MinAttachmentSize);
    // Items gather here and move to FItems after the last one has been read; a raise on the way
    // destroys just these.
    std::vector<std::unique_ptr<TMailAttachment>> loaded;
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<TMailAttachment>();
        item->LoadFromStream(stream);
        loaded.push_back(std::move(item));
    }
    std::move(loaded.begin(), loaded.end(), std::back_inserter(FItems));
}

// ---- TSmartMailConnection ---------------------------------------------------

TSmartMailConnection::TSmartMailConnection(QObject *owner) : QObject(owner) {}

TSmartMailConnection::~TSmartMailConnection()
{
    // During destruction a virtual call would reach this class's version anyway; the qualified
    // name makes that plain.
    if (FActive)
        TSmartMailConnection::Close();
}

bool TSmartMailConnection::GetActive() { return FActive; }

bool TSmartMailConnection::Open() { return false; }

bool TSmartMailConnection::Close() { return false; }

bool TSmartMailConnection::Send(TSmartMessage *) { return false; }

QString TSmartMailConnection::ErrorText() { return QString(); }

int TSmartMailConnection::Error() { return FError; }

// ---- TSmartMessage ----------------------------------------------------------

TSmartMessage::TSmartMessage(QObject *owner)
    : QObject(owner)
    , FEmbeddedFiles(std::make_unique<TAttachmentList>())
    , FAttachments(std::make_unique<TAttachmentList>())
{}

TSmartMessage::~TSmartMessage() = default;

void TSmartMessage::Clear()
{
    FFiles.Clear();
    FEmbeddedFiles->Clear();
    FAttachments->Clear();
    FBody.Clear();
    FAddressesCC.Clear();
    FAddressesTo.Clear();
    // Priority and date return to the values a new message starts with.
    FPriority = mpNormal;
    FSendDateTimeUTC = 0;
    FSubject.clear();
}

bool TSmartMessage::Send(TSmartMailConnection *connection)
{
    // This comes before the connection check, so a debug message without an address needs no
    // connection. Showing it counts as success.
    if (FDebug && FDebugSendTo.isEmpty()) {
        MsgDlg(QStringLiteral("DEBUG-E-MAIL:||") + FSubject + QStringLiteral("||") + FBody.Text(), mtInformation);
        return true;
    }
    if (FDebug)
        FAddressesTo.Assign({FDebugSendTo});
    // A missing connection raises, which keeps it apart from a false returned by the connection's
    // own Send.
    if (!connection)
        throw Exception(
            QStringLiteral("E-Mail-Verbindung wurde nicht definiert:\r\rE-Mail kann nicht versendet werden."));
    return connection->Send(this);
}
