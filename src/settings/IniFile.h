#pragma once

#include <QString>
#include <QVector>
#include <optional>

// A Windows-style INI file: sections and keys matched case-insensitively,
// names kept as written, unknown entries and comments preserved. Every change
// is written to disk at once (atomically), as the program may be killed at
// any moment.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool existedOnLoad() const { return m_existed; }

    std::optional<QString> value(const QString &section, const QString &key) const;
    // Throws AppError when the file cannot be written.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Several changes in one write.
    void setValues(const QVector<std::tuple<QString, QString, QString>> &entries);

    void reload();

private:
    struct Line {
        QString key;  // empty for comments and blank lines
        QString value;
        QString raw;
    };
    struct Section {
        QString name;
        QVector<Line> lines;
    };

    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;
    void put(const QString &section, const QString &key, const QString &value);
    void save() const;

    QString m_path;
    bool m_existed = false;
    QVector<Line> m_preamble;
    QVector<Section> m_sections;
};
