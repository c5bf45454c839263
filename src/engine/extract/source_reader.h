#pragma once

#include "engine/common/file_io.h"
#include "engine/common/growing_buffer.h"
#include "engine/common/step_hook.h"
#include "engine/documents/file_text.h"
#include "engine/documents/text_decoder.h"
#include "engine/extract/address_table.h"
#include "engine/extract/input_stream.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// How reading and scanning one source ended.
enum class SourceStatus {
    Read,
    Locked,     // the system says the file is busy (open elsewhere with a lock)
    OpenFailed, // missing, not a regular file, no permission...
    ReadFailed, // opened, but reading failed, the file changed size while read, or its text is broken
    Stopped,    // the step hook asked to stop
    TableFull,  // more addresses than the table holds
};

struct SourceScan {
    SourceStatus status = SourceStatus::Read;
    // The positions the steps ran over: the file's size in bytes (0 for an empty file).
    std::uint64_t length = 0;
    // Locked, OpenFailed, ReadFailed: the path ("file/member" inside an archive) and the reason.
    FileError error;
    // Read, when broken members are skipped: the members passed over ("file/member") and the reasons.
    std::vector<FileError> skippedMembers = {};
    // Read: the archives and documents nested too deep to be opened ("file/member"), and the reason.
    std::vector<FileError> tooDeepMembers = {};
};

struct SourceHooks {
    // Once the file is open and measured, before the first step, with the length the steps run over.
    std::function<void(std::uint64_t length)> onLength;
    // The scan's steps over the length: 0 first, at a stride, the length last (1 when empty).
    StepHook onStep;
    // When set, the member name of each text scanned ("" for the file's own bytes) is appended here
    // and the table's origin set to its index, so every address can be traced to its text.
    std::vector<std::string>* members = nullptr;
    // A streamed source (see scanStream): called after each part is scanned, while the table holds what
    // the source gave since the last call, so that the caller may take the entries out and clear it.
    // Anything but Read ends the source with that status.
    std::function<SourceStatus(AddressTable& table)> onScanned;
};

// Reads sources one after the other and scans their text into a table. No user file is ever mapped:
// a file up to kWholeFileLimit is read whole, in one read, into one buffer reused across files (it
// grows only for a bigger file); a bigger one is streamed through that buffer in blocks, a candidate
// that crosses a block boundary carried over exactly once. With decode on, a text file is streamed
// through the decoder in parts whatever its size. A file that changes size while it is read is
// reported. One reader per thread.
class SourceReader {
public:
    static constexpr std::size_t kWholeFileLimit = std::size_t{64} << 20;
    static constexpr std::size_t kBlockSize = std::size_t{8} << 20;
    static constexpr std::size_t kHeadSize = 4096;
    // The parts a streamed source is read in.
    static constexpr std::size_t kStreamPart = std::size_t{1} << 20;
    // A run of address characters held over from part to part longer than this is cut as if the text
    // ended and began again there, so that no input holds more memory than this.
    static constexpr std::size_t kLongestRun = std::size_t{4} << 20;

    // With every option off a file's text is its bytes as they stand. `limits`: what reading one
    // document may take. `streamPart` is lowered only by tests. `skipBrokenMembers`: see FileTextReader.
    explicit SourceReader(TextOptions options = {}, const DocumentLimits& limits = {},
                          std::size_t streamPart = kStreamPart, bool skipBrokenMembers = false);
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    SourceScan scanFile(const std::string& path, AddressTable& table, const SourceHooks& hooks);
    // A source read front to back (standard input), shown as `name`: read and scanned in parts (decoded
    // as they come with decode on), so that memory stays bounded whatever its length, with the result
    // of scanning it whole. Its length is not known before the end: the steps are polls at 0, and 1 at
    // the end. With documents on, a source whose first bytes are a document or an archive is read
    // whole instead, as a file is: spooled in parts to a temporary file (so that no more than the
    // document limit is ever held or taken), then read from there.
    SourceScan scanStream(const InputStream& input, const std::string& name, AddressTable& table,
                          const SourceHooks& hooks);
    // The "@"s at source positions [begin, end) of the open plain file `fd`, where `begin` is 0 or sits
    // on a cut character (isCutCharacter) and so does `end` unless it is the file's end (`last`).
    // `hook` is called at every stride of source position passed; false stops.
    SourceScan scanPart(int fd, const std::string& path, std::uint64_t begin, std::uint64_t end, bool last,
                        AddressTable& table, const StepHook& hook);

private:
    bool reserve(std::size_t size);
    SourceScan readWhole(int fd, const std::string& path, std::uint64_t size, std::size_t& filled);
    SourceScan scanHeld(std::string_view bytes, const std::string& name, AddressTable& table,
                        const SourceHooks& hooks);

    // Reads and scans a streamed source whose first `head` bytes are in m_stream already. `length`:
    // the source's size when known (the steps run over it).
    SourceScan streamParts(const InputStream& input, std::size_t head, std::optional<std::uint64_t> length,
                           const std::string& name, AddressTable& table, const SourceHooks& hooks);

    void growStream(std::size_t size);
    // The failure of document `name` bigger than DocumentLimits::documentBytes.
    SourceScan tooBig(const std::string& name) const;
    // Reads a document from `input` (its first `head` bytes in m_stream already) as spoolDocument says.
    SourceScan spoolDocument(const InputStream& input, std::size_t head, const std::string& name,
                             AddressTable& table, const SourceHooks& hooks);

    GrowingBytes m_buffer;
    bool m_readsText = false;
    bool m_decodes = false;
    std::uint64_t m_documentBytes;
    std::size_t m_streamPart;
    std::unique_ptr<FileTextReader> m_text;
    TextDecoder m_decoder;
    std::string m_stream; // a streamed source: its bytes read, before decoding (its size is its room)
    std::string m_scan;   // the text scanned: held over from the last part, then the new part
};

// Opens a source for reading without ever blocking (a named pipe or a device is refused at once, as
// not a regular file). Gives the descriptor (or -1 with `scan` holding the failure) and its size.
int openSource(const std::string& path, std::uint64_t& size, SourceScan& scan);

} // namespace orvane
