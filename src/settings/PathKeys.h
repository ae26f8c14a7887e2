#pragma once

#include "settings/SettingsKeys.h"

// [Paths]: the folder each kind of saved file went to last; save dialogs
// open there, or in the user's Documents folder while none is known. Kept
// apart from SettingsKeys.h, which nearly every file includes; allKeys()
// lists them after the others.
namespace cfg {

inline constexpr SettingKey PathPriceExport{"Paths", "PriceExport", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey PathInvoiceExport{"Paths", "InvoiceExport", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey PathPdf{"Paths", "Pdf", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey PathImportReport{"Paths", "ImportReport", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey PathImportList{"Paths", "ImportList", SettingKey::Text, nullptr, ""};
inline constexpr SettingKey PathOther{"Paths", "Other", SettingKey::Text, nullptr, ""};

}  // namespace cfg
