/*
 * Holds the fixed declarations that drive orvane-cli: one table of every option with its names,
 * value name, help and fixed values, per-command lists of the options each command offers (some
 * with their own help text), and the table of commands with their operands and texts. All of it is
 * constexpr arrays in an anonymous namespace. The spans and string_views that the lookup functions
 * hand out therefore refer to static storage and stay valid for the whole run. Nothing here is
 * built or changed at run time.
 */
#include "cli/command_table.h"

#include <array>

namespace orvane::cli {

namespace {

// The fixed values of --separator, offered for completion. The word and the sign forms appear side
// by side ("semicolon" and ";"), as the option's help text names both.
constexpr std::array<std::string_view, 5> kSeparatorValues{"line", "semicolon", "comma", ";", ","};

// The fixed values of --typos. The option's help text explains what each mode does.
constexpr std::array<std::string_view, 2> kTypoValues{"report", "fix"};

// One declaration per OptionId, listed in the enum's order: 25 entries for its 25 ids, so each id
// appears exactly once. A '\0' short name means only the long form exists, and an empty value name
// makes the option a flag. --yes has no help of its own; extract and split, which offer it, each
// supply the text in their CommandOption. ParsedCommand sizes its arrays from DryRun + 1, so a new
// id belongs before DryRun or must update that count.
constexpr std::array<OptionDeclaration, 25> kOptions{{
    {OptionId::Help, 'h', "help", "", "print this help and exit", {}},
    {OptionId::KeepDoubles,
     'k',
     "keep-doubles",
     "",
     "keep every copy of an address (doubles are deleted by default)",
     {}},
    {OptionId::Separator, 's', "separator", "S",
     "how the list is written: line (one address per line, the default), semicolon or ; (all on one "
     "line, \"; \" between them), comma or , (\", \" between them)",
     kSeparatorValues},
    {OptionId::Domains,
     '\0',
     "domains",
     "FILE",
     "the domain extension table to use instead of domains.ini beside the program",
     {}},
    {OptionId::Yes, 'y', "yes", "", "", {}},
    {OptionId::Recursive,
     'r',
     "recursive",
     "",
     "folder: take the files of its subfolders too, depth first (links to folders are not followed)",
     {}},
    {OptionId::Documents,
     '\0',
     "documents",
     "",
     "read the text inside documents and archives: docx, xlsx, pptx, odt, ods, odp, zip, tar, gzip, "
     "bzip2, xz and PDF",
     {}},
    {OptionId::Decode,
     '\0',
     "decode",
     "",
     "decode encoded text: UTF-16, quoted-printable and base64 mail parts, JSON and C escapes (\\n, "
     "\\u0040, \\x40), HTML and percent references, \"name [at] example [dot] com\"",
     {}},
    {OptionId::SkipUnreadable,
     '\0',
     "skip-unreadable",
     "",
     "skip a file that cannot be read (each one named on standard error) instead of stopping",
     {}},
    {OptionId::Output,
     'o',
     "output",
     "FILE",
     "write the list to FILE instead of the name made from SOURCE; - writes it to standard output, "
     "its lines ending in LF (list files end theirs in CR LF)",
     {}},
    {OptionId::Sources,
     '\0',
     "sources",
     "FILE",
     "also write a CSV file: each kept address, the file it was first found in and how many times it "
     "was found",
     {}},
    {OptionId::Strict,
     '\0',
     "strict",
     "",
     "keep only well-formed addresses: dot-atom syntax with at most 64 characters before the @, a "
     "domain that ends in a public suffix (long top-level domains such as .museum are kept), no file "
     "names such as logo@2x.png, no address cut out of a longer word such as Mary&Jane@example.org",
     {}},
    {OptionId::Rejected,
     '\0',
     "rejected",
     "FILE",
     "also write a CSV file: each candidate the strict check or the domain table left out, the rule "
     "that dropped it and the file it was found in; - writes it to standard output",
     {}},
    {OptionId::NoBackup, '\0', "no-backup", "", "do not copy the action list to its .bak file first", {}},
    {OptionId::EntriesOnly,
     '\0',
     "entries-only",
     "",
     "print the entries alone, without the count and separator lines",
     {}},
    {OptionId::Progress,
     '\0',
     "progress",
     "",
     "show a progress line on standard error (shown by default only when it is a terminal)",
     {}},
    {OptionId::NoProgress, '\0', "no-progress", "", "never show a progress line", {}},
    {OptionId::Roles,
     '\0',
     "roles",
     "",
     "drop role accounts, addresses of a function rather than a person (info@, sales@, noreply@, "
     "postmaster@, ...), as listed in roles.txt beside domains.ini",
     {}},
    {OptionId::Disposable,
     '\0',
     "disposable",
     "",
     "drop addresses at throwaway-mail domains and their subdomains, as listed in "
     "disposable_domains.txt and your own disposable_domains_own.txt beside domains.ini",
     {}},
    {OptionId::Typos, '\0', "typos", "MODE",
     "find mistyped common mail domains (ann@gmial.com, bob@example.con) and suggest the right one: "
     "report lists them, fix replaces them; a domain that is itself common (mail_domains.txt), or that "
     "has mail when --mx is on, is never changed",
     kTypoValues},
    {OptionId::Exclude,
     '\0',
     "exclude",
     "FILE",
     "drop the addresses a suppression file lists: an address per line, @domain (with its "
     "subdomains), or a pattern with * (*@*.gov)",
     {}},
    {OptionId::Mx,
     '\0',
     "mx",
     "",
     "ask DNS whether each distinct domain takes mail (MX, else A or AAAA): a domain that does not "
     "exist, has a null MX or no such records is dropped; one DNS does not answer is kept as "
     "\"unknown\". Only DNS is asked: Orvane never connects to a mail server (probing mailboxes gets "
     "your address blocked)",
     {}},
    {OptionId::DnsServer,
     '\0',
     "dns-server",
     "HOST[:PORT]",
     "the DNS server that --mx asks, an IP address with an optional port, instead of the system's",
     {}},
    {OptionId::Report,
     '\0',
     "report",
     "FILE",
     "also write a CSV file: address, check, detail (the reason, or the suggested address) and "
     "verdict (dropped, kept, fixed or unknown) of every finding; - writes it to standard output",
     {}},
    {OptionId::DryRun, 'n', "dry-run", "", "check and report only; the list is not changed", {}},
}};

// Each array is the operand list of one or more commands: show and clean share LIST, and purge and
// merge share ACTION REFERENCE.
constexpr std::array<std::string_view, 1> kSourceOperand{"SOURCE"};
constexpr std::array<std::string_view, 1> kListOperand{"LIST"};
constexpr std::array<std::string_view, 1> kActionOperand{"ACTION"};
constexpr std::array<std::string_view, 2> kActionReferenceOperands{"ACTION", "REFERENCE"};
// For split, N is the largest number of entries written into each numbered file.
constexpr std::array<std::string_view, 2> kSplitOperands{"ACTION", "N"};

// The options extract offers. An entry with an empty help falls back to the text in kOptions.
// --yes overrides that text because here it also means leaving a folder's old list out of the
// scan.
constexpr std::array<CommandOption, 15> kExtractOptions{{
    {OptionId::Output},
    {OptionId::Recursive},
    {OptionId::Documents},
    {OptionId::Decode},
    {OptionId::SkipUnreadable},
    {OptionId::KeepDoubles},
    {OptionId::Separator},
    {OptionId::Domains},
    {OptionId::Sources},
    {OptionId::Strict},
    {OptionId::Rejected},
    {OptionId::Yes, "replace an existing output file (folder: leave the old list out of the scan)"},
    {OptionId::Progress},
    {OptionId::NoProgress},
    {OptionId::Help},
}};
// show only reads a list, so it takes just --entries-only and --help.
constexpr std::array<CommandOption, 2> kShowOptions{{{OptionId::EntriesOnly}, {OptionId::Help}}};
// purge rewrites the action list, so it offers the saving options (separator, backup) plus
// progress. Its --separator text speaks of saving rather than of extract's output.
constexpr std::array<CommandOption, 5> kPurgeOptions{{
    {OptionId::Separator, "how the action list is saved: line (the default), semicolon or ;, comma or ,"},
    {OptionId::NoBackup},
    {OptionId::Progress},
    {OptionId::NoProgress},
    {OptionId::Help},
}};
// Shared by merge and reformat (see kCommands): both rewrite the action list and may keep doubles
// with -k.
constexpr std::array<CommandOption, 6> kMergeOptions{{
    {OptionId::Separator, "how the action list is saved: line (the default), semicolon or ;, comma or ,"},
    {OptionId::KeepDoubles},
    {OptionId::NoBackup},
    {OptionId::Progress},
    {OptionId::NoProgress},
    {OptionId::Help},
}};
// For split, --yes means deleting an older split of the list, not replacing a single output file.
constexpr std::array<CommandOption, 5> kSplitOptions{{
    {OptionId::Separator,
     "how the numbered files are written: line (the default), semicolon or ;, comma or ,"},
    {OptionId::Yes, "delete an older split of the list and write the new one"},
    {OptionId::Progress},
    {OptionId::NoProgress},
    {OptionId::Help},
}};

// clean's description says the checks look at an entry in the order of its listed options, and the
// first that drops the entry ends them. The order of the check entries here is therefore part of
// what the help states.
constexpr std::array<CommandOption, 13> kCleanOptions{{
    {OptionId::Strict, "drop addresses that are not well-formed, as extract --strict keeps them"},
    {OptionId::Exclude},
    {OptionId::Roles},
    {OptionId::Disposable},
    {OptionId::Typos},
    {OptionId::Mx},
    {OptionId::DnsServer},
    {OptionId::Report},
    {OptionId::DryRun},
    {OptionId::NoBackup, "do not copy the list to its .bak file first"},
    {OptionId::Progress},
    {OptionId::NoProgress},
    {OptionId::Help},
}};

// One entry per CommandId, in the enum's order. The name is what findCommand matches, and reformat
// reuses merge's option list. The description strings carry their own line breaks for the help
// output.
constexpr std::array<CommandDeclaration, 7> kCommands{{
    {CommandId::Extract, "extract", kSourceOperand,
     "harvest the e-mail addresses of a file, a folder or standard input into a list file",
     "SOURCE is a file (single-file mode), a folder (directory mode: every file in it, in name order)\n"
     "or - for standard input (then -o is needed). The list is written beside SOURCE as\n"
     "\"NAME - Extracted.txt\" (a folder: \"Directory  - Extracted.txt\" inside it) unless -o names it.\n"
     "Addresses are kept when their domain extension is listed in the domain table; doubles are\n"
     "deleted unless -k. Prints the number of addresses and the list's path.",
     kExtractOptions},
    {CommandId::Show, "show", kListOperand, "print a list file's entry count, separator and entries",
     "Prints \"N entries in database:\", the separator line and the entries, in file order.", kShowOptions},
    {CommandId::Purge, "purge", kActionReferenceOperands,
     "delete from the action list every address of the reference list",
     "Compares without regard to letter case. The action list is saved (after a copy to its .bak\n"
     "file) and its new entry count printed.",
     kPurgeOptions},
    {CommandId::Merge, "merge", kActionReferenceOperands, "add the reference list to the action list",
     "The action list is lower-cased, the reference list appended as it is, and the later copies of\n"
     "equal entries deleted unless -k. The action list is saved (after a copy to its .bak file) and\n"
     "its new entry count printed.",
     kMergeOptions},
    {CommandId::Reformat, "reformat", kActionOperand,
     "rewrite the action list in lower case with the chosen separator",
     "Doubles are deleted unless -k. The action list is saved (after a copy to its .bak file) and\n"
     "its new entry count printed.",
     kMergeOptions},
    {CommandId::Split, "split", kSplitOperands,
     "write the action list into numbered files of at most N entries each",
     "The files are written beside the action list as \"NAME_1.txt\", \"NAME_2.txt\" and so on, and\n"
     "their paths printed; the action list itself is not changed.",
     kSplitOptions},
    {CommandId::Clean, "clean", kListOperand,
     "drop the addresses of a list that would bounce or do harm, each check chosen by an option",
     "Runs the checks chosen (none by default) and prints a line per finding: the address, the\n"
     "check and why, with the verdict. The list is then saved without the dropped addresses and\n"
     "with the fixed ones (after a copy to its .bak file), in its own separator, and its new entry\n"
     "count printed; --dry-run leaves it as it is. The checks look at an entry in the order of the\n"
     "options below; the first that drops it ends them.",
     kCleanOptions},
}};

} // namespace

// The whole option table, as a view over static storage.
std::span<const OptionDeclaration> allOptions() {
    return kOptions;
}

// Linear search of the declarations. Every OptionId has an entry, so the loop returns for each
// named enum value.
const OptionDeclaration& declaredOption(OptionId id) {
    for (const OptionDeclaration& option : kOptions) {
        if (option.id == id) {
            return option;
        }
    }
    // Reached only for a value outside the declared ids, such as a cast integer; it answers with
    // the first entry, --help.
    return kOptions.front();
}

// The command table, as a view over static storage.
std::span<const CommandDeclaration> allCommands() {
    return kCommands;
}

// Exact, case-sensitive comparison with each command's name, so "Extract" or "ext" find nothing.
const CommandDeclaration* findCommand(std::string_view name) {
    for (const CommandDeclaration& command : kCommands) {
        if (command.name == name) {
            return &command;
        }
    }
    // An unknown name gives nullptr, which callers must check before using the result.
    return nullptr;
}

// A literal text, not built from the exit constants the commands return. If those codes change,
// this text must be edited to match.
std::string_view exitStatusText() {
    return "Exit status:\n"
           "  0  done: a list was written (even an empty one), or shown\n"
           "  1  extract found no address (nothing written), or show read an empty list\n"
           "  2  refused, failed or misused (a message on standard error)\n"
           "A closed pipe on standard output (| head) ends the command quietly.\n";
}

} // namespace orvane::cli
