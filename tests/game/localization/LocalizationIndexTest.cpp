#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/shell/LocalizationTable.h"

using game::LocalizationTable;

namespace {

// Random tables built to collide: keys from a handful of pieces that the
// loose comparison partly ignores, so many rows share a reduced key and
// only the first may answer; rows of every length, blank fields, both line
// ends, with and without a final line end.
struct TableMaker {
    std::mt19937 rng;
    explicit TableMaker(unsigned seed) : rng(seed) {}

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    std::string Key() {
        static const char* pieces[] = {"a", "A", "b", "?", " ", ",", "-", "1", "\xC3\xA9", "\xD0\x96", "B"};
        std::string k;
        for (int n = Pick(5); n > 0; --n) k += pieces[Pick(11)];
        return k;
    }
    std::string FieldText() {
        static const char* texts[] = {"", "x", "yz", "\xCE\xA9", "a b"};
        return texts[Pick(5)];
    }
    std::string Table(std::vector<std::string>& keys) {
        std::string t;
        int rows = 1 + Pick(30);
        for (int r = 0; r < rows; ++r) {
            std::string key = Key();
            keys.push_back(key);
            t += key;
            int fields = Pick(4) == 0 ? Pick(17) : 14;  // mostly full rows
            for (int f = 0; f < fields; ++f) t += ";" + FieldText();
            if (r + 1 < rows || Pick(2)) t += Pick(3) == 0 ? "\r\n" : "\n";
        }
        return t;
    }
    // A source that may match a row's key only loosely.
    std::string Source(const std::vector<std::string>& keys) {
        if (Pick(4) == 0) return Key();
        std::string s = keys[static_cast<size_t>(Pick(static_cast<int>(keys.size())))];
        for (char& c : s)
            if (c >= 'a' && c <= 'z' && Pick(2)) c = static_cast<char>(c - 'a' + 'A');
        if (Pick(2)) s.insert(static_cast<size_t>(Pick(static_cast<int>(s.size()) + 1)), Pick(2) ? "!" : " ");
        return s;
    }
};

TEST(LocalizationIndex, AnswersExactlyAsAScanFromTheTop) {
    TableMaker make(20240611);
    for (int table = 0; table < 400; ++table) {
        std::vector<std::string> keys;
        std::string text = make.Table(keys);
        LocalizationTable indexed(text);
        for (int q = 0; q < 40; ++q) {
            std::string source = make.Source(keys);
            int language = make.Pick(18) - 2;  // -2 .. 15: outside the columns on both sides too
            ASSERT_EQ(indexed.Lookup(source, language), LocalizationTable::ScanLookup(text, source, language))
                << "table:\n" << text << "\nsource \"" << source << "\" language " << language;
        }
    }
}

TEST(LocalizationIndex, LooseComparisonIsEqualityOfTheReducedTexts) {
    TableMaker make(7);
    for (int i = 0; i < 5000; ++i) {
        std::string a = make.Key(), b = make.Pick(2) ? make.Key() : a + make.Key();
        ASSERT_EQ(LocalizationTable::CompareLocalizedStrings(a, b),
                  LocalizationTable::LooseKey(a) == LocalizationTable::LooseKey(b))
            << "\"" << a << "\" vs \"" << b << "\"";
    }
    EXPECT_EQ(LocalizationTable::LooseKey("Hello, World! \xD0\x96?"), "helloworld?");
}

}  // namespace
