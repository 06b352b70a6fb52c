/*
 * Holds the engine's JSON reader to nlohmann's behaviour, which serves as the reference for
 * values, number kinds and refusal messages. Most checks go through ExpectAgrees, which runs a
 * text through nlohmann and then through TryReadJson, ReadJson and ReadJsonOrDiscarded.
 * TryReadJson may answer TooDeep, while the other two must still give nlohmann's result. Values
 * are compared with SameJson, which has a test of its own because the rest lean on it. The last
 * tests cover nesting depth and ReleaseJson.
 */
#include "engine/core/JsonReader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using Json = nlohmann::json;
using Kind = Json::value_t;

namespace {

namespace fs = std::filesystem;

// A text with the zero bytes written in it.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
    // N counts the literal's closing zero, which is dropped, while zeros inside stay: "a\0b" has N
    // = 4 and gives 3 bytes. Building the string from a plain char pointer would stop at the first
    // zero and leave just "a".
    return std::string(s, N - 1);
}

// nlohmann's own answer: the value, or the message of its refusal.
struct Reference {
    std::optional<Json> value;
    std::string error;
};

// Exactly one outcome is filled in: a value with an empty error, or no value and the message. A
// text reading "null" still sets value, so callers must test the optional and not the JSON inside
// it.
Reference NlohmannReads(const std::string& text) {
    Reference r;
    try {
        r.value = Json::parse(text);
    } catch (const Json::exception& e) {
        r.error = e.what();
    }
    return r;
}

// Ours agrees with nlohmann on `text`: the same value, or a refusal with the
// very message nlohmann gives (the one ReadJson passes on). A text too deep
// for ours is left to nlohmann, which answers for ReadJson.
void ExpectAgrees(const std::string& text, const std::string& label) {
    SCOPED_TRACE(label);
    const Reference ref = NlohmannReads(text);
    Json ours;
    const JsonRead result = TryReadJson(text, ours);
    if (ref.value) {
        // TooDeep skips just the comparison with ours; ReadJson and ReadJsonOrDiscarded below must
        // still give the value.
        if (result != JsonRead::TooDeep) {
            // A failed ASSERT returns from this function alone, so a caller's loop goes on to its
            // next text.
            ASSERT_EQ(result, JsonRead::Read) << "nlohmann reads it as " << ref.value->dump();
            EXPECT_TRUE(SameJson(ours, *ref.value)) << ours.dump() << " vs " << ref.value->dump();
        }
        EXPECT_TRUE(SameJson(ReadJson(text), *ref.value));
        EXPECT_TRUE(SameJson(ReadJsonOrDiscarded(text), *ref.value));
        return;
    }
    // TooDeep is accepted here as well as a refusal, since a deep text may be cut off before its
    // fault is reached. Only a claim to have read the text is wrong.
    EXPECT_NE(result, JsonRead::Read) << "ours reads it as " << ours.dump() << "; nlohmann: " << ref.error;
    try {
        ReadJson(text);
        ADD_FAILURE() << "ReadJson took it";
    } catch (const Json::exception& e) {
        EXPECT_EQ(std::string(e.what()), ref.error);
    }
    EXPECT_TRUE(ReadJsonOrDiscarded(text).is_discarded());
}

