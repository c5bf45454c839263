/*
 * Builds the plain model of the domain table from the bytes of domains.ini and judges one address
 * at a time against it. modelDomains splits the bytes with modelLines, lower-cases each line with
 * modelLower and orders the kept lines by length. modelDomainTest then tries the extensions in
 * that order, so every four-character extension is tried before any three-character one.
 */
#include "domain_model.h"

#include "list_model.h"

namespace orvane::fuzz {

ModelDomains modelDomains(std::string_view bytes) {
    ModelDomains model;
    std::vector<std::string> kept;
    for (const std::string& read : modelLines(bytes)) {
        const std::string line = modelLower(read);
        // A line of one to four spaces is dropped here. Lines of five or six spaces fall to the
        // length test anyway.
        const bool blanks = !line.empty() && line.size() <= 6 && line == std::string(line.size(), ' ');
        if (line.empty() || blanks || line.size() > 4) {
            continue;
        }
        kept.push_back(line);
    }
    model.lineCount = kept.size();
    model.tooManyLines = kept.size() > 500;
    // Lengths run 4, 3, 2, so one-character lines are counted but never become extensions. For
    // example, kept {"de","com","x","info"} gives {"info","com","de"}.
    for (std::size_t length = 4; length >= 2; --length) {
        for (const std::string& line : kept) {
            if (line.size() == length) {
                model.extensions.push_back(line);
            }
        }
    }
    return model;
}

std::string modelDomainTest(std::string address, const std::vector<std::string>& extensions) {
    if (address.empty() || address == "N") {
        return address;
    }
    bool matched = false;
    for (const std::string& extension : extensions) {
        const std::string dotted = "." + extension;
        const std::size_t n = dotted.size();
        if (address.size() >= n && address.substr(address.size() - n) == dotted) {
            matched = true;
        } else if (address.size() > n && !matched && address.substr(address.size() - n - 1, n) == dotted) {
            address.pop_back();
            matched = true;
        }
    }
    return matched ? address : "N";
}

} // namespace orvane::fuzz
