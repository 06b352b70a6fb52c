/*
 * Checks one field of a named object against the value a scenario line gives, and reports when the
 * comparison does not hold. The dotted path is split; its first segment picks a component field,
 * the enabled state or a Transform value, which is read as JSON, and later segments step into that
 * JSON. The kind of JSON reached then decides how it is compared. Error reports a line that cannot
 * apply as written, Fail reports a game that differs from it. Code after either call relies on the
 * call not returning.
 */
#include "app/runner/FieldCheck.h"

#include <cmath>
#include <optional>

#include "app/runner/ScenarioRun.h"
#include "engine/core/Object.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeRegistry.h"

namespace app {
namespace {

using engine::Json;

// The object's own placing, for objects with no component that holds it.
// Used only while no component type takes the name.
constexpr const char* kTransform = "Transform";
// Keep in step with TransformField and with the names spelled out in the error text of
// ExpectFieldHolds.
constexpr const char* kTransformFields[] = {"worldPosition", "position", "rotation", "scale"};

// Any name not tested for here reads as scale, so the caller must check the field against
// kTransformFields first.
Json TransformField(const engine::Object& o, const std::string& field) {
    engine::Vec3 v = field == "worldPosition" ? o.Position()
                     : field == "position" ? o.transform.Position()
                     : field == "rotation" ? o.transform.Rotation()
                                                : o.transform.Scale();
    return engine::WriteField(v);
}

// Empty segments are kept: "a.b" gives "a" and "b", "a." gives "a" and "", and an empty path gives
// one empty segment. The result therefore has at least one entry, which lets the caller use
// front() unchecked.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> out;
    for (size_t at = 0;;) {
        size_t dot = path.find('.', at);
        out.push_back(path.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
        if (dot == std::string::npos) return out;
        at = dot + 1;
    }
}

// An empty list does not count as numbers, so it is shown and compared as the JSON text [].
bool AllNumbers(const Json& j) {
    if (!j.is_array() || j.empty()) return false;
    for (const Json& e : j)
        if (!e.is_number()) return false;
    return true;
}

// How a found value is shown: as a scenario would write it.
std::string Shown(const Json& j) {
    if (j.is_null()) return "none";
    if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
    if (j.is_number()) return Num(j.get<double>());
    if (j.is_string()) return engine::Trace::Quote(j.get<std::string>());
    if (AllNumbers(j)) {
        std::string out;
        for (const Json& e : j) out += (out.empty() ? "" : ",") + Num(e.get<double>());
        return out;
    }
    return engine::Trace::Quote(j.dump());
}

// Names the kind of value the line gave, not the value itself, for the message about kinds that
// cannot be compared.
std::string Given(const FieldValue& v) {
    switch (v.kind) {
        case FieldValue::Kind::Number: return "a number";
        case FieldValue::Kind::Numbers: return std::to_string(v.numbers.size()) + " numbers";
        case FieldValue::Kind::Text: return "a text";
        case FieldValue::Kind::True:
        case FieldValue::Kind::False: return "true or false";
        case FieldValue::Kind::None: return "none";
    }
    return "a value";
}

bool Near(double a, double b) { return std::fabs(a - b) <= kFieldTolerance; }

// Values within the tolerance count as equal for every comparison, so the strict ones exclude them
// and the inclusive ones accept them. If the tolerance were 0.01, a found 4.995 against 5 would
// pass Eq, Le and Ge but not Lt.
bool Ordered(double found, Compare c, double want) {
    switch (c) {
        case Compare::Eq: return Near(found, want);
        case Compare::Ne: return !Near(found, want);
        case Compare::Lt: return found < want && !Near(found, want);
        case Compare::Le: return found < want || Near(found, want);
        case Compare::Gt: return found > want && !Near(found, want);
        case Compare::Ge: return found > want || Near(found, want);
    }
    return false;
}

// The part of a value a path segment names: a record's field, a list's
// entry by position, or x/y/z of a point and r/g/b/a of a colour.
std::optional<size_t> PartIndex(const Json& j, const std::string& part) {
    // An empty part would pass the digit test and make stoul throw. At most nine digits keeps the
    // number within an unsigned long of any size.
    if (!part.empty() && part.find_first_not_of("0123456789") == std::string::npos && part.size() < 10)
        return std::stoul(part);
    if (!AllNumbers(j)) return std::nullopt;
    // Letters depend on the length: "b" is entry 2 of four numbers, "y" is entry 1 of up to three,
    // and longer lists take positions only. The index may lie past the end, as "z" does on two
    // numbers, so the caller checks the range.
    const std::string names = j.size() == 4 ? "rgba" : j.size() <= 3 ? "xyz" : "";
    if (part.size() != 1 || names.find(part[0]) == std::string::npos) return std::nullopt;
    return names.find(part[0]);
}

}  // namespace

void ExpectFieldHolds(ScenarioRun& r, const Line& l) {
    engine::World& w = r.W();
    const std::string shownPath = l.name + "." + l.text;
    const std::vector<std::string> parts = Split(l.text);
    const std::string& field = parts.front();

    // The line itself first: what it names must exist whatever the game's state.
    const engine::TypeDesc* type = w.Types().Find(l.name);
    const bool transform = !type && l.name == kTransform;
    const engine::FieldDesc* desc = nullptr;
    // Every component can be switched on and off: "enabled" reads that,
    // unless the type has a field of its own by that name.
    const bool enabledState = type && field == "enabled" && !type->FindField(field);
    if (type && !enabledState) {
        desc = type->FindField(field);
        if (!desc) {
            std::string names;
            for (const auto& f : type->fields) names += (names.empty() ? "" : ", ") + f.name;
            r.Error("component type " + l.name + " has no field \"" + field + "\"" +
                    (names.empty() ? " (it has none)" : " (" + names + ")"));
        }
        // write is what turns the field into JSON further down, so a field without one has to stop
        // here.
        if (!desc->write) r.Error(l.name + "." + field + " cannot be read back (it is event wiring)");
    } else if (enabledState) {
    } else if (transform) {
        bool known = false;
        for (const char* f : kTransformFields) known = known || field == f;
        if (!known) r.Error("Transform has no field \"" + field + "\" (worldPosition, position, rotation, scale)");
    } else {
        r.Error("no component type \"" + l.name + "\"");
    }

    engine::Object* o = w.FindObject(l.object, true);
    if (!o) r.Fail("no object named " + l.object);
    Json value;
    if (type) {
        const engine::Component* found = nullptr;
        // Destroyed components can still be in the list and are skipped. With several live
        // matches, only the first is checked.
        for (const auto& c : o->Components())
            if (!c->IsDestroyed() && type->isInstance(*c)) {
                found = c.get();
                break;
            }
        if (!found) r.Fail(l.object + " has no " + l.name);
        // desc stays null for the enabled state, so that case must be chosen before desc is used.
        value = enabledState ? Json(found->Enabled()) : desc->write(*found);
    } else {
        value = TransformField(*o, field);
    }

    std::string at = l.name + "." + field;
    // Starts at 1 because the first segment has already been read into value.
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (value.is_object()) {
            if (!value.contains(part)) r.Error(at + " has no part \"" + part + "\"");
            // The part lives inside the value being replaced, so it is copied out first.
            value = Json(value[part]);
        } else if (value.is_array()) {
            auto index = PartIndex(value, part);
            if (!index) r.Error(at + " has no part \"" + part + "\"");
            // Lists change length as the game runs: a missing entry is what was found.
            if (*index >= value.size())
                r.Fail(at + " has " + std::to_string(value.size()) + (value.size() == 1 ? " entry" : " entries"));
            value = Json(value[*index]);
        } else {
            r.Error(at + " has no parts");
        }
        at += "." + part;
    }

