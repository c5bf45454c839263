#include "engine/documents/text_decoder.h"
#include "engine/documents/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

using namespace std::string_literals;

struct Case {
    std::string input;
    std::string decoded;
};

void expectDecoded(const Case* begin, const Case* end) {
    TextDecoder decoder; // one decoder for the whole table: its buffers are reused
    for (const Case* c = begin; c != end; ++c) {
        EXPECT_EQ(std::string(decoder.decode(c->input)), c->decoded) << c->input;
    }
}

template <std::size_t N> void expectDecoded(const Case (&cases)[N]) {
    expectDecoded(cases, cases + N);
}

// UTF-16 ("le"/"be" builds the bytes of an ASCII text).
std::string le(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string be(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += '\0';
        out += c;
    }
    return out;
}

TEST(TextDecodingTest, Utf16BecomesWindows1252) {
    const Case cases[] = {
        {"\xff\xfe"s + le("le.bom@example.com"), "le.bom@example.com"},
        {"\xfe\xff"s + be("be.bom@example.com"), "be.bom@example.com"},
        {le("plain little endian a@example.com\r\n"), "plain little endian a@example.com\r\n"},
        {be("plain big endian b@example.com\r\n"), "plain big endian b@example.com\r\n"},
        // e acute, euro sign, a CJK character (not in the code page: a blank), a surrogate pair (one blank)
        {"\xff\xfe"s + "\xe9\0\xac\x20\x2d\x4e"s + "\x3d\xd8\x00\xde"s + le("x"), "\xe9\x80  x"},
        {"\xfe\xff"s + "\x00\xe9\x20\xac"s, "\xe9\x80"},
        // Binary with zero bytes that is not UTF-16 stays as it is.
        {"\x01\x02\0\0\x05\0\0\0\x10\x11\x12\0"s, "\x01\x02\0\0\x05\0\0\0\x10\x11\x12\0"s},
        // Mostly zero pairs are not text.
        {"\0\0\0\0\0\0a\0"s, "\0\0\0\0\0\0a\0"s},
    };
    expectDecoded(cases);
}

TEST(TextDecodingTest, MailTransferEncodings) {
    const std::string qpHeaders =
        "Content-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n";
    const Case cases[] = {
        {qpHeaders + "qp.per=\r\nson@example.hu and qp=40example.ie, a=3Db =zz end=\n",
         qpHeaders + "qp.person@example.hu and qp@example.ie, a=b =zz end"},
        {"content-transfer-encoding: QUOTED-PRINTABLE\n\nx=40y.de",
         "content-transfer-encoding: QUOTED-PRINTABLE\n\nx@y.de"},
        // No transfer encoding marked: "=40" stays.
        {"Subject: x\r\n\r\nqp=40example.ie", "Subject: x\r\n\r\nqp=40example.ie"},
        // base64 with a text type, or with no type (text/plain); not with another type.
        {"Content-Type: text/html\r\nContent-Transfer-Encoding: "
         "base64\r\n\r\nYjY0QGV4YW1wbGUub3Jn\r\n--b--\r\n",
         "Content-Type: text/html\r\nContent-Transfer-Encoding: base64\r\n\r\nb64@example.org\r\n--b--\r\n"},
        {"Content-Transfer-Encoding: base64\n\nYjY0QGV4YW1w\nbGUub3Jn",
         "Content-Transfer-Encoding: base64\n\nb64@example.org\r\n"},
        {"Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\nYjY0QGV4YW1wbGUub3Jn\r\n",
         "Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\nYjY0QGV4YW1wbGUub3Jn\r\n"},
        // A base64 body ends at the first line that is not base64: prose after a stray marking stays.
        {"Content-Transfer-Encoding: base64\n\nWrite to a@b.com today\n",
         "Content-Transfer-Encoding: base64\n\nWrite to a@b.com today\n"},
        {"Content-Transfer-Encoding: base64\n\nYjY0QGV4YW1wbGUub3Jn\n\nplain c@d.de\n",
         "Content-Transfer-Encoding: base64\n\nb64@example.org\r\n\nplain c@d.de\n"},
        // A part ends at the boundary: the next part's own marking counts.
        {"--b\nContent-Transfer-Encoding: quoted-printable\n\na=40b.de\n--b\nContent-Type: "
         "text/plain\n\nc=40d.de\n",
         "--b\nContent-Transfer-Encoding: quoted-printable\n\na@b.de\n--b\nContent-Type: "
         "text/plain\n\nc=40d.de\n"},
    };
    expectDecoded(cases);
}

