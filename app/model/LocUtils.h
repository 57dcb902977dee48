#pragma once

#include "GnuGetTextEx.h"

#include <QString>

class QObject;

// Translates a German source text into the interface language. While the
// interface is German nothing is looked up at all.
QString Translate(const QString &text);

// The interface language from the system locale's primary language.
QString GetSystemLanguage();
// Switches the default translator, the stored interface language and the
// component library's language tables to the code.
void SetUILanguage(const QString &code);
// The interface language, "DE" until SetUILanguage changes it.
QString GetUILanguage();
// Translates a window or component with everything it owns, its menus and
// actions; nothing while the interface language is German.
void TranslateComponentTree(QObject *component, const QString &domain = KVDefaultDomain);
// Registers the classes and properties that are never translated and the
// class library's resource-string domain; runs once, on first use of the
// routines above.
void RegisterTranslationDefaults();

// Language contexts and localised forms
