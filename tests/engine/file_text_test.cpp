/*
 * Tests FileTextReader, which takes a file's bytes and hands its text to a sink as TextPiece
 * values, each carrying the member path inside any archive and a slice of text, then returns a
 * FileTextResult with a status, a reason, the failing member and lists of passed-over and skipped
 * members. The sink's boolean return decides whether reading goes on. Inputs are built in memory
 * with the pack, officeOpenXml and openDocument helpers, plus fixtures from the test data folder.
 * The Piece and Reading helpers record what the sink saw in delivery order, so each case can
 * compare member names, texts and the final result after read returns.
 */
#include "engine/documents/file_text.h"

#include "damaged_documents.h"
#include "document_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <orvane/document_readers.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane {
namespace {

using namespace std::string_literals;

using test::Member;
using test::officeOpenXml;
using test::openDocument;
using test::pack;
using test::Packing;

// One delivered piece: member is empty for text of the file itself (the bare gz case) and joins
// archive levels with '/', as in inner.zip/deep.txt.
struct Piece {
    std::string member;
    std::string text;
};

// The result of one read, together with every piece in the order the sink received it.
struct Reading {
    FileTextResult result;
    std::vector<Piece> pieces;

    // Every piece's text, each followed by a line end.
    std::string text() const {
        // Example: pieces "a" and "" give "a\n\n", so the expected strings in the office cases
        // count one line end per piece, including empty ones.
        std::string all;
        for (const Piece& piece : pieces) {
            all += piece.text + "\n";
        }
        return all;
    }
};

// The sink always returns true, so reading never stops early; pieces are filled during read and
// the result is stored when it returns.
Reading readWith(TextOptions options, std::string_view bytes) {
    FileTextReader reader(options);
    Reading reading;
    reading.result = reader.read(bytes, [&reading](const TextPiece& piece) {
        reading.pieces.push_back({std::string(piece.member), std::string(piece.text)});
        return true;
    });
    return reading;
}

// Documents opened, nothing decoded, and the broken-member flag left at its default, under which
// the first broken member fails the whole file (see the last check of
// BrokenMembersArePassedOverWhenAskedAndTheRestIsRead).
Reading readDocuments(std::string_view bytes) {
    return readWith({.documents = true, .decode = false}, bytes);
}

// ORVANE_TEST_DATA_DIR comes from the build; the PDF test asserts the fixture it reads is
// non-empty.
std::string dataFile(const std::string& name) {
    return test::readFile(std::string(ORVANE_TEST_DATA_DIR) + "/" + name);
}

// With default options the zip is not opened: its raw bytes come back unchanged as one piece, and
// nothing needs holding whole.
TEST(FileTextReaderTest, WithOptionsOffTheBytesAreTheText) {
    const std::string zip = pack(Packing::Zip, {{"a.txt", "zip@example.com"}});
    FileTextReader reader({});
    EXPECT_FALSE(reader.needsWholeFile(zip));
    const Reading reading = readWith({}, zip);
    ASSERT_EQ(reading.pieces.size(), 1u);
    EXPECT_EQ(reading.pieces[0].text, zip);
    EXPECT_EQ(reading.result.status, FileTextStatus::Done);
}

// needsWholeFile is judged from the head bytes: only with documents on and a head the reader opens
// (zip, gz, PDF, compound file) is the file held whole. Decoding alone never asks for it.
TEST(FileTextReaderTest, NeedsWholeFileOnlyForWhatItOpens) {
    const std::string zip = pack(Packing::Zip, {{"a.txt", "x"}});
    const std::string gz = pack(Packing::Gz, {{"data", "x"}});
    const std::string utf16 = std::string("a\0b\0c\0d\0", 8);
    const std::string binary = std::string("\x01\x02\0\0\x7f\0\0\0\x10", 9);
    struct Case {
        TextOptions options;
        std::string head;
        bool whole;
    };
    const Case cases[] = {
        {{.documents = true, .decode = false}, zip, true},
        {{.documents = true, .decode = false}, gz, true},
        {{.documents = true, .decode = false}, dataFile("compressed_text.pdf"), true},
        {{.documents = true, .decode = false}, "plain text a@b.com", false},
        {{.documents = true, .decode = false}, "BZh9 is not bzip2 without its block magic", false},
        {{.documents = true, .decode = false}, utf16, false},
        // Decoding streams every file: none is held whole for it.
        {{.documents = false, .decode = true}, "plain text", false},
        {{.documents = false, .decode = true}, utf16, false},
        {{.documents = false, .decode = true}, binary, false},
        {{.documents = false, .decode = true}, zip, false},
        {{.documents = true, .decode = true}, zip, true},
        {{.documents = true, .decode = true}, "plain text", false},
        {{.documents = true, .decode = false}, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1 legacy"s, true},
    };
    // The head is printed on failure, since the case list has no names.
    for (const Case& c : cases) {
        EXPECT_EQ(FileTextReader(c.options).needsWholeFile(c.head), c.whole) << c.head;
    }
}

// Pieces must come in archive order, with nested archives opened in place and their members
// prefixed by the outer member's path.
TEST(FileTextReaderTest, ArchivesHandEveryMemberInOrderNamedInsideTheFile) {
    const auto zeros = [](std::size_t count) { return std::string(count, '\0'); };
    const std::string inner = pack(Packing::Zip, {{"deep.txt", "inner@example.com"}});
    const std::string json = "{\n \"email\":\"dev@example.com\"\n}\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::pair<std::string, std::string>> pieces;
    };
    const Case cases[] = {
        {"zip holding a text and a zip",
         pack(Packing::Zip, {{"notes.txt", "notes@example.com"}, {"inner.zip", inner}}),
         {{"notes.txt", "notes@example.com"}, {"inner.zip/deep.txt", "inner@example.com"}}},
        {"tar.gz with a subfolder",
         pack(Packing::TarGz, {{"top.txt", "top@example.org"}, {"sub/deep.txt", "deep@example.org"}}),
         {{"top.txt", "top@example.org"}, {"sub/deep.txt", "deep@example.org"}}},
        {"plain tar", pack(Packing::Tar, {{"t.txt", "tar@example.org"}}), {{"t.txt", "tar@example.org"}}},
        {"bare gz", pack(Packing::Gz, {{"data", "gz@example.net"}}), {{"", "gz@example.net"}}},
        {"bare bz2", pack(Packing::Bz2, {{"data", "bz@example.net"}}), {{"", "bz@example.net"}}},
        // Compressed text that a listing format would take for an archive of file names.
        {"gz of JSON", pack(Packing::Gz, {{"data", json}}), {{"", json}}},
        {"xz around a zip", pack(Packing::Xz, {{"data", inner}}), {{"deep.txt", "inner@example.com"}}},
        // Compressed text that begins with zero bytes, which a tar reader takes for an empty archive.
        {"gz of text after 1 KiB of zero bytes",
         pack(Packing::Gz, {{"data", zeros(1024) + " z@x.net"}}),
         {{"", zeros(1024) + " z@x.net"}}},
        {"bz2 of text after 512 zero bytes",
         pack(Packing::Bz2, {{"data", zeros(512) + " z@x.net"}}),
         {{"", zeros(512) + " z@x.net"}}},
        {"xz of text after 20 KiB of zero bytes",
         pack(Packing::Xz, {{"data", zeros(20480) + " z@x.net"}}),
         {{"", zeros(20480) + " z@x.net"}}},
    };
    // The reason is printed so a failing format shows why it stopped, not only that it did.
    for (const Case& c : cases) {
        const Reading reading = readDocuments(c.bytes);
        EXPECT_EQ(reading.result.status, FileTextStatus::Done) << c.what << ": " << reading.result.reason;
        ASSERT_EQ(reading.pieces.size(), c.pieces.size()) << c.what;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(reading.pieces[i].member, c.pieces[i].first) << c.what;
            EXPECT_EQ(reading.pieces[i].text, c.pieces[i].second) << c.what;
        }
    }
}

