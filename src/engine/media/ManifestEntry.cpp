/*
 * Reads the fields of one JSON object and notes in used_ each key it reads, so that Finish can
 * refuse the rest. Failures are reported through the shared FieldContext, whose field is first set
 * to the path of the key at fault. Finish has to follow the last read, since a key not yet noted
 * counts as unknown; ForEach calls it for nested records itself.
 */
#include "engine/media/ManifestEntry.h"

#include <algorithm>

namespace engine {

ManifestEntry::ManifestEntry(const Json& j, FieldContext& ctx, std::string where)
    : j_(j), ctx_(ctx), where_(std::move(where)) {
    if (!j_.is_object()) FailHere("expected a record, got " + JsonKind(j_));
    // Most keys of a record get read: one allocation rather than one per doubling.
    used_.reserve(j_.size());
}

std::string ManifestEntry::Path(const char* key) const {
    if (where_.empty()) return key;
    return where_ + "." + key;
}

const Json* ManifestEntry::Find(std::string_view key) const {
    const auto& members = *j_.get_ptr<const Json::object_t*>();  // an object: checked when made
    const auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

// The field text is handed over and back rather than copied.
ManifestEntry::Scope::Scope(ManifestEntry& e, const char* key) : ctx(e.ctx_) {
    e.used_.emplace_back(key);
    // saved starts empty, so the swap leaves field empty for the new path; the destructor swaps
    // the outer path back.
    saved.swap(ctx.field);
    if (!e.where_.empty()) ctx.field.assign(e.where_).append(".");
    ctx.field.append(key);
}

ManifestEntry::Scope::~Scope() { ctx.field.swap(saved); }

const Json& ManifestEntry::At(const char* key) {
    // The JSON library throws on a missing key, without the field path, so ask Has first.
    used_.emplace_back(key);
    return j_.at(key);
}

std::string ManifestEntry::RequireName() {
    std::string name;
    Require("name", name);
    if (name.empty()) Fail("name", "the name is empty");
    return name;
}

void ManifestEntry::ForEach(const char* key, const std::function<void(ManifestEntry&, size_t)>& fn) {
    const Json* found = Find(key);
    if (!found) return;
    used_.emplace_back(key);
    const Json& list = *found;
    if (!list.is_array()) Fail(key, "expected a list, got " + JsonKind(list));
    for (size_t i = 0; i < list.size(); ++i) {
        ManifestEntry child(list[i], ctx_, Path(key) + "[" + std::to_string(i) + "]");
        fn(child, i);
        child.Finish();
    }
}

void ManifestEntry::Fail(const char* key, const std::string& why) {
    // Checks made after a Read run when its Scope is gone, so the path has to be set again here.
    ctx_.field = Path(key);
    ctx_.Fail(why);
}

void ManifestEntry::FailAt(const std::string& path, const std::string& why) {
    ctx_.field = path;
    ctx_.Fail(why);
}

void ManifestEntry::FailHere(const std::string& why) {
    ctx_.field = where_;
    ctx_.Fail(why);
}

void ManifestEntry::Finish() {
    for (auto it = j_.begin(); it != j_.end(); ++it)
        if (std::find(used_.begin(), used_.end(), std::string_view(it.key())) == used_.end())
            FailHere("unknown key \"" + it.key() + "\"");
}

}  // namespace engine
