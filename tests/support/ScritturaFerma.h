#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace testsupport {

// A write that another program has begun: a child process runs `lavoro` and stops, alive, where it
// creates the temporary file of `destinazione` (after its reading, before its rename) until it is
// released or killed. The child ends with 0 when `lavoro` returned true, else with 1.
class ScritturaFerma final {
public:
    ScritturaFerma(const QString& destinazione, const std::function<bool()>& lavoro);
    ~ScritturaFerma(); // a child still there is killed
    ScritturaFerma(const ScritturaFerma&) = delete;
    ScritturaFerma& operator=(const ScritturaFerma&) = delete;

    // It stands at its stop (false: it never got there, and is gone).
    bool ferma() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    void rilascia();
    void uccidi();
    // Its exit code once it has ended (-1: a signal ended it); nothing while it runs after `attesaMs`.
    std::optional<int> fine(int attesaMs);

private:
    pid_t m_pid = -1;
    int m_rilascio = -1;
};

// Runs `lavoro` in a child process, which ends with 0 when it returned true, else with 1; its pid.
pid_t inProcessoFiglio(const std::function<bool()>& lavoro);

// The exit code of the child once it has ended, -1 when a signal ended it; nothing when it is still
// running after `attesaMs`.
std::optional<int> fineDi(pid_t pid, int attesaMs);

// Whether the process, or a child of it, waits for a flock() lock that another holds.
bool attendeUnBlocco(pid_t pid);

} // namespace testsupport
