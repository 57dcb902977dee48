#include "Kestrane.Tools.Viduzav.Renderer.HTML.h"

#include "Classes.h"

namespace {

// One pass over the text, so that no escape is escaped again. A text
// without anything to escape is handed back as it is, without a copy.
QString Escaped(const QString &AText, bool AQuotes)
{
    const QChar *begin = AText.constData();
    const QChar *end = begin + AText.size();
    // Letters and most else lie above '>': one comparison passes them.
    auto special = [AQuotes](char16_t c) {
        return c <= u'>' && (c == u'<' || c == u'>' || c == u'&' || c == u'\r' || (AQuotes && c == u'"'));
    };
    const QChar *p = begin;
    while (p != end && !special(p->unicode()))
        ++p;
    if (p == end)
        return AText;
    QString out;
    out.reserve(AText.size() + 16);
    const QChar *run = begin;
    for (; p != end; ++p) {
        const char16_t c = p->unicode();
        if (!special(c))
            continue;
        QLatin1String replacement;
        if (c == u'\r') {
            if (p + 1 == end || p[1] != u'\n')
                continue; // a lone CR stays as it is
            replacement = QLatin1String("<br>");
        } else if (c == u'<') {
            replacement = QLatin1String("&lt;");
        } else if (c == u'>') {
            replacement = QLatin1String("&gt;");
        } else if (c == u'&') {
            replacement = QLatin1String("&amp;");
        } else {
            replacement = QLatin1String("&quot;");
        }
        out.append(run, p - run);
        out.append(replacement);
        if (c == u'\r')
            ++p; // the LF of the pair
        run = p + 1;
    }
    out.append(run, end - run);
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
