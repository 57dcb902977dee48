/*
 * Implements the object model on top of an IOutlookItemStore. A caller goes from the application
 * through namespace and folder to the items, or creates a task or mail directly. An item works on
 * its own copy of a record: setters change that copy, and only Save, Send or Display hands it, or
 * its id, to the store. Calls that can be made to fail ask the store's Enter first, and a true
 * result ends them with an empty value or no effect. Each object shares ownership of the store,
 * while collections refer into the record of their item.
 */
#include "OutlookStoreObjects.h"

#include "OutlookFilter.h"
#include "OutlookItemStore.h"
#include "OutlookMailAddress.h"

#include <QFile>
#include <QFileInfo>

#include <deque>

namespace {

using TStore = std::shared_ptr<IOutlookItemStore>;

// Edits the address list of the item that owns it, through a reference, so it must not be used
// after that item is gone.
class TRecipients : public IOutlookRecipients
{
public:
    TRecipients(TStore store, QStringList &addresses) : FStore(std::move(store)), FAddresses(addresses) {}

    void Add(const QString &address) override
    {
        if (FStore->Enter(TOutlookCall::RecipientsAdd))
            return;
        // Nothing is checked here, only outer spaces go. An invalid address stays in the list
        // until ResolveAll, Send or Display meets it.
        FAddresses.append(address.trimmed());
    }
    bool ResolveAll() override
    {
        if (FStore->Enter(TOutlookCall::RecipientsResolveAll))
            return false;
        // An empty list resolves to true, so callers that need a recipient have to check Count as
        // well.
        for (const QString &address : std::as_const(FAddresses)) {
            if (!OutlookMailAddress::IsValid(address))
                return false;
        }
        return true;
    }
    int Count() const override { return int(FAddresses.size()); }

private:
    TStore FStore;
    QStringList &FAddresses;
};

// A view of one entry in the item's value map. It holds the name and no value, so it always shows
// what the map has now.
class TUserProperty : public IOutlookUserProperty
{
public:
    TUserProperty(TStore store, QMap<QString, QString> &values, QString name)
        : FStore(std::move(store))
        , FValues(values)
        , FName(std::move(name))
    {}
    QString Name() const override { return FName; }
    // Gives an empty string when the map has no such entry.
    QString Value() const override { return FValues.value(FName); }
    void SetValue(const QString &value) override
    {
        if (FStore->Enter(TOutlookCall::UserPropertySetValue))
            return;
        FValues.insert(FName, value);
    }

private:
    TStore FStore;
    QMap<QString, QString> &FValues;
    QString FName;
};

// Hands out pointers it keeps ownership of; they are valid as long as the item lives and must not
// be deleted by the caller.
class TUserProperties : public IOutlookUserProperties
{
public:
    TUserProperties(TStore store, QMap<QString, QString> &values) : FStore(std::move(store)), FValues(values) {}

    IOutlookUserProperty *Find(const QString &name) override
    {
        // Enter stands first in the condition so that the store is also asked for names that are
        // absent.
        if (FStore->Enter(TOutlookCall::UserPropertiesFind) || !FValues.contains(name))
            return nullptr;
        return Property(name);
    }
    IOutlookUserProperty *Add(const QString &name, int type, bool addToFolderFields) override
    {
        Q_UNUSED(addToFolderFields);
        if (FStore->Enter(TOutlookCall::UserPropertiesAdd))
            return nullptr;
        if (type != OutlookConsts::olText)
            throw EOleException(QStringLiteral("Der Eigenschaftstyp %1 wird nicht unterstützt.").arg(type));
        // Adding does not overwrite, so callers use Find first and Add only when that returns
        // null. Names are compared with case.
        if (FValues.contains(name))
            throw EOleException(QStringLiteral("Die Eigenschaft \"%1\" ist bereits vorhanden.").arg(name));
        // The empty entry makes the property visible to Find at once, before a value is set.
        FValues.insert(name, QString());
        return Property(name);
    }

private:
    // Creates one view for each name and returns the same pointer on later calls: two Finds of "A"
    // share one object. Each view has its own allocation, so pointers given out earlier stay valid
    // while the list grows.
    IOutlookUserProperty *Property(const QString &name)
    {
        for (const std::unique_ptr<TUserProperty> &property : FProperties) {
            if (property->Name() == name)
                return property.get();
        }
        FProperties.push_back(std::make_unique<TUserProperty>(FStore, FValues, name));
        return FProperties.back().get();
    }