// A single tar member of at least 9 MiB must be delivered in several pieces. Each piece but the
// last ends with '\n', and the joined pieces must equal the original, so no byte is lost or
// doubled at a cut.
TEST(FileTextReaderTest, ABigTextMemberComesInPiecesCutAtLineEnds) {
    std::string text;
    // Lines are appended until the text reaches 9 << 20 bytes, so the last line may run past that
    // size.
    for (int line = 0; text.size() < (std::size_t{9} << 20); ++line) {
        text += "line " + std::to_string(line) + " person" + std::to_string(line) + "@example.com\r\n";
    }
    const Reading reading = readDocuments(pack(Packing::Tar, {{"big.txt", text}}));
    EXPECT_EQ(reading.result.status, FileTextStatus::Done);
    ASSERT_GE(reading.pieces.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < reading.pieces.size(); ++i) {
        EXPECT_EQ(reading.pieces[i].member, "big.txt");
        if (i + 1 < reading.pieces.size()) {
            EXPECT_EQ(reading.pieces[i].text.back(), '\n');
        }
        joined += reading.pieces[i].text;
    }
    EXPECT_EQ(joined, text);
}

// The loop wraps the core zip kMaxNestingDepth more times. The file itself gives level.txt, then
// z.zip/level.txt and so on; the expected names below hold only when kMaxNestingDepth is 4.
TEST(FileTextReaderTest, ArchivesNestedPastTheDepthArePassedOver) {
    std::string nested = pack(Packing::Zip, {{"core.txt", "core@example.com"}});
    for (int level = 0; level < kMaxNestingDepth; ++level) {
        nested = pack(Packing::Zip,
                      {{"level.txt", "level" + std::to_string(level) + "@example.com"}, {"z.zip", nested}});
    }
    // Broken members skipped or not, the innermost zip is passed over and named, and only that.
    for (const bool skipBroken : {false, true}) {
        // The third argument turns on passing over broken members; being too deep must not count
        // as broken either way.
        FileTextReader reader({.documents = true, .decode = false}, {}, skipBroken);
        Reading reading;
        reading.result = reader.read(nested, [&reading](const TextPiece& piece) {
            reading.pieces.push_back({std::string(piece.member), std::string(piece.text)});
            return true;
        });
        EXPECT_EQ(reading.result.status, FileTextStatus::Done);
        // Every level's own text is read, down to the depth; the innermost zip is not opened.
        ASSERT_EQ(reading.pieces.size(), static_cast<std::size_t>(kMaxNestingDepth));
        EXPECT_EQ(reading.pieces.back().member, "z.zip/z.zip/z.zip/level.txt");
        EXPECT_EQ(reading.text().find("core@"), std::string::npos);
        // Too deep goes to passedOver with kTooDeepReason, never to skipped, and exactly one zip
        // (the innermost unopened one) is named.
        ASSERT_EQ(reading.result.passedOver.size(), 1u);
        EXPECT_EQ(reading.result.passedOver[0].member, "z.zip/z.zip/z.zip/z.zip");
        EXPECT_EQ(reading.result.passedOver[0].reason, kTooDeepReason);
        EXPECT_TRUE(reading.result.skipped.empty());
    }
}

