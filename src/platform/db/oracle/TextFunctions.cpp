/*
 * Computes Oracle's text functions inside SQLite, counting positions and lengths in UTF-8
 * characters although the searching and slicing work on bytes. A call reads its arguments, settles
 * the NULL cases first, then works on string views and hands one result to the SQLite context. The
 * utf8 helpers convert between character counts and byte offsets at the edges of that work. Case
 * change, trimming and padding are templates whose flags select the variant, and thin public
 * functions at the end of the first part instantiate them. Some bad arguments raise OracleError,
 * which must be caught before it unwinds into SQLite's C code.
 */
#include "platform/db/oracle/RuntimeFunctions.h"

#include "platform/db/oracle/RuntimeValues.h"
#include "platform/db/oracle/Unicode.h"
#include "platform/db/oracle/Utf8.h"

#include <algorithm>
#include <optional>

namespace r14::db::oracle::runtime {
namespace {

template <bool Upper>
void changeCase(sqlite3_context* ctx, int, Args argv)
{
    const TextArg text(argv[0]);
    if (text.isNull())
        return sqlite3_result_null(ctx);
    std::string& out = scratch();
    if constexpr (Upper)
        appendUpperUtf8(out, text.view());
    else
        appendLowerUtf8(out, text.view());
    resultText(ctx, out);
}

// Narrows the range [begin, end) from the chosen sides and copies nothing until the result is set.
// The set is a collection of characters, not a prefix: with set 'xy', the leading pass turns
// 'yxxa' into 'a'.
template <bool Leading, bool Trailing, bool SingleCharacter>
void trim(sqlite3_context* ctx, int argc, Args argv)
{
    const TextArg s(argv[0]);
    std::optional<TextArg> setArg;
    if (argc == 2)
        setArg.emplace(argv[1]);
    // This test precedes the set length check, so a NULL set gives NULL and not ORA-30001.
    if (s.isNull() || (setArg && setArg->isNull()))
        return sqlite3_result_null(ctx);
    const std::string_view set = setArg ? setArg->view() : std::string_view(" ");
    // The length is in characters, so a single 'é' passes although it takes two bytes.
    if (SingleCharacter && utf8::length(set) != 1)
        throw OracleError("ORA-30001: trim set should have only one character");
    const std::string_view text = s.view();
    std::size_t begin = 0, end = text.size();
    if constexpr (Leading) {
        while (begin < end) {
            const std::size_t size = utf8::charSize(text, begin);
            // Looks up the whole character, not one byte; otherwise 'é' (C3 A9) could match
            // another character in the set that shares its lead byte.
            if (set.find(text.substr(begin, size)) == std::string_view::npos)
                break;
            begin += size;
        }
    }
    if constexpr (Trailing) {
        while (end > begin) {
            std::size_t start = end - 1;
            // Steps back over continuation bytes to the lead byte, so the cut never falls inside a
            // character.
            while (start > begin && utf8::isContinuation(text[start]))
                --start;
            if (set.find(text.substr(start, end - start)) == std::string_view::npos)
                break;
            end = start;
        }
    }
    resultText(ctx, text.substr(begin, end - begin));
}

template <bool Left>
void pad(sqlite3_context* ctx, int argc, Args argv)
{
    constexpr std::int64_t kLongestText = 32767;  // Oracle's longest VARCHAR2
    const TextArg s(argv[0]);
    std::optional<TextArg> padArg;
    if (argc == 3)
        padArg.emplace(argv[2]);
    std::int64_t length = 0;
    // A requested length of zero or less gives NULL, which also keeps the casts to size_t below
    // from seeing a negative number.
    if (s.isNull() || !readInteger(argv[1], length) || (padArg && padArg->isNull()) || length < 1)
        return sqlite3_result_null(ctx);
    length = std::min(length, kLongestText);
    const std::string_view text = s.view();
    const std::string_view padding = padArg ? padArg->view() : std::string_view(" ");
    const auto total = static_cast<std::int64_t>(utf8::length(text));
    // Text that is already long enough is cut from its end for both variants: padding 'abcd' to 2
    // gives 'ab' on the left as well as on the right.
    if (total >= length)
        return resultText(ctx, text.substr(0, utf8::offsetOf(text, static_cast<std::size_t>(length))));
    std::string& out = scratch();
    if constexpr (!Left)
        out.append(text);
    const auto padChars = static_cast<std::int64_t>(utf8::length(padding));
    // Repeats the padding and cuts the last copy to fit. Padding 'abc' to 8 with 'xy' has 5
    // missing, so it takes 2, 2 and 1 characters, giving 'xyxyxabc' on the left. The padding must
    // hold at least one character, or missing would never shrink.
    for (std::int64_t missing = length - total; missing > 0;) {
        const std::int64_t take = std::min(missing, padChars);
        out.append(padding.substr(0, utf8::offsetOf(padding, static_cast<std::size_t>(take))));
        missing -= take;
    }
    if constexpr (Left)
        out.append(text);
    resultText(ctx, out);
}

}  // namespace

// Makes no NULL test of its own: a NULL argument does not end the call, and every argument goes to
// appendText in order.
void oraConcat(sqlite3_context* ctx, int argc, Args argv)
{
    std::string& out = scratch();
    for (int i = 0; i < argc; ++i)
        appendText(out, argv[i], true);
    resultText(ctx, out);
}

void oraSubstr(sqlite3_context* ctx, int argc, Args argv)
{
    const TextArg s(argv[0]);
    std::int64_t position = 0, length = 0;
    if (s.isNull() || !readInteger(argv[1], position) || (argc == 3 && !readInteger(argv[2], length)))
        return sqlite3_result_null(ctx);
    if (argc == 3 && length < 1)
        return sqlite3_result_null(ctx);
    const std::string_view text = s.view();
    const auto total = static_cast<std::int64_t>(utf8::length(text));
    // Turns the position into a 1-based one. Zero counts as 1, and a negative one counts from the
    // end: -3 in 'abcdef' becomes 4, giving 'def', while -7 becomes 0 and so falls to the NULL
    // below.
    if (position == 0)
        position = 1;
    else if (position < 0)
        position += total + 1;
    if (position < 1 || position > total)
        return sqlite3_result_null(ctx);
    const std::size_t begin = utf8::offsetOf(text, static_cast<std::size_t>(position - 1));
    const std::string_view rest = text.substr(begin);
    resultText(ctx, argc == 3 ? rest.substr(0, utf8::offsetOf(rest, static_cast<std::size_t>(length))) : rest);
}

// Returns the 1-based character position of the requested occurrence, or 0 when there is none or
// the start position is 0 or outside the text.
void oraInstr(sqlite3_context* ctx, int argc, Args argv)
{
    const TextArg s(argv[0]);
    const TextArg sought(argv[1]);
    std::int64_t position = 1, occurrence = 1;
    if (s.isNull() || sought.isNull() || (argc >= 3 && !readInteger(argv[2], position))
        || (argc == 4 && !readInteger(argv[3], occurrence)))
        return sqlite3_result_null(ctx);
    if (occurrence < 1)
        throw OracleError("ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
    const std::string_view text = s.view();
    const std::string_view needle = sought.view();
    const auto total = static_cast<std::int64_t>(utf8::length(text));
    // Converts a byte offset to a character position by counting the characters before it.
    auto found = [&](std::size_t at) { sqlite3_result_int64(ctx, static_cast<std::int64_t>(utf8::length(text.substr(0, at))) + 1); };
    if (position > 0 && position <= total) {
        std::size_t from = utf8::offsetOf(text, static_cast<std::size_t>(position - 1));
        for (auto at = text.find(needle, from); at != std::string_view::npos; at = text.find(needle, from)) {
            if (--occurrence == 0)
                return found(at);
            // Moves on by one character, not by the needle's length, so overlapping matches count:
            // the second 'aa' in 'aaa' is at 2.
            from = at + utf8::charSize(text, at);
        }
    } else if (position < 0 && total + position + 1 >= 1) {
        // A negative position counts from the end and searches backwards from there.
        std::size_t from = utf8::offsetOf(text, static_cast<std::size_t>(total + position));
        for (auto at = text.rfind(needle, from); at != std::string_view::npos; at = text.rfind(needle, from)) {
            if (--occurrence == 0)
                return found(at);
            // Without this stop, at - 1 would wrap to the largest size_t and the search would
            // start again from the end of the text.
            if (at == 0)
                break;
            from = at - 1;
        }
    }
    sqlite3_result_int64(ctx, 0);
}

void oraLength(sqlite3_context* ctx, int, Args argv)
{
    const TextArg s(argv[0]);
    if (s.isNull())
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<std::int64_t>(utf8::length(s.view())));
}

// A NULL search string returns the text unchanged, and a missing or NULL replacement deletes the
// matches.
void oraReplace(sqlite3_context* ctx, int argc, Args argv)
{
    const TextArg s(argv[0]);
    const TextArg sought(argv[1]);
    if (s.isNull())
        return sqlite3_result_null(ctx);
    if (sought.isNull())
        return resultText(ctx, s.view());
    std::optional<TextArg> replacement;
    if (argc == 3)
        replacement.emplace(argv[2]);
    const std::string_view with = replacement && !replacement->isNull() ? replacement->view() : std::string_view();
    const std::string_view text = s.view();
    const std::string_view needle = sought.view();
    std::string& out = scratch();
    std::size_t from = 0;
    for (auto at = text.find(needle); at != std::string_view::npos; at = text.find(needle, from)) {
        out.append(text.substr(from, at - from));
        out.append(with);
        // Continues after the match in the source text, so inserted text is not searched again:
        // replacing 'a' with 'aa' in 'aa' gives 'aaaa' and ends.
        from = at + needle.size();
    }
    out.append(text.substr(from));
    resultText(ctx, out);
}

void oraUpper(sqlite3_context* ctx, int argc, Args argv) { changeCase<true>(ctx, argc, argv); }
void oraLower(sqlite3_context* ctx, int argc, Args argv) { changeCase<false>(ctx, argc, argv); }
// Only this variant insists on a single trim character; the two below accept a set of several.
void oraTrim(sqlite3_context* ctx, int argc, Args argv) { trim<true, true, true>(ctx, argc, argv); }
void oraLtrim(sqlite3_context* ctx, int argc, Args argv) { trim<true, false, false>(ctx, argc, argv); }
void oraRtrim(sqlite3_context* ctx, int argc, Args argv) { trim<false, true, false>(ctx, argc, argv); }
void oraLpad(sqlite3_context* ctx, int argc, Args argv) { pad<true>(ctx, argc, argv); }
void oraRpad(sqlite3_context* ctx, int argc, Args argv) { pad<false>(ctx, argc, argv); }

}  // namespace r14::db::oracle::runtime

