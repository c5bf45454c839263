// The list loader and writer against the plain model: the whole input is a list file's bytes. It is
// parsed in memory, loaded from a file with a small capacity and a step hook that may stop it, and
// its entries are written back in every layout.
#include "fuzz_support.h"
#include "list_model.h"

#include "engine/lists/list_file.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace orvane::fuzz;

std::vector<std::string> entriesOf(const ListContents& list) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < list.size(); ++i) {
        entries.emplace_back(list.entry(i));
    }
    return entries;
}

void expectList(std::string_view what, const ModelList& model, const ListContents& list) {
    expectEqual(std::string(what) + ": entries", model.entries, entriesOf(list));
    expectEqual(std::string(what) + ": separator", separatorName(model.separator),
                separatorName(list.separator()));
    expectTrue(std::string(what) + ": empty-list test",
               list.isEmptyList() == (model.entries.size() == 1 && model.entries[0].empty()));
}

// Loads the bytes from a file with a capacity of 0 to 7 entries and a hook that says stop at its
// `stopAt`-th call (0: never). The hook's calls must start at 0, never go back, end with the file's
// size when loaded, and none may follow a stop.
void checkLoad(const std::string& bytes, const ModelList& model, std::size_t capacity, unsigned stopAt) {
    const std::string path = emptyScratchFolder() + "/list.txt";
    writeBytes(path, bytes);
    std::vector<std::uint64_t> calls;
    bool stopped = false;
    const StepHook hook = [&](std::uint64_t done) {
        expectTrue("loadListFile: no hook call after a stop", !stopped);
        calls.push_back(done);
        stopped = stopAt != 0 && calls.size() == stopAt;
        return !stopped;
    };
    const LoadOutcome outcome = loadListFile(path, capacity, hook);
    // A file bigger than a full list of that capacity can be is refused from its size, unread.
    if (bytes.size() > largestListFile(std::max<std::size_t>(capacity, 1))) {
        expectTrue("loadListFile: a file past the size of a full list is refused unread",
                   outcome.status == LoadStatus::CannotRead && calls.empty());
        return;
    }
    expectTrue("loadListFile: the hook is called, 0 first", !calls.empty() && calls.front() == 0);
    for (std::size_t i = 1; i < calls.size(); ++i) {
        expectTrue("loadListFile: hook values never go back", calls[i - 1] <= calls[i]);
    }
    if (stopped) {
        expectTrue("loadListFile: a stop gives Cancelled", outcome.status == LoadStatus::Cancelled);
        return;
    }
    if (model.entries.size() > capacity) {
        expectTrue("loadListFile: more entries than the capacity give TooManyEntries",
                   outcome.status == LoadStatus::TooManyEntries);
        return;
    }
    expectTrue("loadListFile: loaded", outcome.status == LoadStatus::Loaded);
    expectTrue("loadListFile: the last hook value is the file's size", calls.back() == bytes.size());
    expectList("loadListFile", model, outcome.list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ModelList model = modelParseList(bytes);
    expectList("parseList", model, parseList(bytes));

    const std::size_t capacity = size == 0 ? 0 : data[0] % 8;
    const unsigned stopAt = size < 2 ? 0 : data[size - 1] % 4;
    checkLoad(bytes, model, capacity, stopAt);

    std::vector<std::string_view> views(model.entries.begin(), model.entries.end());
    for (const ListSeparator separator :
         {ListSeparator::OnePerLine, ListSeparator::Semicolon, ListSeparator::Comma}) {
        const std::string expected = modelFormatList(model.entries, separator);
        expectEqual("formatList (" + separatorName(separator) + ")", expected, formatList(views, separator));
        ListFormatter formatter(separator);
        for (const std::string& entry : model.entries) {
            formatter.add(entry);
        }
        expectEqual("ListFormatter (" + separatorName(separator) + ")", expected,
                    std::move(formatter).finish());
    }
    return 0;
}
