#pragma once

#include "KV.Utils.Lists.h"

#include <QString>

class TLocContext;

// A fixed term filed in a folder; its text is the German value translated
// into the language asked for.
class TWordingItem
{
public:
    TWordingItem(const QString &aName, const QString &aValue, const QString &aAddOn, const QString &aFolder);
    virtual ~TWordingItem();

    const QString &Name() const { return FName; }
    const QString &Value() const { return FValue; }
    const QString &AddOn() const { return FAddOn; }
    const QString &FolderCaption() const { return FFolder; }

    // The name, with the add-on in brackets behind it when there is one.
    QString GetKeyname() const;
    QString LocalizedName() const;
    QString LocalizedFolderName() const;

    // The value in the language; with aIncludeOriginalText the interface
    // language's text follows in brackets where it reads differently.
    virtual QString Text(const QString &languageCode, bool aIncludeOriginalText) const;
    virtual QString Text(const TLocContext &context, bool aIncludeOriginalText) const;

private:
    QString FName;
    QString FValue;
    QString FAddOn;
    QString FFolder;
};

// A term of the program's own glossary: without a language code, the
// language instances' handler chooses the language.
class TWordingItemKV : public TWordingItem
{
public:
    using TWordingItem::Text;
    using TWordingItem::TWordingItem;

    QString Text(const QString &languageCode, bool aIncludeOriginalText) const override;
};

class TWordingList : public TSmartList<TWordingItem>
{};
