/*
 * Maps each SettingKey to its section and name in the IniFile and converts values by the key's
 * type. Reads fall back to the key's default string, and writes go straight to disk through
 * IniFile. Secret keys pass through secretbox on the way in and out.
 */
#include "Settings.h"

#include "settings/SecretBox.h"

namespace {

QString sectionOf(const SettingKey &k)
{
    return QString::fromLatin1(k.section);
}

QString nameOf(const SettingKey &k)
{
    return QString::fromLatin1(k.name);
}

}  // namespace

Settings::Settings(const QString &path) : m_ini(path) {}

QString Settings::raw(const SettingKey &key) const
{
    return m_ini.value(sectionOf(key), nameOf(key)).value_or(QString::fromLatin1(key.fallback ? key.fallback : ""));
}

bool Settings::contains(const SettingKey &key) const
{
    return m_ini.value(sectionOf(key), nameOf(key)).has_value();
}

int Settings::intValue(const SettingKey &key, int fallback) const
{
    // The key's own default wins over the caller's: FontSize, with fallback "8", reads 8 when its
    // value is missing or is not an integer, such as "abc".
    const int def = key.fallback ? QByteArray(key.fallback).toInt() : fallback;
    const auto stored = m_ini.value(sectionOf(key), nameOf(key));
    if (!stored)
        return def;
    bool ok = false;
    const int v = stored->trimmed().toInt(&ok);
    return ok ? v : def;
}

bool Settings::flag(const SettingKey &key) const
{
    const bool def = key.fallback && QByteArray(key.fallback) == "1";
    const auto stored = m_ini.value(sectionOf(key), nameOf(key));
    if (!stored)
        return def;
    const QString v = stored->trimmed();
    // Besides 1 and 0 the words true and false are accepted in any case, so " TRUE " reads true;
    // any other text gives the default.
    if (v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v == QLatin1String("0") || v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return def;
}

QString Settings::text(const SettingKey &key) const
{
    const QString v = raw(key);
    return key.type == SettingKey::Secret ? secretbox::open(v) : v;
}

void Settings::setInt(const SettingKey &key, int value)
{
    m_ini.setValue(sectionOf(key), nameOf(key), QString::number(value));
}

void Settings::setFlag(const SettingKey &key, bool value)
{
    m_ini.setValue(sectionOf(key), nameOf(key), value ? QStringLiteral("1") : QStringLiteral("0"));
}

void Settings::setText(const SettingKey &key, const QString &value)
{
    m_ini.setValue(sectionOf(key), nameOf(key), key.type == SettingKey::Secret ? secretbox::seal(value) : value);
}

void Settings::setValues(std::initializer_list<std::pair<const SettingKey &, QString>> values)
{
    QVector<std::tuple<QString, QString, QString>> entries;
    for (const auto &[key, value] : values)
        entries.append({sectionOf(key), nameOf(key), key.type == SettingKey::Secret ? secretbox::seal(value) : value});
    m_ini.setValues(entries);
}

void Settings::writeFirstRun(const QRect &geometry)
{
    QVector<std::tuple<QString, QString, QString>> entries;
    auto add = [&entries](const SettingKey &k, const QString &v) { entries.append({sectionOf(k), nameOf(k), v}); };
    add(cfg::FormLeft, QString::number(geometry.x()));
    add(cfg::FormTop, QString::number(geometry.y()));
    add(cfg::FormWidth, QString::number(geometry.width()));
    add(cfg::FormHeight, QString::number(geometry.height()));
    // Only keys listed by allKeys with a non-null firstRun are written, an empty string included,
    // and their values go in as given.
    for (const SettingKey *k : cfg::allKeys())
        if (k->firstRun)
            add(*k, QString::fromLatin1(k->firstRun));
    m_ini.setValues(entries);
}

void Settings::upgrade()
{
    // Once version 1 is stored this returns at once, so the flags are reset only on the first
    // upgrade; the version goes in the same write as the flags.
    if (intValue(cfg::ConfigVesion) >= 1)
        return;
    setValues({{cfg::Sftp, QStringLiteral("1")},
               {cfg::DirectConnection, QStringLiteral("1")},
               {cfg::ConfigVesion, QStringLiteral("1")}});
}
