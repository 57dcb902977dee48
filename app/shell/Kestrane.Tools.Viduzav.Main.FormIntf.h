#pragma once

#include <QString>

#include <functional>

class TBackstageView;
class TMinutesData;
class TTaskItemLinkList;

// What the rest of the program may ask of the main window. The window owns
// itself; an interface pointer never frees it.
class IFormMainInterface
{
public:
    virtual ~IFormMainInterface() = default;

    virtual TBackstageView *GetBackstageView() = 0;
    // False when the user cancelled the save question.
    virtual bool QuerySaveChanges() = 0;
    // True when the document was written.
    virtual bool SaveDocument(bool saveAs, const QString &folder) = 0;
    virtual bool GetIsDirty() = 0;
    virtual bool GetProtected() = 0;
    // The file name, or "Neues Protokoll.mnkt" (translated) for an unsaved
    // document.
    virtual QString GetMinutesFilename() = 0;
    // A new document of a kind, or from a template file when one is named.
    virtual bool NewDocument(const QString &fileName, int kind) = 0;
    virtual void DoResynchronizeTasks() = 0;
    // Empties the list and fills it with copies of the window's task links.
    virtual void DuplicateTaskTrackingList(TTaskItemLinkList *list) = 0;
    // The two flags do not change what is restored.
    virtual void RestoreMinutesData(TMinutesData *document, bool WithSelection = false,
                                    bool SkipCursorPosition = false) = 0;
    virtual void StoreMinutesData(TMinutesData *document) = 0;
};

// Every backstage page offers it. The page frames are owned by the backstage
// view, never by an interface pointer.
class IFormPartInterface
{
public:
    virtual ~IFormPartInterface() = default;
    // Once, after the page was created.
    virtual void InitPart(IFormMainInterface *owner) = 0;
    // Each time the page's sheet becomes active.
    virtual void ShowPart() = 0;
    // The page reports its edits through the handler.
    virtual void RegisterChangeHandler(std::function<void()> handler) = 0;
};

// Optional: told by the window when task links or the backstage state
// changed.
class IFormPartUpdateInterface
{
public:
    virtual ~IFormPartUpdateInterface() = default;
    virtual void UpdatePart(bool backstageVisible) = 0;
};

// Optional, for pages that edit document data.
class IMinutesStorageInterface
{
public:
    virtual ~IMinutesStorageInterface() = default;
    virtual void StoreData(TMinutesData *document) = 0;
    virtual void RestoreData(TMinutesData *document) = 0;
};
