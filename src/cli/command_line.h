#pragma once

#include "cli/command_table.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::cli {

// The arguments of one command, checked against its table: known options only, values where they
// are needed, fixed values among those allowed, and (unless help was asked for) every operand given
// once.
class ParsedCommand {
public:
    explicit ParsedCommand(const CommandDeclaration& command) : m_command(&command) {}

    const CommandDeclaration& command() const { return *m_command; }
    bool has(OptionId id) const { return m_given[index(id)]; }
    // The option's value; nullptr when it was not given.
    const std::string* value(OptionId id) const { return has(id) ? &m_values[index(id)] : nullptr; }
    const std::vector<std::string>& operands() const { return m_operands; }

    void set(OptionId id, std::string value = {}) {
        m_given[index(id)] = true;
        m_values[index(id)] = std::move(value);
    }
    std::vector<std::string>& operands() { return m_operands; }

private:
    static constexpr std::size_t kOptionCount = static_cast<std::size_t>(OptionId::DryRun) + 1;
    static std::size_t index(OptionId id) { return static_cast<std::size_t>(id); }

    const CommandDeclaration* m_command;
    std::array<bool, kOptionCount> m_given{};
    std::array<std::string, kOptionCount> m_values{};
    std::vector<std::string> m_operands;
};

// Either the parsed command or what is wrong, in plain words naming the argument (without the
// "orvane-cli: COMMAND: " prefix).
struct ParseResult {
    std::optional<ParsedCommand> parsed;
    std::string error;
};

ParseResult parseCommandLine(const CommandDeclaration& command, const std::vector<std::string>& args);

// Of `candidates`, the one the user most likely meant by `typed` (a unique one it begins, else the
// nearest by edit distance when near enough); nothing when none is close.
std::optional<std::string> closestMatch(std::string_view typed, const std::vector<std::string>& candidates);

} // namespace orvane::cli
