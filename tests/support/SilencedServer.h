#pragma once

#include "OrdersServers.h"

// The binary's server of one protocol (OrdersServers) as the suites that
// silence it use it: its tree, the pharmacy's direct connection to it, and
// pause()/resume() of its processes (SIGSTOP, SIGCONT). A test that pauses it
// resumes it in its TearDown, whatever ended the test.
class SilencedServer {
public:
    explicit SilencedServer(Protocol protocol = Protocol::Sftp) : m_protocol(protocol) {}

    // The password sshd needs root.
    bool available() const { return m_protocol != Protocol::Sftp || OrdersServers::ssh(); }
    bool sftp() const { return m_protocol == Protocol::Sftp; }
    DistributorTree &tree() const { return sftp() ? OrdersServers::ssh()->tree() : ftp().tree(); }
    int port() const { return sftp() ? OrdersServers::ssh()->port() : ftp().port(); }
    void pause() const { sftp() ? OrdersServers::ssh()->pause() : ftp().pause(); }
    void resume() const { sftp() ? OrdersServers::ssh()->resume() : ftp().resume(); }
    void connect(Pharmacy &p) const
    {
        if (sftp())
            p.directSftp(port());
        else
            p.ftp(ftp(), true);
    }

private:
    FtpServer &ftp() const
    {
        return m_protocol == Protocol::FtpWindows1251 ? *OrdersServers::ftpWindows1251() : *OrdersServers::ftp();
    }

    Protocol m_protocol;
};