TEST(TextDecodingTest, HtmlReferencesAndPercentEncoding) {
    const Case cases[] = {
        {"a&#64;b.com a&#x40;b.com a&#X40;b.com a&commat;b&period;com", "a@b.com a@b.com a@b.com a@b.com"},
        {"&amp; &lt; &gt; &quot; &apos; x&nbsp;y", "& < > \" ' x y"},
        {"mailto:pct%40example.org plus%2Bsign%40x.de 100%25", "mailto:pct@example.org plus+sign@x.de 100%"},
        // Decoded once only; unknown names and malformed forms stay.
        {"&amp;#64; %2540 &foo; &#; &# 50% %4 &amp", "&#64; %40 &foo; &#; &# 50% %4 &amp"},
        {"caf&eacute; &#233; &#8364; &#x4e2d;", "caf&eacute; \xe9 \x80  "},
    };
    expectDecoded(cases);
}

TEST(TextDecodingTest, BackslashEscapesOfJsonAndC) {
    const Case cases[] = {
        // A log line or JSON string: the escape ends the word before the address.
        {R"({"note": "Contact:\nbob@example.com"})", "{\"note\": \"Contact:\nbob@example.com\"}"},
        {R"(a\r\nb\tc@x.org)", "a\r\nb\tc@x.org"},
        {R"(ann\u0040example.com ann\x40example.com https:\/\/x.org\/ann)",
         "ann@example.com ann@example.com https://x.org/ann"},
        {R"(\u00E9 \xe9 \x80 \u20ac \u4e2d \ud83d\ude00 \udc00)", "\xe9 \xe9 \x80 \x80      "},
        // Decoded once: an escaped backslash is one backslash, never the start of another escape.
        {R"(C:\\new\\bob@x.org \\u0040)", "C:\\new\\bob@x.org \\u0040"},
        // Other and malformed forms stay as they are.
        {R"(\"q\" \a \x4 \xg0 \u004 \u12G4 end\)", R"(\"q\" \a \x4 \xg0 \u004 \u12G4 end\)"},
    };
    expectDecoded(cases);
}

TEST(TextDecodingTest, WrittenOutAtAndDot) {
    const Case cases[] = {
        {"name [at] example [dot] com", "name@example.com"},
        {"name[at]example[dot]com", "name@example.com"},
        {"name (at) example (dot) com and x(AT)y(Dot)de", "name@example.com and x@y.de"},
        {"name {at} example {dot} com", "name@example.com"},
        {"name [ at ] example\t[ DOT ]\tcom", "name@example.com"},
        // Never a bare " at ", nor mismatched brackets or other words.
        {"meet me at example dot com", "meet me at example dot com"},
        {"name [at) x (attn) y [dots] z {at", "name [at) x (attn) y [dots] z {at"},
    };
    expectDecoded(cases);
}

TEST(TextDecodingTest, StepsApplyInOrderOnTheirOwnOutput) {
    const Case cases[] = {
        // A base64 HTML part holding a reference and a written-out form, in UTF-16.
        {"\xff\xfe"s + le("Content-Type: text/html\nContent-Transfer-Encoding: base64\n\n"
                          "PHA+YSYjNjQ7Yi5kZSBjIFthdF0gZCBbZG90XSBmcjwvcD4=\n"),
         "Content-Type: text/html\nContent-Transfer-Encoding: base64\n\n<p>a@b.de c@d.fr</p>\r\n"},
        // Plain text with nothing to decode comes back as it stands.
        {"nothing to decode here: a@b.com (really)", "nothing to decode here: a@b.com (really)"},
    };
    expectDecoded(cases);
}

