// extract's standard streams, output file, sources CSV and reading options. These pass once the
// extraction job reads the request's reading options, input text, output path and sink.
#include "engine/document_fixtures.h"
#include "shell_harness.h"
#include "support/unprivileged_child.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::cli {
namespace {

using orvane::test::fileExists;
using orvane::test::readFile;
using test::Result;
using test::runShell;
using test::shellQuoted;

// A fresh folder holding a chain of `depth` folders named "d", made and removed by descriptor: its
// paths are longer than the system takes in one call, and so than std::filesystem can handle. In
// memory (/dev/shm) where there is one: thousands of folders on a disk take seconds to remove.
class DeepTree {
public:
    explicit DeepTree(int depth) : m_depth(depth) {
        std::string pattern = std::filesystem::is_directory("/dev/shm")
                                  ? std::string("/dev/shm/orvane-deep-XXXXXX")
                                  : (std::filesystem::temp_directory_path() / "orvane-deep-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_root = pattern;
            ::chmod(m_root.c_str(), 0755);
        }
        int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < depth && fd >= 0; ++level) {
            ::mkdirat(fd, "d", 0755);
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        m_bottom = fd;
    }
    ~DeepTree() {
        ::close(m_bottom);
        removeBelow(::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), m_depth);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::string& path() const { return m_root; }
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

