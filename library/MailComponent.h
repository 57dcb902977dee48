#pragma once

#include "PendralGlobal.h"

#include "rtl/Classes.h"
#include "rtl/Types.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

enum TMailPriority { mpLow, mpNormal, mpHigh };
enum TMailMode { mmPlain, mmHTML, mmHTMLCSS };

// A list of texts kept sorted without regard to case, where a text that is
// already there is not added again: the message's addresses and files.
class PENDRAL_EXPORT TMailStringList
{
public:
    int Count() const { return int(FLines.size()); }
    const QString &operator[](int index) const { return FLines.at(index); }
    const QStringList &Lines() const { return FLines; }
    // The position of the text; -1 when it was there already.
    int Add(const QString &text);
    void Assign(const QStringList &lines);
    void Clear() { FLines.clear(); }
    int IndexOf(const QString &text) const;

private:
    QStringList FLines;
};

// A file carried inside the message: its name and its bytes.
class PENDRAL_EXPORT TMailAttachment
{
public:
    TMailAttachment();
    virtual ~TMailAttachment();
    TMailAttachment(const TMailAttachment &) = delete;
    TMailAttachment &operator=(const TMailAttachment &) = delete;

    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &value) { FFileName = value; }
    TMemoryStream *Data() const { return FData.get(); }
    // Copies the whole of the stream, whatever its position, and rewinds
    // the copy.
    void SetData(TStream *value);

    virtual void SaveToStream(TStream *stream);
    virtual void LoadFromStream(TStream *stream);

private:
    QString FFileName;
    std::unique_ptr<TMemoryStream> FData;
};

// The attachments of a message, owned by the list.
class PENDRAL_EXPORT TAttachmentList
{
public:
    TAttachmentList();
    virtual ~TAttachmentList();
    TAttachmentList(const TAttachmentList &) = delete;
    TAttachmentList &operator=(const TAttachmentList &) = delete;

    int Count() const { return int(FItems.size()); }
    TMailAttachment *Items(int index) const { return FItems.at(size_t(index)).get(); }
    TMailAttachment *AddNew();
    void Clear() { FItems.clear(); }

    virtual void SaveToStream(TStream *stream);
    // Appends the stored attachments; a damaged stream raises and adds none.
    virtual void LoadFromStream(TStream *stream);

private:
    std::vector<std::unique_ptr<TMailAttachment>> FItems;
};

class TSmartMessage;

// The sender of messages; a transport derives from it. The base class sends
// nothing. A transport that opens connections closes an active one in its
// own destructor: by the time this class is destroyed the transport's Close
// is gone.
class PENDRAL_EXPORT TSmartMailConnection : public QObject
{
    Q_OBJECT
public:
    explicit TSmartMailConnection(QObject *owner = nullptr);
    ~TSmartMailConnection() override;

    bool Active() { return GetActive(); }
    int TimeoutSend() const { return FTimeoutSend; }
    void SetTimeoutSend(int value) { FTimeoutSend = value; }

    virtual bool GetActive();
    virtual bool Open();
    virtual bool Close();
    virtual bool Send(TSmartMessage *message);
    virtual QString ErrorText();
    virtual int Error();

protected:
    void SetActive(bool value) { FActive = value; }

    bool FActive = false;
    int FTimeoutSend = 0;
    int FError = 0;
};

// An e-mail independent of the way it is sent.
class PENDRAL_EXPORT TSmartMessage : public QObject
{
    Q_OBJECT
public:
    explicit TSmartMessage(QObject *owner = nullptr);
    ~TSmartMessage() override;

    const QString &Subject() const { return FSubject; }
    void SetSubject(const QString &value) { FSubject = value; }
    TMailStringList &Files() { return FFiles; }
    void SetFiles(const QStringList &value) { FFiles.Assign(value); }
    TAttachmentList &EmbeddedFiles() { return *FEmbeddedFiles; }
    TAttachmentList &Attachments() { return *FAttachments; }
    TStringList &Body() { return FBody; }
    const TStringList &Body() const { return FBody; }
    void SetBody(const TStringList &value) { FBody.Assign(value); }
    bool IsRTF() const { return FIsRTF; }
    void SetIsRTF(bool value) { FIsRTF = value; }
    TMailStringList &AddressesCC() { return FAddressesCC; }
    void SetAddressesCC(const QStringList &value) { FAddressesCC.Assign(value); }
    TMailStringList &AddressesTo() { return FAddressesTo; }
    void SetAddressesTo(const QStringList &value) { FAddressesTo.Assign(value); }
    const QString &Sender() const { return FSender; }
    void SetSender(const QString &value) { FSender = value; }
    // A debug message goes to DebugSendTo alone, or is only shown when that
    // is empty.
    bool Debug() const { return FDebug; }
    void SetDebug(bool value) { FDebug = value; }
    const QString &DebugSendTo() const { return FDebugSendTo; }
    void SetDebugSendTo(const QString &value) { FDebugSendTo = value; }
    TMailPriority Priority() const { return FPriority; }
    void SetPriority(TMailPriority value) { FPriority = value; }
    TDateTime SendDateTimeUTC() const { return FSendDateTimeUTC; }
    void SetSendDateTimeUTC(TDateTime value) { FSendDateTimeUTC = value; }
    TMailMode MailMode() const { return FMailMode; }
    void SetMailMode(TMailMode value) { FMailMode = value; }

    // Empties the contents; sender, mode, RTF and debug settings stay.
    void Clear();
    // Hands the message to the connection and returns what it answers.
    bool Send(TSmartMailConnection *connection);

private:
    QString FSubject;
    TMailStringList FFiles;
    std::unique_ptr<TAttachmentList> FEmbeddedFiles;
    std::unique_ptr<TAttachmentList> FAttachments;
    TStringList FBody;
    bool FIsRTF = false;
    TMailStringList FAddressesCC;
    TMailStringList FAddressesTo;
    QString FSender;
    bool FDebug = false;
    QString FDebugSendTo;
    TMailPriority FPriority = mpNormal;
    TDateTime FSendDateTimeUTC = 0;
    TMailMode FMailMode = mmPlain;
};
