// The four list operations against a plain model of vectors and linear searches. The input chooses
// the operation and its options, then gives the action list's bytes, a NUL, and the reference list's
// bytes. Both files are written into an empty folder, with older backup and split files when asked;
// the action list may be a link, have any of four permission modes (read-only among them), and the
// reference list may be the action list's backup file. After the operation the whole folder must
// hold exactly what the model says (no stray temporary file, no file changed that the operation must
// leave alone), a link must still be a link and a rewritten list must keep its mode.
#include "fuzz_support.h"
#include "list_model.h"

#include "engine/lists/list_operations.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace orvane::fuzz;

using Folder = std::map<std::string, std::string>;

// How the files of one input are laid out.
struct Layout {
    // One of four modes picked by the input; 0444 is the only one with no write bit, which is the
    // case checkRewrite expects to fail.
    unsigned mode = 0644;           // of the action list's file
    bool referenceIsBackup = false; // the reference list is "action.bak"
    bool actionIsLink = false;      // "action.txt" is a link to "real.txt"
};

// std::filesystem::status follows links, so for a linked "action.txt" this reads the mode of
// "real.txt"; the mask keeps only the nine permission bits.
unsigned modeOf(const std::string& path) {
    return static_cast<unsigned>(std::filesystem::status(path).permissions()) & 0777u;
}
// The input's first byte modulo 4 picks one, in this order: 0 Purge, 1 Merge, 2 Reformat, 3 Split.
enum class Operation { Purge, Merge, Reformat, Split };

// Says stop at its `stopAt`-th step (0: never) and answers the old-split question with `overwrite`.
class FuzzObserver : public ListOperationObserver {
public:
    FuzzObserver(unsigned stopAt, bool overwrite) : m_stopAt(stopAt), m_overwrite(overwrite) {}

    // Counts calls from 1 and returns false on exactly the `stopAt`-th call; with stopAt 3, calls
    // 1 and 2 go on and call 3 stops. Any call after that fails the check.
    bool step(std::uint64_t) override {
        expectTrue("no step after a stop", !m_stopped);
        ++m_steps;
        m_stopped = m_stopAt != 0 && m_steps == m_stopAt;
        return !m_stopped;
    }
    // Only records that the question came; the answer is the `overwrite` flag from the input.
    bool confirmOverwrite(std::string_view) override {
        m_asked = true;
        return m_overwrite;
    }

    bool stopped() const { return m_stopped; }
    bool asked() const { return m_asked; }

private:
    unsigned m_stopAt;
    bool m_overwrite;
    unsigned m_steps = 0;
    bool m_stopped = false;
    bool m_asked = false;
};

// Names come in map order, so expected and actual folders print alike and differ only where the
// files do.
std::string folderText(const Folder& folder) {
    std::string text;
    for (const auto& [name, bytes] : folder) {
        text += name + "=" + printable(bytes) + " ";
    }
    return text;
}

// Whole-map equality: a stray temporary file, a missing file or any changed byte all fail.
void expectFolder(std::string_view what, const Folder& expected, const std::string& path) {
    const Folder got = folderContents(path);
    if (got != expected) {
        fail(std::string(what) + ": the folder", folderText(expected), folderText(got));
    }
}

// Keeps the first copy of each entry in its place: [a, b, a, c, b] gives [a, b, c].
std::vector<std::string> withoutLaterCopies(const std::vector<std::string>& entries) {
    std::vector<std::string> kept;
    for (const std::string& entry : entries) {
        if (std::find(kept.begin(), kept.end(), entry) == kept.end()) {
            kept.push_back(entry);
        }
    }
    return kept;
}

// Drops every entry that is exactly "N", wherever it stands; modelSaved calls it last, after any
// deduplication.
std::vector<std::string> withoutRemovalMarks(std::vector<std::string> entries) {
    entries.erase(std::remove(entries.begin(), entries.end(), "N"), entries.end());
    return entries;
}

