#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Object;

// One by-name call wired in the editor: "on click call PausePanel.ResumeGame".
// Written in content as {"target": "Canvas/PausePanel", "handler": "ResumeGame"}
// with an optional "arg" (a whole number or a text). The target and the handler
// are checked when the scene is read, so a typo is a load error, not a silent
// button.
struct UiCall {
    Ref<Object> target;
    std::string handler;
    HandlerArg arg;

    // Calls the handler on every component of the target that has it. A target
    // destroyed since the load logs a warning and does nothing.
    void Raise() const;
};

template <>
struct FieldCodec<UiCall> {
    static void Read(UiCall& out, const Json& j, FieldContext& ctx);
};

}  // namespace engine