    TStore FStore;
    QMap<QString, QString> &FValues;
    std::deque<std::unique_ptr<TUserProperty>> FProperties;
};

// A working copy of one task. Changes made to the stored task elsewhere do not show here until it
// is looked up again. The object must stay where it was created, because its collections refer to
// its own record.
class TTaskItem : public IOutlookTaskItem
{
public:
    // Uses the members and not the parameters after the first two lines, since those have been
    // moved from.
    TTaskItem(TStore store, TOutlookTaskRecord task)
        : FStore(std::move(store))
        , FTask(std::move(task))
        , FUserProperties(FStore, FTask.UserProperties)
        , FRecipients(FStore, FTask.Recipients)
    {}

    IOutlookUserProperties &UserProperties() override { return FUserProperties; }
    IOutlookRecipients &Recipients() override { return FRecipients; }

    QString Subject() const override { return FTask.Subject; }
    void SetSubject(const QString &value) override { SetField(FTask.Subject, value); }
    QString Categories() const override { return FTask.Categories; }
    void SetCategories(const QString &value) override { SetField(FTask.Categories, value); }
    QString Body() const override { return FTask.Body; }
    void SetBody(const QString &value) override { SetField(FTask.Body, value); }
    // These three reads ask the store first, unlike Subject, Categories and Body. A suppressed
    // read gives 0 or false, and a due date of 0 counts as none because it lies below NoDate.
    TDateTime DueDate() const override { return ReadState() ? 0 : FTask.DueDate; }
    void SetDueDate(TDateTime value) override
    {
        if (!FStore->Enter(TOutlookCall::SetField))
            FTask.DueDate = value;
    }
    int PercentComplete() const override { return ReadState() ? 0 : FTask.PercentComplete; }
    bool Complete() const override { return ReadState() ? false : FTask.Complete; }

    void Assign() override
    {
        if (!FStore->Enter(TOutlookCall::Assign))
            FTask.Assigned = true;
    }
    // The checks run from the request state to the recipients, so an unassigned task without
    // recipients reports the missing assignment. Addresses are checked here again, so Send does
    // not depend on an earlier ResolveAll.
    void Send() override
    {
        if (FStore->Enter(TOutlookCall::Send))
            return;
        if (!FTask.Assigned)
            throw EOleException(
                QStringLiteral("Die Aufgabe ist keine Aufgabenanfrage und kann nicht gesendet werden."));
        if (FTask.Recipients.isEmpty())
            throw EOleException(QStringLiteral("Die Aufgabenanfrage hat keinen Empfänger."));
        for (const QString &address : std::as_const(FTask.Recipients)) {
            if (!OutlookMailAddress::IsValid(address))
                throw EOleException(QStringLiteral("Der Empfänger \"%1\" ist keine gültige Adresse.").arg(address));
        }
        FStore->SendTask(FTask);
    }
    void Save() override
    {
        // The store gets the record by reference and can fill in the id, which Delete and Display
        // need afterwards.
        if (!FStore->Enter(TOutlookCall::Save))
            FStore->SaveTask(FTask);
    }
    void Delete() override
    {
        if (FStore->Enter(TOutlookCall::Delete))
            return;
        RequireStored();
        FStore->DeleteTask(FTask.Id);
        // Cleared only after the store's call returned: if that raises, the item still counts as
        // stored. After success a second Delete or a Display raises in RequireStored, while the
        // other fields remain readable.
        FTask.Id.clear();
    }
    void Display() override
    {
        if (FStore->Enter(TOutlookCall::Display))
            return;
        RequireStored();
        FStore->DisplayTask(FTask.Id);
    }

private:
    // True means that the read is to be answered with an empty value.
    bool ReadState() const { return FStore->Enter(TOutlookCall::ReadState); }
    // A suppressed write leaves the old value and reports nothing to the caller.
    void SetField(QString &field, const QString &value)
    {
        if (!FStore->Enter(TOutlookCall::SetField))
            field = value;
    }
    // An empty id marks a task that is new or was deleted through this item.
    void RequireStored() const
    {
        if (FTask.Id.isEmpty())
            throw EOleException(QStringLiteral("Das Element wurde nicht gespeichert oder bereits gelöscht."));
    }

