// What every built-in design shares: its place in the registry, its shipped
// default design file, and a PDF of a document through it.
#include "DesignFixtures.h"

#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The expected values for one design, used by the registry loop and as the parameter of the
// BuiltInDesign tests.
struct TBuiltInDesign
{
    // The key for GetByID. The IDs do not ascend in the table, so they say nothing about the
    // order.
    int ID;
    const char *ClassName;
    const char *Caption;
    const char *File; // in data/designs
    bool PrintsEntries = true; // the company letter only counts them
};

// In the order the registry offers them.
// clang-format off
const TBuiltInDesign kDesigns[] = {
    {10, "TMinutesDataRenderDesignStandard", "Standard", "Standard"},
    {20, "TMinutesDataRenderDesignMetroProtocol", "Metro", "Metro"},
    {40, "TMinutesDataRenderDesignClassicProtocol", "Classic", "Classic"},
    {70, "TMinutesDataRenderDesignSchool", "Schulheft", "Schulheft"},
    {41, "TMinutesDataRenderDesignTimesProtocol", "Times", "Times"},
    {21, "TMinutesDataRenderDesignSimple", "Modern", "Modern"},
    {80, "TMinutesDataRenderDesignCustomProtocol", "Unternehmensspezifisch", "Unternehmensspezifisch", false},
};
// clang-format on

QString ShippedFile(const TBuiltInDesign &d)
{
    // The path climbs four levels from the test data folder, and cleanPath resolves the ".."
    // parts.
    return QDir::cleanPath(QStringLiteral(KV_TEST_DATA_DIR "/../../../../data/designs/") + QString::fromLatin1(d.File) +
                           QStringLiteral(".minutes-design"));
}

// Joins the design fixture with a table row, so each TEST_P below runs once per row of kDesigns.
class BuiltInDesign : public DesignTest, public ::testing::WithParamInterface<TBuiltInDesign>
{};

} // namespace

TEST(DesignClassList, OffersTheBuiltInDesignsInTheirOrder)
{
    // Starts below the first valid index, so index 0 passes. Indexes need only rise, which leaves
    // room for other registered designs in between.
    int previous = -1;
    for (const TBuiltInDesign &d : kDesigns) {
        // The ASSERT that follows ends the test on a missing class, since cls is dereferenced
        // right after it.
        const TMinutesDataRenderDesignClass *cls = DesignClassList()->GetByID(d.ID);
        ASSERT_NE(cls, nullptr) << d.ID;
        EXPECT_EQ(cls->ClassName, QString::fromLatin1(d.ClassName));
        EXPECT_EQ(cls->Caption(), QString::fromUtf8(d.Caption));
        const int index = DesignClassList()->IndexOf(cls);
        EXPECT_GT(index, previous) << d.ClassName;
        previous = index;
        std::unique_ptr<TMinutesDataRenderDesign> design = cls->Create();
        // The ID must agree in three places: the registered class, the created design and the
        // template it holds.
        EXPECT_EQ(design->ClassID(), d.ID);
        EXPECT_EQ(design->Design()->ID(), d.ID);
        // The page frame comes first in every design.
        EXPECT_EQ(design->Design()->Items(0)->Name(), QStringLiteral("Page"));
    }
}

// Saves an untouched design to a temporary file and compares it byte for byte with the shipped
// one, so a changed default shows up until the shipped file is written again.
TEST_P(BuiltInDesign, ShippedDesignFileHoldsTheDefaults)
{
    const TBuiltInDesign &d = GetParam();
    std::unique_ptr<TMinutesDataRenderDesign> design = DesignClassList()->GetByID(d.ID)->Create();
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("fresh.minutes-design"));
    design->Design()->SaveToFile(written);
    QFile fresh(written);
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    const QByteArray expected = fresh.readAll();

    const QString shipped = ShippedFile(d);
    // With the variable set, the shipped file is overwritten before the comparison, so that run
    // compares the new file with the same defaults.
    if (qEnvironmentVariableIsSet("KV_WRITE_DEFAULT_DESIGNS"))
        design->Design()->SaveToFile(shipped);
    QFile file(shipped);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "write it with KV_WRITE_DEFAULT_DESIGNS=1";
    // Comparing inside EXPECT_TRUE keeps a failure from printing both whole files, as EXPECT_EQ
    // would.
    EXPECT_TRUE(file.readAll() == expected)
        << "the defaults changed: write the file again with KV_WRITE_DEFAULT_DESIGNS=1";

    // Loaded into a fresh design it changes nothing a user would see.
    TGenericDesignTemplate loaded(-1);
    // The template starts with ID -1, so the ID checked next can only have come from loading the
    // file.
    loaded.LoadFromFile(shipped);
    EXPECT_EQ(loaded.ID(), d.ID);
    EXPECT_EQ(loaded.Count(), design->Design()->Count());
}

