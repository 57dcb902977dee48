#pragma once

// Documents and helpers shared by the design and PDF tests.
#include "KV.Utils.DateTime.h"
#include "KV.Viduzav.Renderer.Design.Standard.h"
#include "Kestrane.Graphics.Metafile.Classes.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "LocUtils.h"
#include "ui/ApplicationFonts.h"

#include <QDateTime>
#include <QProcess>
#include <QStringList>
#include <QTimeZone>

#include <memory>

#include <gtest/gtest.h>

// Fixes the interface language, the clock and the computer's zone, and makes
// the program's own fonts known, for every test of a design.
class DesignTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool fonts = !ApplicationFonts::RegisterProgramFonts().isEmpty();
        Q_UNUSED(fonts);
        SetUILanguage(QStringLiteral("DE"));
        // 26 December 2026, 23:30 UTC: already the 27th in Berlin.
        UTC::SetClock([] { return QDateTime(QDate(2026, 12, 26), QTime(23, 30), Qt::UTC); });
        UTC::SetLocalTimeZone(QTimeZone("Europe/Berlin"));
    }
    void TearDown() override
    {
        UTC::SetClock({});
        UTC::SetLocalTimeZone(QTimeZone());
    }
};

inline TMinutesItem *AddEntry(TMinutesData &doc, const QString &kind, const QString &number, const QString &text,
                              const QString &owner = QString())
{
    TMinutesItem *item = doc.Items()->Add();
    item->SetKind(kind);
    item->SetNumber(number);
    item->SetText(text);
    item->SetOwner(owner);
    return item;
}

inline TMinutesContact *AddContact(TMinutesData &doc, const QString &initials, const QString &name)
{
    TMinutesContact *c = doc.Contacts()->Add();
    c->SetKuerzel(initials);
    c->SetFullName(name);
    return c;
}