    // Writes a file, or makes a folder with `mode`, in the deepest folder.
    void write(const char* name, std::string_view bytes) const {
        const int fd = ::openat(m_bottom, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    void folder(const char* name, mode_t mode) const { ::mkdirat(m_bottom, name, mode); }

private:
    // Empties the chain below the open folder `fd` (closed here), deepest first, without recursion.
    static void removeBelow(int fd, int depth) {
        std::vector<int> chain{fd};
        for (int level = 0; level < depth && chain.back() >= 0; ++level) {
            chain.push_back(::openat(chain.back(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        while (chain.size() > 1) {
            const int bottom = chain.back();
            chain.pop_back();
            if (bottom >= 0) {
                if (DIR* dir = ::fdopendir(bottom)) {
                    std::vector<std::string> names;
                    while (const dirent* entry = ::readdir(dir)) {
                        names.emplace_back(entry->d_name);
                    }
                    for (const std::string& name : names) {
                        if (name != "." && name != ".." && ::unlinkat(::dirfd(dir), name.c_str(), 0) != 0) {
                            ::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR);
                        }
                    }
                    ::closedir(dir);
                }
            }
            ::unlinkat(chain.back(), "d", AT_REMOVEDIR);
        }
        ::close(chain.back());
    }

    std::string m_root;
    int m_depth;
    int m_bottom = -1;
};

class ExtractReadingTest : public ::testing::Test {
protected:
    void SetUp() override { m_program.write("domains.ini", "com\r\norg\r\n"); }

    Result run(std::vector<std::string> args, const std::string* input = nullptr) {
        return test::runCli(std::move(args), {m_program.path(), input});
    }

    orvane::test::TempFolder m_program;
    orvane::test::TempFolder m_folder;
};

TEST_F(ExtractReadingTest, StandardInputToStandardOutputEndToEnd) {
    const Result result = runShell(
        "printf 'To: Ann@Example.com\\r\\nbob@mail.org ann@example.com x@y.zz' | \"$CLI\" extract -o - -");
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "ann@example.com\nbob@mail.org\n");
    EXPECT_EQ(result.err, "2 e-mail addresses found. Output file is:\n(standard output)\n");

    const Result comma = runShell("echo 'ann@example.com' | \"$CLI\" extract -s comma -o- -");
    EXPECT_EQ(comma.out, "ann@example.com, \n");
}

TEST_F(ExtractReadingTest, OutputFileAndStandardOutputInProcess) {
    const std::string input = "Ann@example.com bob@example.org";
    const std::string output = m_folder.file("from stdin.txt");
    const Result fromInput = run({"extract", "-o", output, "-"}, &input);
    EXPECT_EQ(fromInput.code, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, "2 e-mail addresses found. Output file is:\n" + output + "\n");
    EXPECT_EQ(readFile(output), "ann@example.com\r\nbob@example.org\r\n");

    const std::string source = m_folder.write("in.txt", "carl@example.com");
    const std::string named = m_folder.file("named.txt");
    EXPECT_EQ(run({"extract", "--output=" + named, source}).code, 0);
    EXPECT_EQ(readFile(named), "carl@example.com\r\n");
    EXPECT_FALSE(fileExists(m_folder.file("in - Extracted.txt")));

    const Result toOutput = run({"extract", "-o", "-", source});
    EXPECT_EQ(toOutput.code, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out, "carl@example.com\n");
    EXPECT_FALSE(fileExists(m_folder.file("in - Extracted.txt")));

    const std::string nothing = "no address here";
    const Result none = run({"extract", "-o", "-", "-"}, &nothing);
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "No e-mail addresses found in the selected file.\nNo output file written.\n");
}

TEST_F(ExtractReadingTest, TheListOnStandardOutputMeetsAFullDiskAndAClosedPipe) {
    std::string lines;
    for (int i = 0; i < 100'000; ++i) {
        lines += "user" + std::to_string(i) + "@example.com\n";
    }
    const std::string source = m_folder.write("many.txt", lines);
    const Result full = runShell("\"$CLI\" extract -o - " + shellQuoted(source) + " > /dev/full");
    EXPECT_EQ(full.code, 2);
    EXPECT_EQ(full.err.substr(0, 36), "orvane-cli: extract: The output file") << full.err;

    const Result closed = runShell("\"$CLI\" extract -o - " + shellQuoted(source) +
                                   " | head -n 1\necho \"status ${PIPESTATUS[0]}\"");
    EXPECT_EQ(closed.out, "user0@example.com\nstatus 0\n");
    EXPECT_EQ(closed.err, "");
}

TEST_F(ExtractReadingTest, ReadingOptionsReachTheJob) {
    m_folder.write("a.txt", "ann@example.com");
    m_folder.write("c.html", "<a href=\"mailto:carl&#64;example.com\">");
    m_folder.folder("sub");
    m_folder.write("sub/b.txt", "bob@example.com");
    const std::string output = m_folder.file("Directory  - Extracted.txt");
    struct Case {
        std::vector<std::string> flags;
        std::string list;
    };
    const std::vector<Case> cases = {
        {{}, "ann@example.com\r\n"},
        {{"-r"}, "ann@example.com\r\nbob@example.com\r\n"},
        {{"--decode"}, "ann@example.com\r\ncarl@example.com\r\n"},
        {{"--recursive", "--decode"}, "ann@example.com\r\ncarl@example.com\r\nbob@example.com\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"extract", "-y"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back(m_folder.path());
        const Result result = run(args);
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(readFile(output), c.list) << args[2];
    }
}

TEST_F(ExtractReadingTest, SourcesNameTheFirstFileAndCountEveryFind) {
    m_folder.write("a.txt", "Ann@example.com, ann@example.com");
    m_folder.folder("sub");
    m_folder.write("sub/b.txt", "bob@example.com ANN@example.com");
    const std::string csv = m_folder.file("sources.csv");
    const Result result = run({"extract", "-r", "--sources", csv, m_folder.path()});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(readFile(csv), "address,first_found_in,count\r\n"
                             "ann@example.com,a.txt,3\r\n"
                             "bob@example.com,sub/b.txt,1\r\n");
}

// The CSV follows the list's rules: nothing is replaced without --yes, and never the list, the source
// or standard output twice. A refusal comes before the job: nothing at all is written.
TEST_F(ExtractReadingTest, TheSourcesFileIsRefusedWhereItWouldReplaceSomethingItShouldNot) {
    const std::string source = m_folder.write("in.txt", "ann@example.com");
    const std::string list = m_folder.file("list.txt");
    const std::string precious = m_folder.write("precious.txt", "mine");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {"an existing file without --yes",
         {"--sources", precious, "-o", list, source},
         "The file " + precious + " already exists. Use --yes to replace it."},
        {"the list",
         {"-y", "--sources", list, "-o", list, source},
         "--sources " + list + ": that is the list file the job writes; give the CSV a name of its own"},
        {"the derived list",
         {"--sources", m_folder.file("in - Extracted.txt"), source},
         "--sources " + m_folder.file("in - Extracted.txt") +
             ": that is the list file the job writes; give the CSV a name of its own"},
        {"the source",
         {"-y", "--sources", source, "-o", list, source},
         "--sources " + source + ": that is the file the job reads; give the CSV a name of its own"},
        {"standard output twice",
         {"--sources", "-", "-o", "-", source},
         "--sources - and -o - would both write to standard output: write one of them to a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"extract"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result result = run(args);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.err, "orvane-cli: extract: " + c.message + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(fileExists(list));
        EXPECT_EQ(readFile(precious), "mine");
        EXPECT_EQ(readFile(source), "ann@example.com");
    }

    // With --yes an unrelated file is replaced; "-" is standard output, the report then on stderr.
    EXPECT_EQ(run({"extract", "-y", "--sources", precious, "-o", list, source}).code, 0);
    const std::string csv = "address,first_found_in,count\r\nann@example.com," + source + ",1\r\n";
    EXPECT_EQ(readFile(precious), csv);
    const Result toOutput = run({"extract", "-y", "--sources", "-", "-o", list, source});
    EXPECT_EQ(toOutput.code, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out, csv);
    EXPECT_EQ(toOutput.err, "1 e-mail addresses found. Output file is:\n" + list + "\n");
    EXPECT_FALSE(fileExists(m_folder.file("-")));
}

// Destinations are compared by where a write lands, not by their spelling: a link whose target is yet
// to be made, a link over a file the job reads, a folder reached through a link.
TEST_F(ExtractReadingTest, DestinationsAreComparedByWhereAWriteLands) {
    const std::string src = m_folder.folder("src");
    m_folder.write("src/plain.txt", "ann@example.com");
    const std::string list = m_folder.file("NEW.txt");
    std::filesystem::create_symlink("NEW.txt", m_folder.file("l.csv"));
    std::filesystem::create_symlink("plain.txt", m_folder.file("src/link.csv"));
    std::filesystem::create_symlink("src", m_folder.file("srclink"));
    struct Case {
        const char* option;
        std::string csv;
        std::string output;
        std::string why;
    };
    const Case cases[] = {
        {"--sources", m_folder.file("l.csv"), list, "that is the list file the job writes"},
        {"--rejected", m_folder.file("l.csv"), list, "that is the list file the job writes"},
        {"--sources", m_folder.file("src/link.csv"), list, "that is the file the job reads"},
        {"--sources", m_folder.file("srclink/out.csv"), m_folder.file("src/out.csv"),
         "that is the list file the job writes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        const Result result = run({"extract", c.option, c.csv, "-y", "-o", c.output, src});
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.err, "orvane-cli: extract: " + std::string(c.option) + " " + c.csv + ": " + c.why +
                                  "; give the CSV a name of its own\n");
        EXPECT_FALSE(fileExists(list));
        EXPECT_EQ(readFile(m_folder.file("src/plain.txt")), "ann@example.com");
    }
    const Result overSource = run({"extract", "-y", "-o", m_folder.file("src/link.csv"), src});
    EXPECT_EQ(overSource.code, 2);
    EXPECT_EQ(readFile(m_folder.file("src/plain.txt")), "ann@example.com");

    // A list named through a link to the scanned folder is not read back on the next run.
    std::filesystem::remove(m_folder.file("src/link.csv"));
    const std::string csv = m_folder.file("sources.csv");
    for (int run_ = 0; run_ < 2; ++run_) {
        const Result result =
            run({"extract", "-y", "--sources", csv, "-o", m_folder.file("srclink/out.txt"), src});
        EXPECT_EQ(result.code, 0) << result.err;
    }
    EXPECT_EQ(readFile(csv), "address,first_found_in,count\r\nann@example.com,plain.txt,1\r\n");
}

// The CSV of an earlier run inside the scanned folder is left out of the next scan, as the old list
// is: it would count every address once more and name itself as a source.
TEST_F(ExtractReadingTest, TheSourcesFileInAScannedFolderIsNotReadBack) {
    m_folder.write("a.txt", "ann@example.com");
    m_folder.folder("sub");
    const std::string csv = m_folder.file("sub/sources.csv");
    const std::string expected = "address,first_found_in,count\r\nann@example.com,a.txt,1\r\n";
    ASSERT_EQ(run({"extract", "-r", "--sources", csv, m_folder.path()}).code, 0);
    ASSERT_EQ(readFile(csv), expected);
    const Result again = run({"extract", "-r", "-y", "--sources", csv, m_folder.path()});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(readFile(csv), expected);
}

TEST_F(ExtractReadingTest, SkippedFilesAreNamedOneALineAndTheListIsWritten) {
    m_folder.write("a.txt", "ann@example.com");
    m_folder.write("broken.zip", std::string("PK\x03\x04", 4) + "not a zip at all");
    const Result result = run({"extract", "--documents", "--skip-unreadable", m_folder.path()});
    EXPECT_EQ(result.code, 0) << result.err;
    // Named as the progress and --sources name files: relative to the chosen folder.
    EXPECT_TRUE(result.err.starts_with("orvane-cli: extract: skipped broken.zip: broken zip archive"))
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_EQ(readFile(m_folder.file("Directory  - Extracted.txt")), "ann@example.com\r\n");
}

// One small file holding more addresses than a list can hold (an 82 KB .gz of one address 2,000,001
// times) is skipped like an unreadable file, or named where the job ends.
TEST_F(ExtractReadingTest, AFileOverTheAddressCapacityIsSkippedOrNamed) {
    m_folder.write("a.txt", "ann@example.com");
    std::string text;
    for (int k = 0; k < 2'000'001; ++k) {
        text += "x@example.com\n";
    }
    const std::string big =
        m_folder.write("big.gz", orvane::test::pack(orvane::test::Packing::Gz, {{"big.txt", text}}));
    const Result skipped = run({"extract", "--documents", "--skip-unreadable", m_folder.path()});
    EXPECT_EQ(skipped.code, 0) << skipped.err;
    EXPECT_EQ(skipped.err, "orvane-cli: extract: skipped big.gz: it holds more than 2,000,000 potential "
                           "e-mail addresses, more than one output file can hold\n");
    EXPECT_EQ(readFile(m_folder.file("Directory  - Extracted.txt")), "ann@example.com\r\n");

    const Result named = run({"extract", "-y", "--documents", m_folder.path()});
    EXPECT_EQ(named.code, 2);
    EXPECT_NE(named.err.find("were found in the file " + big + ";"), std::string::npos) << named.err;
}

// Six zips, each inside the one before, each with an address of its own: the four outer ones are
// read, the fifth is named as passed over (with or without skipping, and beside a skipped member)
// and neither it nor the sixth inside it is read.
TEST_F(ExtractReadingTest, ArchivesNestedTooDeepAreNamedAndTheirTextLeftOut) {
    const auto nest = [](const std::vector<orvane::test::Member>& extraInLevel2) {
        std::string zip;
        for (int level = 6; level >= 1; --level) {
            std::vector<orvane::test::Member> members{
                {"l" + std::to_string(level) + ".txt", "l" + std::to_string(level) + "@example.com"}};
            if (!zip.empty()) {
                members.push_back({"level" + std::to_string(level + 1) + ".zip", zip});
            }
            if (level == 2) {
                members.insert(members.end(), extraInLevel2.begin(), extraInLevel2.end());
            }
            zip = orvane::test::pack(orvane::test::Packing::Zip, members);
        }
        return zip;
    };
    const std::string found = "l1@example.com\nl2@example.com\nl3@example.com\nl4@example.com\n";
    const std::string passedOver = "orvane-cli: extract: passed over level1.zip/level2.zip/level3.zip/"
                                   "level4.zip/level5.zip: archives nested more than four deep are not "
                                   "opened\n";
    const std::string brokenZip = std::string("PK\x03\x04", 4) + "not a zip at all";
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<orvane::test::Member> extraInLevel2;
        std::string skipped; // how the line of a skipped member begins, if one is skipped
    };
    const Case cases[] = {
        {"documents", {"--documents"}, {}, ""},
        {"documents, skipping", {"--documents", "--skip-unreadable"}, {}, ""},
        {"beside a broken member, skipped",
         {"--documents", "--skip-unreadable"},
         {{"broken.zip", brokenZip}},
         "orvane-cli: extract: skipped level1.zip/level2.zip/broken.zip: broken zip archive"},
    };
    for (const Case& c : cases) {
        const orvane::test::TempFolder folder;
        folder.write("level1.zip", nest(c.extraInLevel2));
        std::vector<std::string> args{"extract", "-o", "-"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(folder.path());
        const Result result = run(args);
        EXPECT_EQ(result.code, 0) << c.what << ": " << result.err;
        EXPECT_EQ(result.out, found) << c.what;
        const std::size_t firstLineEnd = c.skipped.empty() ? 0 : result.err.find('\n') + 1;
        EXPECT_TRUE(result.err.substr(0, firstLineEnd).starts_with(c.skipped))
            << c.what << ": " << result.err;
        EXPECT_EQ(result.err.substr(firstLineEnd),
                  passedOver + "4 e-mail addresses found. Output file is:\n(standard output)\n")
            << c.what;
    }
}

// Folders are walked by descriptor: depth sets no limit (paths of 10,000 characters here), and a
// folder that cannot be listed down there is one short line. Run as root, the job runs as an
// unprivileged user in a child process, for whom a folder without permissions cannot be listed.
TEST_F(ExtractReadingTest, ATreeFiveThousandFoldersDeepIsReadToTheBottom) {
    ::chmod(m_program.path().c_str(), 0755);
    const DeepTree tree(5000);
    tree.write("deep.txt", "deep@example.com");
    std::ofstream(tree.path() + "/top.txt") << "top@example.com";
    tree.folder("locked", 0);

    const auto childText = orvane::test::textOfUnprivilegedChild([&] {
        const Result result = run({"extract", "-r", "--skip-unreadable", "-o", "-", tree.path()});
        return std::to_string(result.code) + "\n" + result.out + result.err;
    });
    ASSERT_TRUE(childText.has_value());
    const std::string& text = *childText;

    const std::string lines = "0\ntop@example.com\ndeep@example.com\n";
    ASSERT_TRUE(text.starts_with(lines)) << text.substr(0, 500);
    const std::string skipped = text.substr(lines.size(), text.find('\n', lines.size()) + 1 - lines.size());
    EXPECT_TRUE(skipped.starts_with("orvane-cli: extract: skipped d/d/d/")) << skipped;
    EXPECT_TRUE(skipped.ends_with("/d/d/locked: Permission denied\n")) << skipped;
    EXPECT_NE(skipped.find("..."), std::string::npos);
    EXPECT_LT(skipped.size(), 300u);
}

TEST_F(ExtractReadingTest, ProgressCountsTheWholeJobByBytes) {
    m_folder.write("a.txt", "ann@example.com" + std::string(985, ' '));
    m_folder.write("b.txt", "bob@example.com" + std::string(2985, ' '));
    const Result result = test::runCli({"extract", "--progress", m_folder.path()},
                                       {m_program.path(), nullptr, false, std::chrono::milliseconds(0)});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.err.find("\r\x1b[K25%  1/2 files  b.txt"), std::string::npos) << result.err;
}

// A tree holding every kind of file people harvest from: office documents with addresses split
// across runs and in mailto: links, spreadsheets, slides, archives inside archives, a compressed PDF,
// UTF-16 in both byte orders with and without a byte order mark, quoted-printable and base64 mail, an
// HTML page with references, percent-encoding and [at]/[dot], and text two subfolders down. With all
// reading options the list holds exactly the addresses a reader sees there, no more.
TEST_F(ExtractReadingTest, EveryKindOfFileGivesExactlyTheAddressesAReaderSees) {
    m_program.write("domains.ini", "com\r\nde\r\nhu\r\nie\r\nnet\r\norg\r\n");
    const std::filesystem::path tree = std::filesystem::path(m_folder.path()) / "tree";
    std::filesystem::copy(ORVANE_TEST_DATA_DIR "/reading_tree", tree,
                          std::filesystem::copy_options::recursive);
    const Result result = run({"extract", "-r", "--documents", "--decode", "-o", "-", tree.string()});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, readFile(ORVANE_TEST_DATA_DIR "/reading_tree.expected"));
}

// What --decode reads that the bytes do not show: a page generator's cloaked addresses (references in
// two layers, tags inside the address), defanged forms, UTF-16 in Cyrillic without a byte order mark,
// and a message catalogue whose binary header holds zero bytes.
TEST_F(ExtractReadingTest, DecodeReadsCloakedDefangedAndUnmarkedText) {
    m_program.write("domains.ini", "com\r\nnet\r\norg\r\nru\r\n");
    std::string cyrillic;
    for (char16_t unit : std::u16string_view(u"Ошибки: ivan@example.ru\nПереводчик: Пётр\n")) {
        cyrillic += static_cast<char>(unit & 0xFF);
        cyrillic += static_cast<char>(unit >> 8);
    }
    std::string swapped = cyrillic;
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) {
        std::swap(swapped[i], swapped[i + 1]);
    }
    const std::string catalogue = std::string("\xde\x12\x04\x95\0\0\0\0\x02\0\0\0\x1c\0\0\0", 16) +
                                  std::string(24, '\0') + std::string("Report bugs to\0", 15) +
                                  "Fehler an l10n [at] example [dot] org";
    struct Case {
        std::string name;
        std::string bytes;
        std::string list;
    };
    const std::vector<Case> cases = {
        {"cloaked.html", readFile(ORVANE_TEST_DATA_DIR "/cloaked_addresses.html"),
         "barry@debian.org\nbugs@lists.example.org\nsec@example.com\nteam@example.com\n"},
        {"ru_le.txt", cyrillic, "ivan@example.ru\n"},
        {"ru_be.txt", swapped, "ivan@example.ru\n"},
        {"de.mo", catalogue, "l10n@example.org\n"},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder.write(c.name, c.bytes);
        const Result decoded = run({"extract", "--decode", "-o", "-", path});
        EXPECT_EQ(decoded.code, 0) << c.name << ": " << decoded.err;
        EXPECT_EQ(decoded.out, c.list) << c.name;
        // Without --decode none of them is found.
        EXPECT_EQ(run({"extract", "-o", "-", path}).code, 1) << c.name;
    }
    // A document in the same job is read whole, and its addresses are kept as well.
    const Result pdf = run(
        {"extract", "--documents", "--decode", "-o", "-", ORVANE_TEST_DATA_DIR "/reading_tree/i_report.pdf"});
    EXPECT_EQ(pdf.out, "pdf.one@example.org\npdf.two@example.net\n") << pdf.err;
    // Standard input through the program itself, the same.
    const Result piped =
        runShell("\"$CLI\" extract --decode --domains " + shellQuoted(m_program.file("domains.ini")) +
                 " -o - - < " + shellQuoted(m_folder.file("cloaked.html")));
    EXPECT_EQ(piped.code, 0) << piped.err;
    EXPECT_EQ(piped.out, cases[0].list);
}

} // namespace
} // namespace orvane::cli
