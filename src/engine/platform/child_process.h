#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Implemented in platform/posix/child_process.cpp and platform/windows/child_process.cpp.

namespace orvane {

// What a helper program may use. Zero: no limit of that kind. The program cannot raise them: on Linux
// each hard limit equals its soft one; on Windows they are its job's.
struct ChildLimits {
    std::uint64_t addressSpaceBytes = 0; // the memory it may map, its code and libraries included
    std::uint64_t cpuSeconds = 0;        // processor time, from now on
};

// How a helper program ended.
struct ChildEnd {
    enum class How {
        Exited,            // it ended by itself, with `code`
        Crashed,           // a fault ended it (a signal, an exception)
        Killed,            // it was killed (by kill(), or from outside)
        OutOfProcessorTime // it used up its processor time
    };
    How how = How::Exited;
    int code = 0;      // the exit status, or the signal's or the exception's number
    std::string cause; // Crashed, Killed: what ended it in words ("Segmentation fault")
};

// A helper program of ours, started with its standard input connected to one channel that carries
// bytes both ways, its standard output and error going nowhere. It cannot outlive the thread that
// started it. All process calls of the engine live behind this class, one implementation per platform.
class ChildProcess {
public:
    ChildProcess();
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `arguments`, its limits set before it runs (and no process of its own), with
    // this process's environment and the "NAME=value" settings of `environment` over it. False, with
    // the reason in `failure` ("/path/prog cannot be started: No such file or directory"), when it
    // cannot be started or a limit cannot be set: then it does not run.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const ChildLimits& limits, const std::vector<std::string>& environment, std::string& failure);
    bool running() const;

    // Lets it use at least `limits` while it runs: the address space, and the processor time from now.
    // On Windows the job's limits are set to them. On Linux a limit is never raised (its hard value is
    // its soft one): the limits it was started with stay, and false when they do not leave that much;
    // the program should then be started anew with the limits it needs.
    bool setLimits(const ChildLimits& limits);

    enum class Io { Done, TimedOut, Closed };
    // Writes what fits of `bytes` within `wait`, adding the count written to `sent`. Closed when the
    // program closed its end (it ended).
    Io send(std::string_view bytes, std::size_t& sent, std::chrono::milliseconds wait);
    // Reads what came, up to `room` bytes, within `wait`. Closed at the program's end of output.
    Io receive(char* into, std::size_t room, std::size_t& got, std::chrono::milliseconds wait);

    // Kills it, if it runs, and waits for its end.
    ChildEnd kill() { return reap(true); }
    // Closes the channel and waits for its end: a program that reads the channel ends at its close.
    ChildEnd wait() { return reap(false); }

private:
    ChildEnd reap(bool kill);

    // The process, its channel and (on Windows) its job and pending transfers; defined by each
    // platform's implementation.
    struct Native;
    std::unique_ptr<Native> m_native;
};

} // namespace orvane
