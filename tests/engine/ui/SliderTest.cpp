/*
 * Drives one slider with a fill rectangle through its setters and through queued pointer input,
 * and compares its value, the notices it sends and the fill's anchors. The fixture builds the
 * slider on the kit's canvas and records each notice in `heard`, so a test can check which changes
 * were reported and in what order. Pointer tests need AddPointerRouter first; after that, each
 * queued move or press is followed by one Step.
 */
#include "engine/ui/Slider.h"

#include "UiTestKit.h"

using namespace engine;

namespace {

struct SliderWorld : uitest::UiWorld {
    Slider* slider = nullptr;
    LayoutRect* fill = nullptr;
    std::vector<float> heard;
    SliderWorld() {
        // A track 400 wide from x 100, with a fill area inset by nothing.
        Object& s = ImageBox("slider", nullptr, {100, 100}, {400, 40}).GetObject();
        Object& area = w.CreateObject("fillArea", &s);
        auto& art = area.Attach<LayoutRect>();
        art.SetAnchorMin({0, 0});
        art.SetAnchorMax({1, 1});
        art.SetSizeOffset({0, 0});
        fill = &w.CreateObject("fill", &area).Attach<LayoutRect>();
        fill->SetSizeOffset({0, 0});
        slider = &s.Attach<Slider>();
        slider->SetFillRect(fill);
        slider->valueChanged.Listen([this](float v) { heard.push_back(v); });
    }
};

struct ClampCase {
    float min, max;
    bool whole;
    float input, expected;
};

using SliderValue = SliderWorld;

TEST_F(SliderValue, ClampsAndRoundsIntoItsRange) {
    const ClampCase cases[] = {
        {0, 1, false, .25f, .25f}, {0, 1, false, 1.5f, 1},  {0, 1, false, -2, 0},
        {0, 10, true, 3.4f, 3},    {0, 10, true, 3.6f, 4},  {0, 10, true, 10.7f, 10},
        {10, 0, false, 12, 10},    {10, 0, false, 4, 4},  // a range given high to low
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " <- " + std::to_string(c.input));
        // The cases share one slider, so the value goes back to 0 quietly and range and rounding
        // are set anew before the input under test.
        slider->SetValueQuietly(0);
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.input);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.expected);
    }
}

TEST_F(SliderValue, NotifiesEachRealChangeOnly) {
    slider->SetMaxValue(10);
    slider->SetValue(6.5f);
    slider->SetValue(6.5f);  // no change, no notice
    slider->SetValueQuietly(8);
    EXPECT_EQ(slider->GetValue(), 8);
    // The quiet 8 lies above the new maximum, so the value drops to 5 and that is reported; the 8
    // itself is not in `heard`.
    slider->SetMaxValue(5);  // pulls the value in, and says so
    slider->SetWholeNumbers(true);
    slider->SetValue(2.4f);
    EXPECT_EQ(heard, (std::vector<float>{6.5f, 5, 2}));
    // 2.4 was rounded to 2, and 2 in a range of 0 to 5 is 0.4.
    EXPECT_FLOAT_EQ(slider->GetNormalizedValue(), .4f);
    EXPECT_FLOAT_EQ(fill->GetAnchorMax().x, .4f) << "the fill follows quiet changes too";
}

TEST_F(SliderValue, PointerSetsTheValueWhereItIs) {
    AddPointerRouter();
    Press({200, 120});  // a quarter along the track
    EXPECT_FLOAT_EQ(slider->GetValue(), .25f);
    MoveTo({401, 120});  // no drag threshold for a slider
    // The track starts at x 100 and is 400 wide: (401 - 100) / 400 = 0.7525.
    EXPECT_FLOAT_EQ(slider->GetValue(), .7525f);
    MoveTo({900, 500});  // past the end, off the slider
    Release({900, 500});
    EXPECT_EQ(slider->GetValue(), 1);
    EXPECT_EQ(heard, (std::vector<float>{.25f, .7525f, 1}));
    EXPECT_FLOAT_EQ(fill->GetScreenRect().width, 400);

    slider->SetDirection(SliderDirection::RightToLeft);
    Click({200, 120});
    // x 200 is 0.25 from the left end, hence 0.75 from the right, and the fill now covers 0.25 to
    // 1.
    EXPECT_FLOAT_EQ(slider->GetValue(), .75f);
    EXPECT_FLOAT_EQ(fill->GetAnchorMin().x, .25f);

    slider->SetInteractable(false);
    Click({450, 120});
    EXPECT_FLOAT_EQ(slider->GetValue(), .75f);
}

}  // namespace
