/*
 * Plays the main window for a backstage page and keeps its state in public fields, which a test
 * sets before it acts and reads afterwards. Saving, creating, resynchronizing and storing leave an
 * entry in Calls; the queries and RestoreMinutesData leave none. Documents and task links cross
 * the interface as copies, so a page that changes what it was given leaves the window's own data
 * alone.
 */
#pragma once

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.FormIntf.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "ui/BackstageView.h"

#include <QStringList>

// The settings store's contact provider, registered as the main window
// registers it; the list outlives every test.
inline TRegistryContactProviderMinutes *RegisteredContactProvider()
{
    // A provider already in the list is returned as it is; just a new one is connected to the
    // settings store.
    try {
        return ContactProviderByClass<TRegistryContactProviderMinutes>();
    } catch (const EContactProviderException &) {
        auto *provider = static_cast<TRegistryContactProviderMinutes *>(
            ContactProviders().Add(std::make_unique<TRegistryContactProviderMinutes>()));
        provider->ConnectTo(&SettingsStore);
        return provider;
    }
}

// The main window as a backstage page sees it: a document, its file name
// and state, the task links, and a record of what the page asked for.
class TFakeFormMain : public IFormMainInterface
{
public:
    TFakeFormMain()
    {
        RegisteredContactProvider();
        // The view starts visible, so a test can tell that the page closed it.
        Backstage.ShowView();
    }

    TBackstageView *GetBackstageView() override { return &Backstage; }
    bool QuerySaveChanges() override { return true; }
    bool SaveDocument(bool saveAs, const QString &folder) override
    {
        // Recorded before the outcome is known, so a save that fails shows up too.
        Calls << QStringLiteral("SaveDocument");
        Q_UNUSED(saveAs);
        Q_UNUSED(folder);
        if (!SaveSucceeds)
            return false;
        if (Filename.isEmpty())
            Filename = SaveAsName;
        // Writes a real file, which the tests can hand on or load.
        Document.SaveToFile(Filename);
        Dirty = false;
        return true;
    }
    bool GetIsDirty() override { return Dirty; }
    bool GetProtected() override { return Protected; }
    QString GetMinutesFilename() override
    {
        // An unsaved document still reports a name, so an empty result never marks one.
        return Filename.isEmpty() ? QStringLiteral("Neues Protokoll.mnkt") : Filename;
    }
    bool NewDocument(const QString &fileName, int kind) override
    {
        Calls << QStringLiteral("NewDocument %1 %2").arg(fileName).arg(kind);
        return NewDocumentSucceeds;
    }
    void DoResynchronizeTasks() override { Calls << QStringLiteral("DoResynchronizeTasks"); }
    void DuplicateTaskTrackingList(TTaskItemLinkList *list) override
    {
        // Replaces what the list held. Each link is made from its GUID and then takes over the
        // rest through Assign.
        list->Clear();
        for (int i = 0; i < Links.Count(); ++i) {
            auto copy = std::make_unique<TTaskItemLink>(Links.Items(i)->GUID());
            copy->Assign(Links.Items(i));
            list->Add(std::move(copy));
        }
    }
    void RestoreMinutesData(TMinutesData *document, bool, bool) override { Document.Assign(*document); }
    void StoreMinutesData(TMinutesData *document) override
    {
        // Copies from the window into the given document, the reverse of RestoreMinutesData.
        Calls << QStringLiteral("StoreMinutesData");
        document->Assign(Document);
    }

    TBackstageView Backstage;
    TMinutesData Document;
    TTaskItemLinkList Links;
    QString Filename;
    QString SaveAsName; // the name a save of an unsaved document takes
    bool Dirty = false;
    bool Protected = false;
    bool SaveSucceeds = true;
    bool NewDocumentSucceeds = true;
    QStringList Calls;
};