// UTF-16 of any script, without a byte order mark: "Пишите: ivan@example.ru" and the like.
std::string utf16Of(std::u16string_view text, bool little) {
    std::string out;
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += little ? low : high;
        out += little ? high : low;
    }
    return out;
}

TEST(TextDecodingTest, Utf16WithoutByteOrderMarkIsToldByItsZeroBytesNotItsAsciiShare) {
    // Cyrillic with a few ASCII characters: a quarter of the text, far below 70%.
    const std::u16string cyrillic =
        u"Сообщайте об ошибках по адресу ivan@example.ru\nПереводчик: Пётр Петров\n";
    for (const bool little : {true, false}) {
        TextDecoder decoder;
        const std::string decoded(decoder.decode(utf16Of(cyrillic, little)));
        EXPECT_NE(decoded.find(" ivan@example.ru\n"), std::string::npos) << little << ": " << decoded;
        // Cyrillic is not in the code page: blanks, one per character.
        EXPECT_EQ(decoded.size(), cyrillic.size()) << little;
    }
    const struct {
        std::string head;
        Utf16Order order;
    } cases[] = {
        {utf16Of(cyrillic, true), Utf16Order::LittleEndian},
        {utf16Of(cyrillic, false), Utf16Order::BigEndian},
        {utf16Of(u"中文手册 a@b.cn\n", true), Utf16Order::LittleEndian},
        // A surrogate pair is text; one out of its pair is not.
        {utf16Of(u"a@b.de \U0001F600 x", true), Utf16Order::LittleEndian},
        {utf16Of(u"a@b.de \xDC00 x", true), Utf16Order::None},
        // An 8-bit text with a stray zero byte; a binary header with zero words.
        {"plain text a@b.com with one\0zero byte in it"s, Utf16Order::None},
        {"\xde\x12\x04\x95\0\0\0\0\x02\0\0\0\x1c\0\0\0"s, Utf16Order::None},
        // No zero byte at all: nothing tells the byte order.
        {"plain 8-bit text", Utf16Order::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detectUtf16(c.head).order, c.order) << c.head;
    }
}

TEST(TextDecodingTest, ZeroBytesEndARegionWithoutEndingTheDecoding) {
    // A message catalogue: a binary header, then strings ended by zero bytes.
    const std::string catalogue = "\xde\x12\x04\x95\0\0\0\0\x02\0\0\0\x1c\0\0\0"s + std::string(40, '\0') +
                                  "Report bugs to\0Fehler an bugs [at] example [dot] org melden\0"s;
    TextDecoder decoder;
    const std::string decoded(decoder.decode(catalogue));
    EXPECT_NE(decoded.find("Fehler an bugs@example.org melden\0"s), std::string::npos) << decoded;
    // No form is read across a zero byte.
    const std::string split = "\xde\x12\x04\x95\0\0\0\0 a&#\0"s
                              "64;b [a\0t] c"s;
    EXPECT_EQ(std::string(decoder.decode(split)), split);
}

TEST(TextDecodingTest, WhatPagesAndReportsWriteAddressesAs) {
    const Case cases[] = {
        // References in two layers, and tags inside the address, as a page generator cloaks them.
        {"<a href=\"mailto:barry&#37;&#52;&#48;debian&#46;org\">barry<span>&#64;</span>debian<span>&#46;"
         "</span>org</a>",
         "<a href=\"mailto:barry@debian.org\">barry@debian.org</a>"},
        {"x<b><i>@</i></b>y.de a<SPAN class=\"at\">&#64;</SPAN>b.de", "x@y.de a@b.de"},
        // Tags that only separate words, or that break a line, stay.
        {"<b>Name</b>bob@x.de one<br>@two.de cell</td><td>.de", "<b>Name</b>bob@x.de one<br>@two.de "
                                                                "cell</td><td>.de"},
        // Defanged forms, and the written-out ones in capitals.
        {"evil[@]example[.]com x(@)y(.)org a{.}b", "evil@example.com x@y.org a.b"},
        {"ops [AT] example [DOT] net", "ops@example.net"},
        {"meet me at example dot com [x] (at all)", "meet me at example dot com [x] (at all)"},
        // An address cut by a hyphen at a line end is joined; other hyphens at line ends stay.
        {"R-windows@R-\nproject.org and x@a-\r\nb.de", "R-windows@R-project.org and x@a-b.de"},
        {"well-\nknown a@b- \nc.de a@b-\n.de -\nx", "well-\nknown a@b- \nc.de a@b-\n.de -\nx"},
    };
    expectDecoded(cases);
}