// Each case lists the joined text of the document's parts, each piece followed by "\n". Empty
// pieces show up as extra line ends, and the member is empty because the document is the file
// itself.
TEST(FileTextReaderTest, OfficeDocumentsGiveTheTextOfTheirParts) {
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    struct Case {
        const char* what;
        std::string bytes;
        std::string text; // all pieces, each followed by "\n"
    };
    const Case cases[] = {
        {"docx: runs join up, paragraphs, tabs and breaks end lines, the mailto target is read",
         officeOpenXml(
             {{"word/document.xml",
               "<?xml version=\"1.0\"?><w:document " + w +
                   "><w:body><w:p><w:r><w:t>anna</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>"
                   "@example.com</w:t></w:r></w:p><w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/>"
                   "<w:t>c &amp; d&#64;e</w:t></w:r></w:p></w:body></w:document>"},
              {"word/_rels/document.xml.rels",
               "<Relationships><Relationship Id=\"rId9\" Type=\"t\" Target=\"mailto:link@example.org\" "
               "TargetMode=\"External\"/></Relationships>"},
              {"docProps/core.xml", "<dc:creator>author@example.com</dc:creator>"}}),
         "\nanna@example.com\n\na\nb\nc & d@e\n\n\nmailto:link@example.org\n\n"},
        {"xlsx: shared and inline strings, one cell per line",
         officeOpenXml({{"xl/sharedStrings.xml", "<sst><si><t>shared@example.de</t></si></sst>"},
                        {"xl/worksheets/sheet1.xml",
                         "<worksheet><sheetData><row><c t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>inline@"
                         "example.de</t></is></c></row></sheetData></worksheet>"}}),
         "\nshared@example.de\n\n\n\n0\n\ninline@example.de\n\n\n"},
        {"pptx: a slide's runs",
         officeOpenXml({{"ppt/slides/slide1.xml", "<p:sld><a:p><a:r><a:t>slide.</a:t></a:r><a:r><a:t>person@"
                                                  "example.net</a:t></a:r></a:p></p:sld>"}}),
         "\nslide.person@example.net\n\n"},
        {"odt: a span inside an address, UTF-8 to Windows-1252, indentation dropped",
         openDocument("application/vnd.oasis.opendocument.text",
                      "<office:text>\n  <text:p>odt.<text:span>span</text:span>@example.org caf\xc3\xa9 "
                      "\xe2\x82\xac \xe4\xb8\xad<text:s/>x <text:a xlink:href=\"mailto:a@b.org\">m</text:a>"
                      "</text:p>\n</office:text>"),
         "\nodt.span@example.org caf\xe9 \x80   x \nmailto:a@b.org\nm\n\n"},
        {"ods: table cells end lines",
         openDocument(
             "application/vnd.oasis.opendocument.spreadsheet",
             "<table:table-row><table:table-cell><text:p>a</text:p></table:table-cell><table:table-cell>"
             "<text:p>ods@example.com</text:p></table:table-cell></table:table-row>"),
         "\n\n\na\n\n\n\nods@example.com\n\n\n\n"},
    };
    // Status and joined text are checked together, so a document that fails partway cannot pass by
    // matching a prefix.
    for (const Case& c : cases) {
        const Reading reading = readDocuments(c.bytes);
        EXPECT_EQ(reading.result.status, FileTextStatus::Done) << c.what << ": " << reading.result.reason;
        EXPECT_EQ(reading.text(), c.text) << c.what;
        for (const Piece& piece : reading.pieces) {
            EXPECT_EQ(piece.member, "") << c.what;
        }
    }
}

