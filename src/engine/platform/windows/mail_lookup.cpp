// Mail lookups through the Windows DNS API (DnsQuery_W), a few at a time on threads of their own: the
// call waits for its answer, with the system resolver's own time-outs and retries.
#include "engine/clean/mail_domains.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <windns.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <thread>

namespace orvane {

namespace {

// Threads asking at once, whatever the concurrency asked for: each holds a call of the resolver.
constexpr std::size_t kMostThreads = 32;

// The outcome of one query. NoRecords covers both the server's "no records" and a success whose
// answers are all of other types (a CNAME only, say). Unknown is any other status, such as a
// time-out or a refusal.
enum class Found { Records, NoRecords, NoSuchDomain, Unknown };

struct Reply {
    Found found = Found::Unknown;
    bool namedMx = false; // an MX record naming a host (not the root of a null MX)
};

// Bypasses the resolver cache and the hosts file so every query reaches a DNS server; a null
// server means the system's own servers. The record list is freed on every path before the reply
// is returned.
Reply ask(const std::wstring& name, WORD type, IP4_ARRAY* server) {
    // The records of DnsQuery_W are the wide ones, whatever the build's character set.
    PDNS_RECORDW records = nullptr;
    const DNS_STATUS status = DnsQuery_W(name.c_str(), type, DNS_QUERY_BYPASS_CACHE | DNS_QUERY_NO_HOSTS_FILE,
                                         server, reinterpret_cast<PDNS_RECORD*>(&records), nullptr);
    Reply reply;
    if (status == DNS_ERROR_RCODE_NAME_ERROR) {
        reply.found = Found::NoSuchDomain;
    } else if (status == DNS_INFO_NO_RECORDS) {
        reply.found = Found::NoRecords;
    } else if (status == ERROR_SUCCESS) {
        reply.found = Found::NoRecords;
        for (PDNS_RECORDW record = records; record != nullptr;
             record = reinterpret_cast<PDNS_RECORDW>(record->pNext)) {
            // Skips records of other types (the CNAME chain) and those from the authority or
            // additional sections.
            if (record->wType != type || record->Flags.S.Section != DnsSectionAnswer) {
                continue;
            }
            reply.found = Found::Records;
            if (type == DNS_TYPE_MX) {
                const wchar_t* host = record->Data.MX.pNameExchange;
                // Once any MX record names a host, namedMx stays true; an empty exchange or a lone
                // "." is the root of a null MX.
                reply.namedMx =
                    reply.namedMx || (host != nullptr && host[0] != L'\0' && std::wstring_view(host) != L".");
            }
        }
    }
    if (records != nullptr) {
        DnsRecordListFree(reinterpret_cast<PDNS_RECORD>(records), DnsFreeRecordList);
    }
    return reply;
}

// Each byte of the domain becomes one wchar_t as it stands. MX is asked first; A and then AAAA are
// asked only when MX came back with no records, so "HasMx", "NullMx", "NoSuchDomain" and "Unknown"
// all end the lookup at the first query.
MailAnswer lookUp(std::string_view domain, IP4_ARRAY* server) {
    const std::wstring name(domain.begin(), domain.end());
    const Reply mx = ask(name, DNS_TYPE_MX, server);
    if (mx.found == Found::Records) {
        return mx.namedMx ? MailAnswer::HasMx : MailAnswer::NullMx;
    }
    if (mx.found != Found::NoRecords) {
        return mx.found == Found::NoSuchDomain ? MailAnswer::NoSuchDomain : MailAnswer::Unknown;
    }
    // A before AAAA; any answer other than no-records ends the loop with that result.
    for (const WORD type : {WORD{DNS_TYPE_A}, WORD{DNS_TYPE_AAAA}}) {
        const Reply address = ask(name, type, server);
        if (address.found == Found::Records) {
            return MailAnswer::AddressOnly;
        }
        if (address.found != Found::NoRecords) {
            return address.found == Found::NoSuchDomain ? MailAnswer::NoSuchDomain : MailAnswer::Unknown;
        }
    }
    return MailAnswer::NoRecords;
}

// "a.b.c.d" or "a.b.c.d:53" as the API's server list; the API asks port 53 of IPv4 servers only.
bool parseServer(const std::string& text, IP4_ARRAY& server) {
    std::string_view rest = text;
    if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        if (rest.substr(colon + 1) != "53") {
            return false;
        }
        rest = rest.substr(0, colon);
    }
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc{} || value > 255) {
            return false;
        }
        address |= value << (8 * part); // network order in memory
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        if (part < 3) {
            if (rest.empty() || rest.front() != '.') {
                return false;
            }
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty()) {
        return false;
    }
    server.AddrCount = 1;
    server.AddrArray[0] = address;
    return true;
}

} // namespace

// Worker threads share the index counter and write only their own slots of answers, so the vector
// needs no lock. The calling thread polls every 50 ms and reports progress to the hook. A false
// return stops new lookups, and the result then carries no answers.
MailLookupResult askDnsForMail(const std::vector<std::string_view>& domains, const MailLookupOptions& options,
                               const StepHook& hook) {
    MailLookupResult result;
    IP4_ARRAY server{};
    if (!options.server.empty() && !parseServer(options.server, server)) {
        result.error = "the DNS server \"" + options.server +
                       "\" is no IPv4 address (the Windows DNS API asks port 53 of IPv4 servers only)";
        return result;
    }
    IP4_ARRAY* const chosen = options.server.empty() ? nullptr : &server;

    std::vector<MailAnswer> answers(domains.size(), MailAnswer::Unknown);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> answered{0};
    std::atomic<bool> stop{false};
    // A concurrency of 0 gives one thread, and 100 gives 32. The loop below also starts no more
    // threads than there are domains.
    const std::size_t threads = std::clamp<std::size_t>(options.concurrency, 1, kMostThreads);
    std::vector<std::thread> askers;
    for (std::size_t t = 0; t < std::min(threads, domains.size()); ++t) {
        askers.emplace_back([&] {
            // next++ hands each index to exactly one thread. After stop is set, a thread ends once
            // its current lookup returns.
            for (std::size_t k = next++; k < domains.size() && !stop; k = next++) {
                answers[k] = lookUp(domains[k], chosen);
                ++answered;
            }
        });
    }
    // With no domains the loop is skipped and no threads were started.
    while (answered < domains.size()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The count is checked again so the hook gets only partial counts here; the full count is
        // reported once, below.
        if (hook && answered < domains.size() && !hook(answered)) {
            stop = true;
            break;
        }
    }
    // Joining before stop and answers are read makes every worker's writes visible.
    for (std::thread& asker : askers) {
        asker.join();
    }
    if (stop) {
        result.cancelled = true;
        return result;
    }
    // The last call with the full count can still cancel the result.
    if (hook && !domains.empty() && !hook(domains.size())) {
        result.cancelled = true;
        return result;
    }
    result.answers = std::move(answers);
    return result;
}

} // namespace orvane
