// Mail lookups through c-ares: many queries in flight on one channel, driven by poll().
#include "engine/clean/mail_domains.h"

#include <ares.h>
#include <arpa/nameser.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>

namespace orvane {

namespace {

// The records asked of one domain, in turn: MX, then A, then AAAA when there is no MX.
enum class Asking : std::uint8_t { Mx, A, Aaaa };

struct Lookup;

// One domain's query state, passed to c-ares as the callback argument. Its address must not change
// while a query is in flight.
struct Query {
    Lookup* lookup = nullptr;
    std::size_t domain = 0;
    Asking asking = Asking::Mx;
    std::string name;
};

// Shared by all callbacks of one run. `answers` is indexed by domain position. `inFlight` counts
// domains started but not finished, and `answered` counts finished ones; the main loop ends when
// `answered` reaches the domain count.
struct Lookup {
    ares_channel channel = nullptr;
    std::vector<MailAnswer> answers;
    std::vector<Query> queries; // one per domain; their addresses stay put
    std::size_t inFlight = 0;
    std::size_t answered = 0;
};

// Declared ahead because the callback `answered` sends the next query, and `send` in turn names
// `answered`.
void send(Query& query);

// Ends one domain's chain of queries: stores its answer and moves it from in flight to answered.
void finish(Query& query, MailAnswer answer) {
    query.lookup->answers[query.domain] = answer;
    --query.lookup->inFlight;
    ++query.lookup->answered;
}

// Every MX record names the root: the domain's null MX. Any other host: it takes mail.
MailAnswer mxAnswer(const unsigned char* reply, int length) {
    ares_mx_reply* records = nullptr;
    // A reply that fails to parse, or has no records, counts as no MX, so the caller goes on to
    // ask for A records.
    if (ares_parse_mx_reply(reply, length, &records) != ARES_SUCCESS || records == nullptr) {
        return MailAnswer::NoRecords;
    }
    bool named = false;
    for (const ares_mx_reply* record = records; record != nullptr; record = record->next) {
        const std::string_view host = record->host != nullptr ? record->host : "";
        // Example: a reply whose only host is "." gives NullMx; add one record with a real host
        // and the result is HasMx.
        named = named || (host != "" && host != ".");
    }
    ares_free_data(records);
    return named ? MailAnswer::HasMx : MailAnswer::NullMx;
}

bool hasAddress(Asking asking, const unsigned char* reply, int length) {
    // Only whether at least one address parses matters, so room for four is enough. `count` goes
    // in as the capacity and comes back as the number parsed.
    std::array<ares_addrttl, 4> v4{};
    std::array<ares_addr6ttl, 4> v6{};
    int count = 4;
    const int status = asking == Asking::A ? ares_parse_a_reply(reply, length, nullptr, v4.data(), &count)
                                           : ares_parse_aaaa_reply(reply, length, nullptr, v6.data(), &count);
    return status == ARES_SUCCESS && count > 0;
}

void answered(void* argument, int status, int, unsigned char* reply, int length) {
    Query& query = *static_cast<Query*>(argument);
    // Sent when the channel is destroyed or its queries cancelled. The answer for that domain is
    // left as it stands.
    if (status == ARES_EDESTRUCTION || status == ARES_ECANCELLED) {
        return;
    }
    // A name that does not exist can have no record of any type, so the chain ends here with no
    // further queries.
    if (status == ARES_ENOTFOUND) {
        finish(query, MailAnswer::NoSuchDomain);
        return;
    }
    // ARES_ENODATA (the name exists but has no record of this type) falls through, like a success
    // without a usable record, to the next type.
    if (status != ARES_SUCCESS && status != ARES_ENODATA) {
        finish(query, MailAnswer::Unknown); // time-out after the retry, SERVFAIL, REFUSED, ...
        return;
    }
    if (status == ARES_SUCCESS) {
        if (query.asking == Asking::Mx) {
            const MailAnswer mx = mxAnswer(reply, length);
            if (mx != MailAnswer::NoRecords) {
                finish(query, mx);
                return;
            }
        } else if (hasAddress(query.asking, reply, length)) {
            finish(query, MailAnswer::AddressOnly);
            return;
        }
    }
    // No record of the kind asked: the next kind, or no records at all.
    if (query.asking == Asking::Aaaa) {
        finish(query, MailAnswer::NoRecords);
        return;
    }
    // The chain is MX, then A, then AAAA, then NoRecords. The same Query is reused and resent from
    // inside this callback, so its address must stay valid.
    query.asking = query.asking == Asking::Mx ? Asking::A : Asking::Aaaa;
    send(query);
}

void send(Query& query) {
    const int type = query.asking == Asking::Mx ? ns_t_mx : query.asking == Asking::A ? ns_t_a : ns_t_aaaa;
    // `&query` comes back as the callback argument, which `answered` casts back to the Query.
    ares_query(query.lookup->channel, query.name.c_str(), ns_c_in, type, answered, &query);
}

struct Library {
    // Initialised at construction; cleanup runs only if init succeeded, so each successful init is
    // paired with exactly one cleanup.
    int status = ares_library_init(ARES_LIB_INIT_ALL);
    ~Library() {
        if (status == ARES_SUCCESS) {
            ares_library_cleanup();
        }
    }
};

struct ChannelFree {
    void operator()(ares_channel channel) const { ares_destroy(channel); }
};

} // namespace

MailLookupResult askDnsForMail(const std::vector<std::string_view>& domains, const MailLookupOptions& options,
                               const StepHook& hook) {
    MailLookupResult result;
    Library library;
    if (library.status != ARES_SUCCESS) {
        result.error = ares_strerror(library.status);
        return result;
    }
    ares_options settings{};
    // ARES_OPT_TIMEOUTMS takes milliseconds. The timeout is clamped to at least 1 ms, and the
    // tries to at least one.
    settings.timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(1, options.timeout.count()));
    settings.tries = std::max(1, options.tries);
    settings.flags = ARES_FLAG_STAYOPEN;
    Lookup lookup;
    if (const int status = ares_init_options(&lookup.channel, &settings,
                                             ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_FLAGS);
        status != ARES_SUCCESS) {
        result.error = ares_strerror(status);
        return result;
    }
    // Declared after `lookup`, so it is destroyed first. The ARES_EDESTRUCTION callbacks on an
    // early return therefore still find every Query alive.
    const std::unique_ptr<ares_channeldata, ChannelFree> owner(lookup.channel);
    if (!options.server.empty()) {
        if (ares_set_servers_ports_csv(lookup.channel, options.server.c_str()) != ARES_SUCCESS) {
            result.error = "the DNS server \"" + options.server + "\" is no IP address (with :PORT)";
            return result;
        }
    }

