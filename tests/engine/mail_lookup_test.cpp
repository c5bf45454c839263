/*
 * Tests the lookup of mail domains against a real dnsmasq server started per test (LocalDnsServer)
 * and a socket that never replies (SilentDnsServer). Each test builds options through quick,
 * passes a list of domains and sometimes a progress hook to lookUpMailDomains, and checks the
 * answers, which line up index by index with the domains. Other tests cover the retry count,
 * cancellation while queries wait, and refusal of a server that is not an address. The last test
 * runs the same lookups through checkList and checks the findings it reports.
 */
#include "engine/clean/list_cleaner.h"
#include "engine/clean/mail_domains.h"
#include "support/local_dns_server.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace orvane {
namespace {

using test::LocalDnsServer;
using test::SilentDnsServer;

// A name for every verdict; slow.test is forwarded to a socket that never answers.
std::string verdictRecords(const SilentDnsServer& silent) {
    // dnsmasq configuration lines: an MX whose target is "." with preference 0 is a null MX;
    // nowhere.test is given no record at all, so the server answers that it does not exist.
    return "mx-host=mx.test,mail.mx.test,10\n"
           "mx-host=null.test,.,0\n"
           "host-record=aonly.test,127.0.0.2\n"
           "host-record=v6only.test,::2\n"
           "txt-record=txtonly.test,\"no mail here\"\n"
           "mx-host=mailhost.test,mail.mailhost.test,10\n"
           "mx-host=mailhots.test,mail.mailhots.test,10\n"
           "server=/slow.test/127.0.0.1#" +
           std::to_string(silent.port()) + "\n";
}

// With a 150 ms time-out and one retry, a domain that is never answered costs about 300 ms.
MailLookupOptions quick(const std::string& server) {
    MailLookupOptions options;
    options.server = server;
    options.timeout = std::chrono::milliseconds(150);
    return options;
}

TEST(MailLookup, EachAnswerFromARealServer) {
    SilentDnsServer silent;
    LocalDnsServer dns(verdictRecords(silent));
    ASSERT_TRUE(dns.running()) << "dnsmasq did not start (scripts/setup.sh installs it)";
    // Only NullMx, NoRecords and NoSuchDomain count as taking no mail; an address-only domain and
    // an unknown one do not.
    const struct {
        std::string_view domain;
        MailAnswer answer;
        bool noMail;
    } cases[] = {
        {"mx.test", MailAnswer::HasMx, false},          {"null.test", MailAnswer::NullMx, true},
        {"aonly.test", MailAnswer::AddressOnly, false}, {"v6only.test", MailAnswer::AddressOnly, false},
        {"txtonly.test", MailAnswer::NoRecords, true},  {"nowhere.test", MailAnswer::NoSuchDomain, true},
        {"x.slow.test", MailAnswer::Unknown, false},
    };
    // The views point into the case literals, which outlive the lookup.
    std::vector<std::string_view> domains;
    for (const auto& c : cases) {
        domains.push_back(c.domain);
    }
    const MailLookupResult result = lookUpMailDomains(domains, quick(dns.address()));
    // An empty error means the server was accepted; the per-domain verdicts are in answers.
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.answers.size(), domains.size());
    for (std::size_t k = 0; k < domains.size(); ++k) {
        EXPECT_EQ(result.answers[k], cases[k].answer) << cases[k].domain;
        EXPECT_EQ(takesNoMail(result.answers[k]), cases[k].noMail) << cases[k].domain;
    }
}

// A server that never answers: each query is sent once more after its time-out, then the domain is
// unknown.
TEST(MailLookup, TimeOutThenOneRetry) {
    SilentDnsServer silent;
    MailLookupOptions options = quick("127.0.0.1:" + std::to_string(silent.port()));
    // Two domains, each queried and then retried once, give the four queries counted below.
    const MailLookupResult result = lookUpMailDomains({"a.test", "b.test"}, options);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.answers, (std::vector<MailAnswer>{MailAnswer::Unknown, MailAnswer::Unknown}));
    EXPECT_EQ(silent.drainQueries(), 4);
}

// At most `concurrency` queries are out at once, and the hook stops the lookups while they wait.
TEST(MailLookup, BoundedAndCancelledWhileWaiting) {
    SilentDnsServer silent;
    MailLookupOptions options = quick("127.0.0.1:" + std::to_string(silent.port()));
    // A 30 s time-out means no query times out within the test, so only the hook can end it.
    options.timeout = std::chrono::seconds(30);
    options.concurrency = 8;
    std::vector<std::string> names;
    for (int k = 0; k < 50; ++k) {
        names.push_back("d" + std::to_string(k) + ".test");
    }
    const std::vector<std::string_view> domains(names.begin(), names.end());
    int calls = 0;
    // Nothing is ever answered, so the finished count stays 0; returning false on the sixth call
    // cancels the lookups.
    const MailLookupResult result = lookUpMailDomains(domains, options, [&](std::uint64_t done) {
        EXPECT_EQ(done, 0u);
        return ++calls < 6; // about 250 ms of waiting
    });
    EXPECT_TRUE(result.cancelled);
    // A cancelled run returns no answers at all, not the answers it had so far.
    EXPECT_TRUE(result.answers.empty());
    // Concurrency 8 means only the first 8 of the 50 queries were ever sent.
    EXPECT_EQ(silent.drainQueries(), 8);
}

