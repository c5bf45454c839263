// The domain table against the plain model: the input is domains.ini's bytes, a NUL, then addresses
// one per line. The file is parsed in memory and loaded from a file; every address is judged alone
// and the whole table of addresses is tested in place.
#include "domain_model.h"
#include "fuzz_support.h"
#include "list_model.h"

#include "engine/extract/domain_extensions.h"

#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace orvane::fuzz;

// Checks one load outcome against the model. Past 500 kept lines only the status is compared;
// otherwise the status, the line count and the extensions in test order must all agree.
void expectTable(std::string_view what, const ModelDomains& model, const DomainLoadOutcome& outcome) {
    if (model.tooManyLines) {
        expectTrue(std::string(what) + ": more than 500 lines give TooManyLines",
                   outcome.status == DomainLoadStatus::TooManyLines);
        return;
    }
    expectTrue(std::string(what) + ": loaded", outcome.status == DomainLoadStatus::Loaded);
    // The counts are compared as decimal text because expectEqual takes strings.
    expectEqual(std::string(what) + ": line count", std::to_string(model.lineCount),
                std::to_string(outcome.lineCount));
    expectEqual(std::string(what) + ": extensions in test order", model.extensions,
                outcome.table.extensions());
}

// Turns the engine's verdict into the model's string form. Repair drops the last character, which
// matches the pop_back in modelDomainTest.
std::string verdictText(ExtensionTable::Verdict verdict, std::string_view address) {
    switch (verdict) {
    case ExtensionTable::Verdict::Keep:
        return std::string(address);
    case ExtensionTable::Verdict::Repair:
        return std::string(address.substr(0, address.size() - 1));
    case ExtensionTable::Verdict::Remove:
        return "N";
    }
    // Reached only for a value outside the three enumerators, so such a value shows as "?" against
    // the model's answer.
    return "?";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    // The ini is everything up to the first NUL; with no NUL the whole input is the ini and the
    // address list is empty.
    const std::string ini(input.section());
    const std::string addressText(input.rest());

    const ModelDomains model = modelDomains(ini);
    const DomainLoadOutcome parsed = parseDomainExtensions(ini);
    expectTable("parseDomainExtensions", model, parsed);

    // The same bytes written to a file must load exactly as they parse in memory.
    const std::string path = emptyScratchFolder() + "/domains.ini";
    writeBytes(path, ini);
    expectTable("loadDomainExtensions", model, loadDomainExtensions(path));
    // With a rejected table there is nothing to judge addresses against.
    if (model.tooManyLines) {
        return 0;
    }

    std::vector<std::string> addresses;
    std::string address;
    // Addresses are split at LF only, so a CR stays inside an entry.
    for (const char c : addressText) {
        if (c == '\n') {
            addresses.push_back(address);
            address.clear();
        } else {
            address += c;
        }
    }
    // The final piece is always appended, so "a\n" gives {"a", ""}.
    addresses.push_back(address);

    AddressTable table;
    std::vector<std::string> expected;
    for (const std::string& entry : addresses) {
        const std::string judged = modelDomainTest(entry, model.extensions);
        // Empty entries are not judged alone. They still go into the table, where the model
        // expects them to stay empty.
        if (!entry.empty()) {
            expectEqual("judge(" + printable(entry) + ")", judged,
                        verdictText(parsed.table.judge(entry), entry));
        }
        table.append(entry);
        expected.push_back(judged);
    }
    // The in-place test over the whole table must give, entry for entry, what each address gave
    // alone in the model.
    expectTrue("testDomainExtensions runs to its end", testDomainExtensions(table, parsed.table));
    std::vector<std::string> got;
    for (std::size_t i = 0; i < table.size(); ++i) {
        got.emplace_back(table.entry(i));
    }
    expectEqual("testDomainExtensions", expected, got);
    return 0;
}
