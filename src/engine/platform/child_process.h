#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// What a helper program may use. Zero: no limit of that kind.
struct ChildLimits {
    std::uint64_t addressSpaceBytes = 0; // the memory it may map, its code and libraries included
    std::uint64_t cpuSeconds = 0;        // processor time, from now on
};

// How a helper program ended.
struct ChildEnd {
    bool signalled = false; // killed by a signal (else it exited)
    int code = 0;           // the exit status, or the signal's number
    std::string signalName; // signalled: the signal in words ("Segmentation fault")
};

// A helper program of ours, started with its standard input connected to one channel that carries
// bytes both ways, its standard output and error going nowhere. It cannot outlive the thread that
// started it. All process calls of the engine live behind this class, one implementation per platform.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `arguments`, its limits set before it runs, with this process's environment
    // and the "NAME=value" settings of `environment` over it. False, with the reason in `failure`
    // ("/path/prog: No such file or directory"), when it cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const ChildLimits& limits, const std::vector<std::string>& environment, std::string& failure);
    bool running() const { return m_pid > 0; }

    // Sets its limits anew while it runs: the address space, and the processor time it may use from now.
    void setLimits(const ChildLimits& limits);

    enum class Io { Done, TimedOut, Closed };
    // Writes what fits of `bytes` within `wait`, adding the count written to `sent`. Closed when the
    // program closed its end (it ended).
    Io send(std::string_view bytes, std::size_t& sent, std::chrono::milliseconds wait);
    // Reads what came, up to `room` bytes, within `wait`. Closed at the program's end of output.
    Io receive(char* into, std::size_t room, std::size_t& got, std::chrono::milliseconds wait);

    // Kills it, if it runs, and waits for its end.
    ChildEnd kill();
    // Closes the channel and waits for its end: a program that reads the channel ends at its close.
    ChildEnd wait();

private:
    ChildEnd reap(bool kill);

    int m_pid = 0;
    int m_channel = -1;
};

} // namespace orvane
