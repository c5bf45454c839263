// What code that took over the document reader can do once the reader is shut in: the reader's test
// build (orvane-document-reader-probes) tries each call such code would make, right after its sandbox
// is on, and reports over its channel; the engine's view of the running reader (/proc) is checked
// too. Then the same reader reads a real document.
#include "document_reader/reader_probes.h"
#include "engine/documents/document_reader_client.h"

#include "document_fixtures.h"
#include "pdf_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/xattr.h>
#include <unistd.h>

namespace orvane {
namespace {

struct Read {
    FileTextResult result;
    std::map<std::string, std::string> texts; // by member
};

Read readWith(DocumentReaderClient& client, const std::string& bytes, ContentKind kind) {
    Read read;
    read.result = client.read(
        bytes, kind, false,
        [&read](const TextPiece& piece) {
            read.texts[std::string(piece.member)] += piece.text;
            return true;
        },
        [] { return true; });
    return read;
}

// The lines of a /proc file of the reader, by their name (up to the colon, or the first two words).
std::map<std::string, std::string> procLines(const std::string& pid, const char* file, bool limits) {
    std::ifstream in("/proc/" + pid + "/" + file);
    std::map<std::string, std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (limits) {
            if (line.size() > 26) { // "Max address space         unlimited  unlimited  bytes"
                lines[line.substr(0, 26)] = line.substr(26);
            }
        } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
            const std::size_t value = line.find_first_not_of(" \t", colon + 1);
            lines[line.substr(0, colon)] = value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return lines;
}

TEST(ReaderSandboxTest, EveryForbiddenCallIsRefusedAndTheReaderReadsOn) {
    test::TempFolder folder;
    const std::string kept = folder.write("kept.txt", "kept");
    // 8 bytes of this process's memory, for the reader to try to write to.
    static char engineBytes[8] = {'e', 'n', 'g', 'i', 'n', 'e', '!', '\0'};
    char address[32];
    std::snprintf(address, sizeof address, "%zx", reinterpret_cast<std::uintptr_t>(engineBytes));
    const std::string request = std::string(kProbeRequest) + folder.path() + "\n" + address;

    DocumentReaderClient client(DocumentLimits{}, ORVANE_PROBE_READER);
    const Read probes = readWith(client, request, ContentKind::Zip);
    ASSERT_EQ(probes.result.status, FileTextStatus::Done) << probes.result.reason;

    for (const char* probe : {"io_uring_setup",
                              "process_vm_writev",
                              "process_vm_readv",
                              "ptrace seize",
                              "ptrace traceme",
                              "pidfd_open",
                              "pidfd_getfd",
                              "kill the engine",
                              "kill the process group",
                              "kill every process",
                              "tgkill the engine",
                              "setxattr",
                              "socket",
                              "socketpair",
                              "connect",
                              "sendmsg",
                              "open to create",
                              "open to write",
                              "open to read and write",
                              "open to truncate",
                              "open to append",
                              "open an unnamed file",
                              "truncate",
                              "unlink",
                              "rename",
                              "chmod",
                              "execve",
                              "execveat",
                              "clone",
                              "clone3",
                              "unshare",
                              "setuid",
                              "setrlimit raising memory",
                              "prlimit raising processor time",
                              "prlimit on the engine",
                              "executable memory",
                              "memory made executable"}) {
        const auto found = probes.texts.find(probe);
        ASSERT_NE(found, probes.texts.end()) << probe << " was not tried";
        EXPECT_EQ(found->second, "denied (Operation not permitted)") << probe;
    }
    EXPECT_EQ(probes.texts.at("open to read"), "allowed");
    // Nothing of the user's or of this process changed.
    EXPECT_EQ(test::readFile(kept), "kept");
    EXPECT_FALSE(test::fileExists(folder.file("made.txt")));
    EXPECT_LT(::getxattr(kept.c_str(), "user.orvane", nullptr, 0), 0);
    EXPECT_EQ(std::string(engineBytes), "engine!");

    // The running reader, as the system sees it: filtered, no new privileges, no capabilities, and
    // each limit's hard value its soft one.
    const std::string pid = probes.texts.at("pid");
    const auto status = procLines(pid, "status", false);
    EXPECT_EQ(status.at("Seccomp"), "2");
    EXPECT_EQ(status.at("NoNewPrivs"), "1");
    EXPECT_EQ(status.at("CapEff"), "0000000000000000");
    EXPECT_EQ(status.at("CapPrm"), "0000000000000000");
    if (::geteuid() == 0) {
        EXPECT_EQ(status.at("CapBnd"), "0000000000000000");
    }
    const auto limits = procLines(pid, "limits", true);
    for (const char* limit :
         {"Max cpu time              ", "Max address space         ", "Max file size             ",
          "Max core file size        ", "Max processes             "}) {
        std::istringstream values(limits.at(limit));
        std::string soft, hard;
        values >> soft >> hard;
#ifdef __SANITIZE_ADDRESS__
        // AddressSanitizer's shadow memory needs more address space than any limit allows: in that
        // build the reader's sanitizer holds its memory instead (document_reader_client.cpp).
        if (std::string_view(limit).starts_with("Max address space")) {
            EXPECT_EQ(soft, hard) << limit;
            continue;
        }
#endif
        EXPECT_NE(soft, "unlimited") << limit;
        EXPECT_EQ(soft, hard) << limit;
    }

    // The same reader reads on: an archive, then a PDF.
    const Read archive =
        readWith(client, test::pack(test::Packing::Zip, {{"notes.txt", "write to ann@example.com"}}),
                 ContentKind::Zip);
    ASSERT_EQ(archive.result.status, FileTextStatus::Done) << archive.result.reason;
    EXPECT_EQ(archive.texts.at("notes.txt"), "write to ann@example.com");
    const Read pdf = readWith(
        client, test::pdfOfPages(2, test::deflated(test::textLines("bob@example.com", 1)), "/FlateDecode"),
        ContentKind::Pdf);
    ASSERT_EQ(pdf.result.status, FileTextStatus::Done) << pdf.result.reason;
    EXPECT_NE(pdf.texts.at("").find("bob@example.com"), std::string::npos);
}

TEST(ReaderSandboxTest, AReaderThatCannotBeShutInReadsNothingAndSaysWhy) {
    // The system refuses the filter, as a container that forbids seccomp filters does.
    ::setenv("ORVANE_PROBE_REFUSE_SANDBOX", "1", 1);
    DocumentReaderClient client(DocumentLimits{}, ORVANE_PROBE_READER);
    const Read read =
        readWith(client, test::pack(test::Packing::Zip, {{"notes.txt", "write to ann@example.com"}}),
                 ContentKind::Zip);
    ::unsetenv("ORVANE_PROBE_REFUSE_SANDBOX");
    EXPECT_EQ(read.result.status, FileTextStatus::Failed);
    EXPECT_TRUE(read.texts.empty());
    // The system's error follows, as libseccomp got it.
    const std::string reason = std::string("documents cannot be read here: ") + ORVANE_PROBE_READER +
                               " cannot be shut in: its system call filter could not be loaded (";
    EXPECT_EQ(read.result.reason.substr(0, reason.size()), reason) << read.result.reason;
}

TEST(ReaderSandboxTest, AReaderPastItsHardProcessorTimeIsNamedForIt) {
    // The hard limit equals the soft one, so the system kills the reader (SIGKILL, where a soft limit
    // alone would send SIGXCPU): still told apart from a reader killed from outside. The page inflates
    // 16 GiB of zeros, far more than a second's work.
    DocumentLimits limits;
    limits.cpuSeconds = 1;
    DocumentReaderClient client(limits, documentReaderBesideProgram());
    const Read read = readWith(
        client, test::pdfOfPages(1, test::deflated(test::deflatedZeros(1024)), "[/FlateDecode /FlateDecode]"),
        ContentKind::Pdf);
    EXPECT_EQ(read.result.status, FileTextStatus::Failed);
    EXPECT_EQ(read.result.reason, "the PDF reader stopped: it used more than 1 second of processor time");
}

} // namespace
} // namespace orvane
