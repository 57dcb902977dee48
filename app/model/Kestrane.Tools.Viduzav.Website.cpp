/*
 * Builds page addresses from a base read anew from the settings store on each call.
 */
#include "Kestrane.Tools.Viduzav.Website.h"

#include "Kestrane.Tools.Viduzav.Global.h"
#include "os/Registry.h"

namespace Website {

QString BaseAddress()
{
    QString address = SettingsStore()->ReadString(Options::Section, QStringLiteral("Website.Address"),
                                                  QStringLiteral("https://viduzav.kestrane.example"));
    // Paths bring their own leading slash, so "a//" is cut to "a".
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

QString Page(const QString &path) { return BaseAddress() + path; }

} // namespace Website
