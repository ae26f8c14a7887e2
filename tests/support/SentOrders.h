#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class DistributorTree;

// What the distributor has of the pharmacy's orders: the *.zak files in the
// root of its tree. The size in a file's name tells a whole file from a part
// (the distributor ignores parts). Every whole file must be one order of
// `lines` lines under one GUID that no other file carries, and every GUID
// the history records must be on the server; failures are reported through
// gtest. Returns how many whole files carry an order the history does not
// know (sent, and not yet recorded). `read` keeps the GUID of each file read
// (name -> GUID) between calls, so that a long order is read once.
int CheckSentOrders(const DistributorTree &tree, const QSet<QString> &recorded, int lines,
                    QHash<QString, QString> &read);
