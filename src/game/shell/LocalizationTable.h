#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

// The text resource "localization", parsed once: one row per line feed, fields
// split at ";", no quoting or escaping. Field 0 is the key, field i + 1 the
// language of index i (1 is English). A carriage return before a line feed
// belongs to the line end, so a table saved with CR LF reads the same.
//
// Lookups go through an index of the loosely compared keys that keeps the
// first row of every key, which is exactly what a scan from the top finds.
// `ScanLookup` is that scan, kept as the reference the index is checked
// against.
class LocalizationTable {
public:
    LocalizationTable() = default;
    explicit LocalizationTable(std::string text);

    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }
    size_t RowCount() const { return rows_.size(); }
    // Number of fields of a row (0 for a row index out of range).
    size_t FieldCount(size_t row) const;

    // The translation of `source` in language `languageIndex` (-1 gives the
    // key as written in the table). A matched row that lacks the language's
    // field reads it as empty and so gives English; a row without even an
    // English field gives `source` unchanged.
    std::string Lookup(std::string_view source, int languageIndex) const;

    // The same answer by splitting `table` and comparing row by row.
    static std::string ScanLookup(std::string_view table, std::string_view source, int languageIndex);

    // What the loose comparison keeps of a text: ASCII letters in lower case,
    // ASCII digits and "?".
    static std::string LooseKey(std::string_view s);
    static bool CompareLocalizedStrings(std::string_view s1, std::string_view s2);

private:
    struct Span {
        size_t begin = 0, size = 0;
    };
    struct Row {
        size_t firstField = 0, fieldCount = 0;
    };
    std::string_view Field(const Row& r, size_t i) const;

    std::string text_;
    std::vector<Span> fields_;
    std::vector<Row> rows_;
    std::unordered_map<std::string, size_t> firstRowByKey_;
};

}  // namespace game
