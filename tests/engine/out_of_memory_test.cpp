// Running out of memory in the middle of a list operation or a list load ends in a message, never in
// the end of the program. This executable replaces the global allocation functions so that a test
// can make every large allocation fail.
#include "engine/lists/list_operations.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// GCC takes the free() of a replaced operator delete for a mismatch with operator new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
// Allocations of at least this many bytes fail; 0: none fails.
std::atomic<std::size_t> g_failFrom{0};
} // namespace

void* operator new(std::size_t size) {
    const std::size_t failFrom = g_failFrom.load(std::memory_order_relaxed);
    if (failFrom != 0 && size >= failFrom) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace orvane {
namespace {

// Fails every allocation of `from` bytes or more while it lives.
struct LargeAllocationsFail {
    explicit LargeAllocationsFail(std::size_t from) { g_failFrom = from; }
    ~LargeAllocationsFail() { g_failFrom = 0; }
};

TEST(OutOfMemory, OperationsAndLoadsEndInAMessage) {
    test::TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
        bytes += "someone" + std::to_string(i) + "@example.com\r\n";
    }
    const std::string action = folder.write("act - Extracted.txt", bytes);
    const std::string reference = folder.write("ref - Extracted.txt", "x@example.com\r\n");
    ListOperationOptions options;
    options.backup = true;
    ListOperationObserver quiet;
    struct Run {
        const char* name;
        ListOperationResult (*run)(const std::string&, const std::string&, const ListOperationOptions&,
                                   ListOperationObserver&);
    };
    for (const Run& run : {
             Run{"purge", [](const std::string&a, const std::string&r, const ListOperationOptions&o,
                             ListOperationObserver&w) { return purgeReferenced(a, r, o, w); }},
             Run{"merge", [](const std::string&a, const std::string&r, const ListOperationOptions&o,
                             ListOperationObserver&w) { return mergeLists(a, r, o, w); }},
             Run{"reformat", [](const std::string&a, const std::string&, const ListOperationOptions&o,
                                ListOperationObserver&w) { return reformatActionList(a, o, w); }},
             Run{"split", [](const std::string&a, const std::string&, const ListOperationOptions&o,
                             ListOperationObserver&w) { return splitActionList(a, 1000, o, w); }},
         }) {
        SCOPED_TRACE(run.name);
        ListOperationResult result;
        {
            const LargeAllocationsFail fail(bytes.size() / 4);
            result = run.run(action, reference, options, quiet);
        }
        ASSERT_EQ(result.outcome, ListOperationOutcome::Failed);
        EXPECT_EQ(result.message, "Not enough memory for the operation on the action list file " + action +
                                      ": Cannot allocate memory");
        EXPECT_EQ(test::readFile(action), bytes);
        EXPECT_FALSE(test::fileExists(folder.file("act - Extracted.bak")));
        EXPECT_FALSE(test::fileExists(folder.file("act - Extracted_01.txt")));
    }

    LoadOutcome loaded;
    {
        const LargeAllocationsFail fail(bytes.size() / 4);
        loaded = loadListFile(action, kViewerListCapacity);
    }
    ASSERT_EQ(loaded.status, LoadStatus::CannotRead);
    EXPECT_EQ(loaded.error->describe("Cannot read"), "Cannot read " + action + ": Cannot allocate memory");
}

} // namespace
} // namespace orvane