    lookup.answers.assign(domains.size(), MailAnswer::Unknown);
    // Sized once, before any send, so no Query moves while c-ares holds its address.
    lookup.queries.resize(domains.size());
    const std::size_t concurrency = std::max<std::size_t>(1, options.concurrency);
    std::size_t next = 0;
    auto lastStep = std::chrono::steady_clock::now();
    std::size_t lastAnswered = 0;
    while (lookup.answered < domains.size()) {
        // At most `concurrency` domains are in flight at a time; new ones start as earlier ones
        // finish.
        while (next < domains.size() && lookup.inFlight < concurrency) {
            Query& query = lookup.queries[next];
            query.lookup = &lookup;
            query.domain = next;
            query.name.assign(domains[next]);
            ++lookup.inFlight;
            ++next;
            send(query); // may answer at once (a name c-ares refuses to ask)
        }
        std::array<ares_socket_t, ARES_GETSOCK_MAXNUM> sockets{};
        // `bits` holds a readable flag and a writable flag for each socket index that c-ares wants
        // watched.
        const int bits = ares_getsock(lookup.channel, sockets.data(), ARES_GETSOCK_MAXNUM);
        std::array<pollfd, ARES_GETSOCK_MAXNUM> polled{};
        nfds_t count = 0;
        for (int k = 0; k < ARES_GETSOCK_MAXNUM; ++k) {
            const bool reading = ARES_GETSOCK_READABLE(bits, k);
            const bool writing = ARES_GETSOCK_WRITABLE(bits, k);
            if (!reading && !writing) {
                continue;
            }
            polled[count].fd = sockets[static_cast<std::size_t>(k)];
            polled[count].events = static_cast<short>((reading ? POLLIN : 0) | (writing ? POLLOUT : 0));
            ++count;
        }
        // `most` caps the wait at 50 ms so the progress hook keeps running. ares_timeout returns
        // the sooner of this and the channel's next query deadline.
        timeval most{0, 50'000};
        timeval wait{};
        const timeval* until = ares_timeout(lookup.channel, &most, &wait);
        const int milliseconds = static_cast<int>(until->tv_sec * 1000 + until->tv_usec / 1000);
        // A wait that rounds down to 0 ms becomes 1 ms, so the loop pauses instead of spinning.
        const int ready = poll(polled.data(), count, std::max(milliseconds, 1));
        bool processed = false;
        for (nfds_t k = 0; ready > 0 && k < count; ++k) {
            if (polled[k].revents == 0) {
                continue;
            }
            // Errors and hang-ups are handed to c-ares as readable, so it reads the socket and
            // settles the affected queries.
            const bool readable = (polled[k].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
            const bool writable = (polled[k].revents & POLLOUT) != 0;
            ares_process_fd(lookup.channel, readable ? polled[k].fd : ARES_SOCKET_BAD,
                            writable ? polled[k].fd : ARES_SOCKET_BAD);
            processed = true;
        }
        if (!processed) {
            // With no socket ready, a call with both sockets bad still lets c-ares expire
            // timed-out queries and retry them.
            ares_process_fd(lookup.channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD); // time-outs
        }
        const auto now = std::chrono::steady_clock::now();
        // Progress is reported at most every 50 ms, or sooner after 100 more answers. A false from
        // the hook returns with `cancelled` set and no answers.
        if (hook &&
            (now - lastStep >= std::chrono::milliseconds(50) || lookup.answered >= lastAnswered + 100)) {
            lastStep = now;
            lastAnswered = lookup.answered;
            if (lookup.answered < domains.size() && !hook(lookup.answered)) {
                result.cancelled = true;
                return result;
            }
        }
    }
    // A last report with the full count, which can still cancel. Empty input skips the hook and
    // returns an empty answer list.
    if (hook && !domains.empty() && !hook(domains.size())) {
        result.cancelled = true;
        return result;
    }
    result.answers = std::move(lookup.answers);
    return result;
}

} // namespace orvane
