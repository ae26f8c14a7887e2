#pragma once

#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"

#include <QRect>
#include <initializer_list>
#include <utility>

// Typed access to Config.ini through the key table. A missing key or a value
// that does not fit the key's type reads as the key's default.
class Settings {
public:
    explicit Settings(const QString &path);

    const QString &path() const { return m_ini.path(); }
    // True when the file did not exist when it was opened (a first run).
    bool isNew() const { return !m_ini.existedOnLoad(); }

    int intValue(const SettingKey &key, int fallback = 0) const;
    bool flag(const SettingKey &key) const;
    QString text(const SettingKey &key) const;
    bool contains(const SettingKey &key) const;

    void setInt(const SettingKey &key, int value);
    void setFlag(const SettingKey &key, bool value);
    // Secret keys are sealed on the way in and opened on the way out.
    void setText(const SettingKey &key, const QString &value);

    // Several keys in one write; secret keys are sealed.
    void setValues(std::initializer_list<std::pair<const SettingKey &, QString>> values);

    // Writes the first-run value of every key that has one, plus the window
    // geometry, in one write.
    void writeFirstRun(const QRect &geometry);

    // Older files kept the connection flags in whatever state; version 1 of
    // the file resets both to on, once.
    void upgrade();

    // Direct access for sections outside the fixed table (server accounts).
    IniFile &ini() { return m_ini; }
    void reload() { m_ini.reload(); }

private:
    QString raw(const SettingKey &key) const;

    IniFile m_ini;
};
