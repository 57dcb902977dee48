#pragma once

// The Classic design and the typewriter-like family it heads (Times and the
// school notebook follow it): a title, the appointment, the participants,
// description and summary, then the entries. Their look is fixed in code;
// what differs between them is gathered in one layout record.

#include "KV.Viduzav.Renderer.Design.Generic.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"

class TMinutesItem;

// A cell that draws a form field: a grey box with the placeholder's word,
// without its brackets, in small italics.
class TRenderRowFormCell : public TRenderRowCell
{
public:
    using TRenderRowCell::TRenderRowCell;
    void DoDraw(TCanvas *canvas, const TRect &rect) override;
    bool DrawsItself() const override { return true; }
    // The placeholder's word: the text without surrounding line breaks and
    // without its first and last character.
    static QString FieldText(const QString &text);
};

class TMinutesDataRenderDesignClassicBase : public TMinutesDataRenderDesignGeneric
{
public:
    void DoInitRenderer() override;
    bool IsEmpty(QString &reference) override;

    // What the designs of the family do differently.
    struct TLayout
    {
        bool ResetFonts = false;
        int FixedMargins = -1; // -1: the padding of "Page"
        QString FontName = QStringLiteral("Times New Roman");
        int SizeH1 = 12, SizeH2 = 11, SizeE1 = 6, SizeBody = 11;
        int TitleSeparator = 480;
        // Heights of the rules under the headings; 0: no rule.
        int RuleA = 5, RuleDescription = 6, RuleSummary = 5;
        TMarginsEx AppointmentPadding {6, 0, 6, 3};
        int FirstWeight = 8; // of the appointment's and participants' first cells
        int AppointmentSeparator = 72;
        TMarginsEx ContactPadding {6, 0, 6, 3};
        TMarginsEx ContactSecondPadding {0, 0, 0, 48};
        int ContactsSeparator = 48;
        int DescriptionPaddingTop = 6;
        bool SectionsByParts = false; // sections only while their parts are visible
        bool PageSkipWithoutEntries = false;
    };

protected:
    TMinutesDataRenderDesignClassicBase(int id, TLayout layout);

    // The document's title and "Protokoll", then the title separator.
    virtual void AddTitleBlock();
    // The entries as a table with lines and form fields.
    virtual void AddEntries();
    // The font colour of the body text, in which the rules are drawn.
    virtual TColor TextColor() const { return clBlack; }

    const TLayout &Layout() const { return FLayout; }
    // The value labels of an entry with their values, for those it has.
    QList<std::pair<QString, QString>> Values(const TMinutesItem *item) const;
    // A main entry row of the table: padding and font by the entry's level.
    TRenderRow *AddEntryRow(TRenderTableEx *table, const TMinutesItem *item, int right);

private:
    bool SectionShown(const char *name) const;
    void AddHeadingA(const QString &text);
    void AddHeadingB(const QString &text, int rule);
    void AddRule(int height, bool keepWithBefore);
    bool AddAppointment();
    bool AddContacts();
    bool AddText(const QString &heading, const QString &text, int rule, int paddingTop, bool separator);

    TLayout FLayout;
};

class TMinutesDataRenderDesignClassicProtocol : public TMinutesDataRenderDesignClassicBase
{
public:
    TMinutesDataRenderDesignClassicProtocol();

    static QString Caption() { return QStringLiteral("Classic"); }
    static int ID() { return 40; }
    QString ClassCaption() const override { return Caption(); }
    int ClassID() const override { return ID(); }
};
