// Config.ini: the INI reader, the typed settings over it, and a change
// written back and read again.
#include "FuzzSupport.h"

#include "settings/IniFile.h"
#include "settings/Settings.h"

// Each key is read through its typed accessor. Only the text reads are wrapped in accepted(), so
// an int or bool read that throws, even an AppError, escapes and counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeInput(data, size, QStringLiteral("Config.ini"));
    {
        Settings settings(path);
        for (const SettingKey *key : cfg::allKeys()) {
            settings.contains(*key);
            if (key->type == SettingKey::Int)
                settings.intValue(*key);
            else if (key->type == SettingKey::Bool)
                settings.flag(*key);
            else
                fuzz::accepted([&] { settings.text(*key); });
        }
    }
    IniFile ini(path);
    const std::optional<QString> before = ini.value(QStringLiteral("Main"), QStringLiteral("Sftp"));
    ini.setValue(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("значение"));
    // The file is read again from disk. The new key must be found under "fuzz"/"KEY", so lookups
    // must ignore case, and the Main/Sftp value captured before the write must be unchanged.
    IniFile again(path);
    fuzz::require(again.value(QStringLiteral("fuzz"), QStringLiteral("KEY")) == QStringLiteral("значение"),
                  "a written key does not read back");
    fuzz::require(again.value(QStringLiteral("Main"), QStringLiteral("Sftp")) == before,
                  "writing one key changed another");
    return 0;
}
