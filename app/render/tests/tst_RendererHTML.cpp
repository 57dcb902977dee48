/*
 * Renders small documents to HTML and checks them both as raw lines or bytes and as a Python
 * script sees the page. AssignTo fills a list with the lines of a mail body, which ParsedLines
 * writes to a temporary file, while SaveToFile writes a whole page with a head. ParsedPage runs
 * the script on either file and returns its JSON answer, out of which Column and Strings pick what
 * is compared. The escaping functions are tested directly, with no page around them.
 */
#include "DesignFixtures.h"

#include "Kestrane.Tools.Viduzav.Renderer.HTML.Mobile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// What Python's HTML parser finds in a page file.
QJsonObject ParsedPage(const QString &file)
{
    // The script gets the file's path as its one argument and answers with JSON on standard
    // output. If it can't start, runs past 30 seconds or ends with another code than 0, the result
    // has the single key "error" instead. The key is there even when standard error was empty, so
    // callers test for the key and not for its text.
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(KV_TEST_DATA_DIR "/HtmlPage.py"), file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QJsonObject {{QStringLiteral("error"), QString::fromUtf8(p.readAllStandardError())}};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject ParsedLines(const QStringList &lines, const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("body.html"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    // CR LF goes between the lines and not after the last. The file is closed before ParsedPage
    // runs, since another process reads it and must not miss text still held in a buffer.
    f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    f.close();
    return ParsedPage(file);
}

QStringList Strings(const QJsonValue &array)
{
    QStringList list;
    for (const QJsonValue &v : array.toArray())
        list << v.toString();
    return list;
}

QStringList Column(const QJsonObject &page, int column)
{
    QStringList theColumn;
    for (const QJsonValue &row : page.value(QStringLiteral("rows")).toArray())
        theColumn << row.toArray().at(column).toString();
    return theColumn;
}

} // namespace

// The mail body of a small document, line by line.
TEST_F(DesignTest, MailBodyIsThePageLineByLine)
{
    TMinutesData doc;
    AddEntry(doc, QStringLiteral("?"), QStringLiteral("1"), QStringLiteral("Offen"), QStringLiteral("AB"))
        ->SetStatus(QStringLiteral("neu"));
    TMinutesDataRendererHTMLMobileOriginal html(&doc);
    QStringList lines;
    html.AssignTo(lines);
    QFile golden(QStringLiteral(KV_TEST_DATA_DIR "/MailBody.html"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, expected) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DesignTest, TheParsedPageHoldsTheEntriesInOrderWithTheirTextsWhole)
{
    TMinutesData doc;
    FillSampleDocument(doc);
    // The sample document brings five entries, so the ones added here are rows 5 to 8, the indexes
    // used below.
    AddEntry(doc, QStringLiteral("F"), QStringLiteral("3"), QStringLiteral("a < b && c > d\r\nzweite Zeile"),
             QStringLiteral("\"AB\""));
    AddEntry(doc, QStringLiteral("?"), QString(), QStringLiteral("Unklar"));
    AddEntry(doc, QStringLiteral("M"), QString(), QStringLiteral("Abweichung"));
    AddEntry(doc, QStringLiteral("x\" onclick=\"alert(1)"), QString(), QStringLiteral("<script>alert(2)</script>"));
    TMinutesDataRendererHTMLMobileOriginal html(&doc);
    QStringList lines;
    html.AssignTo(lines);
    QTemporaryDir dir;
    const QJsonObject page = ParsedLines(lines, dir);
    ASSERT_FALSE(page.contains(QStringLiteral("error")))
        << page.value(QStringLiteral("error")).toString().toStdString();

    QStringList texts;
    // The document holds CR LF in its texts where the parsed page gives a single LF, so the
    // expected texts are brought to that form first.
    for (int i = 0; i < doc.Items()->Count(); ++i)
        texts << QString(doc.Items()->Items(i)->Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(Column(page, 2), texts);
    EXPECT_EQ(Column(page, 3).at(5), QStringLiteral("\"AB\""));
    const QJsonArray ids = page.value(QStringLiteral("ids")).toArray();
    ASSERT_EQ(ids.size(), doc.Items()->Count());
    // The six cells of the first row carry the same id, an F followed by the kind code. Kind M
    // gives FM in the same way, while the question mark is replaced, giving F_.
    EXPECT_EQ(Strings(ids.at(0)), QStringList(6, QStringLiteral("F1")));
    EXPECT_EQ(Column(page, 0).at(6), QStringLiteral("[?]"));
    EXPECT_EQ(Strings(ids.at(6)).first(), QStringLiteral("F_"));
    EXPECT_EQ(Strings(ids.at(7)).first(), QStringLiteral("FM"));
    // A kind code that would close the attribute stays inside it.
    EXPECT_EQ(Strings(ids.at(8)).first(), QStringLiteral("Fx\" onclick=\"alert(1)"));
    // Looked for in the raw lines, as the parsed text shows the tag's characters again once the
    // entities are resolved.
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("<script>")));
    // The mail's page has its own head: the body brings none.
    EXPECT_TRUE(page.value(QStringLiteral("in_head")).toArray().isEmpty());
    EXPECT_TRUE(page.value(QStringLiteral("title")).isNull());
    EXPECT_EQ(Strings(page.value(QStringLiteral("before_body"))), QStringList {QStringLiteral("style")});
}

TEST_F(DesignTest, ThePageFileIsUtf8AndSaysSoInItsHead)
{
    TMinutesData doc;
    AddEntry(doc, QStringLiteral("B"), QString(), QStringLiteral("Größe übernehmen – €"));
    QTemporaryDir dir;
    // The title repeats the path, so this name puts an ampersand, angle brackets and an umlaut
    // into the head, and the parser must give them back unchanged.
    const QString file = dir.filePath(QStringLiteral("Über & <mehr>.html"));
    TMinutesDataRendererHTMLMobileOriginal html(&doc);
    html.SaveToFile(file);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(QStringLiteral("Größe übernehmen – €").toUtf8()));
    EXPECT_TRUE(bytes.contains("\r\n"));
    const QJsonObject page = ParsedPage(file);
    ASSERT_FALSE(page.contains(QStringLiteral("error")))
        << page.value(QStringLiteral("error")).toString().toStdString();
    EXPECT_EQ(page.value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
    EXPECT_EQ(Strings(page.value(QStringLiteral("in_head"))),
              (QStringList {QStringLiteral("meta"), QStringLiteral("title"), QStringLiteral("style")}));
    EXPECT_TRUE(page.value(QStringLiteral("before_body")).toArray().isEmpty());
    EXPECT_EQ(page.value(QStringLiteral("title")).toString(), QStringLiteral("Kestrane Viduzav - ") + file);
    EXPECT_EQ(Column(page, 2), QStringList {QStringLiteral("Größe übernehmen – €")});

    // Rendering again for a mail body drops the head.
    QStringList lines;
    html.AssignTo(lines);
    // AssignTo on the same renderer has to forget the path that SaveToFile was given before.
    EXPECT_TRUE(html.Filename().isEmpty());
    EXPECT_FALSE(lines.contains(QStringLiteral("<head>")));
}

TEST_F(DesignTest, ADocumentWithoutEntriesGivesAnEmptyTableAndTheLegend)
{
    TMinutesData doc;
    TMinutesDataRendererHTMLMobileOriginal html(&doc);
    QStringList lines;
    html.AssignTo(lines);
    const int body = int(lines.indexOf(QStringLiteral("<tbody>")));
    ASSERT_GE(body, 0);
    EXPECT_EQ(lines.at(body + 1), QStringLiteral("</tbody>"));
    // Two lines stand between the closing tbody tag and the legend, hence the offset of 4 from the
    // opening one.
    EXPECT_TRUE(lines.at(body + 4).startsWith(QStringLiteral("Legende: [1]=BEREICH")));
    EXPECT_EQ(lines.last(), QStringLiteral("</html>"));
}

TEST(HtmlEscape, EscapesMarkupOnceAndKeepsOtherCharacters)
{
    // An ampersand that already begins an entity is escaped like another. Only the pair CR LF
    // becomes a br element; a lone CR or LF stays. Double quotes change in the attribute form
    // alone and single quotes in neither, so attribute values have to stand in double quotes.
    const struct
    {
        const char *Text;
        const char *Html;
        const char *Attribute;
    } cases[] = {
        {"a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c"},
        {"&lt;", "&amp;lt;", "&amp;lt;"},
        {"eins\r\nzwei\ndrei\r", "eins<br>zwei\ndrei\r", "eins<br>zwei\ndrei\r"},
        {"\"zitiert\" 'so'", "\"zitiert\" 'so'", "&quot;zitiert&quot; 'so'"},
        {"\x01\x02", "\x01\x02", "\x01\x02"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HtmlEscape(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Html)) << c.Text;
        EXPECT_EQ(HtmlAttributeEscape(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Attribute)) << c.Text;
    }
}

// Long texts are searched several characters at a time: a markup character
// is found wherever it stands, at the edges of such a stretch too, a CR LF
// pair is one line break also where the stretches part it, and characters
// close to the markup ones stay as they are.
TEST(HtmlEscape, FindsMarkupWhereverItStandsInALongText)
{
    // Holds the neighbours in code of the markup characters, such as the semicolon, equals sign
    // and question mark around the angle brackets. There is no CR or LF in it, so a lone CR put in
    // can't become half of a pair.
    const QString plain = QString::fromUtf8("Größe=?;'x'\t 9:ab%$#!(cd)-,.é€");
    const struct
    {
        const char *Mark;
        const char *Html;
        const char *Attribute;
    } marks[] = {
        {"<", "&lt;", "&lt;"},  {">", "&gt;", "&gt;"},    {"&", "&amp;", "&amp;"},
        {"\"", "\"", "&quot;"}, {"\r\n", "<br>", "<br>"}, {"\r", "\r", "\r"},
    };
    for (const auto &m : marks) {
        for (qsizetype i = 0; i <= plain.size(); ++i) {
            const QString text = plain.left(i) + QString::fromUtf8(m.Mark) + plain.mid(i);
            EXPECT_EQ(HtmlEscape(text), plain.left(i) + QString::fromUtf8(m.Html) + plain.mid(i))
                << m.Mark << " at " << i;
            EXPECT_EQ(HtmlAttributeEscape(text), plain.left(i) + QString::fromUtf8(m.Attribute) + plain.mid(i))
                << m.Mark << " at " << i;
        }
    }
    EXPECT_EQ(HtmlEscape(plain), plain);
    EXPECT_EQ(HtmlAttributeEscape(plain), plain);
}

// A table cell's line: its start and end as they are, the text between
// them escaped as everywhere else.
TEST(HtmlEscape, ACellLineIsItsStartTheEscapedTextAndItsEnd)
{
    // The start already holds an escaped quote, which would turn up escaped twice if more than the
    // text between were escaped.
    const QString start = QStringLiteral("<td id=\"F&quot;\">"), end = QStringLiteral("</td>");
    for (const char *text : {"", "Offen", "nur\rCR", "\"AB\" & <CD>\r\nzweite Zeile, die etwas länger ist\r\n"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(HtmlEscapedBetween(start, t, end), start + HtmlEscape(t) + end) << text;
    }
}