// Purge, merge, reformat: the entries saved, in order.
std::vector<std::string> modelSaved(Operation operation, std::string_view action, std::string_view reference,
                                    bool deleteDoubles) {
    // Action entries are lowered before parsing; purge lowers the reference list too, while merge
    // appends reference entries as they are.
    std::vector<std::string> entries = modelParseList(modelLower(action)).entries;
    if (operation == Operation::Purge) {
        const std::vector<std::string> referenced = modelParseList(modelLower(reference)).entries;
        std::vector<std::string> kept;
        for (const std::string& entry : entries) {
            if (std::find(referenced.begin(), referenced.end(), entry) == referenced.end()) {
                kept.push_back(entry);
            }
        }
        entries = kept;
    } else if (operation == Operation::Merge) {
        if (!reference.empty()) { // a zero-byte reference list adds nothing
            for (const std::string& entry : modelParseList(reference).entries) {
                entries.push_back(entry);
            }
        }
    }
    // Purge never removes doubles, whatever the option says.
    if (operation != Operation::Purge && deleteDoubles) {
        entries = withoutLaterCopies(entries);
    }
    return withoutRemovalMarks(entries);
}

void checkRewrite(Operation operation, const std::string& folder, const Folder& before,
                  std::string_view action, std::string_view reference, const ListOperationOptions& options,
                  const Layout& layout, const ListOperationResult& result, const FuzzObserver& observer) {
    // The checks run in this order, so a cancel is accepted before the refusal and read-only cases
    // are weighed.
    if (result.outcome == ListOperationOutcome::Cancelled) {
        expectTrue("cancelled only when the observer said stop", observer.stopped());
        expectFolder("cancelled: nothing changes", before, folder);
        return;
    }
    // A reference list that is the backup file would be overwritten by the backup: refused.
    if (operation != Operation::Reformat && layout.referenceIsBackup && options.backup) {
        expectEqual("the reference list is the backup", "Refused",
                    result.outcome == ListOperationOutcome::Refused ? "Refused" : result.message);
        expectFolder("refused: nothing changes", before, folder);
        return;
    }
    // Of the four modes only 0444 lands here, and the operation must leave every file as it was.
    if ((layout.mode & 0222u) == 0) {
        expectEqual("a read-only action list", "Failed",
                    result.outcome == ListOperationOutcome::Failed ? "Failed" : result.message);
        expectFolder("read-only: nothing changes", before, folder);
        return;
    }
    if (result.outcome != ListOperationOutcome::Done) {
        fail("outcome", "Done", result.message);
    }
    // The expected list is the model's entries written in the chosen layout; every other file must
    // stay as it was before.
    const std::vector<std::string> saved = modelSaved(operation, action, reference, options.deleteDoubles);
    const std::string bytes = modelFormatList(saved, options.separator);
    Folder expected = before;
    expected["action.txt"] = bytes;
    // The write must go through the link, so its target holds the same new bytes.
    if (layout.actionIsLink) {
        expected["real.txt"] = bytes;
    }
    // The backup holds the action list's bytes before lowering or any change, and carries the
    // list's mode.
    if (options.backup) {
        expected["action.bak"] = std::string(action);
        expectEqual("backup path", folder + "/action.bak", result.backupPath);
        expectEqual("the backup's mode is the list's", std::to_string(layout.mode),
                    std::to_string(modeOf(folder + "/action.bak")));
    }
    expectFolder("saved", expected, folder);
    expectEqual("the saved list keeps its mode", std::to_string(layout.mode),
                std::to_string(modeOf(folder + "/action.txt")));
    // The engine's reloaded list must match what the model parses from the written bytes,
    // separator included.
    const ModelList reloaded = modelParseList(bytes);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < result.reloaded.size(); ++i) {
        got.emplace_back(result.reloaded.entry(i));
    }
    expectEqual("the list loaded back", reloaded.entries, got);
    expectEqual("the separator loaded back", separatorName(reloaded.separator),
                separatorName(result.reloaded.separator()));
}