    const FieldValue& want = l.value;
    using K = FieldValue::Kind;
    auto mismatch = [&](const std::string& holds) {
        r.Error(shownPath + " holds " + holds + "; the line gives " + Given(want));
    };
    bool holds = false;
    if (value.is_boolean()) {
        if (want.kind != K::True && want.kind != K::False) mismatch("true or false");
        // The inner test asks whether both agree, the outer one flips that for a comparison other
        // than Eq. Found true against a given false disagrees, so Eq fails and Ne holds.
        holds = (value.get<bool>() == (want.kind == K::True)) == (l.compare == Compare::Eq);
    } else if (value.is_number()) {
        if (want.kind != K::Number) mismatch("a number");
        // Needs a Number value to carry at least one entry in numbers.
        holds = Ordered(value.get<double>(), l.compare, want.numbers.front());
    } else if (value.is_string() || value.is_null()) {
        // A reference reads as a name or a path, or none when it is empty.
        if (want.kind != K::Text && want.kind != K::None) mismatch(value.is_null() ? "no reference" : "a text");
        // A null equals only none, and a string, even an empty one, never equals none. Texts must
        // match exactly.
        const bool equal = value.is_null() ? want.kind == K::None
                                           : want.kind == K::Text && value.get<std::string>() == want.text;
        holds = equal == (l.compare == Compare::Eq);
    } else if (AllNumbers(value)) {
        // A lone number is accepted for a list of one, since a line with a single value has the
        // kind Number.
        if (want.kind != K::Numbers && !(want.kind == K::Number && value.size() == 1))
            mismatch(std::to_string(value.size()) + " numbers");
        if (want.numbers.size() != value.size()) mismatch(std::to_string(value.size()) + " numbers");
        bool equal = true;
        for (size_t i = 0; i < value.size(); ++i) equal = equal && Near(value[i].get<double>(), want.numbers[i]);
        holds = equal == (l.compare == Compare::Eq);
    } else {
        // Records and other lists compare as their compact JSON text.
        if (want.kind != K::Text) mismatch("a record or a list (compare it with its JSON text)");
        // The text must match character for character, so no tolerance applies to numbers inside
        // it.
        holds = (value.dump() == want.text) == (l.compare == Compare::Eq);
    }
    if (!holds) r.Fail(shownPath + " is " + Shown(value));
}

}  // namespace app
