/*
 * Parses semicolon-separated text and answers translation lookups by a loosely compared key. The
 * constructor records every field as a span in one flat list, lets each row own a slice of it, and
 * indexes the first row of each key. Lookup uses that index, while ScanLookup splits the raw text
 * as it goes; both finish in Pick, so the fallback rules exist once. LooseKey and
 * CompareLocalizedStrings must keep reducing characters through the same two helpers, or the two
 * paths could disagree.
 */
#include "game/shell/LocalizationTable.h"

namespace game {
namespace {

// Bytes outside ASCII fail each range, so a key written wholly in another script reduces to
// nothing and matches any other such key.
bool Kept(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '?';
}
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// One row of a table, the line end's carriage return dropped.
std::string_view StripCr(std::string_view row) {
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    return row;
}

// The language's field when it is there and not empty, else English; a row
// too short for English leaves the source alone (the table should carry all
// 15 fields, but a short row must not cost more than its own text).
template <class FieldAt>
std::string Pick(size_t fieldCount, FieldAt field, std::string_view source, int languageIndex) {
    // Field 0 is the key, so index 2 reads field 3 and index -1 reads the key. Index -2 gives -1,
    // which the sign test turns away, leaving English.
    long f = static_cast<long>(languageIndex) + 1;
    if (f >= 0 && static_cast<size_t>(f) < fieldCount) {
        std::string_view t = field(static_cast<size_t>(f));
        if (!t.empty()) return std::string(t);
    }
    if (fieldCount > 1) return std::string(field(1));
    return std::string(source);
}

}  // namespace

std::string LocalizationTable::LooseKey(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (Kept(c)) out.push_back(Lower(c));
    return out;
}

bool LocalizationTable::CompareLocalizedStrings(std::string_view s1, std::string_view s2) {
    // The two reduced texts compared as they are produced, without building them.
    size_t i = 0, j = 0;
    for (;;) {
        while (i < s1.size() && !Kept(s1[i])) ++i;
        while (j < s2.size() && !Kept(s2[j])) ++j;
        // At least one text is used up here, and they match only if both are. "Go!" and "go" run
        // out together; "go" and "go?" do not.
        if (i == s1.size() || j == s2.size()) return i == s1.size() && j == s2.size();
        if (Lower(s1[i]) != Lower(s2[j])) return false;
        ++i;
        ++j;
    }
}

LocalizationTable::LocalizationTable(std::string text) : text_(std::move(text)) {
    if (text_.empty()) return;
    std::string_view all(text_);
    size_t rowBegin = 0;
    // The row without a line feed after it is the last one, so text that ends in a line feed
    // yields a final row with one empty field.
    for (;;) {
        size_t rowEnd = all.find('\n', rowBegin);
        std::string_view row = StripCr(all.substr(rowBegin, rowEnd == std::string_view::npos ? std::string_view::npos
                                                                                            : rowEnd - rowBegin));
        Row r;
        r.firstField = fields_.size();
        size_t fieldBegin = 0;
        for (;;) {
            size_t fieldEnd = row.find(';', fieldBegin);
            size_t size = (fieldEnd == std::string_view::npos ? row.size() : fieldEnd) - fieldBegin;
            // Offsets count from the start of the whole text, so they stay valid when the table is
            // copied or moved, as views might not. In "a;b\nc;d" the second row begins at 4 and
            // its field 1 is stored as {6, 1}.
            fields_.push_back({rowBegin + fieldBegin, size});
            if (fieldEnd == std::string_view::npos) break;
            fieldBegin = fieldEnd + 1;
        }
        r.fieldCount = fields_.size() - r.firstField;
        // Later rows with the same loose key are never reached by a scan.
        firstRowByKey_.try_emplace(LooseKey(Field(r, 0)), rows_.size());
        rows_.push_back(r);
        if (rowEnd == std::string_view::npos) break;
        rowBegin = rowEnd + 1;
    }
}

size_t LocalizationTable::FieldCount(size_t row) const { return row < rows_.size() ? rows_[row].fieldCount : 0; }

// `i` must be below the row's field count, since a larger one would run into the next row's
// fields. Field 0 exists in every parsed row, even an empty one.
std::string_view LocalizationTable::Field(const Row& r, size_t i) const {
    const Span& s = fields_[r.firstField + i];
    return std::string_view(text_).substr(s.begin, s.size);
}

std::string LocalizationTable::Lookup(std::string_view source, int languageIndex) const {
    // An empty source has an empty loose key, which could otherwise match a blank row.
    if (source.empty() || text_.empty()) return std::string(source);
    auto it = firstRowByKey_.find(LooseKey(source));
    if (it == firstRowByKey_.end()) return std::string(source);
    const Row& r = rows_[it->second];
    return Pick(r.fieldCount, [&](size_t i) { return Field(r, i); }, source, languageIndex);
}

std::string LocalizationTable::ScanLookup(std::string_view table, std::string_view source, int languageIndex) {
    if (source.empty() || table.empty()) return std::string(source);
    size_t rowBegin = 0;
    for (;;) {
        size_t rowEnd = table.find('\n', rowBegin);
        std::string_view row = StripCr(
            table.substr(rowBegin, rowEnd == std::string_view::npos ? std::string_view::npos : rowEnd - rowBegin));
        // A row without a semicolon is all key, because `substr` with npos takes the whole row.
        if (CompareLocalizedStrings(row.substr(0, row.find(';')), source)) {
            std::vector<std::string_view> fields;
            size_t b = 0;
            for (;;) {
                size_t e = row.find(';', b);
                fields.push_back(row.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
                if (e == std::string_view::npos) break;
                b = e + 1;
            }
            return Pick(fields.size(), [&](size_t i) { return fields[i]; }, source, languageIndex);
        }
        if (rowEnd == std::string_view::npos) break;
        rowBegin = rowEnd + 1;
    }
    return std::string(source);
}

}  // namespace game
