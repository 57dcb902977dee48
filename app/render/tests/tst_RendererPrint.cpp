/*
 * Checks what the printed output is built from and how it ends. The first tests fill a list of
 * design classes and look into the program's own one. The next call helpers that say which parts
 * of a document have content and that form its appointment and heading texts. The last two render
 * a document through TStandardRun and read the texts off its end. The UI language is a setting of
 * the whole program, so the helper tests that need one set it themselves.
 */
#include "DesignFixtures.h"

#include "KV.Utils.LocContext.Types.h"
#include "KV.Viduzav.Renderer.Design.Standard.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "rtl/SysUtils.h"
#include "testing/SettingsSandbox.h"

namespace {

class TDesignA : public TMinutesDataRenderDesign
{
public:
    TDesignA() : TMinutesDataRenderDesign(ID()) {}
    static int ID() { return 50; }
    static QString Caption() { return QStringLiteral("A"); }
    QString ClassCaption() const override { return Caption(); }
    int ClassID() const override { return ID(); }
};

// Its ID of 5 is below the 50 of TDesignA, so sorting by ID must turn round the order in which the
// two are registered.
class TDesignB : public TDesignA
{
public:
    static int ID() { return 5; }
    int ClassID() const override { return ID(); }
};

} // namespace

TEST(DesignClassList, KeepsEachClassOnceAndFindsItByNameOrID)
{
    TMinutesDataRenderDesignClassList list;
    const TMinutesDataRenderDesignClass *a = DesignClassOf<TDesignA>("TDesignA");
    const TMinutesDataRenderDesignClass *b = DesignClassOf<TDesignB>("TDesignB");
    // The null and the second a must leave no trace, so four calls give two classes, with b at
    // index 1 until the sort.
    list.Register(a);
    list.Register(nullptr);
    list.Register(a);
    list.Register(b);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("tdesignb")), 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("TDesignC")), -1);
    EXPECT_EQ(list.GetByID(5), b);
    EXPECT_EQ(list.GetByID(99), nullptr);
    list.SortByID();
    EXPECT_EQ(list.GetClasses(0), b);
    EXPECT_EQ(list.CaptionByIndex(1), QStringLiteral("A"));
}

TEST(DesignClassList, TheProgramRegistryHoldsTheStandardDesign)
{
    const TMinutesDataRenderDesignClass *standard = DesignClassList()->GetByID(10);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->Caption(), QStringLiteral("Standard"));
    EXPECT_EQ(DesignClassList()->GetByID(99), nullptr);
    // The class record makes a design whose parts are defined and whose
    // template carries the class's ID.
    std::unique_ptr<TMinutesDataRenderDesign> design = standard->Create();
    // InitDesign isn't called here, so the design has to come out of Create with its parts.
    EXPECT_EQ(design->Design()->ID(), 10);
    EXPECT_NE(design->Design()->GetByName(QStringLiteral("Protocol.Items.A.4")), nullptr);
}

TEST(ContentHelpers, PartsHaveContentAsTheDocumentHolds)
{
    TMinutesData empty;
    for (int part = 0; part <= 11; ++part)
        EXPECT_FALSE(MinutesPartHasContent(&empty, part)) << part;

    struct Case
    {
        const char *What;
        std::function<void(TMinutesData &)> Fill;
        // The parts that must have content; the other ones from 0 to 11 must not. The cases tie 7
        // to the place, 8 to the date and 9 to the times, and 5 to each of these. An entry with
        // text gives 1; kind A adds 2, and 11 as well if it has no owner, while kind M adds 10.
        std::vector<int> True;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"place only", [](TMinutesData &d) { d.SetOrt(QStringLiteral("Raum 3")); }, {5, 7}},
        {"blank description", [](TMinutesData &d) { d.SetDescription(QStringLiteral("  \r\n")); }, {}},
        {"date", [](TMinutesData &d) { d.SetAppointmentDate(46000); }, {5, 8}},
        {"day 1 is no date", [](TMinutesData &d) { d.SetAppointmentDate(1); }, {}},
        {"end time only", [](TMinutesData &d) { d.SetAppointmentEndTime(0.4375); }, {5, 9}},
        {"idea store", [](TMinutesData &d) { d.SetIdeenspeicher(QStringLiteral("Idee")); }, {6}},
        {"task without owner",
         [](TMinutesData &d) { AddEntry(d, QStringLiteral("A"), QString(), QStringLiteral("Tun")); },
         {1, 2, 11}},
        {"task with owner",
         [](TMinutesData &d) { AddEntry(d, QStringLiteral("A"), QString(), QStringLiteral("Tun"), QStringLiteral("AB")); },
         {1, 2}},
        {"audit headline", [](TMinutesData &d) { AddEntry(d, QStringLiteral("M"), QString(), QStringLiteral("Abweichung")); }, {1, 10}},
        {"empty entry", [](TMinutesData &d) { d.Items()->Add()->SetKind(QStringLiteral("A")); }, {}},
        {"participant", [](TMinutesData &d) { AddContact(d, QStringLiteral("AB"), QString()); }, {0}},
    };
    // clang-format on
    for (const Case &c : cases) {
        TMinutesData doc;
        c.Fill(doc);
        for (int part = 0; part <= 11; ++part) {
            const bool expected = std::find(c.True.begin(), c.True.end(), part) != c.True.end();
            EXPECT_EQ(MinutesPartHasContent(&doc, part), expected) << c.What << ", part " << part;
        }
    }

    TMinutesData place;
    place.SetOrt(QStringLiteral("Raum 3"));
    // Bit n stands for part n, and one part with content is enough. The place fills 5 and 7, so
    // the bits 8 and 7 give true and 8 and 9 give false.
    EXPECT_TRUE(MinutesPartsHaveContent(&place, (1u << 8) | (1u << 7)));
    EXPECT_FALSE(MinutesPartsHaveContent(&place, (1u << 8) | (1u << 9)));
    EXPECT_THROW(MinutesPartHasContent(&place, 12), Exception);
}

