#pragma once

#include <span>

// Every key of Config.ini, with its type, the value written on first run
// (nullptr: not written) and the value used when the key is missing
// (nullptr: the caller supplies it, e.g. the current window geometry).
struct SettingKey {
    enum Type { Int, Bool, Text, Secret };
    const char *section;
    const char *name;
    Type type;
    const char *firstRun;
    const char *fallback;
};

namespace cfg {

inline constexpr SettingKey FormLeft{"Form info", "Left", SettingKey::Int, nullptr, nullptr};
inline constexpr SettingKey FormTop{"Form info", "Top", SettingKey::Int, nullptr, nullptr};
inline constexpr SettingKey FormWidth{"Form info", "Width", SettingKey::Int, nullptr, nullptr};
inline constexpr SettingKey FormHeight{"Form info", "Height", SettingKey::Int, nullptr, nullptr};
inline constexpr SettingKey FormMaximized{"Form info", "Maximized", SettingKey::Bool, nullptr, "0"};
inline constexpr SettingKey FontSize{"Font", "FontSize", SettingKey::Int, "8", "8"};

inline constexpr SettingKey Rascen{"Calculate", "rascen", SettingKey::Bool, "0", "0"};
inline constexpr SettingKey B50{"Calculate", "b50", SettingKey::Text, "20", "20"};
inline constexpr SettingKey F50to500{"Calculate", "f50to500", SettingKey::Text, "20", "20"};
inline constexpr SettingKey F500to1000{"Calculate", "f500to1000", SettingKey::Text, "20", "20"};
inline constexpr SettingKey F1000to3000{"Calculate", "f1000to3000", SettingKey::Text, "20", "20"};
inline constexpr SettingKey F3000to7000{"Calculate", "f3000to7000", SettingKey::Text, "20", "20"};
inline constexpr SettingKey F10000{"Calculate", "f10000", SettingKey::Text, "20", "20"};
inline constexpr SettingKey MaxB50{"Calculate", "max_b50", SettingKey::Text, "", ""};
inline constexpr SettingKey MaxF50to500{"Calculate", "max_f50to500", SettingKey::Text, "", ""};
inline constexpr SettingKey MaxF500{"Calculate", "max_f500", SettingKey::Text, "", ""};
inline constexpr SettingKey JvAuto{"Calculate", "jv_auto", SettingKey::Bool, "1", "1"};
inline constexpr SettingKey KindOfPrice{"Calculate", "KindOfPrice", SettingKey::Int, nullptr, "3"};
// Base prices (rubles) where the vital caps change: up to the first the first
// cap, up to the second the second, above it the third. Regions revise them.
inline constexpr SettingKey JvLowThreshold{"Calculate", "jv_threshold_low", SettingKey::Int, nullptr, "50"};
inline constexpr SettingKey JvHighThreshold{"Calculate", "jv_threshold_high", SettingKey::Int, nullptr, "500"};
// The region's wholesale cap on vital drugs, percent of the manufacturer's
// price; with the retail cap it makes the legal ceiling of a retail price.
// Empty: not known, the ceiling is not checked.
inline constexpr SettingKey JvWholesaleCap{"Calculate", "jv_wholesale_cap", SettingKey::Text, nullptr, ""};

// Invoice and price list checks: goods with fewer months of shelf life left
// are marked; a supplier price more than this percent above the last
// purchase is flagged.
inline constexpr SettingKey ShortExpiryMonths{"Checks", "ShortExpiryMonths", SettingKey::Int, nullptr, "6"};
inline constexpr SettingKey PriceJumpPercent{"Checks", "PriceJumpPercent", SettingKey::Int, nullptr, "10"};

inline constexpr SettingKey PriceLastUpdate{"Price", "PriceLastUpdate", SettingKey::Text, "", ""};

inline constexpr SettingKey ModifyPrice{"DataBase", "ModifyPrice", SettingKey::Int, "0", "1"};
inline constexpr SettingKey ModifyAnnouncement{"DataBase", "ModifyAnnouncement", SettingKey::Int, "1", "1"};

inline constexpr SettingKey ProxyServer{"Proxy", "server", SettingKey::Text, "", ""};
inline constexpr SettingKey ProxyPort{"Proxy", "port", SettingKey::Text, "", ""};
inline constexpr SettingKey ProxyLogin{"Proxy", "login", SettingKey::Text, "", ""};
inline constexpr SettingKey ProxyPassword{"Proxy", "password", SettingKey::Secret, "", ""};
inline constexpr SettingKey ProxyEnable{"Proxy", "enable", SettingKey::Bool, "0", "0"};
inline constexpr SettingKey ProxyType{"Proxy", "Type", SettingKey::Int, nullptr, "0"};
inline constexpr SettingKey ProxyAuth{"Proxy", "auth", SettingKey::Int, nullptr, "1"};

inline constexpr SettingKey DirectConnection{"Connection", "DirectConnection", SettingKey::Bool, "1", "1"};
inline constexpr SettingKey Sftp{"Connection", "SFTP", SettingKey::Bool, "1", "1"};
inline constexpr SettingKey TestConnection{"Connection", "TestConnection", SettingKey::Bool, nullptr, "0"};
inline constexpr SettingKey FtpActive{"Connection", "FTPActive", SettingKey::Bool, nullptr, "0"};
inline constexpr SettingKey BillDelete{"Connection", "BillDelete", SettingKey::Bool, nullptr, "0"};
// Seconds: reaching a server, and a transfer that receives or sends nothing.
inline constexpr SettingKey ConnectTimeout{"Connection", "ConnectTimeout", SettingKey::Int, nullptr, "20"};
inline constexpr SettingKey TransferTimeout{"Connection", "TransferTimeout", SettingKey::Int, nullptr, "60"};

// Spelled so in every installed Config.ini.
inline constexpr SettingKey ConfigVesion{"Version", "ConfigVesion", SettingKey::Int, nullptr, "0"};

inline constexpr SettingKey ImportOrderFilePath{"ImportOrder", "FilePath", SettingKey::Text, nullptr, ""};
// "Формат импорта заявок" of the service page, remembered between runs
// (index of its list: text, DBF, Excel).
inline constexpr SettingKey ImportOrderType{"ImportOrder", "ImportType", SettingKey::Int, nullptr, "0"};
inline constexpr SettingKey ClientInfoClient{"ClientInfo", "client", SettingKey::Int, nullptr, "0"};

// The distributor's servers: no address or account is built in. Ports have
// the usual values; "SFTP-порт" on the settings page starts from
// DirectSftpPort. Passwords are stored sealed.
inline constexpr SettingKey DirectSftpHost{"Servers", "DirectSftpHost", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey DirectSftpPort{"Servers", "DirectSftpPort", SettingKey::Int, nullptr, "2222"};
inline constexpr SettingKey DirectFtpHost{"Servers", "DirectFtpHost", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey DirectFtpPort{"Servers", "DirectFtpPort", SettingKey::Int, nullptr, "21"};
inline constexpr SettingKey DirectLogin{"Servers", "DirectLogin", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey DirectPassword{"Servers", "DirectPassword", SettingKey::Secret, nullptr, ""};
inline constexpr SettingKey HostedSftpHost{"Servers", "HostedSftpHost", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey HostedSftpPort{"Servers", "HostedSftpPort", SettingKey::Int, nullptr, "22"};
inline constexpr SettingKey HostedSftpLogin{"Servers", "HostedSftpLogin", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey HostedSftpPassword{"Servers", "HostedSftpPassword", SettingKey::Secret, nullptr, ""};
inline constexpr SettingKey HostedFtpHost{"Servers", "HostedFtpHost", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey HostedFtpPort{"Servers", "HostedFtpPort", SettingKey::Int, nullptr, "21"};
inline constexpr SettingKey HostedFtpLogin{"Servers", "HostedFtpLogin", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey HostedFtpPassword{"Servers", "HostedFtpPassword", SettingKey::Secret, nullptr, ""};
// The certificate service: the address "sert_json.php" is asked under
// ("http://host/path/"); no host is built in.
inline constexpr SettingKey CertificateService{"Servers", "CertificateService", SettingKey::Text, nullptr, ""};
// Where the distributor helps: the host whose viewer takes remote-help
// sessions on port 5500; the remote-support tool to open instead (an
// installer file or a page); its web site, linked from the price page; and
// the support contacts of the about box. None built in.
inline constexpr SettingKey RemoteHelpHost{"Servers", "RemoteHelpHost", SettingKey::Text, nullptr, ""};
// 1: the remote-help host is a repeater that pairs the client with the
// operator by a session id (the client code); 0: the operator's viewer itself.
inline constexpr SettingKey RemoteHelpRepeater{"Servers", "RemoteHelpRepeater", SettingKey::Bool, nullptr, "0"};
inline constexpr SettingKey RemoteSupportAddress{"Servers", "RemoteSupportAddress", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey SiteAddress{"Servers", "SiteAddress", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey SupportContacts{"Servers", "SupportContacts", SettingKey::Text, nullptr, ""};

// The distributor's requisites on the consignment note that no table holds:
// its OKPO code and its name, address and telephone line. None built in.
inline constexpr SettingKey DistributorOkpo{"Documents", "DistributorOkpo", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey DistributorLine{"Documents", "DistributorLine", SettingKey::Text, nullptr, ""};

// The program update: the update module's file name, the same on the server
// and in the data directory, and the distributor's Ed25519 public key (hex
// or base64) its signature is checked against. No key is built in: without
// one no module is started.
inline constexpr SettingKey UpdateModule{"Update", "UpdateModule", SettingKey::Text, nullptr, "Update.exe"};
inline constexpr SettingKey UpdatePublicKey{"Update", "UpdatePublicKey", SettingKey::Text, nullptr, ""};

// The printer the last document went to; previews start on it while the
// system still has it.
inline constexpr SettingKey LastPrinter{"Print", "Printer", SettingKey::Text, nullptr, ""};
// The price tags' size last chosen: "5x8" (40 a sheet) or "3x8" (24 a sheet).
inline constexpr SettingKey TagSize{"Print", "TagSize", SettingKey::Text, nullptr, "5x8"};

// The exchange that runs on its own while the window is closed: on or off,
// the morning price update's time (HH:MM) and the status check's interval.
inline constexpr SettingKey ScheduleEnabled{"Schedule", "Enabled", SettingKey::Bool, nullptr, "0"};
inline constexpr SettingKey SchedulePriceTime{"Schedule", "PriceTime", SettingKey::Text, nullptr, "07:30"};
inline constexpr SettingKey SchedulePollMinutes{"Schedule", "PollMinutes", SettingKey::Int, nullptr, "5"};

// Column widths the user set by hand, per grid: pixels by column, 0 where
// the grid's own layout decides; empty until the first change.
inline constexpr SettingKey ColumnsPriceGrid{"Columns", "PriceGrid", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey ColumnsOrderGrid{"Columns", "OrderGrid", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey ColumnsOrdersHistory{"Columns", "OrdersHistory", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey ColumnsOrderLines{"Columns", "OrderLines", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey ColumnsInvoiceList{"Columns", "InvoiceList", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey ColumnsInvoiceLines{"Columns", "InvoiceLines", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey ColumnsRejectionDocuments{"Columns", "RejectionDocuments", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey ColumnsRejectionItems{"Columns", "RejectionItems", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey ColumnsAnnouncements{"Columns", "Announcements", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey ColumnsContractors{"Columns", "Contractors", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey ColumnsPriceArchive{"Columns", "PriceArchive", SettingKey::Text, nullptr, ""};

// Every key above, in the order a first run writes them.
std::span<const SettingKey *const> allKeys();

}  // namespace cfg