namespace r14::db::oracle::runtime {

// The database character set is AL32UTF8: a character's code is the number its UTF-8 bytes
// make, read as one big-endian number (CHR(50089) is 'é', C3 A9).
void oraChr(sqlite3_context* ctx, int, Args argv)
{
    std::int64_t code = 0;
    if (!readInteger(argv[0], code))
        return sqlite3_result_null(ctx);
    if (code < 0 || code > 0xFFFFFFFF)
        throw OracleError("ORA-01428: argument '" + std::to_string(code) + "' is out of range");
    std::string bytes;
    // Skips leading zero bytes but keeps later ones, so 256 gives 01 00. The shift == 0 case makes
    // code 0 produce one zero byte instead of empty text.
    for (int shift = 24; shift >= 0; shift -= 8)
        if (const auto byte = static_cast<char>((code >> shift) & 0xFF); byte != 0 || !bytes.empty() || shift == 0)
            bytes.push_back(byte);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local string dies
    // on return.
    sqlite3_result_text(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// Reverses oraChr for the first character and ignores the rest: 'é' gives 195 * 256 + 169 = 50089.
void oraAscii(sqlite3_context* ctx, int, Args argv)
{
    const TextArg text(argv[0]);
    if (text.isNull())
        return sqlite3_result_null(ctx);
    const std::string_view s = text.view();
    std::int64_t code = 0;
    // The unsigned cast matters where char is signed: a byte of 0x80 or more would otherwise turn
    // negative and overwrite the higher bits.
    for (std::size_t i = 0, size = utf8::charSize(s, 0); i < size; ++i)
        code = code << 8 | static_cast<unsigned char>(s[i]);
    resultNumber(ctx, Number::of(code));
}

}  // namespace r14::db::oracle::runtime
