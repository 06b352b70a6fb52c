#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Log;
class World;
}  // namespace engine

namespace adventure {

class Framework;
class FrameworkDriver;
struct ActionType;
struct Sequence;

// What a step of a scripted sequence has at hand while it runs. A small value:
// routines take it by copy.
struct ActionRun {
    engine::World* world = nullptr;
    Framework* framework = nullptr;
    FrameworkDriver* driver = nullptr;
    const Sequence* sequence = nullptr;  // the one this step is in
    uint64_t runId = 0;                  // the driver's record of the sequence that was started
    int depth = 0;                       // 0 there, 1 in a sequence it runs, ...
    engine::Log& GetLog() const;
};

// One step of a scripted sequence, as its type read it from content.
class Action {
public:
    virtual ~Action() = default;
    // Does the step's work now and hands back what the sequence waits for
    // before its next step (an empty routine: nothing). Whatever Run throws is
    // logged and the sequence goes on; a routine that throws ends the
    // sequence, as a failing routine ends every routine waiting on it.
    virtual engine::Routine Run(ActionRun run) const = 0;
    // For log lines: the step as content writes it, in short.
    virtual std::string Summary() const = 0;
    const ActionType& Type() const { return *type_; }

private:
    friend class ActionRegistry;
    const ActionType* type_ = nullptr;
};

// How the value of an action key is read. Texts in sequences are names, never
// empty; integers, truth values and handler arguments have messages of their
// own; everything else reads as a component field does.
template <class V>
struct ActionField {
    static void Read(V& out, const engine::Json& j, engine::FieldContext& ctx, const std::string&) {
        engine::ReadField(out, j, ctx);
    }
};
template <>
struct ActionField<std::string> {
    static void Read(std::string& out, const engine::Json& j, engine::FieldContext& ctx, const std::string& key);
};
template <>
struct ActionField<int> {
    static void Read(int& out, const engine::Json& j, engine::FieldContext& ctx, const std::string& key);
};
template <>
struct ActionField<bool> {
    static void Read(bool& out, const engine::Json& j, engine::FieldContext& ctx, const std::string& key);
};
template <>
struct ActionField<engine::HandlerArg> {
    static void Read(engine::HandlerArg& out, const engine::Json& j, engine::FieldContext& ctx,
                     const std::string& key);
};

// One kind of step: {"KEY": value, other keys...}.
struct ActionType {
    using Check = std::function<void(const Action&, engine::World&, engine::FieldContext& at)>;
    std::string key;
    std::vector<std::string> extras;  // the other keys it takes, in the order they are read
    std::string endsSequence;         // why nothing may follow it; empty when anything may
    std::function<std::unique_ptr<Action>(const engine::Json& record, engine::FieldContext& ctx)> read;
    // The sequence it runs to its end, for the check against circles.
    std::function<const std::string*(const Action&)> runsSequence;
    std::vector<Check> afterAssets, afterScenes;
};

template <class T>
class ActionOf final : public Action {
public:
    T fields;
    engine::Routine Run(ActionRun run) const override { return fields.Run(run); }
    std::string Summary() const override {
        if constexpr (requires(const T& t) { t.Summary(); })
            return fields.Summary();
        else
            return Type().key;
    }
};

// How a kind of step describes itself, beside its declaration:
//
//   struct ShowNote {
//       std::string text; double seconds = 2;
//       static void Describe(ActionBuilder<ShowNote>& b) {
//           b.Value(&ShowNote::text).Takes("seconds", &ShowNote::seconds);
//       }
//       engine::Routine Run(ActionRun run) const;  // shows it, waits the seconds
//       std::string Summary() const;               // optional: "showNote TEXT"
//   };
//   adventure::Actions(world).Register<ShowNote>("showNote");
template <class T>
class ActionBuilder {
public:
    using Reader = std::function<void(T&, const engine::Json&, engine::FieldContext&)>;
    using Check = std::function<void(const T&, engine::World&, engine::FieldContext& at)>;

