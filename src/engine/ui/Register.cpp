/*
 * Enters the interface's component types in a world's type table under fixed names, then has Font
 * register its own kind with the same world.
 */
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/PointerRelay.h"
#include "engine/ui/Font.h"
#include "engine/ui/Visual.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextureImage.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Pressable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace engine {

// Layout rectangles, images, texts, controls, the pointer and world texts.
void RegisterUiParts(World& world) {
    auto& t = world.Types();
    // The names are written out and not derived from the classes, so renaming a class leaves its
    // registered name as it was. A new component type needs its own line in this list.
    t.Register<Canvas>("Canvas");
    t.Register<FadeGroup>("FadeGroup");
    t.Register<LayoutRect>("LayoutRect");
    t.Register<ClipMask>("ClipMask");
    t.Register<Visual>("Visual");
    t.Register<Image>("Image");
    t.Register<TextureImage>("TextureImage");
    t.Register<Text>("Text");
    t.Register<WorldText>("WorldText");
    t.Register<Pressable>("Pressable");
    t.Register<Button>("Button");
    t.Register<Slider>("Slider");
    t.Register<ScrollView>("ScrollView");
    t.Register<PointerRelay>("PointerRelay");
    t.Register<PointerRouter>("PointerRouter");
    // Font does not go through the type table here; it receives the world and registers itself.
    Font::RegisterKind(world);
}

}  // namespace engine
