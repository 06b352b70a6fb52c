// Our JSON reader against nlohmann's parser on any text: ours reads the very
// value nlohmann reads (the same kinds of numbers, doubles to the bit), and
// refuses what nlohmann refuses; ReadJson then gives nlohmann's own message.
// Only a text nested deeper than ours goes may be left to nlohmann.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/core/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Json = nlohmann::json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<Json> theirs;
    std::string why;
    try {
        theirs = Json::parse(text);
    } catch (const Json::exception& e) {
        why = e.what();
    }
    const std::string shown = fuzz::Printable(text);

    Json ours;
    switch (engine::TryReadJson(text, ours)) {
        case engine::JsonRead::Read:
            FUZZ_CHECK(theirs.has_value(), "ours reads what nlohmann refuses (" + why + "): " + shown);
            FUZZ_CHECK(engine::SameJson(ours, *theirs),
                       "ours reads " + ours.dump() + ", nlohmann " + theirs->dump() + ": " + shown);
            break;
        case engine::JsonRead::Refused:
            FUZZ_CHECK(!theirs.has_value(), "ours refuses what nlohmann reads as " + theirs->dump() + ": " + shown);
            break;
        case engine::JsonRead::TooDeep: {
            size_t opened = 0;
            for (char c : text) opened += c == '[' || c == '{';
            FUZZ_CHECK(opened > static_cast<size_t>(engine::JsonReaderMaxDepth),
                       "too deep at a shallow text: " + shown);
            break;
        }
    }

    try {
        const Json value = engine::ReadJson(text);
        FUZZ_CHECK(theirs && engine::SameJson(value, *theirs), "ReadJson takes another value: " + shown);
    } catch (const Json::exception& e) {
        FUZZ_CHECK(!theirs && why == e.what(), std::string("ReadJson refuses with another message: ") + e.what());
    }
    return 0;
}
