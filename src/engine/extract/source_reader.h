#pragma once

#include "engine/common/file_io.h"
#include "engine/common/growing_buffer.h"
#include "engine/common/step_hook.h"
#include "engine/documents/file_text.h"
#include "engine/extract/address_table.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
};

struct SourceHooks {
    // Once the file is open and measured, before the first step, with the length the steps run over.
    std::function<void(std::uint64_t length)> onLength;
    // The scan's steps over the length: 0 first, at a stride, the length last (1 when empty).
    StepHook onStep;
    // When set, the member name of each text scanned ("" for the file's own bytes) is appended here
    // and the table's origin set to its index, so every address can be traced to its text.
    std::vector<std::string>* members = nullptr;
};

// Reads sources one after the other and scans their text into a table. No user file is ever mapped:
// a file up to kWholeFileLimit is read whole, in one read, into one buffer reused across files (it
// grows only for a bigger file); a bigger one is streamed through that buffer in blocks, a candidate
// that crosses a block boundary carried over exactly once. A file that changes size while it is read
// is reported. One reader per thread.
class SourceReader {
public:
    static constexpr std::size_t kWholeFileLimit = std::size_t{64} << 20;
    static constexpr std::size_t kBlockSize = std::size_t{8} << 20;
    static constexpr std::size_t kHeadSize = 4096;

    // With every option off a file's text is its bytes as they stand. `limits`: what reading one
    // document may take.
    explicit SourceReader(TextOptions options = {}, const DocumentLimits& limits = {});
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    SourceScan scanFile(const std::string& path, AddressTable& table, const SourceHooks& hooks);
    // The same for text held in memory (standard input), shown as `name`.
    SourceScan scanBytes(std::string_view bytes, const std::string& name, AddressTable& table,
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

    GrowingBytes m_buffer;
    bool m_readsText = false;
    std::unique_ptr<FileTextReader> m_text;
};

// Opens a source for reading without ever blocking (a named pipe or a device is refused at once, as
// not a regular file). Gives the descriptor (or -1 with `scan` holding the failure) and its size.
int openSource(const std::string& path, std::uint64_t& size, SourceScan& scan);

} // namespace orvane
