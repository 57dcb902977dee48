#pragma once

#include <QString>

// Translates a German source text into the interface language.
QString Translate(const QString &text);