    // The value of the step's own key ({"call": "Door"}), into a field or by a
    // reader of its own. Every kind reads it.
    template <class V>
    ActionBuilder& Value(V T::*member) {
        value_ = Into(member, key_);
        return *this;
    }
    ActionBuilder& Value(Reader read) {
        value_ = std::move(read);
        return *this;
    }
    // Another key of the step, which content must write / may leave out.
    template <class V>
    ActionBuilder& Needs(const char* key, V T::*member) {
        keys_.push_back({key, true, Into(member, key)});
        return *this;
    }
    template <class V>
    ActionBuilder& Takes(const char* key, V T::*member) {
        keys_.push_back({key, false, Into(member, key)});
        return *this;
    }
    // Nothing can follow this step in a sequence; `why` tells the author.
    ActionBuilder& Ends(std::string why) {
        ends_ = std::move(why);
        return *this;
    }
    // The step runs the sequence named there to its end: the content must
    // have it, and sequences must not run each other in a circle.
    ActionBuilder& RunsSequence(std::string T::*member) {
        runs_ = member;
        return *this;
    }
    // Checks that need every manifest read, or every scene as well.
    ActionBuilder& AfterAssets(Check check) {
        afterAssets_.push_back(std::move(check));
        return *this;
    }
    ActionBuilder& AfterScenes(Check check) {
        afterScenes_.push_back(std::move(check));
        return *this;
    }

private:
    friend class ActionRegistry;
    explicit ActionBuilder(std::string key) : key_(std::move(key)) {}
    template <class V>
    static Reader Into(V T::*member, std::string key) {
        return [member, key](T& t, const engine::Json& j, engine::FieldContext& ctx) {
            ActionField<V>::Read(t.*member, j, ctx, key);
        };
    }
    struct Key {
        std::string key;
        bool needed;
        Reader read;
    };
    std::string key_;
    Reader value_;
    std::vector<Key> keys_;
    std::string ends_;
    std::string T::*runs_ = nullptr;
    std::vector<Check> afterAssets_, afterScenes_;
};

// Every kind of step a scripted sequence may have. The framework registers its
// own; the game adds its kinds with one Register call each, before content is
// read. Reading is strict: an unknown key, a missing one or a value of the
// wrong kind is a content error naming the file, the sequence and the step.
class ActionRegistry {
public:
    template <class T>
    const ActionType& Register(const char* key) {
        ActionBuilder<T> b(key);
        T::Describe(b);
        auto type = std::make_unique<ActionType>();
        type->key = key;
        for (auto& k : b.keys_) type->extras.push_back(k.key);
        type->endsSequence = b.ends_;
        if (b.value_) {
            type->read = [value = b.value_, keys = b.keys_, verb = type->key](const engine::Json& a,
                                                                                 engine::FieldContext& ctx) {
                auto act = std::make_unique<ActionOf<T>>();
                value(act->fields, a[verb], ctx);
                for (auto& k : keys) {
                    if (a.contains(k.key))
                        k.read(act->fields, a[k.key], ctx);
                    else if (k.needed)
                        ctx.Fail("\"" + verb + "\" needs \"" + k.key + "\"");
                }
                return std::unique_ptr<Action>(std::move(act));
            };
        }
        if (auto member = b.runs_)
            type->runsSequence = [member](const Action& a) -> const std::string* {
                return &(static_cast<const ActionOf<T>&>(a).fields.*member);
            };
        auto wrap = [](typename ActionBuilder<T>::Check c) -> ActionType::Check {
            return [c](const Action& a, engine::World& w, engine::FieldContext& at) {
                c(static_cast<const ActionOf<T>&>(a).fields, w, at);
            };
        };
        for (auto& c : b.afterAssets_) type->afterAssets.push_back(wrap(c));
        for (auto& c : b.afterScenes_) type->afterScenes.push_back(wrap(c));
        return Add(std::move(type));
    }

    const ActionType* Find(const std::string& key) const;
    // The kinds in the order they were registered.
    std::vector<std::string> Keys() const;
    // One step of a sequence; ctx points at it.
    std::unique_ptr<const Action> Read(const engine::Json& record, engine::FieldContext& ctx) const;

private:
    // Refuses (std::logic_error) a kind without a value, a key taken twice,
    // and a key that is another kind's extra, or the other way round: either
    // would make some step mean two things.
    const ActionType& Add(std::unique_ptr<ActionType> type);

    std::vector<std::unique_ptr<ActionType>> types_;
    std::unordered_map<std::string, const ActionType*> byKey_;
};

// The world's registry of sequence steps; RegisterAdventure puts the
// framework's own kinds in.
ActionRegistry& Actions(engine::World& world);

}  // namespace adventure