    // The order matters: members are initialised as declared, and the two collections take the
    // store and references into the record, so both must exist before them.
    TStore FStore;
    TOutlookTaskRecord FTask;
    TUserProperties FUserProperties;
    TRecipients FRecipients;
};

class TAttachments : public IOutlookAttachments
{
public:
    TAttachments(TStore store, QList<TOutlookAttachmentRecord> &attachments)
        : FStore(std::move(store))
        , FAttachments(attachments)
    {}
    // Appends at the end whatever position is given, and raises for an unsupported type before it
    // touches the file.
    void Add(const QString &source, int type, int position, const QString &displayName) override
    {
        Q_UNUSED(position);
        if (FStore->Enter(TOutlookCall::AttachmentsAdd))
            return;
        if (type != OutlookConsts::olByValue)
            throw EOleException(QStringLiteral("Die Anlageart %1 wird nicht unterstützt.").arg(type));
        // Only a local regular file is attached: a device or a folder would
        // block or read nothing.
        const QFileInfo info(source);
        QFile file(source);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly))
            throw EOleException(QStringLiteral("Die Datei \"%1\" kann nicht angehängt werden.").arg(source));
        // The whole content is held in memory from here on, so later changes to the file do not
        // reach the mail. An empty display name is kept; the outbox then uses the file name.
        FAttachments.append({info.absoluteFilePath(), displayName, file.readAll()});
    }
    int Count() const override { return int(FAttachments.size()); }

private:
    TStore FStore;
    QList<TOutlookAttachmentRecord> &FAttachments;
};

// A mail that exists only in this object until Display passes it on. As with the task item, its
// collections refer into its own record, so it must not be copied or moved.
class TMailItem : public IOutlookMailItem
{
public:
    explicit TMailItem(TStore store)
        : FStore(std::move(store))
        , FRecipients(FStore, FMail.Recipients)
        , FAttachments(FStore, FMail.Attachments)
    {}

    IOutlookRecipients &Recipients() override { return FRecipients; }
    IOutlookAttachments &Attachments() override { return FAttachments; }

    QString Subject() const override { return FMail.Subject; }
    void SetSubject(const QString &value) override { SetField(FMail.Subject, value); }
    QString Body() const override { return FMail.Body; }
    void SetBody(const QString &value) override { SetField(FMail.Body, value); }
    QString HTMLBody() const override { return FMail.HTMLBody; }
    void SetHTMLBody(const QString &value) override { SetField(FMail.HTMLBody, value); }

    // Every address has to be valid, but an empty recipient list is allowed, since the user can
    // still fill it in before sending. The mail is handed over as it is now; setters called later
    // need another Display.
    void Display() override
    {
        if (FStore->Enter(TOutlookCall::Display))
            return;
        for (const QString &address : std::as_const(FMail.Recipients)) {
            if (!OutlookMailAddress::IsValid(address))
                throw EOleException(QStringLiteral("Der Empfänger \"%1\" ist keine gültige Adresse.").arg(address));
        }
        FStore->DisplayMail(FMail);
    }

private:
    void SetField(QString &field, const QString &value)
    {
        if (!FStore->Enter(TOutlookCall::SetField))
            field = value;
    }

    TStore FStore;
    // Declared before the two collections, which bind to its lists.
    TOutlookMailRecord FMail;
    TRecipients FRecipients;
    TAttachments FAttachments;
};

