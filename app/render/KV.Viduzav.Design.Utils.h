#pragma once

// The three program-wide lists of design files (the user's own, the default
// designs beside the program and the company's), how they are scanned, and
// how a list of them is offered for choosing.

#include "KV.Utils.Lists.h"

#include "rtl/Types.h"

#include <QList>
#include <QString>

#include <memory>

class TMinutesDataRenderDesign;
struct TMinutesDataRenderDesignClass;
class TPageHost;
class TPictureList;
class TRenderer;

// One design file.
class TDesignTemplateLink
{
public:
    explicit TDesignTemplateLink(const QString &fileName) : FFilename(fileName) {}

    QString Filename() const { return FFilename; }
    void SetFilename(const QString &fileName) { FFilename = fileName; }
    // The file name without folder and extension.
    QString Caption() const;

private:
    QString FFilename;
};

using TDesignTemplateLinkList = TSmartList<TDesignTemplateLink>;

// One line of a design choice: its caption with the link attached (not owned).
struct TDesignString
{
    QString Text;
    TDesignTemplateLink *Link = nullptr;
};
using TDesignStrings = QList<TDesignString>;

// The program-wide lists, created on first use.
TDesignTemplateLinkList &UserDesignFiles();
TDesignTemplateLinkList &DefaultDesignFiles();
TDesignTemplateLinkList &CompanyDesignFiles();

// Adds a link for every normal file that matches the mask ("folder/pattern");
// returns the number added. A folder that does not exist adds none.
int ScanDesignFiles(TDesignTemplateLinkList &list, const QString &mask);
void ClearDesignFiles(TDesignTemplateLinkList &list);
// Appends one line per link in list order.
void FillDesignStrings(const TDesignTemplateLinkList &list, TDesignStrings &strings);
// -1 for empty strings; else the first line whose file is the name without
// regard to case, 0 when none is.
int IndexOfDesignFile(const TDesignStrings &strings, const QString &fileName);

// The folders the lists are scanned from: the user's "designs" folder, the
// "designs" folder beside the program, and the company's designs folder
// (empty when no company path is set).
QString UserDesignFolder();
QString DefaultDesignFolder();
QString CompanyDesignFolder();
// Each list emptied and scanned again from its folder; the company list
// stays empty without a company path.
void ScanUserDesignFiles();
void ScanDefaultDesignFiles();
void ScanCompanyDesignFiles();

// Whether the user may offer the default designs ("Print.DefaultTemplates.Use").
bool UseDefaultDesigns();
// The lines a chooser offers: the user designs, the default designs when
// they are offered, the company designs, sorted by caption.
TDesignStrings OfferedDesignStrings();
// True when any offered list holds a design; otherwise tells the user there
// is none and gives false.
bool DesignTemplatesAvailable();

// The design class registered for the ID; an ID no design has raises
// "Das Druckdesign %d ist nicht bekannt.".
const TMinutesDataRenderDesignClass *RegisteredDesignClass(int designID);
// A design instance for a design file: the file's template applied to a new
// instance of the design registered for its ID. A file that cannot be read
// raises its file or stream error, an ID without a design raises too.
std::unique_ptr<TMinutesDataRenderDesign> CreateDesignFromFile(const QString &fileName);

// Lays the document out through the design on its renderer onto pages of
// the rectangle (1/100 cm) and records one picture per page into pictures.
void RenderPagePictures(TMinutesDataRenderDesign *design, const TRect &page, TPictureList &pictures);
// The host's page less its margins, in 1/100 cm.
TRect DesignPageRect(const TPageHost *host);
// Lays the document out through the design on its renderer and puts one
// picture per page into the host, which it empties first and whose margins
// it sets to 0; the pictures go into pictures, which keeps them while the
// host shows them. The caller reformats the host.
void RenderDesignPictures(TPageHost *host, TMinutesDataRenderDesign *design, TPictureList &pictures);
