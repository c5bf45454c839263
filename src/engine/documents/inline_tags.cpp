/*
 * Drops runs of inline tags that sit inside an address, working through the LocalDecoding contract
 * so that text cut into pieces decodes as the whole would. decode looks for a "<" right after an
 * address character. From there readTag reads each tag in the run: its name must be one of the
 * listed inline elements, and the tag must close with ">" before any "<" or line end. The run is
 * dropped only if an address character follows it and "@" or "." stands on one side of it. When
 * the run could still go on past the end of the current piece, everything from its "<" is held for
 * the next call.
 */
#include "engine/documents/inline_tags.h"

#include <array>
#include <cstring>

namespace orvane {

namespace {

// A tag longer than this, or a run of tags, is not taken.
constexpr std::size_t kLongestTag = 200;
// 800 bytes; a run that reaches this is settled at once instead of being held, which bounds what
// waits for the next piece.
constexpr std::size_t kLongestRun = 4 * kLongestTag;

constexpr std::array<std::string_view, 26> kInlineElements = {
    "a",   "abbr", "b", "bdi", "bdo",  "cite",  "code", "del",    "dfn", "em",  "font", "i", "ins",
    "kbd", "mark", "q", "s",   "samp", "small", "span", "strong", "sub", "sup", "tt",   "u", "wbr",
};

bool isAddressCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '@';
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// No listed name is longer than "strong" (6), so a longer name is rejected before it could
// overflow the buffer. An empty name, as in "<>" or "</ >", matches nothing.
bool isInlineElement(std::string_view name) {
    if (name.size() > 6) {
        return false;
    }
    char lower[6];
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Only ASCII capitals are folded, so "SPAN" and "Span" match "span".
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
    }
    const std::string_view folded(lower, name.size());
    for (const std::string_view element : kInlineElements) {
        if (element == folded) {
            return true;
        }
    }
    return false;
}

enum class TagRead { Tag, NoTag, Unfinished };

// The inline tag at `at` ("<"): its end past the ">" in `end`. Unfinished: the text ends before it
// can be told.
TagRead readTag(std::string_view text, std::size_t at, std::size_t& end) {
    // Passes over the "/" of a closing tag, so "</b>" is read by the same name check as "<b>".
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/') {
        ++i;
    }
    const std::size_t nameStart = i;
    // The cap counts from the "<", so a long run of name characters stops here and then fails the
    // name check.
    while (i < text.size() && isNameCharacter(text[i]) && i - at < kLongestTag) {
        ++i;
    }
    // The text ended inside the name, so whether this is a tag cannot be told yet.
    if (i >= text.size()) {
        return TagRead::Unfinished;
    }
    if (!isInlineElement(text.substr(nameStart, i - nameStart))) {
        return TagRead::NoTag;
    }
    // A name must end at ">", a blank or "/"; "<b-x>" or "<b:x>" is no tag.
    if (text[i] != '>' && text[i] != ' ' && text[i] != '\t' && text[i] != '/') {
        return TagRead::NoTag;
    }
    // Attributes, up to the ">" (no "<" or line end inside).
    while (i < text.size() && i - at < kLongestTag) {
        const char c = text[i];
        if (c == '>') {
            end = i + 1;
            return TagRead::Tag;
        }
        if (c == '<' || c == '\n') {
            return TagRead::NoTag;
        }
        ++i;
    }
    // The loop stopped either at the cap, which is no tag, or at the end of the text, which may
    // still become one.
    return i - at >= kLongestTag ? TagRead::NoTag : TagRead::Unfinished;
}

// Gives text.size() when `c` is absent, which ends the caller's loop.
std::size_t find(std::string_view text, std::size_t from, char c) {
    const void* hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit == nullptr ? text.size()
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

} // namespace

std::size_t InlineTagDecoding::decode(std::string_view text, std::size_t from, bool last, std::string& out) {
    // The start of the text not yet appended to `out`.
    std::size_t copied = from;
    for (std::size_t at = find(text, from, '<'); at < text.size(); at = find(text, at, '<')) {
        // Needs a character before the "<"; bytes before `from` are kept by LocalDecoding for this
        // look back.
        if (at == 0 || !isAddressCharacter(text[at - 1])) {
            ++at;
            continue;
        }
        // The run of tags from here, and the character after it.
        std::size_t end = at;
        TagRead read = TagRead::NoTag;
        // Tags must follow one another with nothing between, each starting exactly where the last
        // ended.
        while (end - at < kLongestRun && end < text.size() && text[end] == '<') {
            std::size_t tagEnd = 0;
            read = readTag(text, end, tagEnd);
            if (read != TagRead::Tag) {
                break;
            }
            end = tagEnd;
        }
        // The character after the run is still unknown: return the "<" position, having appended
        // everything before it, so the next call starts again from there.
        if ((read == TagRead::Unfinished || end >= text.size()) && !last && end - at < kLongestRun) {
            out.append(text.substr(copied, at - copied));
            return at; // the run may go on in the next piece
        }
        const char before = text[at - 1];
        // `end > at` requires at least one whole tag.
        const bool between = end > at && end < text.size() && isAddressCharacter(text[end]);
        // "barry<span>@" drops "<span>" because "@" follows. "Name</b>bob" keeps "</b>": neither
        // side is "@" or ".".
        if (!between || (before != '@' && before != '.' && text[end] != '@' && text[end] != '.')) {
            ++at;
            continue;
        }
        // Append the text before the run, then skip past it.
        out.append(text.substr(copied, at - copied));
        copied = end;
        at = end;
    }
    out.append(text.substr(copied));
    return text.size();
}

} // namespace orvane