// Works on the folder's definitions in the store directly; there is no local copy and no save
// step.
class TUserDefinedProperties : public IOutlookUserDefinedProperties
{
public:
    explicit TUserDefinedProperties(TStore store) : FStore(std::move(store)) {}
    bool Find(const QString &name) override
    {
        // A suppressed call looks the same to the caller as a property that is not defined.
        return !FStore->Enter(TOutlookCall::UserDefinedPropertiesFind) && FStore->FindFolderProperty(name);
    }
    void Add(const QString &name, int type) override
    {
        if (FStore->Enter(TOutlookCall::UserDefinedPropertiesAdd))
            return;
        if (type != OutlookConsts::olText)
            throw EOleException(QStringLiteral("Der Eigenschaftstyp %1 wird nicht unterstützt.").arg(type));
        FStore->AddFolderProperty(name);
    }

private:
    TStore FStore;
};

class TItems : public IOutlookItems
{
public:
    explicit TItems(TStore store) : FStore(std::move(store)) {}
    std::unique_ptr<IOutlookTaskItem> Find(const QString &filter) override
    {
        // Null means either a suppressed call or no match, so the caller must test the result
        // before using it.
        if (FStore->Enter(TOutlookCall::ItemsFind))
            return nullptr;
        const TOutlookPropertyFilter parsed = TOutlookPropertyFilter::Parse(filter);
        TOutlookTaskRecord task;
        if (!FStore->FindTask(parsed, task))
            return nullptr;
        // The item gets a copy of the record and its own share of the store, so it may outlive
        // this collection and its folder.
        return std::make_unique<TTaskItem>(FStore, std::move(task));
    }

private:
    TStore FStore;
};

class TFolder : public IOutlookFolder
{
public:
    // Takes the store by const reference because both members need a share; moving it into the
    // first would leave the second without one.
    explicit TFolder(const TStore &store) : FProperties(store), FItems(store) {}
    // Both collections are part of the folder, so the caller has to hold the folder while it uses
    // them.
    IOutlookUserDefinedProperties &UserDefinedProperties() override { return FProperties; }
    IOutlookItems &Items() override { return FItems; }

private:
    TUserDefinedProperties FProperties;
    TItems FItems;
};

class TNamespace : public IOutlookNamespace
{
public:
    explicit TNamespace(TStore store) : FStore(std::move(store)) {}
    std::unique_ptr<IOutlookFolder> GetDefaultFolder(int folderType) override
    {
        if (FStore->Enter(TOutlookCall::GetDefaultFolder))
            return nullptr;
        // An unsupported folder type raises, whereas a suppressed call returns null; callers have
        // to handle both.
        if (folderType != OutlookConsts::olFolderToDo)
            throw EOleException(QStringLiteral("Der Ordnertyp %1 wird nicht unterstützt.").arg(folderType));
        return std::make_unique<TFolder>(FStore);
    }

private:
    TStore FStore;
};

class TApplication : public IOutlookApplication
{
public:
    explicit TApplication(TStore store) : FStore(std::move(store)) {}
    std::unique_ptr<IOutlookNamespace> GetNamespace(const QString &type) override
    {
        if (FStore->Enter(TOutlookCall::GetNamespace))
            return nullptr;
        // The comparison is exact: "mapi" raises.
        if (type != QLatin1String("MAPI"))
            throw EOleException(QStringLiteral("Der Namensraum \"%1\" wird nicht unterstützt.").arg(type));
        return std::make_unique<TNamespace>(FStore);
    }
    std::unique_ptr<IOutlookTaskItem> CreateTaskItem() override
    {
        if (FStore->Enter(TOutlookCall::CreateItem))
            return nullptr;
        // Starts from a blank record that the store does not know before Save or Send.
        return std::make_unique<TTaskItem>(FStore, TOutlookTaskRecord());
    }
    std::unique_ptr<IOutlookMailItem> CreateMailItem() override
    {
        // Shares one call kind with CreateTaskItem, so a fault set on CreateItem applies to both.
        if (FStore->Enter(TOutlookCall::CreateItem))
            return nullptr;
        return std::make_unique<TMailItem>(FStore);
    }

private:
    TStore FStore;
};

} // namespace

std::unique_ptr<IOutlookApplication> OutlookStoreObjects::CreateApplication(std::shared_ptr<IOutlookItemStore> store)
{
    // The store must not be null: every object reached from here uses it without a test, and the
    // assertion works in debug builds only.
    Q_ASSERT(store);
    return std::make_unique<TApplication>(std::move(store));
}
