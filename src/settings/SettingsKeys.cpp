/*
 * Builds the list of SettingKey pointers that Settings::writeFirstRun walks.
 */
#include "SettingsKeys.h"

namespace cfg {

std::span<const SettingKey *const> allKeys()
{
    // A static array of pointers to the inline constexpr keys, so the returned span stays valid
    // for the whole run; writeFirstRun considers only the keys listed here.
    static constexpr const SettingKey *keys[] = {
        &FormLeft,     &FormTop,           &FormWidth,          &FormHeight,
        &FontSize,     &Rascen,            &B50,                &F50to500,
        &F500to1000,   &F1000to3000,       &F3000to7000,        &F10000,
        &MaxB50,       &MaxF50to500,       &MaxF500,            &JvAuto,
        &KindOfPrice,  &PriceLastUpdate,   &ModifyPrice,        &ModifyAnnouncement,
        &ProxyServer,  &ProxyPort,         &ProxyLogin,         &ProxyPassword,
        &ProxyEnable,  &ProxyType,         &ProxyAuth,          &DirectConnection,
        &Sftp,         &TestConnection,    &FtpActive,          &BillDelete,
        &ConfigVesion, &ImportOrderFilePath, &ImportOrderType, &ClientInfoClient,
        &DirectSftpHost, &DirectSftpPort,     &DirectFtpHost,      &DirectFtpPort,
        &DirectLogin,  &DirectPassword,     &HostedSftpHost,     &HostedSftpPort,
        &HostedSftpLogin, &HostedSftpPassword, &HostedFtpHost,   &HostedFtpPort,
        &HostedFtpLogin, &HostedFtpPassword, &JvLowThreshold, &JvHighThreshold,
        &DistributorOkpo, &DistributorLine,
        &CertificateService,
        &RemoteHelpHost, &RemoteHelpRepeater, &RemoteSupportAddress, &SiteAddress, &SupportContacts,
        &UpdateModule, &UpdatePublicKey,
        &LastPrinter,
        &ScheduleEnabled, &SchedulePriceTime, &SchedulePollMinutes,
        &JvWholesaleCap, &ShortExpiryMonths, &PriceJumpPercent,
        &TagSize,
    };
    // The array converts to a span whose size is the array's length, so callers need no separate
    // count.
    return keys;
}

}  // namespace cfg