// A document inside an archive is named by its archive path only; the part names inside the docx
// never appear in the member.
TEST(FileTextReaderTest, AnOfficeDocumentInsideAnArchiveIsNamedByItsPath) {
    const std::string docx = officeOpenXml({{"word/document.xml", "<w:p><w:t>in@example.com</w:t></w:p>"}});
    const Reading reading = readDocuments(pack(Packing::Zip, {{"docs/letter.docx", docx}}));
    ASSERT_EQ(reading.pieces.size(), 1u);
    EXPECT_EQ(reading.pieces[0].member, "docs/letter.docx");
    EXPECT_EQ(reading.pieces[0].text, "\nin@example.com\n");
}

// kBuildReadsPdf is false in builds without a PDF reader, where this test is skipped rather than
// failed.
TEST(FileTextReaderTest, PdfGivesTheTextOfEveryPageInOrder) {
    if (!kBuildReadsPdf) {
        GTEST_SKIP() << "this build has no PDF reader (MissingReaderTest covers that)";
    }
    const std::string pdf = dataFile("compressed_text.pdf");
    ASSERT_FALSE(pdf.empty());
    // The address must not appear in the raw bytes, so finding it in the pieces proves the streams
    // were decompressed.
    ASSERT_EQ(pdf.find("pdf.one@"), std::string::npos) << "the fixture's text must be compressed";
    const Reading reading = readDocuments(pdf);
    EXPECT_EQ(reading.result.status, FileTextStatus::Done) << reading.result.reason;
    // Two pieces, one per page, in page order.
    ASSERT_EQ(reading.pieces.size(), 2u);
    EXPECT_NE(reading.pieces[0].text.find("First page: pdf.one@example.org"), std::string::npos);
    EXPECT_NE(reading.pieces[1].text.find("Second page: pdf.two@example.net"), std::string::npos);
}

