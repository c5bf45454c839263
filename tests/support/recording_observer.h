#pragma once

#include "engine/lists/list_operations.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::test {

// Watches a list operation: records the stages with their maxima, the step values per stage, the
// split files announced and the overwrite questions; cancels at the first step of a chosen stage
// (optionally at a chosen value) and answers "Overwrite?" as told.
class RecordingObserver : public ListOperationObserver {
public:
    struct Stage {
        ListOperationStage stage;
        std::uint64_t maximum;
        std::vector<std::uint64_t> steps;
    };

    std::vector<Stage> stages;
    std::vector<std::string> splitFiles;
    std::vector<std::string> questions;
    std::optional<ListOperationStage> cancelIn;
    std::optional<std::uint64_t> cancelAtValue; // within cancelIn; any value when unset
    bool overwrite = false;
    // Run when a stage begins and when the question is asked: tests use them to change files
    // while the operation runs.
    std::function<void(ListOperationStage)> onStage;
    std::function<void()> onQuestion;

    void stageStarted(ListOperationStage stage, std::uint64_t maximum) override {
        stages.push_back({stage, maximum, {}});
        if (onStage) {
            onStage(stage);
        }
    }
    bool step(std::uint64_t value) override {
        stages.back().steps.push_back(value);
        return !(cancelIn == stages.back().stage && (!cancelAtValue || *cancelAtValue == value));
    }
    void splitFileStarted(std::size_t, const std::string& path) override { splitFiles.push_back(path); }
    bool confirmOverwrite(std::string_view question) override {
        questions.emplace_back(question);
        if (onQuestion) {
            onQuestion();
        }
        return overwrite;
    }

    std::vector<ListOperationStage> stageOrder() const {
        std::vector<ListOperationStage> order;
        for (const Stage& stage : stages) {
            order.push_back(stage.stage);
        }
        return order;
    }
    const Stage* find(ListOperationStage stage) const {
        for (const Stage& s : stages) {
            if (s.stage == stage) {
                return &s;
            }
        }
        return nullptr;
    }
};

} // namespace orvane::test
