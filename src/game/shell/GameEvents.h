#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class World;
}

namespace game {

// One thing that happened, told to whoever listens. Raise it with Raise.
//
// A component hears it through Subscribe: only while it is enabled on an
// active object, and never again once it is destroyed, so it needs no
// unsubscribing of its own. The listeners are called in the order they
// subscribed; one that is destroyed (or destroys another) while the event is
// delivered is safe, the destroyed one is simply not called any more. The
// plain listeners of the underlying event (Add, AddOwned) are still there for
// the shared notices known under their older names and for tests.
template <class... Args>
class GameEvent : public engine::Event<Args...> {
public:
    // The id can end the subscription before its owner goes (Remove).
    engine::ListenerId Subscribe(engine::Component& owner, std::function<void(Args...)> fn) {
        engine::Ref<engine::Component> who(&owner);
        return this->AddOwned(&owner, [who, fn = std::move(fn)](Args... args) {
            engine::Component* c = who.Get();
            if (c && c->IsLiveAndEnabled()) fn(args...);
        });
    }
};

// A question one subsystem answers for the others ("is the ant climbing?").
// A component provides the answer while it is enabled on an active object;
// the earliest provider that is enabled now answers, and a question nobody
// can answer gets the asker's default.
template <class R>
class GameQuery {
public:
    engine::ListenerId Provide(engine::Component& owner, std::function<R()> answer) {
        std::erase_if(providers_, [](const Provider& p) { return !p.owner; });
        providers_.push_back({++nextId_, engine::Ref<engine::Component>(&owner), std::move(answer)});
        return nextId_;
    }
    void Withdraw(engine::ListenerId id) {
        std::erase_if(providers_, [id](const Provider& p) { return p.id == id; });
    }
    R Ask(R whenNobody) const {
        for (const Provider& p : providers_) {
            engine::Component* c = p.owner.Get();
            if (!c || !c->IsLiveAndEnabled() || !p.answer) continue;
            // A copy: the answer may withdraw or provide and so move the list.
            std::function<R()> answer = p.answer;
            return answer();
        }
        return whenNobody;
    }

private:
    struct Provider {
        engine::ListenerId id = 0;
        engine::Ref<engine::Component> owner;
        std::function<R()> answer;
    };
    std::vector<Provider> providers_;
    engine::ListenerId nextId_ = 0;
};

// What the subsystems tell each other, one per world. Whoever raises an event
// or asks a question knows nothing of who listens or answers: the shell is
// built first and never includes the subsystems above it, and a subsystem
// that is not there (yet) is simply nobody listening.
//
// A component that wants to hear something subscribes once, when it is
// created, and hears it from then on while it is enabled:
//
//     void TouchControls::OnCreate() {
//         GameEvents& events = GameEvents::Of(GetWorld());
//         events.menuPanelShown.Subscribe(*this, [this](bool shown) { SetContentState(!shown); });
//         events.videoCutscene.Subscribe(*this, [this](bool on) { if (on) SetInventoryState(false, false); });
//     }
//
// and a question is answered the same way:
//
//     GameEvents::Of(GetWorld()).antClimbing.Provide(*this, [this] { return IsClimbing(); });
//
// Who raises what, and who is meant to hear it:
struct GameEvents {
    static GameEvents& Of(engine::World& world);

    GameEvents();

    // The menu panel opens (true) or closes (false), raised before the
    // panel's own sound and save. The touch controls hide while it is
    // open; the goals panel puts its tab away and closes its list.
    GameEvent<bool> menuPanelShown;
    // The menu panel opened, after its sound and just before its save; the
    // walking animation and the hint manager listen. Also known as
    // `CustomEventManager::OnPause`, with its rule that a scene's event manager
    // that is disabled drops every listener.
    GameEvent<> paused;
    // The player moved the effects slider (the new volume, already stored);
    // the character sounds keep their own volumes.
    GameEvent<float> effectsVolumeChanged;
    // An autosave is about to be taken after a goal presentation; the hint
    // manager writes its solved hints first, so they go with the save.
    GameEvent<> savingSoon;
    // The ant's thought bubble or speech picture is about to show something;
    // the hint on screen goes (one expression at a time).
    GameEvent<> thoughtOrSpeechStarting;

    // A video cutscene starts (true) or ends (false); the goals panel closes
    // its list, the touch controls put the inventory bar away. Also known as
    // `CustomVideoPlayer::OnVideoCutsceneStateChanged`.
    GameEvent<bool> videoCutscene;

    // A goal presentation (a goal start or completion on the overlay) begins
    // (true) or ends (false); the touch controls stand aside meanwhile.
    GameEvent<bool> goalPresentation;
    // A goal card announces its number just before it expands (the other
    // cards collapse); also known as `GoalsPanel::onGoalStartShowing`.
    GameEvent<int> goalCardShowing;
    // An expanding card, every frame of its expansion and once at its end
    // (the strip follows it); also known as `GoalsPanel::onGoalProcessingShowing`.
    GameEvent<int> goalCardExpanding;
    // The stored goal progress was replaced from outside the goals panel (a
    // cloud save was imported): the cards show it again.
    GameEvent<> goalProgressReplaced;

    // The inventory bar should open (true) or close (false) without a press
    // of the player's: the touch controls do it and set their buttons to
    // match. Raised by the bar's own helpers (forced shut in cutscenes, the
    // timed showing); nobody listening means the bar is left as it is.
    GameEvent<bool> inventoryBarWanted;
    // The player pressed the hint button; the hint manager decides.
    GameEvent<> hintWanted;

    // Whether the goals panel shows anything (its list, or a presentation);
    // the menu panel does not open meanwhile. False without a goals panel.
    GameQuery<bool> goalsPanelVisible;
    // Whether the ant climbs now; neither the menu nor a save happens then.
    // False while nothing climbs.
    GameQuery<bool> antClimbing;
};

}  // namespace game