TEST(MailLookup, TenThousandDomainsEachAskedOnce) {
    std::string records;
    std::vector<std::string> names;
    for (int k = 0; k < 10000; ++k) {
        names.push_back("d" + std::to_string(k) + ".bulk.test");
        // Every hundredth does not exist, every tenth has an MX, the others an address only (dnsmasq
        // looks its MX records up one by one, its addresses in a table).
        if (k % 100 == 0) {
            // A domain with no record gets NoSuchDomain; k = 0 and k = 200 land here before the MX
            // test, as in the expected-answer chain below.
            continue;
        }
        // For example, k = 10 gets an MX and k = 7 an address record.
        records += k % 10 == 0 ? "mx-host=" + names.back() + ",mx.bulk.test,10\n"
                               : "host-record=" + names.back() + ",127.0.0.3\n";
    }
    LocalDnsServer dns(records);
    ASSERT_TRUE(dns.running());
    const std::vector<std::string_view> domains(names.begin(), names.end());
    MailLookupOptions options = quick(dns.address());
    options.timeout = std::chrono::seconds(2);
    std::uint64_t last = 0;
    const MailLookupResult result = lookUpMailDomains(domains, options, [&](std::uint64_t done) {
        // Progress never goes back, and the last call reports all 10000 domains as done.
        EXPECT_GE(done, last);
        last = done;
        return true;
    });

    ASSERT_EQ(result.answers.size(), domains.size());
    EXPECT_EQ(last, domains.size());
    for (std::size_t k = 0; k < domains.size(); ++k) {
        const MailAnswer expected = k % 100 == 0  ? MailAnswer::NoSuchDomain
                                    : k % 10 == 0 ? MailAnswer::HasMx
                                                  : MailAnswer::AddressOnly;
        ASSERT_EQ(result.answers[k], expected) << domains[k];
    }
}

TEST(MailLookup, ServerThatIsNoAddressIsRefused) {
    // The server is given as a host name, not an address, so the error names it and no answers
    // come back.
    const MailLookupResult result = lookUpMailDomains({"a.test"}, quick("dns.example.org:53"));
    EXPECT_NE(result.error.find("dns.example.org"), std::string::npos);
    EXPECT_TRUE(result.answers.empty());
}

// The list cleaner over DNS: each distinct domain asked once; a domain DNS does not answer keeps its
// addresses as unknown; a typo is suggested only for a domain without mail.
TEST(MailLookup, CleanerVerdictsAndTyposWithMx) {
    SilentDnsServer silent;
    LocalDnsServer dns(verdictRecords(silent));
    ASSERT_TRUE(dns.running());
    test::TempFolder data;
    // The known domains a typo is matched against; the test expects mailhosr.test to be fixed to
    // mailhost.test.
    data.write("mail_domains.txt", "mailhost.test\n");
    const std::string path =
        data.write("list.txt", "a@mx.test\r\nb@null.test\r\nc@aonly.test\r\nd@nowhere.test\r\n"
                               "e@x.slow.test\r\nf@mailhots.test\r\ng@mailhosr.test\r\n"
                               "h@txtonly.test\r\nA2@MX.test\r\n");
    LoadOutcome loaded = loadListFile(path, kOperationTableCapacity);
    ASSERT_EQ(loaded.status, LoadStatus::Loaded);
    CleanOptions options;
    options.dataFolder = data.path();
    options.mx = true;
    options.dns = quick(dns.address());
    options.typos = TypoMode::Fix;
    ListCleanerObserver observer;
    const CleanResult result = checkList(loaded.list, options, observer);
    ASSERT_EQ(result.outcome, CleanOutcome::Done) << result.message;
    std::vector<std::string> found;
    for (const CleanFinding& f : result.findings) {
        found.push_back(f.address + " " + std::string(cleanCheckName(f.check)) + " " +
                        std::string(cleanVerdictName(f.verdict)) + " " + f.detail);
    }
    EXPECT_EQ(found, (std::vector<std::string>{
                         "b@null.test mx dropped null MX",
                         "d@nowhere.test mx dropped no such domain",
                         "e@x.slow.test mx unknown DNS did not answer",
                         // mailhots.test has mail of its own: no suggestion.
                         "g@mailhosr.test typo fixed g@mailhost.test",
                         "h@txtonly.test mx dropped no MX or address records",
                     }));
}

} // namespace
} // namespace orvane
