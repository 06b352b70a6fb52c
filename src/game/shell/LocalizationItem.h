#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

// Sits on an interface text element: the text it was authored with is its
// key, shown translated in the current language and in a font that can draw
// it, again whenever the language changes and whenever it is shown again.
class LocalizationItem : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<LocalizationItem>& d);

    void OnStart() override;
    void OnEnable() override;

    // Shows `buffer` in the current language, in its font.
    void Translate();

    bool useMyriadProFont = false;
    bool useCoinyRuFont = false;

    engine::Text* Data() const { return data_.Get(); }
    const std::string& Buffer() const { return buffer_; }

private:
    engine::Ref<engine::Text> data_;  // the element's text
    std::string buffer_;              // its key; the displayed text never is one
};

}  // namespace game