// Each bad input must end Failed, with the reason starting as given and member naming where the
// fault lies; member is empty when the fault is in the outer file itself.
TEST(FileTextReaderTest, BadInputFailsWithThePlainReasonAndTheMember) {
    const std::string zip = pack(Packing::Zip, {{"a.txt", std::string(5000, 'a') + "a@example.com"},
                                                {"b.txt", std::string(5000, 'b')}});
    std::string corrupt = zip;
    // XOR with 0x55 flips bits in one byte while leaving the zip's length unchanged.
    corrupt[60] ^= 0x55; // inside the first member's deflated data
    struct Case {
        const char* what;
        std::string bytes;
        std::string reasonStart;
        std::string member;
    };
    const Case cases[] = {
        {"truncated zip", zip.substr(0, zip.size() / 2), "broken zip archive", ""},
        {"corrupt zip data", corrupt, "broken zip archive", "a.txt"},
        {"encrypted zip", pack(Packing::EncryptedZip, {{"secret.txt", "secret@example.com"}}),
         "encrypted zip archive", "secret.txt"},
        {"broken zip inside a tar", pack(Packing::Tar, {{"in/bad.zip", zip.substr(0, zip.size() / 2)}}),
         "broken zip archive", "in/bad.zip"},
        {"truncated gz", pack(Packing::Gz, {{"data", std::string(100000, 'x')}}).substr(0, 60),
         "broken gzip archive", ""},
        {"broken PDF", "%PDF-1.4\nthis is no PDF at all", "broken PDF document", ""},
        {"password-protected docx (a compound file)",
         "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"s + std::string(500, '\0') +
             "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0"s + std::string(100, '\0'),
         "encrypted office document", ""},
        {"password-protected odt in a zip",
         pack(
             Packing::Zip,
             {{"a.odt", pack(Packing::Zip,
                             {{"mimetype", "application/vnd.oasis.opendocument.text"},
                              {"content.xml", "\x93\x11 ciphered"},
                              {"META-INF/manifest.xml",
                               "<manifest:file-entry><manifest:encryption-data/></manifest:file-entry>"}})}}),
         "encrypted office document", "a.odt"},
    };
    // Cases expecting a PDF reason are dropped when the build cannot read PDF, since such a build
    // gives a different reason.
    for (const Case& c : cases) {
        if (!kBuildReadsPdf && c.reasonStart.starts_with("broken PDF")) {
            continue; // a build without a PDF reader: MissingReaderTest
        }
        // Only the start of the reason is compared, so details after it may vary.
        const Reading reading = readDocuments(c.bytes);
        EXPECT_EQ(reading.result.status, FileTextStatus::Failed) << c.what;
        EXPECT_EQ(reading.result.reason.substr(0, c.reasonStart.size()), c.reasonStart)
            << c.what << ": " << reading.result.reason;
        EXPECT_EQ(reading.result.member, c.member) << c.what;
    }
}

