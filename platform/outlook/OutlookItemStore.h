#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/Types.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct TOutlookPropertyFilter;

// The calls of the object model, as a store sees them (a fault can be put
// on each in the memory store).
enum class TOutlookCall {
    Open,
    GetNamespace,
    GetDefaultFolder,
    CreateItem,
    UserDefinedPropertiesFind,
    UserDefinedPropertiesAdd,
    ItemsFind,
    UserPropertiesFind,
    UserPropertiesAdd,
    UserPropertySetValue,
    // Setting Subject, Categories, Body, DueDate or HTMLBody.
    SetField,
    // Reading PercentComplete, Complete or DueDate.
    ReadState,
    Assign,
    RecipientsAdd,
    RecipientsResolveAll,
    Send,
    Save,
    Delete,
    Display,
    AttachmentsAdd,
};

// One task as a store keeps it. The id is the store's own name for it,
// empty until the task is first stored.
struct KVPLATFORM_EXPORT TOutlookTaskRecord
{
    QString Id;
    QMap<QString, QString> UserProperties;
    QString Subject;
    QString Categories;
    QString Body;
    TDateTime DueDate = 0;
    int PercentComplete = 0;
    bool Complete = false;
    QStringList Recipients;
    bool Assigned = false;
    bool Sent = false;
    int DisplayCount = 0;
};

struct KVPLATFORM_EXPORT TOutlookAttachmentRecord
{
    QString FileName; // the name of the file that was added
    QString DisplayName; // the name the mail shows; the file's when empty
    QByteArray Content; // copied when the attachment was added
};

struct KVPLATFORM_EXPORT TOutlookMailRecord
{
    QStringList Recipients;
    QString Subject;
    QString Body;
    QString HTMLBody;
    QList<TOutlookAttachmentRecord> Attachments;
};

// Where the objects of the object model keep their items. The objects check
// what a task program checks (a request needs recipients, a task must be
// stored before it is shown); a store only keeps and finds. Every call may
// raise EOleException.
class KVPLATFORM_EXPORT IOutlookItemStore
{
public:
    virtual ~IOutlookItemStore();

    // Called as each call of the object model begins; true when the call is
    // to return nothing. A store without faults returns false.
    virtual bool Enter(TOutlookCall call);

    virtual bool FindFolderProperty(const QString &name) = 0;
    virtual void AddFolderProperty(const QString &name) = 0;
    // The first stored task the filter matches.
    virtual bool FindTask(const TOutlookPropertyFilter &filter, TOutlookTaskRecord &task) = 0;
    // Stores the task, giving it an id when it has none.
    virtual void SaveTask(TOutlookTaskRecord &task) = 0;
    // Stores the task and sends it to its recipients as a request.
    virtual void SendTask(TOutlookTaskRecord &task) = 0;
    virtual void DeleteTask(const QString &id) = 0;
    virtual void DisplayTask(const QString &id) = 0;
    virtual void DisplayMail(const TOutlookMailRecord &mail) = 0;
};
