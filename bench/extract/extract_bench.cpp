// Times the extraction passes that the end-to-end run hides: the domain test and the double removal
// over a full table of 2,000,000 addresses, and the scan with and without a step hook.
//
// usage: orvane_extract_bench [domains.ini]
#include "engine/extract/address_scanner.h"
#include "engine/extract/domain_extensions.h"
#include "engine/extract/extraction.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Turns the time since `start` into seconds as a double, so timings of any length are comparable.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Returns the shortest of `runs` timings, which filters out runs slowed by other load on the
// machine; the 1e9 start is replaced by the first run, and with `runs` of zero it is returned as
// is.
template <typename Work> double bestOf(int runs, Work work) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        best = std::min(best, work());
    }
    return best;
}

// 2,000,000 addresses: a third are repeats of earlier ones, some end in a stray character, some in an
// extension that is not listed.
std::vector<std::string> makeAddresses(std::size_t count) {
    const char* names[] = {"ann", "bob", "carl", "dora", "emil", "fay", "gus", "hana", "ivan", "jo"};
    const char* hosts[] = {"mail", "post", "example", "company", "webmail", "uni-stadt", "shop", "news"};
    const char* endings[] = {"com", "org", "net", "de", "co.uk", "info", "museum", "comx", "de1", "xyz"};
    // A fixed seed gives the same list on every run of the program, so timings can be compared
    // between builds.
    std::mt19937_64 random(7);
    std::vector<std::string> addresses;
    addresses.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The `i > 0` test keeps the first address from copying out of an empty vector, where `%
        // addresses.size()` would divide by zero; after that about one in three entries repeats a
        // random earlier one.
        if (i > 0 && random() % 3 == 0) {
            addresses.push_back(addresses[random() % addresses.size()]);
            continue;
        }
        addresses.push_back(std::string(names[random() % 10]) + "." + std::to_string(random() % 1000000) +
                            "@" + hosts[random() % 8] + "." + endings[random() % 10]);
    }
    return addresses;
}

// About `bytes` of mail-like text with an address every few hundred bytes.
std::string makeText(std::size_t bytes) {
    std::mt19937_64 random(11);
    std::string text;
    // One loop pass adds under 256 bytes, so reserving that much beyond `bytes` keeps the last
    // pass from reallocating.
    text.reserve(bytes + 256);
    const std::string prose = "Please reply to the list before the meeting, the report is attached. ";
    while (text.size() < bytes) {
        // Takes between 20 and 69 characters of the sentence, so addresses fall at uneven
        // distances.
        text += prose.substr(0, 20 + random() % 50);
        text += "user" + std::to_string(random() % 100000) + "@example.com ";
        text += "Message-ID: <" + std::to_string(random()) + "@mx.example.com>\r\n";
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    // A path given on the command line replaces the domains file fixed at build time.
    const std::string domainsPath = argc > 1 ? argv[1] : ORVANE_DOMAINS_INI;
    const orvane::DomainLoadOutcome domains = orvane::loadDomainExtensions(domainsPath);
    if (domains.status != orvane::DomainLoadStatus::Loaded) {
        std::fprintf(stderr, "cannot load %s\n", domainsPath.c_str());
        return 2;
    }

    // The addresses are made once, outside every timing, and each run refills a table from them.
    const std::vector<std::string> addresses = makeAddresses(orvane::AddressTable::kDefaultCapacity);
    // Every timed run starts from a freshly filled table, because both passes work on the table
    // they are given; filling happens before the clock starts.
    auto fill = [&] {
        orvane::AddressTable table;
        for (const std::string& address : addresses) {
            table.append(address);
        }
        return table;
    };
    std::size_t survivors = 0;
    const double domainSeconds = bestOf(5, [&] {
        orvane::AddressTable table = fill();
        const auto start = Clock::now();
        orvane::testDomainExtensions(table, domains.table);
        return secondsSince(start);
    });
    // The domain test runs untimed first, so the double removal meets the table as it would after
    // that pass.
    const double doublesSeconds = bestOf(5, [&] {
        orvane::AddressTable table = fill();
        orvane::testDomainExtensions(table, domains.table);
        const auto start = Clock::now();
        orvane::removeDoubles(table);
        const double seconds = secondsSince(start);
        // Every run gets the same input, so the count kept from the last run holds for all of
        // them.
        survivors = table.survivorCount();
        return seconds;
    });
    std::printf("domain test, 2,000,000 addresses, %zu extensions: %.3f s\n",
                domains.table.extensions().size(), domainSeconds);
    std::printf("double removal, 2,000,000 addresses:                %.3f s  (%zu survive)\n", doublesSeconds,
                survivors);
    std::printf("both passes:                                        %.3f s\n",
                domainSeconds + doublesSeconds);

    // The scan's hook: none, against one that reads the clock as the window does to throttle repaints.
    const std::string text = makeText(std::size_t{256} << 20);
    // Each run scans into a new table with 64 MiB reserved before the clock starts, keeping that
    // reservation out of the timing.
    auto scan = [&](const orvane::StepHook& hook) {
        return bestOf(7, [&] {
            orvane::AddressTable table;
            table.reserveBytes(std::size_t{64} << 20);
            const auto start = Clock::now();
            orvane::scanText(text, table, hook);
            return secondsSince(start);
        });
    };
    Clock::time_point lastRepaint = Clock::now();
    std::uint64_t repaints = 0;
    // Reads the clock on each step and counts a repaint only after more than 30 ms; returning true
    // lets the scan go on.
    const orvane::StepHook windowLike = [&](std::uint64_t) {
        const auto now = Clock::now();
        if (now - lastRepaint > std::chrono::milliseconds(30)) {
            lastRepaint = now;
            ++repaints;
        }
        return true;
    };
    // An empty hook is the baseline against which the hook's cost is measured.
    const double bare = scan({});
    const double hooked = scan(windowLike);
    std::printf("scan of %zu MB in memory, no hook:   %.3f s (%.0f MB/s)\n", text.size() >> 20, bare,
                static_cast<double>(text.size()) / 1e6 / bare);
    // The cost is relative to the bare scan: 1.000 s bare and 1.050 s hooked prints +5.0%.
    std::printf("scan of %zu MB in memory, with hook: %.3f s  hook cost %+.1f%%\n", text.size() >> 20, hooked,
                100.0 * (hooked - bare) / bare);
    return 0;
}
