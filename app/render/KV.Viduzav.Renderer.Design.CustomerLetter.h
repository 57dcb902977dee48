#pragma once

// The company letter: a business letter on company paper addressed to the
// program's user, with a logo at the top right, an information column and a
// letterhead at the foot of every page. Its texts are the company data of
// the installation; only the user's name and the document's counts change.

#include "KV.Viduzav.Renderer.Design.Generic.h"

#include <QStringList>

// The company data the letter prints. Each value is a setting ("Options",
// "Print.CompanyLetter." and the name); lists keep their lines apart with "|".
struct TCompanyLetterData
{
    QString SenderLine;
    QString CompanyName;
    QString Street;
    QString PostalCodeAndCity;
    QString Hotline;
    QString SalesPhone;
    QString SalesEMail;
    QStringList Paragraphs; // the body; the list lines follow the third
    QStringList ListLines;
    QString Offer;
    QString Closing;
    QStringList Letterhead; // three lines

    // The installation's values, the built-in ones where none is set.
    static TCompanyLetterData FromSettings();
};

class TMinutesDataRenderDesignCustomProtocol : public TMinutesDataRenderDesignGeneric
{
public:
    TMinutesDataRenderDesignCustomProtocol();

    static QString Caption();
    static int ID() { return 80; }
    QString ClassCaption() const override { return Caption(); }
    int ClassID() const override { return ID(); }
    bool IsLocalized() const override { return false; }

    void InitDesign() override;
    void DoInitRenderer() override;
    bool IsEmpty(QString &reference) override;
    int CalcFooter(int id, int typeID, int width, TRenderObject object, TCanvas *canvas) override;
    void DrawHeader(int id, int typeID, const TRect &rect, TRenderObject object, TCanvas *canvas) override;
    void DrawFooter(int id, int typeID, const TRect &rect, TRenderObject object, TCanvas *canvas) override;

    // Where the information column starts, from the content's left edge:
    // the page width less the right margin and 875.
    int InformationIndent() const;
    // The logo's box at the page's top right.
    static TRect LogoBox(const TRect &page);
    // The paragraph of the document's participant and entry counts.
    QString CountParagraph() const;

    const TCompanyLetterData &Company() const { return FCompany; }
    void SetCompany(const TCompanyLetterData &data) { FCompany = data; }

private:
    void AddInformationColumn();
    void AddLetter();
    QString LetterheadText() const;
    TFont LetterheadFont() const;

    TCompanyLetterData FCompany;
};
