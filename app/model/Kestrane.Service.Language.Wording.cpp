/*
 * Builds the program's glossary from a fixed table and keeps it as one shared list. The
 * constructor walks the table in order: a folder step sets the current folder and add-on, and the
 * term steps after it are filed under both until the next folder step. The list is made at the
 * first request and stays until it is freed explicitly or the program ends.
 */
#include "Kestrane.Service.Language.Wording.h"

#include <memory>

namespace {

// A step of the glossary: a folder (Folder set) with its add-on, or a term
// (Folder null) with its value, which is the term itself unless given.
struct TWordingStep
{
    // Null marks a term, and this alone decides how the other two fields are read.
    const char *Folder;
    const char *NameOrAddOn;
    // Read for terms alone; a folder step ignores it. The term Kürzel "Datenschutz" uses it to
    // show "DSGVO" as its text while keeping its own name.
    const char *Value;
};

// Makes the term rows of the table readable. Inside TKVWordingList the same name means the method,
// not this constant.
constexpr const char *Term = nullptr;

// clang-format off
const TWordingStep kWording[] = {
    {"Beteiligungen", "", nullptr},
    {Term, "Beteiligungen", nullptr}, {Term, "Durchführung", nullptr}, {Term, "Mitwirkung", nullptr},
    {Term, "Information", nullptr}, {Term, "Extended", nullptr},
    {"Beteiligungen", "Abkürzung", nullptr},
    {Term, "D", nullptr}, {Term, "M", nullptr}, {Term, "I", nullptr}, {Term, "X", nullptr},
    {"Verantwortungen", "", nullptr},
    {Term, "Verantwortung", nullptr}, {Term, "Änderungsberechtigung", nullptr},
    {"Kenntnisnahme", "", nullptr},
    {Term, "JA, ich habe die Änderungen zur Kenntnis genommen!", nullptr},
    {"Prozesse", "Prozess", nullptr},
    {Term, "Zweck", nullptr}, {Term, "Input", nullptr}, {Term, "Output", nullptr},
    {Term, "Weitere Festlegungen", nullptr}, {Term, "Risiken", nullptr}, {Term, "Ziele", nullptr},
    {Term, "Weitere Unterlagen", nullptr}, {Term, "Weitere Beschreibung", nullptr},
    {"Prozesselemente", "Prozesselemente", nullptr},
    {Term, "Aktivität", nullptr}, {Term, "Ereignis", nullptr}, {Term, "Ereignisverknüpfung", nullptr},
    {Term, "Input", nullptr}, {Term, "Output", nullptr}, {Term, "Qualitätssicherung", nullptr},
    {Term, "Kürzel \"Datenschutz\"", "DSGVO"},
    {"Ereignisverknüpfungen", "Ereignisverknüpfung", nullptr},
    {Term, "Inputereignis", nullptr}, {Term, "Outputereignis", nullptr}, {Term, "Statusereignis", nullptr},
    {Term, "Schnittstelle", nullptr},
    {"Dokumente", "Dokumente", nullptr},
    {Term, "Erläuterung", nullptr},
    {"Organisationseinheiten", "Organisationseinheiten", nullptr},
    {Term, "Gruppe", nullptr}, {Term, "Hauptabteilung", nullptr}, {Term, "Abteilung", nullptr},
    {Term, "Unterabteilung", nullptr}, {Term, "Werkzeug", nullptr}, {Term, "Ressource", nullptr},
    {Term, "Ressource (Daten)", nullptr}, {Term, "Werkzeuge", nullptr}, {Term, "Ressourcen", nullptr},
    {Term, "Werk", nullptr}, {Term, "Unternehmen", nullptr}, {Term, "Stelle", nullptr},
    {Term, "Funktion", nullptr}, {Term, "Region", nullptr}, {Term, "Standort", nullptr},
    {"Mitarbeiter-/Terminalinformationen", "Mitarbeiter-/Terminalinformationen", nullptr},
    {Term, "Textfeld 1", nullptr}, {Term, "Textfeld 2", nullptr}, {Term, "Textfeld 3", nullptr},
    {Term, "Textfeld 4", nullptr}, {Term, "Textfeld 5", nullptr},
    {Term, "Optionsfeld 1", nullptr}, {Term, "Optionsfeld 2", nullptr}, {Term, "Optionsfeld 3", nullptr},
    {Term, "Optionsfeld 4", nullptr}, {Term, "Optionsfeld 5", nullptr},
    {"FORMS", "FORMS", nullptr},
    {Term, "Vorgang", nullptr}, {Term, "Vorgänge", nullptr},
    {"Begrüßung", "", nullptr},
    {Term, "Guten Morgen", nullptr}, {Term, "Guten Tag", nullptr}, {Term, "Guten Abend", nullptr},
    {Term, "Gute Nacht", nullptr},
    {"Validierung", "", nullptr},
    {Term, "Validierung", nullptr}, {Term, "JA, ich habe die Inkraftsetzung zur Kenntnis genommen!", nullptr},
    {"Prüfmittel", "", nullptr},
    {Term, "Prüfmittel", nullptr}, {Term, "Prüfhilfsmittel", nullptr}, {Term, "Arbeitsmittel", nullptr},
    {"Gefahrstoffmanagement", "", nullptr},
    {Term, "Gefahr", nullptr}, {Term, "Achtung", nullptr},
    {"Gefährdungsbeurteilungen", "", nullptr},
    {Term, "Tätigkeit", nullptr}, {Term, "Tätigkeiten", nullptr}, {Term, "Weiterer Bezug", nullptr},
    {Term, "Weitere Bezüge", nullptr},
    {"Übersichtsseite", "", nullptr},
    {Term, "Relevante Dokumente", nullptr}, {Term, "Relevante Prozesse", nullptr}, {Term, "Wichtige Prozesse", nullptr},
};
// clang-format on

std::unique_ptr<TKVWordingList> GlobalWordingList;

} // namespace

TKVWordingList::TKVWordingList()
{
    // The order of the rows matters, since a term takes the folder and add-on of the last folder
    // step before it. "D" follows the step "Beteiligungen" with "Abkürzung", so it lands in that
    // folder and its key name is "D (Abkürzung)".
    for (const TWordingStep &step : kWording) {
        // The table holds umlauts, so its strings must be read as UTF-8.
        const QString second = QString::fromUtf8(step.NameOrAddOn);
        if (step.Folder)
            Folder(QString::fromUtf8(step.Folder), second);
        else if (step.Value)
            Term(second, QString::fromUtf8(step.Value));
        else
            Term(second);
    }
}

void TKVWordingList::Folder(const QString &folder, const QString &addOn)
{
    FFolder = folder.isEmpty() ? addOn : folder;
    // Set even when empty, so that "Verantwortungen" does not inherit "Abkürzung" from the folder
    // step before it.
    FAddOn = addOn;
}

void TKVWordingList::Term(const QString &name, const QString &value)
{
    // Names are not checked for duplicates. "Input" is filed twice, and the add-on tells the two
    // apart: "Input (Prozess)" and "Input (Prozesselemente)".
    Add(std::make_unique<TWordingItemKV>(name, value, FAddOn, FFolder));
}

TKVWordingList *KVWordingList()
{
    // The list stays owned here, so callers must not free the pointer they get.
    if (!GlobalWordingList)
        GlobalWordingList = std::make_unique<TKVWordingList>();
    return GlobalWordingList.get();
}

// Pointers to the list or its items are invalid after this. The next KVWordingList call builds a
// new list from the table.
void FreeKVWordingList() { GlobalWordingList.reset(); }
