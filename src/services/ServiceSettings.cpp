/*
 * Turns JSON into ServiceSettings through one table of entries, each pairing a setting's name,
 * kind and limits with the function that stores it. A value is looked up by name, checked against
 * its kind by Fits and only then stored, because the setters convert without checking. The public
 * appliers work on a copy and move it back on success, which is what leaves the caller's settings
 * untouched after a refusal. Messages name the field and what it must be, not the value found.
 */
#include "services/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include "engine/io/AtomicFile.h"
#include "services/UserStats.h"

namespace services {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Returns false in every case, so a caller can refuse and give the reason in one statement; a null
// `error` just loses the reason.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

constexpr StatsResult kResults[] = {StatsResult::OK, StatsResult::Fail, StatsResult::NoConnection,
                                    StatsResult::InvalidParam};

// Unknown names fall back to OK, so the `choices` in the table have to refuse them first. A choice
// spelled differently from StatsResultName would be accepted and then silently stored as OK.
StatsResult ResultNamed(const std::string& name) {
    for (StatsResult r : kResults)
        if (name == StatsResultName(r)) return r;
    return StatsResult::OK;
}

// As with ResultNamed, the last line serves both "granted" and anything unknown; Fits lets only
// the three listed choices get this far.
PermissionAnswer AnswerNamed(const std::string& name) {
    if (name == "denied") return PermissionAnswer::Denied;
    if (name == "deniedAndDontAskAgain") return PermissionAnswer::DeniedAndDontAskAgain;
    return PermissionAnswer::Granted;
}

// One named setting: what it takes, and how a value already checked against
// its kind goes into the settings.
struct Entry {
    NamedSetting info;
    // A plain function pointer, so the lambdas in the table cannot capture. Call it only after
    // Fits has passed: json's get throws on a value of the wrong type.
    void (*set)(ServiceSettings&, const json&);
};

std::vector<std::string> Words(const json& v) {
    std::vector<std::string> out;
    for (const json& e : v) out.push_back(e.get<std::string>());
    return out;
}

// Folders are made absolute against the base before `set` sees them.
const std::vector<Entry>& Entries() {
    // Built on the first call and not changed afterwards, so pointers to its entries stay valid.
    // The fields go by position: an entry with limits needs `{}` for the empty choices before min
    // and max. Limits are also spelled out in the `expects` text, so change both together (1u <<
    // 30 is the 1073741824 shown there).
    static const std::vector<Entry> entries = {
        {{"stats.initialised", SettingKind::Flag, "true or false", "the user-stats service is there at all"},
         [](ServiceSettings& s, const json& v) { s.statsInitialised = v.get<bool>(); }},
        {{"stats.gameId", SettingKind::WholeNumber, "a whole number", "the game id the stats callbacks carry"},
         [](ServiceSettings& s, const json& v) { s.statsGameId = v.get<uint64_t>(); }},
        {{"stats.refuseRequest", SettingKind::Flag, "true or false",
          "a stats request is refused at once (the game asks again every frame)"},
         [](ServiceSettings& s, const json& v) { s.statsFaults.refuseRequest = v.get<bool>(); }},
        {{"stats.refuseStore", SettingKind::Flag, "true or false",
          "a store is refused at once and nothing is stored (the game tries again every frame)"},
         [](ServiceSettings& s, const json& v) { s.statsFaults.refuseStore = v.get<bool>(); }},
        {{"stats.receivedResult", SettingKind::Choice, "OK, Fail, NoConnection or InvalidParam",
          "the result the stats-received callback carries (anything but OK: the request failed)",
          {"OK", "Fail", "NoConnection", "InvalidParam"}},
         [](ServiceSettings& s, const json& v) { s.statsFaults.receivedResult = ResultNamed(v.get<std::string>()); }},
        {{"stats.storedResult", SettingKind::Choice, "OK, Fail, NoConnection or InvalidParam",
          "the result the stats-stored callback carries (InvalidParam: the values are rejected and put back; any "
          "other but OK: nothing is stored)",
          {"OK", "Fail", "NoConnection", "InvalidParam"}},
         [](ServiceSettings& s, const json& v) { s.statsFaults.storedResult = ResultNamed(v.get<std::string>()); }},
        {{"stats.callbackGameId", SettingKind::NumberOrNone, "a whole number or null",
          "the callbacks come for this game id instead of ours (none: ours)"},
         [](ServiceSettings& s, const json& v) {
             // Null has to be caught first, as Fits lets it through for this kind and
             // get<uint64_t> would throw on it.
             s.statsFaults.callbackGameId = v.is_null() ? std::nullopt : std::optional<uint64_t>(v.get<uint64_t>());
         }},
        {{"signin.succeeds", SettingKind::Flag, "true or false", "sign-in succeeds, as signin.user"},
         [](ServiceSettings& s, const json& v) { s.signIn = v.get<bool>(); }},
        {{"signin.user", SettingKind::Text, "a text", "the local player: the signed-in id and the owner of the stats"},
         [](ServiceSettings& s, const json& v) { s.userId = v.get<std::string>(); }},
        {{"cloud.folder", SettingKind::Folder, "a folder path",
          "the folder of the local cloud object store (empty: every query fails)"},
         [](ServiceSettings& s, const json& v) { s.cloudDir = v.get<std::string>(); }},
        {{"cloud.class", SettingKind::Text, "a text", "the class the cloud save objects are kept in"},
         [](ServiceSettings& s, const json& v) { s.cloudClass = v.get<std::string>(); }},
        {{"cloud.queryDelay", SettingKind::WholeNumber, "a whole number of milliseconds from 0 to 60000",
          "milliseconds a query takes", {}, 0, 60000},
         [](ServiceSettings& s, const json& v) { s.cloudPace.queryDelay = std::chrono::milliseconds(v.get<int64_t>()); }},
        {{"cloud.chunkBytes", SettingKind::WholeNumber, "a whole number of bytes from 1 to 1073741824",
          "bytes a download moves at a time", {}, 1, 1u << 30},
         [](ServiceSettings& s, const json& v) { s.cloudPace.chunkBytes = v.get<size_t>(); }},
        {{"cloud.chunkDelay", SettingKind::WholeNumber, "a whole number of microseconds from 0 to 1000000",
          "microseconds each of those moves takes", {}, 0, 1000000},
         [](ServiceSettings& s, const json& v) { s.cloudPace.chunkDelay = std::chrono::microseconds(v.get<int64_t>()); }},
        {{"links.schemes", SettingKind::Words, "a list of scheme names", "the link schemes that may be opened"},
         [](ServiceSettings& s, const json& v) { s.linkSchemes = Words(v); }},
        {{"links.storePage", SettingKind::Text, "a text", "the game's page in the application store"},
         [](ServiceSettings& s, const json& v) { s.storePageLink = v.get<std::string>(); }},
        {{"permissions.answer", SettingKind::Choice, "granted, denied or deniedAndDontAskAgain",
          "what the player answers a permission request", {"granted", "denied", "deniedAndDontAskAgain"}},
         [](ServiceSettings& s, const json& v) { s.permissionAnswer = AnswerNamed(v.get<std::string>()); }},
    };
    return entries;
}

constexpr std::string_view kKeyPrefix = "keys.";

// Stands for all service keys at once, so it is kept out of Entries: it has no setter, and
// ApplyOne stores keys itself.
const NamedSetting& KeySetting() {
    static const NamedSetting key{"keys.NAME", SettingKind::Text, "a text", "the service key called NAME (never logged)"};
    return key;
}

// The names the settings file used before the named settings, for the same fields.
constexpr std::pair<std::string_view, std::string_view> kOlderNames[] = {
    {"userId", "signin.user"},         {"signIn", "signin.succeeds"},         {"statsInitialised", "stats.initialised"},
    {"statsGameId", "stats.gameId"},   {"cloudDir", "cloud.folder"},          {"cloudClass", "cloud.class"},
    {"linkSchemes", "links.schemes"},  {"storePageLink", "links.storePage"},  {"permissionAnswer", "permissions.answer"},
};

// Exact, case-sensitive match over a short list; the pointer is into the static table.
const Entry* FindEntry(std::string_view name) {
    for (const Entry& e : Entries())
        if (e.info.name == name) return &e;
    return nullptr;
}

bool Fits(const NamedSetting& s, const json& v) {
    switch (s.kind) {
        case SettingKind::Flag: return v.is_boolean();
        // Null is the extra value this kind takes; anything else has to pass the whole-number test
        // below.
        case SettingKind::NumberOrNone:
            if (v.is_null()) return true;
            [[fallthrough]];
        case SettingKind::WholeNumber:
            // The parser marks non-negative integers as unsigned, so -1, 2.5 and even 5.0 are
            // refused, as is a number too big for 64 bits, which it reads as floating point. Both
            // limits are included: for cloud.queryDelay 60000 passes and 60001 does not. A json
            // value built in code from a signed int is refused too, whatever its value.
            return v.is_number_unsigned() && v.get<uint64_t>() >= s.min && v.get<uint64_t>() <= s.max;
        case SettingKind::Text:
        case SettingKind::Folder: return v.is_string();
        case SettingKind::Choice:
            if (!v.is_string()) return false;
            for (std::string_view c : s.choices)
                if (v.get<std::string>() == c) return true;
            return false;
        case SettingKind::Words:
            // An empty list passes; an empty word in it does not.
            if (!v.is_array()) return false;
            for (const json& e : v)
                if (!e.is_string() || e.get<std::string>().empty()) return false;
            return true;
    }
    return false;
}

// `shownAs` is the name as the caller wrote it, for the message.
bool ApplyOne(ServiceSettings& s, std::string_view name, std::string_view shownAs, const json& v, const fs::path& base,
              std::string* error) {
    auto wrong = [&](std::string_view what) {
        return Fail(error, "service settings: \"" + std::string(shownAs) + "\" must be " + std::string(what));
    };
    // The length test leaves a bare "keys." to the table lookup below, which refuses it as
    // unknown. With "keys.mail" the stored name is "mail".
    if (name.starts_with(kKeyPrefix) && name.size() > kKeyPrefix.size()) {
        if (!v.is_string()) return wrong(KeySetting().expects);
        // Adds or replaces this one key and keeps the others, unlike the "keys" object in Apply.
        s.keys[std::string(name.substr(kKeyPrefix.size()))] = v.get<std::string>();
        return true;
    }
    const Entry* e = FindEntry(name);
    if (!e) return Fail(error, "service settings: unknown field \"" + std::string(shownAs) + "\"");
    if (!Fits(e->info, v)) return wrong(e->info.expects);
    if (e->info.kind == SettingKind::Folder) {
        fs::path p = v.get<std::string>();
        // With base /opt/game, "cloud" becomes /opt/game/cloud, while an absolute path stays as it
        // is. An empty path counts as relative, so it needs its own test: joined to the base it
        // would turn "no folder" into the base folder.
        if (p.is_relative() && !base.empty() && !p.empty()) p = base / p;
        e->set(s, json(p.string()));
    } else {
        e->set(s, v);
    }
    return true;
}

// Stops at the first bad field with the earlier ones already written to `s`, so callers must pass
// a copy they can throw away.
bool Apply(const json& j, ServiceSettings& s, const fs::path& base, std::string* error) {
    if (!j.is_object()) return Fail(error, "service settings: not a JSON object");
    // Fields are visited in sorted order, not file order, since json keeps objects in a std::map.
    // "keys" therefore comes before "keys.mail", and a single key given beside the object is added
    // to it rather than wiped by it.
    for (const auto& [key, v] : j.items()) {
        // Handled here and not in the table, so the file may set it but ApplyNamedSetting refuses
        // it as unknown.
        if (key == "dataDir") {
            if (!v.is_string()) return Fail(error, "service settings: \"dataDir\" must be a folder path");
            fs::path p = v.get<std::string>();
            s.dataDir = p.is_relative() && !base.empty() ? base / p : p;
        } else if (key == "keys") {
            if (!v.is_object()) return Fail(error, "service settings: \"keys\" must be an object of named keys");
            // Collected apart and moved in whole: the object replaces all earlier keys, and an
            // empty object clears them.
            std::map<std::string, std::string> keys;
            for (const auto& [name, value] : v.items()) {
                if (!value.is_string()) return Fail(error, "service settings: key \"" + name + "\" must be a text");
                keys[name] = value.get<std::string>();
            }
            s.keys = std::move(keys);
        } else {
            // An older name is swapped for its named setting, so both go through the same checks;
            // `key` is still passed on so that a message shows what the file says.
            std::string_view name = key;
            for (const auto& [older, named] : kOlderNames)
                if (key == older) name = named;
            if (!ApplyOne(s, name, key, v, base, error)) return false;
        }
    }
    return true;
}

}  // namespace