// With skipping asked for, a broken member is recorded in skipped with its full path and reason,
// and the members around it are still read; status stays Done.
TEST(FileTextReaderTest, BrokenMembersArePassedOverWhenAskedAndTheRestIsRead) {
    const std::string docx = officeOpenXml({{"word/document.xml", "<w:p><w:t>doc@example.com</w:t></w:p>"}});
    const std::string truncated = docx.substr(0, docx.size() / 2);
    const std::string brokenInner =
        pack(Packing::Zip, {{"in.txt", "in@example.com"}, {"bad.docx", truncated}});
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;                                         // all pieces, each followed by "\n"
        std::vector<std::pair<std::string, std::string>> skipped; // member, start of the reason
    };
    const Case cases[] = {
        {"a truncated docx in a tar.gz",
         pack(Packing::TarGz,
              {{"good.txt", "good@example.com"}, {"letter.docx", truncated}, {"z.txt", "z@example.com"}}),
         "good@example.com\nz@example.com\n",
         {{"letter.docx", "broken zip archive"}}},
        {"an encrypted member",
         pack(Packing::Tar, {{"secret.zip", pack(Packing::EncryptedZip, {{"s.txt", "s@example.com"}})},
                             {"open.txt", "open@example.com"}}),
         "open@example.com\n",
         {{"secret.zip/s.txt", "encrypted zip archive"}}},
        {"a broken document two levels down: its own archive goes on too",
         pack(Packing::Zip, {{"inner.zip", brokenInner}, {"after.txt", "after@example.com"}}),
         "in@example.com\nafter@example.com\n",
         {{"inner.zip/bad.docx", "broken zip archive"}}},
    };
    for (const Case& c : cases) {
        // Same reader arguments as the nesting test, with skipping turned on.
        FileTextReader reader({.documents = true, .decode = false}, {}, true);
        Reading reading;
        reading.result = reader.read(c.bytes, [&reading](const TextPiece& piece) {
            reading.pieces.push_back({std::string(piece.member), std::string(piece.text)});
            return true;
        });
        EXPECT_EQ(reading.result.status, FileTextStatus::Done) << c.what << ": " << reading.result.reason;
        EXPECT_EQ(reading.text(), c.text) << c.what;
        ASSERT_EQ(reading.result.skipped.size(), c.skipped.size()) << c.what;
        for (std::size_t i = 0; i < c.skipped.size(); ++i) {
            EXPECT_EQ(reading.result.skipped[i].member, c.skipped[i].first) << c.what;
            // The reason is matched by its start, as in
            // BadInputFailsWithThePlainReasonAndTheMember.
            EXPECT_TRUE(reading.result.skipped[i].reason.starts_with(c.skipped[i].second))
                << c.what << ": " << reading.result.skipped[i].reason;
        }
        // Not asked: the first broken member fails the whole file, as before.
        EXPECT_EQ(readDocuments(c.bytes).result.status, FileTextStatus::Failed) << c.what;
    }
}

// Limit checked: 150 MiB of zeros packs to under 1 MiB, so the ratio to the packed size passes 100
// while decompressing. Reading must fail at that member after the earlier members are read.
TEST(FileTextReaderTest, AZipBombStopsWhileDecompressing) {
    // 150 MB of zeros deflate (quickly, at level 1) to about 0.7 MB: past 100 times the packed size once
    // over 100 MB.
    const auto zeros = [](archive* a) {
        const std::string block(1 << 20, '\0');
        for (int i = 0; i < 150; ++i) {
            archive_write_data(a, block.data(), block.size());
        }
    };
    // No listed members; the writer callback streams the zeros into a member named zeros.bin, so
    // the test never builds 150 MiB in memory.
    const std::string bomb = pack(Packing::Zip, {}, zeros, "zeros.bin");
    ASSERT_LT(bomb.size(), std::size_t{1} << 20);
    // The outer zip stores bomb.zip without compressing it again, so its packed size is the bomb's
    // own.
    const std::string outer = pack(Packing::StoredZip, {{"readme.txt", "r@example.com"}, {"bomb.zip", bomb}});
    FileTextReader reader({.documents = true, .decode = false});
    std::vector<std::string> members;
    std::size_t largestPiece = 0;
    const FileTextResult result = reader.read(outer, [&](const TextPiece& piece) {
        // Records each member once per run of consecutive pieces, giving the order in which
        // members were reached.
        if (members.empty() || members.back() != piece.member) {
            members.emplace_back(piece.member);
        }
        largestPiece = std::max(largestPiece, piece.text.size());
        return true;
    });
    EXPECT_EQ(result.status, FileTextStatus::Failed);
    EXPECT_EQ(result.reason, "expands past 100 times its packed size (a zip bomb)");
    EXPECT_EQ(result.member, "bomb.zip/zeros.bin");
    // What came before it was read; the member itself was never held whole.
    EXPECT_EQ(members, (std::vector<std::string>{"readme.txt", "bomb.zip/zeros.bin"}));
    // Pieces of zeros.bin were delivered before the failure, each under 20 MiB, which shows the
    // member was streamed.
    EXPECT_LT(largestPiece, std::size_t{20} << 20);
    // Passing over broken members does not pass over a bomb: what holds it is a bomb too.
    FileTextReader skipping({.documents = true, .decode = false}, {}, true);
    EXPECT_EQ(skipping.read(outer, [](const TextPiece&) { return true; }).status, FileTextStatus::Failed);
}

