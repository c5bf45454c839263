// The document walk that the reader program runs, run here in the test's own process, so that a
// sanitizer build (ORVANE_SANITIZE) sees every memory error in it directly: through the reader program
// a crash ends only that document.
#include "damaged_documents.h"
#include "document_reader/document_walk.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DocumentWalkTest, DamagedInputOfEveryKindEndsWithAStatus) {
    DocumentWalk walk;
    const auto ignore = [](const TextPiece& piece) { return piece.text.size() != std::string_view::npos; };
    test::forEachDamagedDocument([&](std::string_view damaged) {
        const FileTextResult result = walk.read(damaged, ignore, {}, {});
        EXPECT_NE(result.status, FileTextStatus::Stopped);
        if (result.status == FileTextStatus::Failed) {
            EXPECT_FALSE(result.reason.empty());
        }
    });
}

} // namespace
} // namespace orvane
