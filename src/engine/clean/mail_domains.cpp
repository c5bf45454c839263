/*
 * Names the DNS answers about mail and starts the lookups. lookUpMailDomains calls the hook once
 * with 0 before any query, so a caller can stop before DNS is asked, and then hands the domains to
 * askDnsForMail, which does the asking.
 */
#include "engine/clean/mail_domains.h"

namespace orvane {

bool takesNoMail(MailAnswer answer) {
    return answer == MailAnswer::NullMx || answer == MailAnswer::NoSuchDomain ||
           answer == MailAnswer::NoRecords;
}

std::string_view mailAnswerText(MailAnswer answer) {
    switch (answer) {
    case MailAnswer::HasMx:
        return "MX";
    case MailAnswer::AddressOnly:
        return "A/AAAA only";
    case MailAnswer::NullMx:
        return "null MX";
    case MailAnswer::NoSuchDomain:
        return "no such domain";
    case MailAnswer::NoRecords:
        return "no MX or address records";
    case MailAnswer::Unknown:
        break;
    }
    return "DNS did not answer";
}

MailLookupResult lookUpMailDomains(const std::vector<std::string_view>& domains,
                                   const MailLookupOptions& options, const StepHook& hook) {
    // An empty hook skips this check and the lookups go ahead.
    if (hook && !hook(0)) {
        MailLookupResult result;
        result.cancelled = true;
        return result;
    }
    return askDnsForMail(domains, options, hook);
}

} // namespace orvane
