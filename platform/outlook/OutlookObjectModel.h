#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/SysUtils.h"
#include "rtl/Types.h"

#include <QString>

#include <memory>

// The calls the system makes on the mail and task program's object model,
// typed, one member for each call it makes, so that the callers read as they
// would against the program itself. Every call may raise EOleException; a
// Find that matches nothing returns an empty value. Objects a call returns
// belong to the caller; collections (UserProperties, Recipients, ...) belong
// to the object that offers them.
KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EOleException, Exception)

namespace OutlookConsts {
constexpr int olFolderToDo = 28;
constexpr int olMailItem = 0;
constexpr int olTaskItem = 3;
constexpr int olText = 1;
constexpr int olByValue = 1;
// Due dates at or below this day mean "no due date".
constexpr TDateTime NoDate = 1.0;
} // namespace OutlookConsts

// The folder's definitions of user properties.
class KVPLATFORM_EXPORT IOutlookUserDefinedProperties
{
public:
    virtual ~IOutlookUserDefinedProperties();
    // True when the folder defines a property of that name.
    virtual bool Find(const QString &name) = 0;
    virtual void Add(const QString &name, int type) = 0;
};

class KVPLATFORM_EXPORT IOutlookUserProperty
{
public:
    virtual ~IOutlookUserProperty();
    virtual QString Name() const = 0;
    virtual QString Value() const = 0;
    virtual void SetValue(const QString &value) = 0;
};

// The user properties of one item; a property returned stays the item's.
class KVPLATFORM_EXPORT IOutlookUserProperties
{
public:
    virtual ~IOutlookUserProperties();
    virtual IOutlookUserProperty *Find(const QString &name) = 0;
    virtual IOutlookUserProperty *Add(const QString &name, int type, bool addToFolderFields) = 0;
};

class KVPLATFORM_EXPORT IOutlookRecipients
{
public:
    virtual ~IOutlookRecipients();
    virtual void Add(const QString &address) = 0;
    // True when every recipient names a deliverable address.
    virtual bool ResolveAll() = 0;
    virtual int Count() const = 0;
};

class KVPLATFORM_EXPORT IOutlookAttachments
{
public:
    virtual ~IOutlookAttachments();
    // The file is copied here: it may be deleted right after the call.
    virtual void Add(const QString &source, int type, int position, const QString &displayName) = 0;
    virtual int Count() const = 0;
};

class KVPLATFORM_EXPORT IOutlookTaskItem
{
public:
    virtual ~IOutlookTaskItem();

    virtual IOutlookUserProperties &UserProperties() = 0;
    virtual IOutlookRecipients &Recipients() = 0;

    virtual QString Subject() const = 0;
    virtual void SetSubject(const QString &value) = 0;
    virtual QString Categories() const = 0;
    virtual void SetCategories(const QString &value) = 0;
    virtual QString Body() const = 0;
    virtual void SetBody(const QString &value) = 0;
    virtual TDateTime DueDate() const = 0;
    virtual void SetDueDate(TDateTime value) = 0;
    virtual int PercentComplete() const = 0;
    virtual bool Complete() const = 0;

    // Makes the task a request to its recipients.
    virtual void Assign() = 0;
    // Stores the task and sends it as a request to its recipients.
    virtual void Send() = 0;
    // Stores the task; Find sees it afterwards.
    virtual void Save() = 0;
    virtual void Delete() = 0;
    // Opens the task's window and returns at once.
    virtual void Display() = 0;
};

class KVPLATFORM_EXPORT IOutlookMailItem
{
public:
    virtual ~IOutlookMailItem();

    virtual IOutlookRecipients &Recipients() = 0;
    virtual IOutlookAttachments &Attachments() = 0;

    virtual QString Subject() const = 0;
    virtual void SetSubject(const QString &value) = 0;
    virtual QString Body() const = 0;
    virtual void SetBody(const QString &value) = 0;
    virtual QString HTMLBody() const = 0;
    virtual void SetHTMLBody(const QString &value) = 0;

    // Shows the mail for the user to send and returns at once.
    virtual void Display() = 0;
};

class KVPLATFORM_EXPORT IOutlookItems
{
public:
    virtual ~IOutlookItems();
    // The first task the filter matches; the filter compares one user
    // property with one text: "[NAME] = 'VALUE'".
    virtual std::unique_ptr<IOutlookTaskItem> Find(const QString &filter) = 0;
};

class KVPLATFORM_EXPORT IOutlookFolder
{
public:
    virtual ~IOutlookFolder();
    virtual IOutlookUserDefinedProperties &UserDefinedProperties() = 0;
    virtual IOutlookItems &Items() = 0;
};

class KVPLATFORM_EXPORT IOutlookNamespace
{
public:
    virtual ~IOutlookNamespace();
    virtual std::unique_ptr<IOutlookFolder> GetDefaultFolder(int folderType) = 0;
};

class KVPLATFORM_EXPORT IOutlookApplication
{
public:
    virtual ~IOutlookApplication();
    virtual std::unique_ptr<IOutlookNamespace> GetNamespace(const QString &type) = 0;
    // CreateItem (olTaskItem) and CreateItem (olMailItem), typed.
    virtual std::unique_ptr<IOutlookTaskItem> CreateTaskItem() = 0;
    virtual std::unique_ptr<IOutlookMailItem> CreateMailItem() = 0;
};