// Pads on the left with zeros: padded(7, 2) is "07"; a number already wider than `width` is left
// as it is.
std::string padded(std::size_t number, std::size_t width) {
    std::string digits = std::to_string(number);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

void checkSplit(const std::string& folder, const Folder& before, std::string_view action, std::size_t perFile,
                bool overwrite, const ListOperationOptions& options, const ListOperationResult& result,
                const FuzzObserver& observer) {
    // Split parses the action bytes without lowering them.
    const std::vector<std::string> entries = modelParseList(action).entries;
    // A split that would make at most one file, or has zero per file, must be refused; a cancel is
    // also accepted when the observer stopped.
    if (perFile == 0 || entries.size() <= perFile) {
        const bool cancelled = result.outcome == ListOperationOutcome::Cancelled && observer.stopped();
        if (result.outcome != ListOperationOutcome::Refused && !cancelled) {
            fail("split of " + std::to_string(entries.size()) + " entries by " + std::to_string(perFile),
                 "Refused", result.message);
        }
        expectFolder("refused or cancelled split: nothing changes", before, folder);
        return;
    }
    // The new files, in order, and the old split: every file whose name begins "action_".
    const std::size_t width = std::to_string(entries.size() / perFile + 1).size();
    std::vector<std::pair<std::string, std::string>> files;
    // k counts files from 1 and the last chunk may be short: 5 entries by 2 give chunks of 2, 2
    // and 1.
    for (std::size_t first = 0, k = 1; first < entries.size(); first += perFile, ++k) {
        const std::vector<std::string> chunk(
            entries.begin() + static_cast<std::ptrdiff_t>(first),
            entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), first + perFile)));
        files.emplace_back("action_" + padded(k, width) + ".txt", modelFormatList(chunk, options.separator));
    }
    Folder withoutOld;
    bool oldSplit = false;
    // "action_zz" counts as an old split and "actionx.txt" does not; an entry listed as
    // "<folder>", such as the "action_folder" directory made at setup, never counts.
    for (const auto& [name, bytes] : before) {
        if (name.rfind("action_", 0) == 0 && bytes != "<folder>") {
            oldSplit = true;
        } else {
            withoutOld[name] = bytes;
        }
    }
    if (result.outcome == ListOperationOutcome::Declined) {
        expectTrue("declined only when asked and answered No", oldSplit && observer.asked());
        expectFolder("declined split: nothing changes", before, folder);
        return;
    }
    std::vector<std::string> writtenNames;
    // Every written path must start with the folder and a slash; the rest is compared with the
    // model's names.
    for (const std::string& path : result.writtenFiles) {
        expectTrue("split files lie in the action list's folder", path.rfind(folder + "/", 0) == 0);
        writtenNames.push_back(path.substr(folder.size() + 1));
    }
    const std::size_t written = writtenNames.size();
    // Written names must be a prefix of the model's list, in order, so a cancel may stop after any
    // file.
    expectTrue("split: no more files than the model", written <= files.size());
    for (std::size_t i = 0; i < written; ++i) {
        expectEqual("split file name", files[i].first, writtenNames[i]);
    }
    if (result.outcome == ListOperationOutcome::Done) {
        expectTrue("split: every file written", written == files.size());
        expectTrue("split: asked about the old split exactly when there was one",
                   observer.asked() == oldSplit);
        expectTrue("split: an old split is kept when the answer is No", !oldSplit || overwrite);
    } else if (result.outcome == ListOperationOutcome::Cancelled) {
        expectTrue("cancelled only when the observer said stop", observer.stopped());
    } else {
        fail("split outcome", "Done or Cancelled", result.message);
    }
    // The old split is gone once a file was written (or the whole split was done); before that a
    // cancel may come either side of the deletion.
    Folder expected =
        oldSplit && (written > 0 || result.outcome == ListOperationOutcome::Done) ? withoutOld : before;
    // Same as `expected` except that an old split, if any, is always gone; the folder may match
    // either one.
    Folder alternative = oldSplit ? withoutOld : before;
    for (std::size_t i = 0; i < written; ++i) {
        expected[files[i].first] = files[i].second;
        alternative[files[i].first] = files[i].second;
    }
    if (folderContents(folder) != alternative) {
        expectFolder("split", expected, folder);
    }
}

} // namespace

