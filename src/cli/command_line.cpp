// The one option parser of every command: CLI11 does the parsing (long and short forms, "--opt=value"
// and "--opt value", grouped short flags, "--"); the words of every error are ours.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <deque>
#include <numeric>

namespace orvane::cli {

namespace {

// The names as CLI11 takes them: "-s,--separator".
std::string parserNames(const OptionDeclaration& option) {
    // An option without a short form gets only '--name'.
    std::string names;
    if (option.shortName != '\0') {
        names = std::string("-") + option.shortName + ",";
    }
    return names + "--" + std::string(option.longName);
}

// Searches only the options this command offers, by long name; any other name gives null.
const OptionDeclaration* findLong(const CommandDeclaration& command, std::string_view name) {
    for (const CommandOption& offered : command.options) {
        const OptionDeclaration& option = declaredOption(offered.id);
        if (option.longName == name) {
            return &option;
        }
    }
    return nullptr;
}

// "line, semicolon, comma, ; or ,"
std::string valueList(const OptionDeclaration& option) {
    std::string text;
    for (std::size_t i = 0; i < option.values.size(); ++i) {
        // No separator before the first value, ' or ' before the last and ', ' elsewhere, so a, b,
        // c gives 'a, b or c'.
        text += i == 0 ? "" : (i + 1 == option.values.size() ? " or " : ", ");
        text += option.values[i];
    }
    return text;
}

std::string needsValue(const OptionDeclaration& option) {
    const std::string text = "option --" + std::string(option.longName) + " needs ";
    // An option with a free value gets 'needs a ' plus its value name; an option with a fixed list
    // names its choices.
    return option.values.empty() ? text + "a " + std::string(option.valueName)
                                 : text + "a value: " + valueList(option);
}

// "--name=" with nothing after "=", or a value given to a flag: CLI11 would take the next argument
// as the value, or fail with words of its own.
std::optional<std::string> checkAttachedValues(const CommandDeclaration& command,
                                               const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        // Words after '--' are operands, never options.
        if (arg == "--") {
            break;
        }
        const auto equals = arg.find('=');
        if (!arg.starts_with("--") || equals == std::string::npos) {
            continue;
        }
        // The name between '--' and '=', e.g. 'separator' from '--separator=;'. Names this command
        // does not offer are passed over here.
        const OptionDeclaration* option = findLong(command, std::string_view(arg).substr(2, equals - 2));
        if (option == nullptr) {
            continue; // reported as unknown after the parse
        }
        // A flag given a value, as in '--flag=x', is refused here before CLI11 sees it.
        if (option->valueName.empty()) {
            return "option --" + std::string(option->longName) + " takes no value ('" + arg + "')";
        }
        if (equals + 1 == arg.size()) {
            return needsValue(*option);
        }
    }
    return std::nullopt;
}

std::string unknownOption(const CommandDeclaration& command, const std::string& arg) {
    // Only the part before '=' is named, so '--sepr=;' is reported as '--sepr'.
    const std::string typed = arg.substr(0, arg.find('='));
    std::vector<std::string> candidates;
    for (const CommandOption& offered : command.options) {
        const OptionDeclaration& option = declaredOption(offered.id);
        candidates.push_back("--" + std::string(option.longName));
        if (option.shortName != '\0') {
            candidates.push_back(std::string("-") + option.shortName);
        }
    }
    std::string text = "unknown option '" + typed + "'";
    // Suggestions are offered only for long forms; a mistyped short option gets none.
    if (const auto hint = typed.starts_with("--") ? closestMatch(typed, candidates) : std::nullopt) {
        return text + "; did you mean '" + *hint + "'?";
    }
    return text;
}

// Levenshtein distance kept in one row: row[j] is the cost for b's first j characters, and
// diagonal holds the previous row's row[j-1] before it is overwritten. 'extrct' against 'extract'
// gives 1, one insertion.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::optional<std::string> checkOperands(const ParsedCommand& parsed) {
    const CommandDeclaration& command = parsed.command();
    const std::vector<std::string>& operands = parsed.operands();
    if (operands.size() > command.operands.size()) {
        const std::string& extra = operands[command.operands.size()];
        // With a single operand the message names it as given more than once; otherwise it lists
        // every operand the command takes.
        if (command.operands.size() == 1) {
            return "more than one " + std::string(command.operands.front()) + " given ('" + extra + "')";
        }
        std::string expected;
        for (const std::string_view name : command.operands) {
            expected += " " + std::string(name);
        }
        return "unexpected argument '" + extra + "' (" + std::string(command.name) + " takes" + expected +
               ")";
    }
    for (std::size_t i = 0; i < command.operands.size(); ++i) {
        if (i >= operands.size()) {
            return std::string(command.operands[i]) + " is missing";
        }
        // An empty string given as an operand is refused by name, like an absent one.
        if (operands[i].empty()) {
            return std::string(command.operands[i]) + " is empty";
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> closestMatch(std::string_view typed, const std::vector<std::string>& candidates) {
    std::vector<const std::string*> beginning;
    for (const std::string& candidate : candidates) {
        // A unique prefix wins whatever its length, so '--sep' gives '--separator' when no other
        // candidate starts that way; with two or more prefix matches, the distance decides.
        if (candidate.starts_with(typed)) {
            beginning.push_back(&candidate);
        }
    }
    if (beginning.size() == 1) {
        return *beginning.front();
    }
    const std::string* best = nullptr;
    std::size_t bestDistance = 0;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = editDistance(typed, candidate);
        // The comparison is strict, so a tie keeps the candidate listed first.
        if (best == nullptr || distance < bestDistance) {
            best = &candidate;
            bestDistance = distance;
        }
    }
    // Near enough: a slip of a key or two, never a different word.
    if (best != nullptr && bestDistance <= std::max<std::size_t>(2, typed.size() / 4)) {
        // The allowed distance is 2 or a quarter of the typed length, whichever is larger:
        // 'extrct' (6) allows 2, and a 12-character word allows 3.
        return *best;
    }
    return std::nullopt;
}

ParseResult parseCommandLine(const CommandDeclaration& command, const std::vector<std::string>& args) {
    ParseResult result;
    // This check runs before CLI11, which would otherwise take the next argument as the value of
    // '--name='.
    if (auto problem = checkAttachedValues(command, args)) {
        result.error = std::move(*problem);
        return result;
    }

    CLI::App app;
    // CLI11's built-in help flag is removed, so help is only what the command itself declares.
    app.set_help_flag();
    // Unknown options are kept in remaining() instead of ending the parse, and are reported below
    // in our words.
    app.allow_extras();
    // Options are "-x" and "--long" on every system, as the help shows them: an argument that starts
    // with "/" is a path (a rooted one on Windows too), never an option.
    app.allow_windows_style_options(false);
    struct Bound {
        const OptionDeclaration* declared;
        CLI::Option* option;
        std::string value;
        bool flag = false;
    };
    std::deque<Bound> bound; // stable addresses for CLI11's references
    for (const CommandOption& offered : command.options) {
        const OptionDeclaration& declared = declaredOption(offered.id);
        Bound& entry = bound.emplace_back(Bound{&declared, nullptr, {}});
        if (declared.valueName.empty()) {
            entry.option = app.add_flag(parserNames(declared), entry.flag);
        } else {
            // A repeated option keeps its last value.
            entry.option = app.add_option(parserNames(declared), entry.value)
                               ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        }
    }
    std::vector<std::string> operands;
    // Every word that is not an option lands here, in order.
    app.add_option("operands", operands);

    // CLI11's vector form of parse takes the arguments in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& error) {
        // "--separator: 1 required TEXT missing": name the option in our words.
        const std::string what = error.what();
        // The option's name is whatever precedes the first ':' in CLI11's message.
        const std::string name = what.substr(0, what.find(':'));
        for (const Bound& entry : bound) {
            if (name == "--" + std::string(entry.declared->longName) ||
                (entry.declared->shortName != '\0' && name == std::string("-") + entry.declared->shortName)) {
                result.error = needsValue(*entry.declared);
                return result;
            }
        }
        result.error = what;
        return result;
    } catch (const CLI::ParseError& error) {
        result.error = error.what();
        return result;
    }

    for (const std::string& extra : app.remaining()) {
        // A leftover '--' is skipped; any other leftover word is reported as an unknown option.
        if (extra != "--") {
            result.error = unknownOption(command, extra);
            return result;
        }
    }

    ParsedCommand parsed(command);
    for (const Bound& entry : bound) {
        // Only options that appeared are recorded, so has() is false for the rest; a flag is
        // stored with an empty value.
        if (entry.option->count() == 0) {
            continue;
        }
        const OptionDeclaration& declared = *entry.declared;
        // A value outside the fixed list is refused along with the allowed choices, e.g. "unknown
        // separator 'tab' for --separator: use ...".
        if (!declared.values.empty() &&
            std::find(declared.values.begin(), declared.values.end(), entry.value) == declared.values.end()) {
            result.error = "unknown " + std::string(declared.longName) + " '" + entry.value + "' for --" +
                           std::string(declared.longName) + ": use " + valueList(declared);
            return result;
        }
        parsed.set(declared.id, entry.value);
    }
    parsed.operands() = std::move(operands);
    // Operands are not checked when --help is set, so 'clean --help' needs no list path.
    if (!parsed.has(OptionId::Help)) {
        if (auto problem = checkOperands(parsed)) {
            result.error = std::move(*problem);
            return result;
        }
    }
    result.parsed = std::move(parsed);
    return result;
}

} // namespace orvane::cli
