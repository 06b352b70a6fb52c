#include "adventure/Register.h"

#include "adventure/Content.h"
#include "adventure/Framework.h"
#include "adventure/FrameworkDriver.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "adventure/Menu.h"
#include "adventure/Sequence.h"
#include "adventure/TriggerArea.h"
#include "adventure/Variables.h"

namespace adventure {
void RegisterPlayerParts(engine::World& world);
void RegisterStandardActions(ActionRegistry& actions);

namespace {

void ReadStartSequence(engine::World& world, engine::Scene& scene, const engine::Json& value,
                       engine::FieldContext& ctx) {
    // A scene read after the manifests: the references between assets can be
    // checked now, so a wrong one names its file before anything runs.
    world.Shared<ContentChecks>().RunAssetChecks();
    engine::ReadField(scene.Data<SceneSetup>().startSequence, value, ctx);
}

void ReadHookObject(engine::World&, engine::Scene& scene, const engine::Json& value, engine::FieldContext& ctx) {
    engine::ReadField(scene.Data<SceneSetup>().hookObject, value, ctx);
}

void ReadLocalVariables(engine::World& world, engine::Scene& scene, const engine::Json& value,
                        engine::FieldContext& ctx) {
    world.Shared<ContentChecks>().RunAssetChecks();
    LocalVariables::ReadSection(world, scene, value, ctx);
}

}  // namespace

// Every component type, asset kind and scene section of the framework. The app
// calls this once per world, after the engine's own are in.
void RegisterAdventure(engine::World& world) {
    auto& types = world.Types();
    types.Register<FrameworkDriver>("FrameworkDriver");
    types.Register<FrameworkInput>("FrameworkInput");
    types.Register<Hotspot>("Hotspot");
    types.Register<TriggerArea>("TriggerArea");
    types.Register<Menu>("Menu");
    types.Register<MenuElement>("MenuElement");
    types.Register<InventoryBox>("InventoryBox");

    RegisterStandardActions(Actions(world));

    auto& kinds = world.Kinds();
    kinds.AddAssetKind("adventure", &ReadSettingsAsset);
    kinds.AddAssetKind("globalVariables", &ReadGlobalVariableAsset);
    kinds.AddAssetKind("items", &ReadItemAsset);
    kinds.AddAssetKind("sequences", &ReadSequenceAsset);
    kinds.AddSceneSection("localVariables", &ReadLocalVariables);
    kinds.AddSceneSection("startSequence", &ReadStartSequence);
    kinds.AddSceneSection("hookObject", &ReadHookObject);

    Framework::Of(world).Install();
    RegisterPlayerParts(world);
}

}  // namespace adventure