TEST(ContentHelpers, AppointmentTextsShowWhatIsSet)
{
    SetUILanguage(QStringLiteral("DE"));
    TLocContext interface;
    TMinutesData doc;
    EXPECT_EQ(AppointmentTimeText(&doc, &interface), QString());
    EXPECT_EQ(AppointmentDateText(&doc, 1), QString());
    EXPECT_FALSE(AppointmentDateText(&doc, 46382).isEmpty());
    // An end without a start keeps the dash before it. A time of 0 counts as not set, so setting
    // the end to 0 further down leaves the start alone in the text.
    doc.SetAppointmentEndTime(10.5 / 24);
    EXPECT_EQ(AppointmentTimeText(&doc, &interface), QStringLiteral(" - 10:30 Uhr"));
    doc.SetAppointmentStartTime(9.0 / 24);
    EXPECT_EQ(AppointmentTimeText(&doc, &interface), QStringLiteral("09:00 - 10:30 Uhr"));
    doc.SetAppointmentEndTime(0);
    EXPECT_EQ(AppointmentTimeText(&doc, &interface), QStringLiteral("09:00 Uhr"));
}

TEST(ContentHelpers, TheTimesWordIsInTheOutputsLanguage)
{
    TMinutesData doc;
    doc.SetAppointmentStartTime(9.0 / 24);
    TLocContext english(-1, true, QStringLiteral("EN"));
    TLocContext german(-1, true, QStringLiteral("DE"));
    SetUILanguage(QStringLiteral("DE"));
    // The program's language is set to the other one each time, so a text that followed it and not
    // the context would fail.
    EXPECT_FALSE(AppointmentTimeText(&doc, &english).contains(QStringLiteral("Uhr")));
    SetUILanguage(QStringLiteral("EN"));
    EXPECT_EQ(AppointmentTimeText(&doc, &german), QStringLiteral("09:00 Uhr"));
    // Set back, as the setting outlives this test.
    SetUILanguage(QStringLiteral("DE"));
}

TEST(ContentHelpers, ParentNumberingTextIsTheHeadingPath)
{
    TMinutesData doc;
    AddEntry(doc, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Finanzen"));
    AddEntry(doc, QStringLiteral("2"), QStringLiteral("2.1"), QStringLiteral("Budget"));
    TMinutesItem *task = AddEntry(doc, QStringLiteral("A"), QString(), QStringLiteral("Prüfen"));
    TMinutesItem *unnumbered = AddEntry(doc, QStringLiteral("1"), QString(), QStringLiteral("Sonstiges"));
    TMinutesItem *below = AddEntry(doc, QStringLiteral("F"), QString(), QStringLiteral("Notiz"));
    TMinutesData top;
    TMinutesItem *first = AddEntry(top, QStringLiteral("F"), QString(), QStringLiteral("Vorab"));

    // The task stands under a headline of level 1 and one of level 2, which are joined from the
    // outside in, each with its number before its text.
    EXPECT_EQ(ParentNumberingText(&doc, task), QStringLiteral("2 Finanzen / 2.1 Budget"));
    // The later level-1 headline ends the path of 2 and 2.1; having no number, it gives its text
    // alone.
    EXPECT_EQ(ParentNumberingText(&doc, below), QStringLiteral("Sonstiges"));
    EXPECT_EQ(ParentNumberingText(&doc, unnumbered), QString());
    EXPECT_EQ(ParentNumberingText(&top, first), QString());
}

TEST_F(DesignTest, EveryOutputEndsWithThePrintedOnLineInLocalTime)
{
    TMinutesData doc;
    FillSampleDocument(doc);
    TStandardRun run(doc);
    const QStringList texts = run.Texts();
    ASSERT_GE(texts.size(), 2);
    // 23:30 UTC on the 26th is half past midnight on the 27th in Berlin.
    EXPECT_EQ(texts.at(texts.size() - 2),
              QStringLiteral("Gedruckt am 27.12.2026 um 00:30 Uhr mit Kestrane Viduzav (Version 6.0.0)."));
    EXPECT_TRUE(texts.last().startsWith(QStringLiteral("PS: Nutzen Sie schon Kestrane Viduzav")))
        << texts.last().toStdString();
    EXPECT_TRUE(texts.last().endsWith(QStringLiteral(" !")));
    // The postscript never starts a page of its own.
    EXPECT_FALSE(run.Renderer.Items(run.Renderer.ItemCount() - 1)->BreakBeforeAllowed());
}

TEST_F(DesignTest, TheRecommendationFollowsTheUsersChoiceAndNamesTheSiteOfTheSettings)
{
    TSettingsSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    SettingsStore()->WriteString(Options::Section, QStringLiteral("Website.Address"),
                                 QStringLiteral("https://minutes.example.org/"));

    auto lastText = [](bool recommend) {
        SettingsStore()->WriteBool(Options::Section, Options::AdvertisingRecommendationShow, recommend);
        // The module and the document are made anew in each call, after the setting is written, so
        // neither carries over from the call before.
        TKestraneMinutesDataModule module;
        TMinutesData doc;
        AddEntry(doc, QStringLiteral("F"), QString(), QStringLiteral("Etwas"));
        return TStandardRun(doc).Texts().last();
    };
    EXPECT_TRUE(lastText(false).startsWith(QStringLiteral("Gedruckt am")));
    // The address is stored with a slash at its end and shown without it.
    EXPECT_TRUE(lastText(true).endsWith(QStringLiteral("unter https://minutes.example.org !")));
}
