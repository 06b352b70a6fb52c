#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace engine {

// Layout rectangles, images, texts, controls, the pointer and world texts.
void RegisterUiParts(World& world) {
    auto& t = world.Types();
    t.Register<Canvas>("Canvas");
    t.Register<CanvasGroup>("CanvasGroup");
    t.Register<RectTransform>("RectTransform");
    t.Register<RectMask>("RectMask");
    t.Register<Graphic>("Graphic");
    t.Register<Image>("Image");
    t.Register<RawImage>("RawImage");
    t.Register<Text>("Text");
    t.Register<WorldText>("WorldText");
    t.Register<Selectable>("Selectable");
    t.Register<Button>("Button");
    t.Register<Slider>("Slider");
    t.Register<ScrollRect>("ScrollRect");
    t.Register<EventTrigger>("EventTrigger");
    t.Register<EventSystem>("EventSystem");
    Font::RegisterKind(world);
}

}  // namespace engine
