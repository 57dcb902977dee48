/*
 * Registers and builds a report design that reuses the Classic one and changes it in two places:
 * the layout values handed to the Classic constructor and the way entries are written. Each entry
 * becomes a title paragraph and, below it, a line with its kind and values.
 */
#include "Kestrane.Tools.Viduzav.Renderer.Design.Times.h"

#include "Kestrane.Tools.Viduzav.Classes.h"

void RegisterDesignTimes()
{
    DesignClassList()->Register(
        DesignClassOf<TMinutesDataRenderDesignTimesProtocol>("TMinutesDataRenderDesignTimesProtocol"));
}

TMinutesDataRenderDesignTimesBase::TMinutesDataRenderDesignTimesBase(int id)
    : TMinutesDataRenderDesignClassicBase(id, TimesLayout())
{}

// Static, because the result is an argument to the base constructor and is needed before the
// object exists. Fields not set here keep what TLayout starts with.
TMinutesDataRenderDesignClassicBase::TLayout TMinutesDataRenderDesignTimesBase::TimesLayout()
{
    TLayout l;
    l.ResetFonts = true;
    l.FixedMargins = 200;
    l.SizeH2 = 12;
    l.TitleSeparator = 360;
    l.RuleA = l.RuleDescription = l.RuleSummary = 0;
    l.AppointmentPadding = TMarginsEx(24, 0, 24, 3);
    l.AppointmentSeparator = 36;
    l.ContactPadding = TMarginsEx(24, 0, 24, 3);
    l.ContactSecondPadding = TMarginsEx(24, 0, 24, 36);
    l.ContactsSeparator = 36;
    l.DescriptionPaddingTop = 36;
    return l;
}

void TMinutesDataRenderDesignTimesBase::AddEntries()
{
    const TMinutesItemsList *items = FMinutesData->Items();
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        QString title = item->Number();
        if (!title.isEmpty() && !item->Text().isEmpty())
            title += QStringLiteral("  ");
        TRenderText *text = FRenderer->AddText(title + item->Text());
        text->Padding().SetBottom(24);
        if (item->IsHeadline1()) {
            text->SetFont(FRenderer->DefaultFontH1());
            if (i > 0)
                text->Padding().SetTop(60);
        } else if (item->IsHeadline2()) {
            text->SetFont(FRenderer->DefaultFontH2());
            if (i > 0)
                text->Padding().SetTop(30);
        }
        QString line = item->KindAsText();
        // Each pair brings its own separator, so an entry without values shows its kind alone.
        // Kind K with label L and value V gives "K /  L V", with two blanks after the slash.
        for (const auto &[label, value] : Values(item))
            line += QStringLiteral(" / ") + QLatin1Char(' ') + label + QLatin1Char(' ') + value;
        FRenderer->AddText(line)->Padding().SetBottom(60);
    }
}

TMinutesDataRenderDesignTimesProtocol::TMinutesDataRenderDesignTimesProtocol() : TMinutesDataRenderDesignTimesBase(ID())
{}
