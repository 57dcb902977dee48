#include "Kestrane.Tools.Viduzav.Renderer.HTML.h"

#include "Classes.h"

namespace {

// One pass over the text, so that no escape is escaped again.
QString Escaped(const QString &AText, bool AQuotes)
{
    QString out;
    out.reserve(AText.size() + AText.size() / 8);
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AText.at(i);
        switch (c.unicode()) {
        case '\r':
            if (i + 1 < n && AText.at(i + 1) == QLatin1Char('\n')) {
                out += QLatin1String("<br>");
                ++i;
            } else {
                out += c;
            }
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += AQuotes ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

QString HtmlEscape(const QString &AText)
{
    return Escaped(AText, false);
}

QString HtmlAttributeEscape(const QString &AText)
{
    return Escaped(AText, true);
}

TMinutesDataRendererHTML::TMinutesDataRendererHTML(TMinutesData *AMinutesData)
    : TMinutesDataRenderer(AMinutesData)
{
}

void TMinutesDataRendererHTML::DoBegin()
{
    FXML.clear();
    TMinutesDataRenderer::DoBegin();
}

void TMinutesDataRendererHTML::AssignTo(QStringList &Strings)
{
    FFilename.clear();
    Render();
    Strings = FXML;
}

void TMinutesDataRendererHTML::SaveToFile(const QString &AFileName)
{
    FFilename = AFileName;
    Render();
    // A page of its own says it is UTF-8 in its head, and is.
    QString text = FXML.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    TMemoryStream(text.toUtf8()).SaveToFile(AFileName);
}