// First byte: bits 0-1 operation, 2-3 mode, bit 4 reference is the backup, bit 5 link. The third
// byte: low three bits give perFile, the next three stopAt; 26 gives perFile 2 and stopAt 3.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const std::uint8_t choice = input.byte();
    const auto operation = static_cast<Operation>(choice % 4);
    Layout layout;
    layout.mode = std::array<unsigned, 4>{0644, 0600, 0640, 0444}[(choice >> 2) % 4];
    layout.referenceIsBackup = (choice & 16) != 0;
    layout.actionIsLink = (choice & 32) != 0;
    const std::uint8_t flags = input.byte();
    const std::uint8_t numbers = input.byte();
    // The action bytes run up to the first NUL; everything after it is the reference list.
    const std::string action(input.section());
    const std::string reference(input.rest());

    ListOperationOptions options;
    // The whole flags byte modulo 3 picks the separator, so it shares bits with the flags below.
    options.separator = static_cast<ListSeparator>(flags % 3);
    options.backup = (flags & 4) != 0;
    options.deleteDoubles = (flags & 8) != 0;
    const bool overwrite = (flags & 16) != 0;
    const std::size_t perFile = numbers % 8;
    const unsigned stopAt = (numbers >> 3) % 8;

    const std::string& folder = emptyScratchFolder();
    const std::string actionPath = folder + "/action.txt";
    const std::string referencePath = folder + (layout.referenceIsBackup ? "/action.bak" : "/reference.txt");
    // The link's target is relative, so it resolves within the scratch folder.
    if (layout.actionIsLink) {
        writeBytes(folder + "/real.txt", action);
        std::filesystem::create_symlink("real.txt", actionPath);
    } else {
        writeBytes(actionPath, action);
    }
    // std::filesystem::permissions follows links by default, so for a link the mode lands on
    // "real.txt".
    std::filesystem::permissions(actionPath, static_cast<std::filesystem::perms>(layout.mode));
    if ((flags & 32) != 0) {
        writeBytes(folder + "/action_1.txt", "old split\r\n");
    }
    if ((flags & 64) != 0) {
        writeBytes(folder + "/action_zz", "old split, no extension\r\n");
        writeBytes(folder + "/actionx.txt", "not of the split family\r\n");
    }
    // The directory tests that a folder named like a split file is not treated as part of the old
    // split.
    if ((flags & 128) != 0) {
        writeBytes(folder + "/action.bak", "older backup\r\n");
        std::filesystem::create_directory(folder + "/action_folder");
    }
    // Written last, so when the reference list is "action.bak" its bytes replace the "older
    // backup" written above.
    writeBytes(referencePath, reference);
    // The snapshot is taken after every setup file exists, so it is what an unchanged folder must
    // equal.
    const Folder before = folderContents(folder);
    FuzzObserver observer(stopAt, overwrite);
    switch (operation) {
    case Operation::Purge:
        checkRewrite(operation, folder, before, action, reference, options, layout,
                     purgeReferenced(actionPath, referencePath, options, observer), observer);
        break;
    case Operation::Merge:
        checkRewrite(operation, folder, before, action, reference, options, layout,
                     mergeLists(actionPath, referencePath, options, observer), observer);
        break;
    case Operation::Reformat:
        checkRewrite(operation, folder, before, action, reference, options, layout,
                     reformatActionList(actionPath, options, observer), observer);
        break;
    case Operation::Split:
        checkSplit(folder, before, action, perFile, overwrite, options,
                   splitActionList(actionPath, perFile, options, observer), observer);
        break;
    }
    // Checked after every operation, including refused and cancelled ones.
    expectTrue("the action list's link stays a link",
               !layout.actionIsLink || std::filesystem::is_symlink(actionPath));
    return 0;
}
