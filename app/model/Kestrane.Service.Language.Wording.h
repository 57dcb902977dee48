#pragma once

#include "Kestrane.Service.Language.Wording.Classes.h"

// The program's glossary, filled with its folders and terms.
class TKVWordingList : public TWordingList
{
public:
    TKVWordingList();

private:
    // Sets the folder and add-on of the terms that follow; a folder step
    // without a folder files them under the add-on.
    void Folder(const QString &folder, const QString &addOn = QString());
    void Term(const QString &name, const QString &value);
    void Term(const QString &name) { Term(name, name); }

    QString FFolder;
    QString FAddOn;
};

// The program-wide glossary, created on first use; the program makes it at
// start and frees it at its end.
TKVWordingList *KVWordingList();
void FreeKVWordingList();
