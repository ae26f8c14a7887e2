/*
 * Reads the [Proxy] values; with enable off, or a type or auth index out of range, the defaults
 * Direct and NoAuth stand.
 */
#include "ProxySettings.h"

#include "settings/Settings.h"

ProxySettings ProxySettings::fromSettings(const Settings &settings)
{
    ProxySettings p;
    if (!settings.flag(cfg::ProxyEnable))
        return p;
    const int type = settings.intValue(cfg::ProxyType);
    p.type = type >= Direct && type <= OwnServer ? Type(type) : Direct;
    p.host = settings.text(cfg::ProxyServer).trimmed();
    // Port text that is not a number gives 0.
    p.port = settings.text(cfg::ProxyPort).trimmed().toInt();
    p.login = settings.text(cfg::ProxyLogin);
    p.password = settings.text(cfg::ProxyPassword);
    const int auth = settings.intValue(cfg::ProxyAuth);
    p.auth = auth >= Detect && auth <= Ntlm ? Auth(auth) : NoAuth;
    return p;
}