// A small document with every section the Standard design shows by default.
inline void FillSampleDocument(TMinutesData &doc)
{
    doc.SetTopic(QStringLiteral("Jahresplanung"));
    doc.SetOrt(QStringLiteral("Raum 3"));
    doc.SetAppointmentDate(46382); // 26.12.2026
    doc.SetDescription(QStringLiteral("Planung des kommenden Jahres"));
    AddContact(doc, QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    AddEntry(doc, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ziele"));
    AddEntry(doc, QStringLiteral("2"), QStringLiteral("1.1"), QStringLiteral("Budget"));
    AddEntry(doc, QStringLiteral("F"), QString(), QStringLiteral("Umsatz gestiegen"));
    AddEntry(doc, QStringLiteral("A"), QString(), QStringLiteral("Angebot einholen"), QStringLiteral("AB"));
    AddEntry(doc, QStringLiteral("B"), QString(), QStringLiteral("Messe findet statt"));
}

// Every text a renderer holds, in item order: item texts and row cells.
inline QStringList RenderedTexts(const TRenderer &r)
{
    QStringList texts;
    for (int i = 0; i < r.ItemCount(); ++i) {
        TRenderItem *item = r.Items(i);
        if (auto *table = dynamic_cast<TRenderTableEx *>(item)) {
            if (table->TableHeader() && table->TableHeader()->IsVisible())
                for (int c = 0; c < table->TableHeader()->CellCount(); ++c)
                    texts << table->TableHeader()->Cells(c)->Text();
        } else if (auto *row = dynamic_cast<TRenderRow *>(item)) {
            for (int c = 0; c < row->CellCount(); ++c)
                texts << row->Cells(c)->Text();
        } else if (auto *text = dynamic_cast<TRenderText *>(item)) {
            if (!dynamic_cast<TRenderSeparator *>(item))
                texts << text->Text();
        }
    }
    texts.removeAll(QString());
    return texts;
}

// Output of one of the poppler tools.
inline QString Poppler(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("FAILED: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page of a PDF file (from 1), in compatibility form, so that
// ligatures read as their letters.
inline QString PdfPageText(const QString &file, int page)
{
    const QString n = QString::number(page);
    return Poppler(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), n, QStringLiteral("-l"), n, file, QStringLiteral("-")})
        .normalized(QString::NormalizationForm_KC);
}

// Lays the renderer's items out on a page of the recorder.
inline void LayOut(TRenderer &r, const TRect &page = TRect(0, 0, 2100, 2970))
{
    TKVMetaFile rec;
    r.ReportRender(&rec, page, rec.PixelsPerInch(), rec.PixelsPerInch());
}

// The band of the first placed item with the text (item text or a cell's).
inline const TRenderBand *BandOf(const TRenderer &r, const QString &text)
{
    for (int b = 0; b < r.BandCount(); ++b) {
        TRenderItem *item = r.Bands(b)->RenderItem();
        if (auto *row = dynamic_cast<TRenderRow *>(item)) {
            for (int c = 0; c < row->CellCount(); ++c)
                if (row->Cells(c)->Text() == text)
                    return r.Bands(b);
        } else if (auto *t = dynamic_cast<TRenderText *>(item); t && t->Text() == text) {
            return r.Bands(b);
        }
    }
    return nullptr;
}

// The first row with a cell of the text.
inline TRenderRow *RowOf(const TRenderer &r, const QString &text)
{
    for (int i = 0; i < r.ItemCount(); ++i)
        if (auto *row = dynamic_cast<TRenderRow *>(r.Items(i)))
            for (int c = 0; c < row->CellCount(); ++c)
                if (row->Cells(c)->Text() == text)
                    return row;
    return nullptr;
}

// The names of a template's parts in its order.
inline QStringList PartNames(const TGenericDesignTemplate *t)
{
    QStringList names;
    for (int i = 0; i < t->Count(); ++i)
        names << t->Items(i)->Name();
    return names;
}

// A registered design, made by its class record, bound to a document and a
// renderer of its own.
struct TDesignRun
{
    std::unique_ptr<TMinutesDataRenderDesign> Design;
    TRenderer Renderer;

    TDesignRun(int id, TMinutesData &doc, const TRect &page = TRect(0, 0, 2100, 2970))
        : Design(DesignClassList()->GetByID(id)->Create())
        , FPage(page)
    {
        Design->SetRenderer(&Renderer);
        Design->SetMinutesData(&doc);
    }
    TGenericDesignPart *Part(const char *name) { return Design->Design()->GetAspects(QString::fromLatin1(name)); }
    // Builds the items for the page (without laying them out).
    QStringList Texts()
    {
        Renderer.Clear();
        Renderer.PreInitPageSize(FPage);
        Design->DoInitRenderer();
        return RenderedTexts(Renderer);
    }
    // Builds and lays out; gives the texts.
    QStringList Laid()
    {
        const QStringList texts = Texts();
        LayOut(Renderer, FPage);
        return texts;
    }

private:
    TRect FPage;
};

// Each string of order appears in texts after the one before it.
inline ::testing::AssertionResult InOrder(const QStringList &texts, const QStringList &order)
{
    int previous = -1;
    for (const QString &s : order) {
        int at = -1;
        for (int i = previous + 1; i < texts.size(); ++i)
            if (texts.at(i) == s) {
                at = i;
                break;
            }
        if (at < 0)
            return ::testing::AssertionFailure() << '"' << s.toStdString() << "\" missing or out of order in "
                                                 << texts.join(QLatin1Char('|')).toStdString();
        previous = at;
    }
    return ::testing::AssertionSuccess();
}

// A Standard design bound to a document and a renderer of its own.
struct TStandardRun
{
    TMinutesDataRenderDesignStandard Design;
    TRenderer Renderer;

    explicit TStandardRun(TMinutesData &doc)
    {
        Design.InitDesign();
        Design.SetRenderer(&Renderer);
        Design.SetMinutesData(&doc);
    }
    TGenericDesignPart *Part(const char *name) { return Design.Design()->GetAspects(QString::fromLatin1(name)); }
    QStringList Texts()
    {
        Renderer.Clear();
        Design.DoInitRenderer();
        return RenderedTexts(Renderer);
    }
    // Lays the items out on A4 and gives the page of the first item with the text.
    int PageOf(const QString &text)
    {
        TKVMetaFile rec;
        Renderer.Clear();
        Renderer.PreInitPageSize(TRect(0, 0, 2100, 2970));
        Design.DoInitRenderer();
        Renderer.ReportRender(&rec, TRect(0, 0, 2100, 2970), rec.PixelsPerInch(), rec.PixelsPerInch());
        for (int b = 0; b < Renderer.BandCount(); ++b) {
            auto *t = dynamic_cast<TRenderText *>(Renderer.Bands(b)->RenderItem());
            if (t && t->Text() == text)
                return Renderer.Bands(b)->PageID();
        }
        return -1;
    }
};
