/*
 * Reads a wired call from JSON and later raises it on its target. Read checks the keys and stores
 * the handler and argument at once, but leaves the target to a deferred step, which finds the
 * object, checks that handler and argument fit, and only then sets the target that Raise uses.
 */
#include "engine/ui/UiCall.h"

#include <cctype>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

void UiCall::Raise() const {
    Object* o = target.Get();
    if (!o) {
        if (World* w = World::Current()) w->GetLog().Warning("interface call \"" + handler + "\": its target is gone");
        return;
    }
    o->CallHandler(handler, arg);
}

namespace {

// Accepts an optional sign followed by digits only: "-12" passes, while "", "-" and "1.5" do not.
// The cast is needed because isdigit is undefined for negative char values.
bool IsWholeNumber(const std::string& s) {
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

const char* KindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "a whole number";
        case ArgKind::Text: return "a text";
    }
    return "";
}

}  // namespace

void FieldCodec<UiCall>::Read(UiCall& out, const Json& j, FieldContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected {\"target\": path, \"handler\": name}, got " + JsonKind(j));
    std::string base = ctx.field;
    std::string path;
    bool hasTarget = false, hasHandler = false;
    // Reset first, so that a call without an "arg" key ends up with no argument.
    out.arg = {};
    for (auto it = j.begin(); it != j.end(); ++it) {
        // The field path is extended per key so that an error names the exact spot; it goes back
        // to the base before errors about the call as a whole.
        ctx.field = base + "." + it.key();
        if (it.key() == "target") {
            ReadField(path, it.value(), ctx);
            hasTarget = true;
        } else if (it.key() == "handler") {
            ReadField(out.handler, it.value(), ctx);
            if (out.handler.empty()) ctx.Fail("the handler name is empty");
            hasHandler = true;
        } else if (it.key() == "arg") {
            const Json& a = it.value();
            if (a.is_number_integer()) {
                int value = 0;
                ReadField(value, a, ctx);  // range-checked, never wrapped
                out.arg = HandlerArg::Int(value);
            } else if (a.is_string()) {
                out.arg = HandlerArg::Text(a.get<std::string>());
            } else {
                ctx.Fail("expected a whole number or a text, got " + JsonKind(a));
            }
        } else {
            ctx.field = base;
            ctx.Fail("unknown key \"" + it.key() + "\" (target, handler, arg)");
        }
    }
    ctx.field = base;
    if (!hasTarget) ctx.Fail("the call needs a \"target\" object path");
    if (!hasHandler) ctx.Fail("the call needs a \"handler\" name");

    // Resolved once every object of the scene exists, like any reference; the
    // handler must be one that a component of the target really has.
    ctx.deferred->Add(ctx, path, &out, [](void* target, Object& o, const ReferenceSite& site) {
        // The pointer is to the `out` given to Read, which must therefore stay alive and at the
        // same address until this runs.
        UiCall* call = static_cast<UiCall*>(target);
        const HandlerDesc* h = nullptr;
        // The first component whose type has the handler supplies the signature that the argument
        // is checked against.
        for (auto& c : o.Components())
            if (c->Type())
                if ((h = c->Type()->FindHandler(call->handler))) break;
        // The lines below read through h, so they rely on Fail not returning.
        if (!h) site.Fail("object \"" + std::string(site.path) + "\" has no handler \"" + call->handler + "\"");
        const HandlerArg& a = call->arg;
        bool fits = false;
        switch (h->arg) {
            case ArgKind::None: fits = a.kind == HandlerArg::Kind::None; break;
            case ArgKind::Int:
                // A text that spells a whole number also fits an Int handler, so "42" passes and
                // "4x" fails. A Text handler takes either kind, but not a missing argument.
                fits = a.kind == HandlerArg::Kind::Int || (a.kind == HandlerArg::Kind::Text && IsWholeNumber(a.s));
                break;
            case ArgKind::Text: fits = a.kind != HandlerArg::Kind::None; break;
        }
        if (!fits)
            site.Fail("handler \"" + call->handler + "\" takes " + KindName(h->arg) +
                      (a.kind == HandlerArg::Kind::None ? ", and the call gives none" : ", got " + a.Describe()));
        call->target = &o;
    });
}

}  // namespace engine
