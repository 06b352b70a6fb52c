// The localization table: for any table and any looked-up text, the index
// answers exactly what a scan of the table from the top answers, in every
// language (and for language numbers outside the table). The rows and fields
// it counts are the ones the text has.
//
// Input: the table, then optionally "\n\x00" and one more text to look up.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "game/shell/LocalizationTable.h"

namespace {

using game::LocalizationTable;

constexpr int kLanguages[] = {-7, -2, -1, 0, 1, 2, 7, 13, 14, 15, 64};

void CheckLookup(const LocalizationTable& table, std::string_view source) {
    for (int language : kLanguages) {
        const std::string indexed = table.Lookup(source, language);
        const std::string scanned = LocalizationTable::ScanLookup(table.Text(), source, language);
        FUZZ_CHECK(indexed == scanned, "language " + std::to_string(language) + ", source \"" +
                                           fuzz::Printable(source) + "\": index \"" + fuzz::Printable(indexed) +
                                           "\", scan \"" + fuzz::Printable(scanned) + "\"");
    }
}

std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    size_t begin = 0;
    for (;;) {
        size_t end = text.find(at, begin);
        parts.push_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) return parts;
        begin = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string all = fuzz::AsString(data, size);
    const auto [tableText, extra] = fuzz::SplitAt(all, std::string_view("\n\0", 2));
    const LocalizationTable table{std::string(tableText)};

    std::vector<std::string_view> rows = tableText.empty() ? std::vector<std::string_view>{} : Split(tableText, '\n');
    FUZZ_CHECK(table.RowCount() == rows.size(),
               std::to_string(table.RowCount()) + " rows counted, " + std::to_string(rows.size()) + " in the text");
    // Every row is counted; lookups are made for at most 64 of them, spread
    // over the table, since each scan reads the whole table.
    const size_t stride = rows.size() / 64 + 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        std::string_view row = rows[r];
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        const std::vector<std::string_view> fields = Split(row, ';');
        FUZZ_CHECK(table.FieldCount(r) == fields.size(), "row " + std::to_string(r) + ": " +
                                                              std::to_string(table.FieldCount(r)) + " fields counted");
        if (r % stride != 0) continue;
        // Each key as written, and in a looser spelling that compares the same.
        CheckLookup(table, fields[0]);
        std::string loose;
        for (char c : fields[0]) loose += {' ', static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)};
        CheckLookup(table, loose);
        if (fields.size() > 1) CheckLookup(table, fields[1]);
    }
    FUZZ_CHECK(table.FieldCount(rows.size()) == 0, "a row past the end has fields");
    CheckLookup(table, extra);

    // The loose comparison is equality of the loose keys.
    const std::string_view a = rows.empty() ? std::string_view() : rows.front();
    FUZZ_CHECK(LocalizationTable::CompareLocalizedStrings(a, extra) ==
                   (LocalizationTable::LooseKey(a) == LocalizationTable::LooseKey(extra)),
               "\"" + fuzz::Printable(a) + "\" vs \"" + fuzz::Printable(extra) + "\"");
    return 0;
}
