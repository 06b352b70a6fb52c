/*
 * Turns the running game into a checksummed file and back. Saving runs Collect, then Encode, which
 * puts the JSON body behind the header that Frame builds, then an atomic write. Loading has Decode
 * check header, checksum and fields before Apply touches the game, so a refused file changes no
 * game state. Inside Decode the small typed readers throw BadSave, which comes out as one reason
 * text for Reject. SceneStore holds the data of scenes left earlier, and Collect adds a fresh
 * capture of the current one.
 */
#include "adventure/SaveSlot.h"

#include <array>
#include <climits>
#include <cmath>
#include <set>

#include "adventure/Framework.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "adventure/TriggerArea.h"
#include "adventure/Variables.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"

namespace adventure {

using engine::Json;

// ---------------------------------------------------------------- scene store

const StoredScene* SceneStore::Find(const std::string& scene) const {
    auto it = scenes_.find(scene);
    // Null means nothing is stored for the scene. The pointer leads into the map: a Put for
    // another scene leaves it valid, Clear or Replace does not.
    return it == scenes_.end() ? nullptr : &it->second;
}

StoredScene SceneStore::Capture(engine::Scene& scene) {
    StoredScene out;
    if (auto* vars = scene.FindData<LocalVariables>())
        for (auto& v : vars->All()) out.locals[v.id] = v.value;
    std::vector<Hotspot*> hotspots;
    std::vector<TriggerArea*> areas;
    for (auto* r : scene.Roots()) {
        r->CollectInTree(hotspots, true);
        r->CollectInTree(areas, true);
    }
    for (auto* h : hotspots) {
        HotspotState st;
        st.on = h->IsOn();
        st.useDisabled = h->Use().disabled;
        st.lookDisabled = h->Look().disabled;
        // Only positions are kept, so reordering a hotspot's item interactions in the content
        // shifts what the flags of older saves refer to.
        for (auto& i : h->ItemInteractions()) st.itemDisabled.push_back(i.disabled);
        out.hotspots[h->GetObject().Path()] = std::move(st);
    }
    for (auto* a : areas) out.triggerAreas[a->GetObject().Path()] = a->IsOn();
    return out;
}

// ---------------------------------------------------------------- format

namespace saveformat {

namespace {

// Each entry is one byte value taken through eight shift steps, so Crc32 can handle a whole byte
// per lookup. For i = 128 seven steps only shift it down to 1; the eighth finds the low bit set,
// so t[128] is 0xEDB88320 ^ 0 = 0xEDB88320.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// Low byte first whatever the machine's own byte order: 300 (0x12C) becomes 2C 01 00 00.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Checks no bounds: `b` must reach at least to at + 4, which Decode ensures by testing HeaderSize
// first. The cast through unsigned char matters where char is signed: byte 0x80 would otherwise
// widen to 0xFFFFFF80 and spoil the upper bytes.
uint32_t GetU32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// Thrown while reading the body; caught in Decode and turned into its reason.
struct BadSave {
    std::string why;
};
[[noreturn]] void Bad(std::string why) { throw BadSave{std::move(why)}; }

// The presence test comes first because the const operator[] must not be given a missing key. The
// result refers into `obj`, so the parsed document has to outlive it.
const Json& Key(const Json& obj, const char* key, const std::string& where) {
    if (!obj.contains(key)) Bad(where + " has no \"" + key + "\"");
    return obj[key];
}

// Expects an object, so Obj runs first. Together with Key it fixes the exact set of fields: one
// added to Encode must also be listed in Decode or new saves are refused, and once Key asks for
// it, older files fail.
void OnlyKeys(const Json& obj, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (auto* k : keys) ok = ok || it.key() == k;
        if (!ok) Bad(where + " has an unknown key \"" + it.key() + "\"");
    }
}

const Json& Obj(const Json& j, const std::string& where) {
    if (!j.is_object()) Bad(where + " is not a record");
    return j;
}
const Json& Arr(const Json& j, const std::string& where) {
    if (!j.is_array()) Bad(where + " is not a list");
    return j;
}
bool Bool(const Json& j, const std::string& where) {
    if (!j.is_boolean()) Bad(where + " is not true or false");
    return j.get<bool>();
}
std::string Str(const Json& j, const std::string& where) {
    if (!j.is_string()) Bad(where + " is not a text");
    return j.get<std::string>();
}
int Int(const Json& j, const std::string& where) {
    if (!j.is_number_integer()) Bad(where + " is not a whole number");
    // Unsigned numbers are compared as uint64_t because 18446744073709551615 read as int64_t would
    // become -1 and pass. 2147483647 is accepted, 2147483648 refused.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(INT_MAX)
                               : (j.get<int64_t>() > INT_MAX || j.get<int64_t>() < INT_MIN))
        Bad(where + " is out of range");
    return j.get<int>();
}
float Coord(const Json& j, const std::string& where) {
    if (!j.is_number()) Bad(where + " is not a number");
    double d = j.get<double>();
    // Far outside any scene, or not a number at all: nothing sane to put the ant at.
    if (!std::isfinite(d) || std::fabs(d) > 1e7) Bad(where + " is out of range");
    return static_cast<float>(d);
}

// Variables go out as [id, value] pairs, since JSON object keys must be text; paths are text
// already and serve as keys. Locals {4: true} become [[4, true]]. The containers are created
// explicitly, so an empty one is written as [] or {} and not as null, which DecodeScene would
// refuse.
Json EncodeScene(const StoredScene& s) {
    Json locals = Json::array();
    for (auto& [id, v] : s.locals) locals.push_back(Json::array({id, v}));
    Json hotspots = Json::object();
    for (auto& [path, h] : s.hotspots)
        hotspots[path] = {{"on", h.on}, {"use", h.useDisabled}, {"look", h.lookDisabled}, {"items", h.itemDisabled}};
    Json areas = Json::object();
    for (auto& [path, on] : s.triggerAreas) areas[path] = on;
    return {{"locals", locals}, {"hotspots", hotspots}, {"triggerAreas", areas}};
}

StoredScene DecodeScene(const Json& j, const std::string& where) {
    Obj(j, where);
    OnlyKeys(j, {"locals", "hotspots", "triggerAreas"}, where);
    StoredScene s;
    const Json& locals = Arr(Key(j, "locals", where), where + ".locals");
    for (size_t i = 0; i < locals.size(); ++i) {
        const std::string w = where + ".locals[" + std::to_string(i) + "]";
        const Json& e = Arr(locals[i], w);
        if (e.size() != 2) Bad(w + " is not an [id, value] pair");
        int id = Int(e[0], w);
        // emplace leaves an existing entry alone and reports false, so [[4, true], [4, false]] is
        // refused instead of one value quietly winning.
        if (!s.locals.emplace(id, Bool(e[1], w)).second) Bad(w + " repeats local variable " + std::to_string(id));
    }
    const Json& hotspots = Obj(Key(j, "hotspots", where), where + ".hotspots");
    for (auto it = hotspots.begin(); it != hotspots.end(); ++it) {
        const std::string w = where + ".hotspots[\"" + it.key() + "\"]";
        const Json& h = Obj(it.value(), w);
        OnlyKeys(h, {"on", "use", "look", "items"}, w);
        HotspotState st;
        st.on = Bool(Key(h, "on", w), w + ".on");
        st.useDisabled = Bool(Key(h, "use", w), w + ".use");
        st.lookDisabled = Bool(Key(h, "look", w), w + ".look");
        const Json& items = Arr(Key(h, "items", w), w + ".items");
        for (size_t i = 0; i < items.size(); ++i) st.itemDisabled.push_back(Bool(items[i], w + ".items"));
        s.hotspots[it.key()] = std::move(st);
    }
    const Json& areas = Obj(Key(j, "triggerAreas", where), where + ".triggerAreas");
    for (auto it = areas.begin(); it != areas.end(); ++it)
        s.triggerAreas[it.key()] = Bool(it.value(), where + ".triggerAreas");
    return s;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
    const auto& t = CrcTable();
    // Starting from all ones makes leading zero bytes count. With no bytes at all, the final
    // inversion gives 0.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = t[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string Encode(const SaveData& d) {
    Json globals = Json::array();
    for (auto& [id, v] : d.globals) globals.push_back(Json::array({id, v}));
    // Stays null without a player, but the key is still written because Decode requires it. The
    // snapshot's scene is not written either: Decode fills it from the body's "scene".
    Json player = nullptr;
    if (d.player) {
        const auto& p = *d.player;
        player = {{"position", {p.position.x, p.position.y, p.position.z}},
                  {"idle", p.names.idle},
                  {"walk", p.names.walk},
                  {"run", p.names.run}};
    }
    Json scenes = Json::object();
    for (auto& [name, s] : d.scenes) scenes[name] = EncodeScene(s);
    Json body = {{"label", d.label},
                 {"scene", d.scene},
                 {"startupDone", d.startupDone},
                 {"globals", globals},
                 {"player", player},
                 {"inventory", {{"items", d.items}, {"selected", d.selectedItem}}},
                 {"scenes", scenes}};
    // Replacement characters rather than an exception: a label is the player's text.
    return Frame(body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Length and checksum describe the body alone. The order of the writes fixes the offsets 8, 12 and
// 16 that Decode reads, so both must change together.
std::string Frame(std::string_view body) {
    std::string out(Magic, sizeof Magic);
    PutU32(out, Version);
    PutU32(out, static_cast<uint32_t>(body.size()));
    PutU32(out, Crc32(body));
    out += body;
    return out;
}

// Works from the outside in, each check relying on those before it. The world is only consulted,
// apart from a warning logged for a left-out item. `why` may be null and is not written on
// success.
std::optional<SaveData> Decode(std::string_view bytes, engine::World& world, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<SaveData> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("the file is empty");
    if (bytes.size() < HeaderSize) return fail("truncated header (" + std::to_string(bytes.size()) + " bytes)");
    if (bytes.substr(0, sizeof Magic) != std::string_view(Magic, sizeof Magic)) return fail("not a save file");
    const uint32_t version = GetU32(bytes, 8);
    // Tested before length and checksum, so a file of another format is reported by its version
    // and not as damaged.
    if (version != Version) return fail("format version " + std::to_string(version) + " is not supported");
    const uint32_t length = GetU32(bytes, 12);
    if (length > MaxBody) return fail("body length " + std::to_string(length) + " is too large");
    // Cannot wrap below zero, as shorter input has already been refused. With 120 bytes in all,
    // `have` is 100: a length of 110 means truncated, 90 means 10 stray bytes.
    const size_t have = bytes.size() - HeaderSize;
    if (have < length)
        return fail("truncated (" + std::to_string(have) + " of " + std::to_string(length) + " body bytes)");
    if (have > length) return fail(std::to_string(have - length) + " stray bytes after the body");
    const std::string_view text = bytes.substr(HeaderSize);
    if (Crc32(text) != GetU32(bytes, 16)) return fail("checksum mismatch");

    Json j;
    try {
        // The false argument asks for a discarded value in place of a parse exception; the catch
        // gives anything else thrown the same result.
        j = Json::parse(text.begin(), text.end(), nullptr, false);
    } catch (...) {
        j = Json(Json::value_t::discarded);
    }
    if (j.is_discarded()) return fail("the body is not valid JSON");
    try {
        SaveData d;
        Obj(j, "the body");
        OnlyKeys(j, {"label", "scene", "startupDone", "globals", "player", "inventory", "scenes"}, "the body");
        d.label = Str(Key(j, "label", "the body"), "label");
        d.scene = Str(Key(j, "scene", "the body"), "scene");
        // Apply changes to this scene, so the whole save depends on it. The names under "scenes"
        // are not tested this way.
        if (!world.FindSceneDef(d.scene)) Bad("scene \"" + d.scene + "\" is not in the build");
        d.startupDone = Bool(Key(j, "startupDone", "the body"), "startupDone");

        const Json& globals = Arr(Key(j, "globals", "the body"), "globals");
        for (size_t i = 0; i < globals.size(); ++i) {
            const std::string w = "globals[" + std::to_string(i) + "]";
            const Json& e = Arr(globals[i], w);
            if (e.size() != 2) Bad(w + " is not an [id, value] pair");
            int id = Int(e[0], w);
            if (!d.globals.emplace(id, Bool(e[1], w)).second) Bad(w + " repeats global variable " + std::to_string(id));
        }

        const Json& player = Key(j, "player", "the body");
        if (!player.is_null()) {
            Obj(player, "player");
            OnlyKeys(player, {"position", "idle", "walk", "run"}, "player");
            const Json& pos = Arr(Key(player, "position", "player"), "player.position");
            if (pos.size() != 3) Bad("player.position is not [x, y, z]");
            PlayerSnapshot p;
            p.scene = d.scene;
            p.position = {Coord(pos[0], "player.position"), Coord(pos[1], "player.position"),
                          Coord(pos[2], "player.position")};
            p.names.idle = Str(Key(player, "idle", "player"), "player.idle");
            p.names.walk = Str(Key(player, "walk", "player"), "player.walk");
            p.names.run = Str(Key(player, "run", "player"), "player.run");
            d.player = std::move(p);
        }

        const Json& inv = Obj(Key(j, "inventory", "the body"), "inventory");
        OnlyKeys(inv, {"items", "selected"}, "inventory");
        const Json& items = Arr(Key(inv, "items", "inventory"), "inventory.items");
        // Holds the listed ids, also those the catalog lacks, so repeats and the selection are
        // judged against the file itself. With items [3, 7], selected 7 and no item 7 in the
        // catalog, `seen` is {3, 7} and d.items is [3]: the selection passes as carried, is then
        // reset to -1, and the save stays usable.
        std::set<int> seen;
        auto& catalog = world.Shared<ItemCatalog>();
        for (size_t i = 0; i < items.size(); ++i) {
            int id = Int(items[i], "inventory.items");
            if (!seen.insert(id).second) Bad("inventory.items repeats item " + std::to_string(id));
            // An item the content no longer has is left behind rather than
            // costing the player the whole game.
            if (!catalog.Find(id)) {
                world.GetLog().Warning("save slot 1: item " + std::to_string(id) + " is not in the content; left out");
                continue;
            }
            d.items.push_back(id);
        }
        d.selectedItem = Int(Key(inv, "selected", "inventory"), "inventory.selected");
        if (d.selectedItem != -1 && !seen.count(d.selectedItem))
            Bad("inventory.selected is not a carried item");
        if (!catalog.Find(d.selectedItem)) d.selectedItem = -1;

        const Json& scenes = Obj(Key(j, "scenes", "the body"), "scenes");
        for (auto it = scenes.begin(); it != scenes.end(); ++it)
            d.scenes[it.key()] = DecodeScene(it.value(), "scenes[\"" + it.key() + "\"]");
        return d;
    } catch (const BadSave& b) {
        return fail(b.why);
    } catch (const std::exception& e) {
        return fail(std::string("the body cannot be read: ") + e.what());
    }
}

}  // namespace saveformat

// ---------------------------------------------------------------- slot

std::filesystem::path SaveSlot::Path() const {
    // An empty path stands for "no data folder"; Exists, Save and Load test for it before touching
    // the disk.
    if (world_.DataDir().empty()) return {};
    return world_.DataDir() / FileName;
}

bool SaveSlot::Exists() const {
    std::error_code ec;
    auto p = Path();
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

SaveData SaveSlot::Collect() const {
    Framework& fw = Framework::Of(world_);
    SaveData d;
    engine::Scene* scene = world_.ActiveScene();
    d.scene = scene ? scene->Name() : std::string();
    d.globals = fw.Globals().Values();
    d.startupDone = fw.StartupSequenceDone();
    // Without a character d.player stays empty, so the default position is not saved as a real
    // one.
    if (fw.Player().Present())
        d.player = PlayerSnapshot{d.scene, fw.Player().Position(), fw.Player().Names()};
    const Inventory& inv = fw.GetInventory();
    d.items = inv.Items();
    d.selectedItem = inv.SelectedItem() ? inv.SelectedItem()->id : -1;
    d.scenes = fw.StoredScenes().All();
    // The scene we are in is saved as it is now, without touching what the
    // store keeps for it (a later change may ask not to keep it).
    if (scene) d.scenes[scene->Name()] = SceneStore::Capture(*scene);
    return d;
}

bool SaveSlot::Save(const std::string& label) {
    auto failed = [&](const std::string& why) {
        world_.GetLog().Error("save slot 1 not written: " + why);
        world_.GetTrace().Add("save slot 1 not written: " + why);
        return false;
    };
    if (Path().empty()) return failed("there is no data folder");
    // Decode makes the same scene test, so a save it would turn down for its scene is not written.
    if (!world_.ActiveScene() || !world_.FindSceneDef(world_.ActiveScene()->Name()))
        return failed("no scene of the build is running");
    std::error_code ec;
    if (std::filesystem::is_directory(Path(), ec)) return failed("a folder is in its place");
    SaveData d = Collect();
    d.label = label;
    std::string error;
    const auto durability = world_.Settings().durableWrites ? engine::Durability::Synced : engine::Durability::RunOnly;
    if (!engine::WriteFileAtomically(Path(), saveformat::Encode(d), &error, durability)) return failed(error);
    // Set only after the write succeeded, so a failed save leaves the earlier label in place.
    label_ = label;
    world_.GetTrace().Add("save slot 1 written");
    Framework::Of(world_).FinishedSaving().Raise();
    return true;
}

void SaveSlot::Reject(const std::string& why) {
    // Moving it away frees the name for the next Save; an empty result means it stayed where it
    // was.
    std::filesystem::path moved = engine::MoveAside(Path(), "broken");
    world_.GetLog().Error("save slot 1 rejected: " + why +
                          (moved.empty() ? std::string(" (it could not be moved aside)")
                                         : " (kept as " + moved.filename().string() + ")"));
    world_.GetTrace().Add("save slot 1 rejected: " + why);
}

bool SaveSlot::Load() {
    if (Path().empty()) return false;
    if (!leftoversCleaned_) {
        leftoversCleaned_ = true;
        engine::RemoveLeftoverTemporaries(Path());
    }
    std::error_code ec;
    const auto status = std::filesystem::status(Path(), ec);
    // Having no save is an ordinary state, so nothing is logged. A status that could not be
    // determined also ends here.
    if (!std::filesystem::exists(status)) return false;
    if (!std::filesystem::is_regular_file(status)) {
        // Not a file we could ever read, and in the way of every save: out
        // of the way with it, as with any unusable save.
        Reject(std::filesystem::is_directory(status) ? "a folder is in its place"
                                                     : "something that is not a file is in its place");
        return false;
    }
    const auto size = std::filesystem::file_size(Path(), ec);
    if (ec) {
        Reject("it cannot be read");
        return false;
    }
    // Tested before reading, so a file found too large is not brought into memory. The limit is 20
    // + 16777216 = 16777236 bytes, and exactly that size still passes.
    if (size > saveformat::HeaderSize + saveformat::MaxBody) {
        Reject("the file is too large (" + std::to_string(size) + " bytes)");
        return false;
    }
    auto bytes = engine::ReadWholeFile(Path());
    if (!bytes) {
        Reject("it cannot be read");
        return false;
    }
    std::string why;
    auto data = saveformat::Decode(*bytes, world_, &why);
    if (!data) {
        Reject(why);
        return false;
    }
    Apply(*data);
    world_.GetTrace().Add("save slot 1 loaded");
    return true;
}

void SaveSlot::Apply(const SaveData& d) {
    Framework& fw = Framework::Of(world_);
    label_ = d.label;
    fw.Globals().ReplaceValues(d.globals);
    fw.SetStartupSequenceDone(d.startupDone);
    fw.GetInventory().Replace(d.items, d.selectedItem);
    fw.StoredScenes().Replace(d.scenes);
    // Copied because `d` is const and the restore is needed after this call; null is passed when
    // the save has no player. Like the scene store, it must be set before ChangeScene, since the
    // new scene is what it applies to.
    fw.SetPendingPlayerRestore(d.player ? std::make_unique<PlayerSnapshot>(*d.player) : nullptr);
    // The scene's locals, hotspots and areas come back from the store as it is made.
    fw.ChangeScene(d.scene, true, true);
}

}  // namespace adventure
