#include "CliStop.h"

#include "core/Cancellation.h"

#include <cerrno>
#include <unistd.h>

namespace {

// Written by the signal handler: only a write(2) is safe there, so the stop
// itself is made on the watcher thread.
int g_stopPipe = -1;

void onInterrupt(int)
{
    const int saved = errno;
    const char stop = 1;
    if (::write(g_stopPipe, &stop, 1) < 0) {
        // nothing can be done in a handler; the second Ctrl+C still ends the program
    }
    errno = saved;
}

}  // namespace

CliStop::CliStop(CancelToken &token)
{
    if (::pipe(m_pipe) != 0)
        return;  // without a pipe Ctrl+C ends the program, as before
    g_stopPipe = m_pipe[1];
    m_watcher = std::thread([fd = m_pipe[0], &token] {
        char byte = 0;
        ssize_t n = 0;
        while ((n = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
        }
        if (n == 1 && byte == 1)
            token.cancel();
    });
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // The handler serves once: the next Ctrl+C has the default effect.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &m_previous);
}

CliStop::~CliStop()
{
    if (m_pipe[1] < 0)
        return;
    sigaction(SIGINT, &m_previous, nullptr);
    const char done = 0;
    if (::write(m_pipe[1], &done, 1) < 0) {
        // the watcher ends when the pipe closes below
    }
    m_watcher.join();
    g_stopPipe = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}