// Prints a sample document through the shipped design file, then reads the PDF back with the
// Poppler tools to check its pages, title, text order and fonts.
TEST_P(BuiltInDesign, WritesAPdfWithTheEntriesInOrderAndEmbeddedFonts)
{
    const TBuiltInDesign &d = GetParam();
    TMinutesData doc;
    FillSampleDocument(doc);
    doc.SetSummary(QStringLiteral("Alles gut"));
    // Forty more entries, numbered 2 to 41; those with i = 0, 3, 6 and so on get "AB" as the last
    // argument, the others an empty string.
    for (int i = 0; i < 40; ++i)
        AddEntry(doc, QStringLiteral("F"), QString::number(i + 2),
                 QStringLiteral("Eintrag Nummer %1 mit etwas Text").arg(i), i % 3 ? QString() : QStringLiteral("AB"));
    TMinutesPDFPrinter printer(&doc);
    printer.SetPDFExportStyles(TPDFExportStyle {ShippedFile(d), false, 7});
    ASSERT_NE(printer.Design(), nullptr);
    EXPECT_EQ(printer.Design()->ClassID(), d.ID);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    printer.Print(file);
    // For a look at the pages.
    if (const QString keep = qEnvironmentVariable("KV_KEEP_DESIGN_PDF"); !keep.isEmpty())
        QFile::copy(file, QDir(keep).filePath(QString::fromLatin1(d.File) + QStringLiteral(".pdf")));

    const QString info = Poppler(QStringLiteral("pdfinfo"), {file});
    const QRegularExpression pages(QStringLiteral("^Pages:\\s*(\\d+)$"), QRegularExpression::MultilineOption);
    // If the pattern finds nothing, captured(1) is empty and toInt gives 0, so missing output
    // fails here unless there are no pictures either.
    EXPECT_EQ(pages.match(info).captured(1).toInt(), printer.Pictures().Count()) << info.toStdString();
    // A4 in points: 210 / 25.4 × 72 = 595.3 and 297 / 25.4 × 72 = 841.9, shown rounded.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Page size:\\s*595 x 842 pts \\(A4\\)$"),
                                   QRegularExpression::MultilineOption)
                    .match(info)
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Title:\\s*Jahresplanung$"), QRegularExpression::MultilineOption)
                    .match(info)
                    .hasMatch());

    // Without layout, so that texts of tiles next to each other do not mix.
    const QString text =
        Poppler(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC);
    // Compatibility normalization has turned ligatures such as "fi" into plain letters, so these
    // strings can be found as written.
    QStringList order;
    if (d.PrintsEntries) {
        order << QStringLiteral("Ziele") << QStringLiteral("Budget") << QStringLiteral("Umsatz gestiegen")
              << QStringLiteral("Angebot einholen") << QStringLiteral("Messe findet statt");
        // Samples entries 0, 7, 14, 21, 28 and 35. The trailing blank keeps a number from matching
        // the start of a longer one.
        for (int i = 0; i < 40; i += 7)
            order << QStringLiteral("Eintrag Nummer %1 ").arg(i);
    } else {
        // The 45 are the 40 entries added above and 5 from the sample document.
        order << QStringLiteral("Sehr geehrte(r)") << QStringLiteral("1 Teilnehmer") << QStringLiteral("45 Einträge")
              << QStringLiteral("Mit freundlichen Grüßen");
    }
    order << QStringLiteral("Gedruckt am 27.12.2026");
    qsizetype previous = -1;
    for (const QString &s : order) {
        // Each search starts behind the last hit, so a string that occurs only earlier counts as
        // missing. After a miss previous stays put, and the remaining strings are still checked.
        const qsizetype at = text.indexOf(s, previous + 1);
        EXPECT_GT(at, previous) << s.toStdString() << "\n" << text.toStdString();
        if (at > previous)
            previous = at;
    }

    const QStringList fonts = Poppler(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdffonts prints two header lines first, so more than two lines means at least one font.
    ASSERT_GT(fonts.size(), 2) << fonts.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : fonts.mid(2)) {
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(cols.size(), 7);
        // Counted from the end because a font type such as "CID TrueType" contains a blank. The
        // last five columns are emb, sub, uni and the two numbers of the object ID; with nine
        // columns, emb is at 9 - 5 = 4.
        EXPECT_EQ(cols.at(cols.size() - 5), QStringLiteral("yes")) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, BuiltInDesign, ::testing::ValuesIn(kDesigns),
                         [](const ::testing::TestParamInfo<TBuiltInDesign> &info) {
                             // The file name becomes part of the test name, so each must be unique
                             // and use only letters, digits and underscores.
                             return std::string(info.param.File);
                         });