std::string ReadWhole(const fs::path& f) {
    // Binary mode keeps line endings and other bytes as they are on disk, so both readers get the
    // file's own text.
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(JsonReader, EveryContentAndDataFileReadsAsNlohmannReadsIt) {
    std::vector<fs::path> files;
    for (const char* root : {BRAMBLEON_CONTENT_DIR, BRAMBLEON_TEST_DATA_DIR})
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Without a lower bound, directories holding no JSON files would let the loop below pass with
    // nothing compared.
    ASSERT_GE(files.size(), 20u);
    for (const auto& f : files) {
        SCOPED_TRACE(f.string());
        const std::string text = ReadWhole(f);
        Json ours;
        // Read by ours alone, never handed over: that is where the start's time goes.
        ASSERT_EQ(TryReadJson(text, ours), JsonRead::Read);
        EXPECT_TRUE(SameJson(ours, Json::parse(text)));
    }
}

struct Case {
    const char* label;
    std::string text;
    // For a text that is read, this pins the exact number kind as well, which a comparison by
    // value would let slip.
    Kind kind;  // discarded: refused
};

TEST(JsonReader, TrickyTextsGiveNlohmannsValueOrItsRefusal) {
    const Kind U = Kind::number_unsigned, I = Kind::number_integer, F = Kind::number_float, S = Kind::string,
               A = Kind::array, O = Kind::object, B = Kind::boolean, N = Kind::null, No = Kind::discarded;
    // The number rows follow one rule. Whole digits without a minus are unsigned, with a minus
    // they are signed, and a value past its range becomes a float: 18446744073709551615 is
    // unsigned and one more is a float, -9223372036854775808 is signed and one less is a float. A
    // point or an exponent makes a float even of a whole value, as in 1E+2. Too large for a double
    // is refused (1e400), while too small becomes zero and is taken (1e-400).
    const Case cases[] = {
        // numbers at the edges of the integer kinds
        {"zero", "0", U},
        {"minus zero", "-0", I},
        {"minus zero float", "-0.0", F},
        {"uint64 max", "18446744073709551615", U},
        {"past uint64", "18446744073709551616", F},
        {"int64 max", "9223372036854775807", U},
        {"int64 max + 1", "9223372036854775808", U},
        {"int64 min", "-9223372036854775808", I},
        {"past int64 min", "-9223372036854775809", F},
        {"far past int64 min", "-18446744073709551616", F},
        {"thirty digits", "123456789012345678901234567890", F},
        {"exponent makes a float", "1E+2", F},
        {"fraction", "0.1", F},
        {"long mantissa", "1.2345678901234567890123456789e-5", F},
        {"halfway, rounds to even", "9007199254740993", U},
        {"halfway as float", "9007199254740993.0", F},
        {"double max", "1.7976931348623157e308", F},
        {"rounds past double max", "1.7976931348623159e308", No},
        {"overflow", "1e400", No},
        {"negative overflow", "-1e400", No},
        {"huge exponent", "1e99999999999999999999", No},
        {"underflow to zero", "1e-400", F},
        {"negative underflow", "-1e-400", F},
        {"smallest denormal", "4.9406564584124654e-324", F},
        {"denormal", "2.2250738585072011e-308", F},
        {"zero with huge exponent", "0e99999999999", F},
        {"leading zero", "01", No},
        {"negative leading zero", "-01", No},
        {"sign alone", "-", No},
        {"plus sign", "+1", No},
        {"point without digits", "1.", No},
        {"point first", ".5", No},
        {"exponent without digits", "1e", No},
        {"exponent sign without digits", "1e+", No},
        {"hex", "0x10", No},
        {"NaN", "NaN", No},
        {"infinity", "-Infinity", No},
        // strings
        {"escapes", R"("a\"b\\c\/d\b\f\n\r\t")", S},
        {"\\u escapes", R"("\u0041\u00e9\u20AC")", S},
        {"surrogate pair", R"("\ud83d\ude00")", S},
        {"escaped zero", R"("a\u0000b")", S},
        {"lone high surrogate", R"("\ud83d")", No},
        {"high surrogate then text", R"("\ud83dx")", No},
        {"high surrogate then not a low one", R"("\ud83d\u0041")", No},
        {"lone low surrogate", R"("\ude00")", No},
        {"short \\u", R"("\u00")", No},
        {"not hex", R"("\uZZZZ")", No},
        {"unknown escape", R"("\x41")", No},
        {"raw tab", "\"a\tb\"", No},
        {"raw control", "\"\x1f\"", No},
        {"raw zero byte", Bytes("\"a\0b\""), No},
        {"DEL is plain", "\"\x7f\"", S},
        {"two-byte UTF-8", "\"\xC3\xA9\"", S},
        {"four-byte UTF-8", "\"\xF0\x9F\x98\x80\"", S},
        {"highest code point", "\"\xF4\x8F\xBF\xBF\"", S},
        {"overlong slash", "\"\xC0\xAF\"", No},
        {"overlong three bytes", "\"\xE0\x80\x80\"", No},
        {"overlong four bytes", "\"\xF0\x80\x80\x80\"", No},
        {"UTF-8 surrogate", "\"\xED\xA0\x80\"", No},
        {"past U+10FFFF", "\"\xF4\x90\x80\x80\"", No},
        {"lead byte F5", "\"\xF5\x80\x80\x80\"", No},
        {"byte FF", "\"\xFF\"", No},
        {"lone continuation", "\"\x80\"", No},
        {"cut sequence", "\"\xC3\"", No},
        {"cut at the end", "\"\xE2\x82", No},
        {"unclosed", "\"abc", No},
        // structure
        {"empty text", "", No},
        {"only spaces", " \t\r\n", No},
        {"spaces around", " \t\r\n[ ] \n", A},
        {"trailing comma in a list", "[1,]", No},
        {"trailing comma in an object", R"({"a":1,})", No},
        {"missing comma", "[1 2]", No},
        {"missing colon", R"({"a" 1})", No},
        {"bare key", "{a:1}", No},
        {"second value", "{}{}", No},
        {"unclosed list", "[", No},
        {"stray close", "]", No},
        {"comment", "/* c */ 1", No},
        {"repeated key", R"({"a":1,"b":{"c":[]},"a":{"x":2}})", O},
        {"words", "[true,false,null]", A},
        {"word alone", "null", N},
        {"cut word", "tru", No},
        {"word runs on", "truex", No},
        {"capital word", "True", No},
        {"word", "true", B},
        {"word then number", "true1", No},
        // a zero byte between tokens ends nlohmann's text
        {"zero byte after the value", Bytes("1\0garbage"), U},
        {"zero byte inside a list", Bytes("[1\0]"), No},
        {"zero byte alone", Bytes("\0"), No},
        // byte order mark
        {"byte order mark", "\xEF\xBB\xBF{}", O},
        {"cut byte order mark", "\xEF\xBB{}", No},
        {"byte order mark after a space", " \xEF\xBB\xBF{}", No},
    };
    for (const Case& c : cases) {
        ExpectAgrees(c.text, c.label);
        Json ours;
        const JsonRead result = TryReadJson(c.text, ours);
        // ExpectAgrees lets TooDeep pass, so it is ruled out here; otherwise a reader that handed
        // these short texts over would go unnoticed.
        EXPECT_NE(result, JsonRead::TooDeep) << c.label;
        // A refused text is judged by the result alone and stands as discarded, whatever ours
        // holds.
        EXPECT_EQ(result == JsonRead::Read ? ours.type() : No, c.kind) << c.label;
    }
}

TEST(JsonReader, ValuesTheKindsDoNotShow) {
    // The last of a repeated key, with the value it had before gone whole.
    EXPECT_TRUE(SameJson(ReadJson(R"({"a":[1,2],"a":{"b":true}})"), Json{{"a", {{"b", true}}}}));
    // The table shows these three only as floats. Zero and minus zero compare equal, so the sign
    // bit has to be asked for.
    EXPECT_TRUE(std::signbit(ReadJson("-0.0").get<double>()));
    EXPECT_FALSE(std::signbit(ReadJson("1e-400").get<double>()));
    EXPECT_TRUE(std::signbit(ReadJson("-1e-400").get<double>()));
    EXPECT_EQ(ReadJson(R"("a\u0000b")").get<std::string>(), Bytes("a\0b"));
    // The pair joins into one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in
    // UTF-8. U+20AC follows as three.
    EXPECT_EQ(ReadJson(R"("\ud83d\ude00\u20ac")").get<std::string>(), "\xF0\x9F\x98\x80\xE2\x82\xAC");
    // The magnitude, 9223372036854775808, is one more than an int64 can hold, so it cannot be read
    // as a positive int64 and then negated.
    EXPECT_EQ(ReadJson("-9223372036854775808").get<std::int64_t>(), INT64_MIN);
    EXPECT_EQ(ReadJson("[0.1]")[0].get<double>(), 0.1);
}

TEST(JsonReader, SameJsonTellsKindsAndBitsApart) {
    EXPECT_TRUE(SameJson(Json::parse(R"({"a":[1,-1,0.5,"x",null]})"), Json::parse(R"({"a":[1,-1,0.5,"x",null]})")));
    // nlohmann's own == calls both this pair and the next equal, because it compares numbers by
    // value. SameJson must not, or the checks built on it would miss a wrong kind or a lost sign.
    EXPECT_FALSE(SameJson(Json(1u), Json(1)));
    EXPECT_FALSE(SameJson(Json(0.0), Json(-0.0)));
    EXPECT_FALSE(SameJson(Json::parse("[1,[2]]"), Json::parse("[1,[3]]")));
    EXPECT_FALSE(SameJson(Json::parse(R"({"a":1})"), Json::parse(R"({"b":1})")));
    EXPECT_FALSE(SameJson(Json::parse("[1]"), Json::parse("[1,1]")));
}

// Alternates lists and objects around a 7, starting with a list: depth 3 gives [{"k":[7]}].
// Closing walks the same indexes backwards, so each bracket meets its partner. With closed false
// the text simply ends after the 7, which makes it invalid at any depth above 0.
std::string Nested(int depth, bool closed) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += i % 2 ? R"({"k":)" : "[";
    text += "7";
    if (closed)
        for (int i = depth - 1; i >= 0; --i) text += i % 2 ? "}" : "]";
    return text;
}

