/*
 * Turns glossary terms into text in the language asked for, with the interface language's wording
 * in brackets on request. Both forms of Text in the base class translate the stored value, and the
 * context form goes through the virtual language-code form, so a derived item's choice of language
 * applies there as well.
 */
#include "Kestrane.Service.Language.Wording.Classes.h"

#include "GnuGetTextEx.h"
#include "KV.Utils.LocContext.Types.h"

namespace {

// The interface language's text in brackets behind the text, where there is
// one and it reads differently.
QString WithOriginalText(const QString &text, const QString &value)
{
    const QString original = Translate(value);
    if (original.isEmpty() || original == text)
        return text;
    // "Goal" with the interface text "Ziel" becomes "Goal (Ziel)".
    return text + QStringLiteral(" (") + original + u')';
}

} // namespace

TWordingItem::TWordingItem(const QString &aName, const QString &aValue, const QString &aAddOn, const QString &aFolder)
    : FName(aName)
    , FValue(aValue)
    , FAddOn(aAddOn)
    , FFolder(aFolder)
{}

TWordingItem::~TWordingItem() = default;

QString TWordingItem::GetKeyname() const
{
    return FAddOn.isEmpty() ? FName : FName + QStringLiteral(" (") + FAddOn + u')';
}

QString TWordingItem::LocalizedName() const { return Translate(FName); }

QString TWordingItem::LocalizedFolderName() const { return Translate(FFolder); }

QString TWordingItem::Text(const QString &languageCode, bool aIncludeOriginalText) const
{
    const QString text = TranslateTo(FValue, languageCode);
    return aIncludeOriginalText ? WithOriginalText(text, FValue) : text;
}

QString TWordingItem::Text(const TLocContext &context, bool aIncludeOriginalText) const
{
    const QString text = Text(context.TLD(), false);
    return aIncludeOriginalText ? WithOriginalText(text, FValue) : text;
}

QString TWordingItemKV::Text(const QString &languageCode, bool) const
{
    QString code = languageCode;
    TLanguageInstances &instances = LanguageInstances();
    // The handler is asked just when no code was given. It gets the current language as a starting
    // value, and its answer counts if it returns true; otherwise the code stays empty.
    if (code.isEmpty() && instances.OnGetLanguageCode) {
        QString asked = GnuGetText::DefaultInstance().GetCurrentLanguage();
        if (instances.OnGetLanguageCode(nullptr, asked))
            code = asked;
    }
    return TranslateTo(Value(), code);
}
