#pragma once

#include <QString>

// One ICMP echo request to a host ("Проверка связи"): true when a reply came
// back within the timeout. Uses an ICMP datagram socket where the system
// allows one, else a raw socket (root). Any failure counts as unreachable.
bool IcmpEcho(const QString &host, int timeoutMs = 2000);
