#pragma once
// Implemented in clean/mail_domains.cpp over platform/posix/mail_lookup.cpp and
// platform/windows/mail_lookup.cpp.

#include "engine/common/step_hook.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Whether domains take mail, asked of DNS as a sending server would (RFC 5321 section 5.1): the MX
// records, or the address records (A, AAAA) of a domain that has no MX. Nothing else is asked, and no
// mail server is ever connected to. c-ares on Linux, the system's DNS API on Windows.

enum class MailAnswer : std::uint8_t {
    HasMx,        // one or more MX records naming a host
    AddressOnly,  // no MX, but an A or AAAA record: mail goes to the domain itself
    NullMx,       // the one MX record "0 ." (RFC 7505): the domain says it takes no mail
    NoSuchDomain, // NXDOMAIN
    NoRecords,    // the name exists but has neither MX nor address records
    Unknown,      // no answer within the time-out and the retry, a server failure or a refusal
};

// True for the answers that say mail cannot be delivered (null MX, no such domain, no records).
bool takesNoMail(MailAnswer answer);
// "MX", "A/AAAA only", "null MX", "no such domain", "no MX or address records", "DNS did not answer".
std::string_view mailAnswerText(MailAnswer answer);

struct MailLookupOptions {
    // "HOST" or "HOST:PORT" ("[v6]:PORT" for an IPv6 address); empty: the system's resolvers.
    std::string server;
    // How long one query waits for its answer, and how many times it is sent (a time-out and one
    // retry by default).
    std::chrono::milliseconds timeout{2500};
    int tries = 2;
    // Queries in flight at once.
    std::size_t concurrency = 100;
};

struct MailLookupResult {
    std::vector<MailAnswer> answers; // one per domain, in order; empty unless `error` is empty
    std::string error;               // DNS could not be set up (a bad --dns-server), or the hook stopped
    bool cancelled = false;
};

// Asks DNS about every domain (lower-case, distinct), at most `concurrency` at a time. The hook is
// called with the number of domains answered: 0 first, then about every 50 ms and at every
// hundredth answer, last with the total; false stops the lookups (cancelled).
MailLookupResult lookUpMailDomains(const std::vector<std::string_view>& domains,
                                   const MailLookupOptions& options, const StepHook& hook = {});
// The system's lookups under lookUpMailDomains (c-ares on POSIX, the DNS API on Windows), called once
// the hook has said to begin.
MailLookupResult askDnsForMail(const std::vector<std::string_view>& domains, const MailLookupOptions& options,
                               const StepHook& hook);

} // namespace orvane
