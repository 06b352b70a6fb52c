#include <gtest/gtest.h>

#include "adventure/Variables.h"
#include "engine/core/World.h"

using namespace adventure;

namespace {

// The values are read by number every frame from a copy kept beside the
// saved map: every way of changing them must show in the next read, for small
// numbers, large ones and negative ones alike.
TEST(AdventureGlobalVariables, EveryChangeIsReadAtOnceWhateverTheNumber) {
    for (const int id : {0, 36, 4095, 4096, 100000, -7}) {
        SCOPED_TRACE(id);
        engine::World w;
        GlobalVariables g(w);
        g.Define({id, "Flag", true});
        g.Define({id + 1, "Other", false});
        EXPECT_TRUE(g.Get(id));
        g.Set(id, false);
        EXPECT_FALSE(g.Get(id));
        EXPECT_FALSE(g.Values().at(id));
        g.ResetToInitial();
        EXPECT_TRUE(g.Get(id));
        g.ReplaceValues({{id, false}, {id + 1, true}});
        EXPECT_FALSE(g.Get(id));
        EXPECT_TRUE(g.Get(id + 1));

        // An undefined number is kept once set, and gone again with the defaults.
        const int stray = id + 2;
        EXPECT_FALSE(g.Get(stray));
        g.Set(stray, true);
        EXPECT_TRUE(g.Get(stray));
        g.ResetToInitial();
        EXPECT_FALSE(g.Get(stray));
        EXPECT_EQ(g.Values().count(stray), 0u);
    }
}

}  // namespace