// Feeds `text` cut at `cut` (and, with `bytewise`, one byte at a time).
std::string decodedInPieces(TextDecoder& decoder, std::string_view text, std::size_t cut, bool bytewise) {
    std::string out;
    decoder.start();
    if (bytewise) {
        for (char c : text) {
            decoder.feed(std::string_view(&c, 1), out);
        }
    } else {
        decoder.feed(text.substr(0, cut), out);
        decoder.feed(text.substr(cut), out);
    }
    decoder.finish(out);
    return out;
}

TEST(TextDecodingTest, PiecesCutAnywhereDecodeAsTheWhole) {
    const std::string mail =
        "From a@b.c Mon\nContent-Type: text/plain\nContent-Transfer-Encoding: quoted-printable\n\n"
        "qp.per=\r\nson@example.hu =3D\n--b\nContent-Transfer-Encoding: base64\n\nYjY0QGV4YW1w\n"
        "bGUub3Jn\n\nname [ at ] example [dot] com R-x@R-\nproject.org\n";
    const std::string page = "<p>barry<span>&#64;</span>debian<span>&#46;</span>org "
                             "mailto:barry&#37;&#52;&#48;debian&#46;org &amp;#64; %2540 ev[@]il[.]com</p>";
    const std::string catalogue = "\x95\x04\x12\xde\0\0\0\0"s + "x [at] y [dot] de\0z&#64;w.de"s;
    const std::string json = R"({"a":"Contact:\nbob@example.com","b":"x\u0040y.de \ud83d\ude00 C:\\new"})";
    const std::u16string cyrillic = u"Пишите: ivan@example.ru \U0001F600 и [at]\n";
    const std::string fixtures[] = {
        mail,
        page,
        catalogue,
        json,
        utf16Of(cyrillic, true),
        utf16Of(cyrillic, false),
        "\xff\xfe"s + utf16Of(cyrillic, true),
    };
    TextDecoder decoder;
    for (const std::string& text : fixtures) {
        const std::string whole(decoder.decode(text));
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            ASSERT_EQ(decodedInPieces(decoder, text, cut, false), whole) << "cut at " << cut << ": " << text;
        }
        EXPECT_EQ(decodedInPieces(decoder, text, 0, true), whole) << text;
    }
}

TEST(TextDecodingTest, AnEndlessLineIsHeldOnlyInPart) {
    // A base64 body on one line far longer than a line is held: decoded the same wherever it is cut.
    std::string body;
    while (body.size() < 3 * MailPartDecoder::kMaxLine) {
        body += "YjY0QGV4YW1wbGUub3Jn"; // b64@example.org
    }
    const std::string text = "Content-Transfer-Encoding: base64\n\n" + body + "\nafter: x\n";
    TextDecoder decoder;
    const std::string whole(decoder.decode(text));
    EXPECT_EQ(whole.substr(35, 30), "b64@example.orgb64@example.org");
    EXPECT_TRUE(whole.ends_with("\r\nafter: x\n"));
    for (const std::size_t cut : {std::size_t{36}, MailPartDecoder::kMaxLine + 1, text.size() - 3}) {
        EXPECT_EQ(decodedInPieces(decoder, text, cut, false), whole) << cut;
    }
}

} // namespace
} // namespace orvane
