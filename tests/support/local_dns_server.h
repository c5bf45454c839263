#pragma once

// DNS servers for the mail check's tests, on 127.0.0.1 only: Debian's dnsmasq started by the test with
// a configuration of the test's own (no upstream servers, no /etc/hosts), and a UDP socket that
// receives queries and never answers them. POSIX only.

#include "engine/clean/mail_domains.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace orvane::test {

inline constexpr const char* kDnsmasq = "/usr/sbin/dnsmasq";

// A UDP socket bound to a free port of 127.0.0.1 that never answers.
class SilentDnsServer {
public:
    SilentDnsServer() {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentDnsServer() { close(m_fd); }
    SilentDnsServer(const SilentDnsServer&) = delete;
    SilentDnsServer& operator=(const SilentDnsServer&) = delete;

    int port() const { return m_port; }
    // The queries received so far and not yet counted.
    int drainQueries() {
        int count = 0;
        char buffer[1500];
        pollfd polled{m_fd, POLLIN, 0};
        while (poll(&polled, 1, 0) > 0) {
            if (recv(m_fd, buffer, sizeof buffer, 0) >= 0) {
                ++count;
            }
        }
        return count;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A free port of 127.0.0.1 for UDP and TCP (as the system gives it; taken again at once by dnsmasq).
inline int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// dnsmasq on 127.0.0.1 at a free port, answering from `records` (dnsmasq configuration lines) and
// "local=/test/": every other name under .test does not exist.
class LocalDnsServer {
public:
    explicit LocalDnsServer(const std::string& records) {
        for (int attempt = 0; attempt < 5 && m_pid <= 0; ++attempt) {
            m_port = freeLoopbackPort();
            const std::string config = m_folder.write(
                "dnsmasq.conf", "port=" + std::to_string(m_port) +
                                    "\nlisten-address=127.0.0.1\nbind-interfaces\nno-resolv\nno-hosts\n"
                                    "no-poll\nkeep-in-foreground\nlocal=/test/\n" +
                                    records);
            start(config);
        }
    }
    ~LocalDnsServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    LocalDnsServer(const LocalDnsServer&) = delete;
    LocalDnsServer& operator=(const LocalDnsServer&) = delete;

    bool running() const { return m_pid > 0; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    void start(const std::string& config) {
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string conf = "--conf-file=" + config;
            execl(kDnsmasq, kDnsmasq, conf.c_str(), "--user=", "--pid-file=", "--log-facility=/dev/null",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it answers; gone when it could not take the port.
        MailLookupOptions options;
        options.server = address();
        options.timeout = std::chrono::milliseconds(100);
        options.tries = 1;
        for (int wait = 0; wait < 100; ++wait) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                return;
            }
            const MailLookupResult probe = lookUpMailDomains({"probe.test"}, options);
            if (!probe.answers.empty() && probe.answers.front() != MailAnswer::Unknown) {
                m_pid = pid;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }

    TempFolder m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
};

} // namespace orvane::test
