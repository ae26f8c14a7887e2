/*
 * Checks the *.zak order files in the distributor tree's root against the GUIDs recorded as sent,
 * and reports each problem as a gtest failure. The `read` cache, kept by the caller, carries the
 * GUID of each valid file between calls.
 */
#include "SentOrders.h"

#include "TestServers.h"
#include "core/TextCodec.h"

#include <QDir>

int CheckSentOrders(const DistributorTree &tree, const QSet<QString> &recorded, int lines,
                    QHash<QString, QString> &read)
{
    QSet<QString> seen;
    int unrecorded = 0;
    for (const QString &name : QDir(tree.root()).entryList({QStringLiteral("*.zak")}, QDir::Files)) {
        if (!read.contains(name)) {
            const QByteArray bytes = tree.read(name);
            if (QString::number(bytes.size()) != name.section(QLatin1Char('@'), 1).section(QLatin1Char('.'), 0, 0))
                continue;
            const QStringList fileLines =
                text::decode(bytes, Encoding::Windows1251).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QSet<QString> guids;
            for (const QString &l : fileLines)
                guids << l.section(QLatin1Char(';'), 8, 8);
            EXPECT_EQ(fileLines.size(), lines) << name.toStdString();
            if (guids.size() != 1) {
                ADD_FAILURE() << name.toStdString() << " carries " << guids.size() << " GUIDs";
                // A file with several or no GUIDs is left out of the cache, so each later call
                // reads it again and reports it again.
                continue;
            }
            read.insert(name, *guids.begin());
        }
        const QString guid = read.value(name);
        EXPECT_FALSE(seen.contains(guid)) << "two files of order " << guid.toStdString();
        seen << guid;
        // Counts files whose order the history does not know yet; each whole file counts once.
        unrecorded += !recorded.contains(guid);
    }
    // Every recorded GUID must appear in a whole file; a part alone does not count.
    for (const QString &guid : recorded)
        EXPECT_TRUE(seen.contains(guid)) << "recorded as sent, not on the server: " << guid.toStdString();
    return unrecorded;
}