TEST(JsonReader, DeepNestingIsReadOrLeftToNlohmann) {
    Json ours;
    // The limit itself is still read, and one level more is not. This call also leaves a value in
    // ours, so the null check below shows that a TooDeep answer clears the output and does not
    // leave the old value or half of the new one.
    EXPECT_EQ(TryReadJson(Nested(JsonReaderMaxDepth, true), ours), JsonRead::Read);
    EXPECT_EQ(TryReadJson(Nested(JsonReaderMaxDepth + 1, true), ours), JsonRead::TooDeep);
    EXPECT_TRUE(ours.is_null());
    // Far deeper than ours goes: nlohmann's value, or its refusal, all the same.
    for (int depth : {JsonReaderMaxDepth, JsonReaderMaxDepth + 1, 20000}) {
        ExpectAgrees(Nested(depth, true), "closed, depth " + std::to_string(depth));
        ExpectAgrees(Nested(depth, false), "unclosed, depth " + std::to_string(depth));
    }
}

// Whatever the shape or depth (past the depth it empties itself, the rest goes
// to nlohmann's own destruction), the value is freed whole and left null; the
// sanitizer build tells a leak or a double free.
TEST(JsonReader, ReleaseFreesAnyValueAndLeavesNull) {
    // Runs from a bare number through a string, empty containers and a mixed scene-like tree to
    // deep chains. The 20000 levels would put a heavy load on the stack if each level were
    // released by a recursive call.
    const std::string cases[] = {
        "7",
        R"("a text longer than any short string kept in place")",
        "[]",
        "{}",
        R"({"objects":[{"name":"a","components":[{"type":"T","list":[1,[2,{"x":"y"}],[]]}],"children":[{}]}]})",
        Nested(300, true),
        Nested(20000, true),
    };
    for (const auto& text : cases) {
        // Cut to 40 characters because the deepest text runs to many thousands.
        SCOPED_TRACE(text.substr(0, 40));
        Json value = ReadJson(text);
        ReleaseJson(value);
        EXPECT_TRUE(value.is_null());
    }
}

}  // namespace