// Read through the reader program: a reader that crashed, was killed or did not start (each ends only
// that document, and a job would go on) is a fault here.
TEST(FileTextReaderTest, DamagedInputOfEveryKindNeverCrashes) {
    // Both options on, so every decoder and document reader is reached by the damaged inputs.
    FileTextReader reader({.documents = true, .decode = true});
    // True for any real piece, so each damaged input is read as far as the reader goes.
    const auto ignore = [](const TextPiece& piece) { return piece.text.size() != std::string_view::npos; };
    std::size_t read = 0;
    // read counts inputs so a failure names which damaged document caused it.
    test::forEachDamagedDocument([&](std::string_view damaged) {
        const FileTextResult result = reader.read(damaged, ignore);
        ++read;
        // "the PDF reader stopped: it crashed (...)", "documents cannot be read here: ... did not start"
        EXPECT_EQ(result.reason.find(" reader stopped: "), std::string::npos)
            << result.reason << " (damaged document " << read << ")";
        EXPECT_FALSE(result.reason.starts_with("documents cannot be read here"))
            << result.reason << " (damaged document " << read << ")";
    });
}

// The sink returns ++calls < 1, which is false on the first call, so reading must stop as Stopped
// after one piece.
TEST(FileTextReaderTest, TheSinkStopsTheReading) {
    const std::string zip = pack(Packing::Zip, {{"a.txt", "a"}, {"b.txt", "b"}});
    FileTextReader reader({.documents = true, .decode = false});
    int calls = 0;
    const FileTextResult result = reader.read(zip, [&calls](const TextPiece&) { return ++calls < 1; });
    EXPECT_EQ(result.status, FileTextStatus::Stopped);
    EXPECT_EQ(calls, 1);

    // A big archive member, held whole before it is opened, offers a stop before it is all read.
    const std::string big = pack(Packing::StoredZip, {{"big.bin", std::string(std::size_t{9} << 20, 'x')}});
    std::vector<Piece> seen;
    // A 9 MiB member that must be held whole before opening first offers the sink an empty piece
    // named big.zip. Returning false there stops the read before the member is loaded.
    const FileTextResult stopped =
        reader.read(pack(Packing::Tar, {{"big.zip", big}}), [&seen](const TextPiece& piece) {
            seen.push_back({std::string(piece.member), std::string(piece.text)});
            return false;
        });
    EXPECT_EQ(stopped.status, FileTextStatus::Stopped);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].member, "big.zip");
    EXPECT_EQ(seen[0].text, "");
}

// Decoding also covers text found inside archives: HTML entities, the spelled-out at/dot form and
// UTF-16 with a byte order mark are all turned into plain addresses.
TEST(FileTextReaderTest, DecodingAppliesToTheTextsDocumentsYield) {
    const std::string html = "x&#64;example.com and y [at] example [dot] com";
    const std::string utf16 = std::string("\xff\xfe", 2) + std::string("u\0@\0e\0.\0c\0o\0m\0", 14);
    const std::string zip = pack(Packing::Zip, {{"page.html", html}, {"w.txt", utf16}});
    const Reading both = readWith({.documents = true, .decode = true}, zip);
    // One piece per member, html first, each followed by "\n" from text().
    EXPECT_EQ(both.text(), "x@example.com and y@example.com\nu@e.com\n");
    const Reading documentsOnly = readDocuments(zip);
    // Without decoding, the HTML member comes through byte for byte.
    EXPECT_EQ(documentsOnly.pieces[0].text, html);
}

} // namespace
} // namespace orvane
