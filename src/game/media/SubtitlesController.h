#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

namespace game {

// Shows the scene's seven subtitle lines in one text element at fixed times
// from the scene's start, each in the language current when it appears, and
// clears the element at 44.5 s. The font is chosen once, at the start.
class SubtitlesController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SubtitlesController>& d);

    struct Step {
        const char* key;
        double duration;  // seconds the line stays
    };
    static constexpr double FirstLineAt = 5;
    static constexpr Step Steps[] = {{"Subtitles1", 8},   {"Subtitles2", 3.5}, {"Subtitles3", 4},
                                     {"Subtitles4", 4},   {"Subtitles5", 3},   {"Subtitles6", 7},
                                     {"Subtitles7", 10}};

    void OnStart() override;

    engine::Ref<engine::Text> text;

private:
    engine::Routine ShowSubtitles();
    void ShowLine(const char* key);
};

}  // namespace game
