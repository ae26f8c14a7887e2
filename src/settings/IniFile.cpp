/*
 * Reads a settings file into memory, answers lookups from that copy and writes the whole file back
 * after each change. reload splits the lines into a preamble and named sections, keeping each
 * line's original text so comments and unknown lines survive. setValues applies changes with put
 * and then saves, all under one process-wide mutex; put and the non-const findSection take no lock
 * and rely on their caller holding it.
 */
#include "IniFile.h"

#include "core/TextCodec.h"
#include "core/Utf8OrAnsi.h"

#include <QFile>
#include <QSaveFile>
#include <mutex>
#include "core/AppError.h"
#include "settings/WriteFailureReport.h"

namespace {

// The window and the operation running on a worker share one settings file:
// every read and write of any IniFile holds this lock.
std::mutex &iniMutex()
{
    static std::mutex mutex;
    return mutex;
}

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    reload();
}

void IniFile::reload()
{
    std::lock_guard lock(iniMutex());
    m_preamble.clear();
    m_sections.clear();
    QFile f(m_path);
    m_existed = f.exists();
    // A missing or unreadable file leaves the contents empty, and a later save creates it.
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    // Written by us in UTF-8; an older file may be in the ANSI code page.
    const QString content = text::decodeUtf8OrAnsi(bytes);

    QVector<Line> *target = &m_preamble;
    for (const QString &raw : text::splitLines(content)) {
        const QString t = raw.trimmed();
        // A trimmed line in brackets starts a section named by the text inside, kept as written;
        // lines before any header go to the preamble.
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            m_sections.append(Section{t.mid(1, t.size() - 2), {}});
            target = &m_sections.last().lines;
            continue;
        }
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        // Only a line with '=' after at least one character, not starting with ';' or '#', becomes
        // an entry; the key is trimmed but the value keeps its spaces, so "Port = 21" gives key
        // "Port" and value " 21".
        if (eq > 0 && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#')))
            target->append(Line{raw.left(eq).trimmed(), raw.mid(eq + 1), raw});
        else
            target->append(Line{QString(), QString(), raw});
    }
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    for (auto &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    return const_cast<IniFile *>(this)->findSection(name);
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    std::lock_guard lock(iniMutex());
    // With duplicate sections or keys, the first match wins, both here and in put.
    const Section *s = findSection(section);
    if (!s)
        return std::nullopt;
    for (const Line &l : s->lines)
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return l.value;
    return std::nullopt;
}

void IniFile::put(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    for (Line &l : s->lines) {
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            l.value = value;
            return;
        }
    }
    // New keys go after the last entry, before trailing blank lines.
    qsizetype at = s->lines.size();
    // For lines ["a=1", "", ""] the walk stops at index 1, so a new b=2 lands between a=1 and the
    // blanks.
    while (at > 0 && s->lines[at - 1].key.isEmpty() && s->lines[at - 1].raw.trimmed().isEmpty())
        --at;
    s->lines.insert(at, Line{key, value, QString()});
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    setValues({{section, key, value}});
}

void IniFile::setValues(const QVector<std::tuple<QString, QString, QString>> &entries)
{
    std::unique_lock lock(iniMutex());
    for (const auto &[section, key, value] : entries)
        put(section, key, value);
    try {
        save();
    } catch (const AppError &e) {
        // The value stays in memory; the next write that succeeds stores it.
        lock.unlock();
        // Unlocked before the report so the mutex is not held while it runs; when take returns
        // false the AppError is rethrown to the caller.
        if (!SettingsWriteFailureReport::take(e.message()))
            throw;
    }
}

void IniFile::save() const
{
    QString out;
    auto writeLines = [&out](const QVector<Line> &lines) {
        for (const Line &l : lines) {
            // Entries are rebuilt from key and value, so spaces before the key and before '=' are
            // dropped on save; other lines go back verbatim, each ending in CRLF.
            out += l.key.isEmpty() ? l.raw : l.key + QLatin1Char('=') + l.value;
            out += QLatin1String("\r\n");
        }
    };
    writeLines(m_preamble);
    for (const Section &s : m_sections) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        writeLines(s.lines);
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out.toUtf8()) < 0 || !f.commit())
        throw AppError(QStringLiteral("Не удалось записать файл настроек %1: %2").arg(m_path, f.errorString()));
}
