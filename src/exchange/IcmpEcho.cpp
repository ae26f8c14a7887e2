/*
 * Sends one ICMP echo request and waits for the matching reply. The host resolves to one IPv4
 * address and a datagram ICMP socket is tried, else a raw one. The packet is a header plus a
 * two-byte payload, with the checksum computed last over both. Incoming packets are polled until
 * the time is up; short ones, ones from another address and ones carrying another sequence are
 * skipped.
 */
#include "IcmpEcho.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Internet checksum: sums big-endian 16-bit words, with an odd last byte as the high byte, then
// folds carries into the low 16 bits and complements; a sum of 0x1FFFE folds to 0xFFFF, whose
// complement is 0.
uint16_t checksum(const unsigned char *data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += uint32_t(data[i] << 8 | data[i + 1]);
    if (length & 1)
        sum += uint32_t(data[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return htons(uint16_t(~sum));
}

bool resolve(const QString &host, sockaddr_in &out)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *result = nullptr;
    // Only the first IPv4 address returned is used.
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &result) != 0 || !result)
        return false;
    std::memcpy(&out, result->ai_addr, sizeof out);
    freeaddrinfo(result);
    return true;
}

class Socket {
public:
    Socket()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
        if (m_fd < 0) {
            // If the raw socket fails as well, fd stays negative and IcmpEcho returns false.
            m_fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
            m_raw = true;
        }
    }
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }
    bool raw() const { return m_raw; }

private:
    int m_fd = -1;
    bool m_raw = false;
};

}  // namespace

bool IcmpEcho(const QString &host, int timeoutMs)
{
    sockaddr_in target{};
    if (host.trimmed().isEmpty() || !resolve(host.trimmed(), target))
        return false;
    Socket s;
    if (s.fd() < 0)
        return false;

    // The sequence grows with each call in the process, so a late reply to an earlier echo carries
    // another number and is skipped.
    static uint16_t sequence = 0;
    const uint16_t id = uint16_t(::getpid());
    const uint16_t seq = ++sequence;
    static const char payload[] = "32";
    unsigned char packet[sizeof(icmphdr) + sizeof payload - 1] = {};
    auto *h = reinterpret_cast<icmphdr *>(packet);
    h->type = ICMP_ECHO;
    h->un.echo.id = htons(id);
    h->un.echo.sequence = htons(seq);
    std::memcpy(packet + sizeof(icmphdr), payload, sizeof payload - 1);
    h->checksum = checksum(packet, sizeof packet);
    if (::sendto(s.fd(), packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&target), sizeof target) < 0)
        return false;

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Time left is worked out again on each pass, so skipped packets never stretch the whole
        // wait past timeoutMs.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p{s.fd(), POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0)
            return false;
        unsigned char reply[1500];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(s.fd(), reply, sizeof reply, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n <= 0)
            continue;
        size_t offset = 0;
        if (s.raw())
            offset = size_t(reinterpret_cast<const iphdr *>(reply)->ihl) * 4;
        if (size_t(n) < offset + sizeof(icmphdr) || from.sin_addr.s_addr != target.sin_addr.s_addr)
            continue;
        const auto *r = reinterpret_cast<const icmphdr *>(reply + offset);
        // A datagram socket gets its own id from the kernel; only the raw one must match ours.
        if (r->type == ICMP_ECHOREPLY && ntohs(r->un.echo.sequence) == seq && (!s.raw() || ntohs(r->un.echo.id) == id))
            return true;
    }
}
