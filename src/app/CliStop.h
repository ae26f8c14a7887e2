#pragma once

#include <csignal>
#include <thread>

class CancelToken;

// Ctrl+C while a command runs: the first asks the operation to stop, as
// "Отмена" does in the window (it ends at its next safe point and leaves what
// a failure there leaves); a second ends the program at once, as before.
class CliStop {
public:
    explicit CliStop(CancelToken &token);
    ~CliStop();
    CliStop(const CliStop &) = delete;
    CliStop &operator=(const CliStop &) = delete;

private:
    int m_pipe[2] = {-1, -1};
    struct sigaction m_previous = {};
    std::thread m_watcher;
};