// The span views a static list that lives as long as the program. It holds copies of the table's
// entries, with the one for service keys added at the end.
std::span<const NamedSetting> NamedSettings() {
    static const std::vector<NamedSetting> all = [] {
        std::vector<NamedSetting> out;
        for (const Entry& e : Entries()) out.push_back(e.info);
        out.push_back(KeySetting());
        return out;
    }();
    return all;
}

// For "keys.mail" the entry returned is the shared one, whose own name still reads "keys.NAME"; a
// bare "keys." gives null.
const NamedSetting* FindNamedSetting(std::string_view name) {
    if (name.starts_with(kKeyPrefix) && name.size() > kKeyPrefix.size()) return &KeySetting();
    const Entry* e = FindEntry(name);
    return e ? &e->info : nullptr;
}

bool ApplyNamedSetting(ServiceSettings& into, std::string_view name, const json& value, const fs::path& base,
                       std::string* error) {
    // ApplyOne writes straight into its target, so it gets a copy, and `into` is assigned only
    // once everything has passed.
    ServiceSettings copy = into;
    if (!ApplyOne(copy, name, name, value, base, error)) return false;
    into = std::move(copy);
    return true;
}

bool ApplyServiceSettings(const json& j, ServiceSettings& into, std::string* error) {
    ServiceSettings copy = into;
    // No base is given, so relative folders stay as written.
    if (!Apply(j, copy, {}, error)) return false;
    into = std::move(copy);
    return true;
}

bool LoadServiceSettings(const fs::path& file, ServiceSettings& into, std::string* error) {
    std::optional<std::string> bytes = engine::ReadWholeFile(file);
    if (!bytes) return Fail(error, "service settings: cannot read " + file.string());
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next, instead of a throw.
    json j = json::parse(*bytes, nullptr, false);
    // A parse error message could quote the file's contents (keys), so it is not passed on.
    if (j.is_discarded()) return Fail(error, "service settings: " + file.string() + " is not valid JSON");
    ServiceSettings copy = into;
    // For a bare "settings.json" the parent path is empty, which leaves relative folders as they
    // are.
    if (!Apply(j, copy, file.parent_path(), error)) return false;
    into = std::move(copy);
    return true;
}

}  // namespace services
