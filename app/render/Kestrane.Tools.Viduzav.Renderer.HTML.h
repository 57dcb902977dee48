#pragma once

// The document as lines of HTML: for a mail body (AssignTo) or as a page
// file of its own (SaveToFile).

#include "Kestrane.Tools.Viduzav.Renderer.Classes.h"

#include <QStringList>

// A document text as HTML text: line breaks (CR LF) become <br>, and the
// characters of markup are escaped, each once.
QString HtmlEscape(const QString &text);
// As HtmlEscape, for a value between double quotation marks.
QString HtmlAttributeEscape(const QString &text);
// prefix, HtmlEscape(text) and suffix as one string, made at its final
// size: a table cell's line costs one allocation, escaped or not.
QString HtmlEscapedBetween(QStringView prefix, QStringView text, QStringView suffix);

class TMinutesDataRendererHTML : public TMinutesDataRenderer
{
public:
    explicit TMinutesDataRendererHTML(TMinutesData *minutesData);

    // Renders without a file (no head) and hands over the lines.
    void AssignTo(QStringList &Strings);
    // Renders for the file and writes it in UTF-8 with CR LF line ends.
    void SaveToFile(const QString &fileName) override;
    void AddLine(const QString &S) { FXML.append(S); }
    void AddLine(QString &&S) { FXML.append(std::move(S)); }
    // Room for that many more lines, so that a long page grows once.
    void ReserveLines(qsizetype count) { FXML.reserve(FXML.size() + count); }

    // The file the page is written to; empty for a mail body.
    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &v) { FFilename = v; }
    const QStringList &Lines() const { return FXML; }

protected:
    void DoBegin() override;

private:
    QString FFilename;
    QStringList FXML;
};
