// A row of entries that come and go (a price plate's kinds) stays centred on its node.

#include "../resources/EconomyTestSupport.h"

#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"
#include "presentation/CenteredRow.h"

#include <gtest/gtest.h>

namespace
{
// Lays out three children with spacing 2 and offset -0.5, and checks their x for different sets of
// hidden entries. With n shown, entry i belongs at offset + (i - (n - 1) / 2) * spacing: three
// give -2.5, -0.5 and 1.5, two give -1.5 and 0.5. All start at x = 7, so an entry left unplaced
// fails.
TEST(CenteredRowTest, ShownEntriesSitCentredAndSpacedWhateverHowManyShow)
{
    std::unique_ptr<Engine> engine = MakeEngine();
    engine->LoadScene(
        nlohmann::json{{"objects",
                        {{{"name", "Plate"},
                          {"components", {{{"type", "CenteredRow"}, {"m_Spacing", 2.0}, {"m_Offset", -0.5}}}},
                          {"children",
                           {{{"name", "A"}, {"position", {7, 1, 0}}},
                            {{"name", "B"}, {"position", {7, 2, 0}}},
                            {{"name", "C"}, {"position", {7, 3, 0}}}}}}}}},
        "row.json");
    auto x = [&](const char* name) { return FindAny(engine->GetScene(), name)->Node().LocalPosition().x; };
    const struct
    {
        std::vector<const char*> Hidden;
        std::vector<std::pair<const char*, float>> Places;
    } cases[] = {
        {{}, {{"A", -2.5f}, {"B", -0.5f}, {"C", 1.5f}}},
        {{"B"}, {{"A", -1.5f}, {"C", 0.5f}}},
        {{"A", "C"}, {{"B", -0.5f}}},
    };
    for (const auto& c : cases)
    {
        // The cases share one scene, so entries hidden by the previous case must be shown again
        // first.
        for (const char* name : {"A", "B", "C"})
            FindAny(engine->GetScene(), name)->SetActive(true);
        for (const char* name : c.Hidden)
            FindAny(engine->GetScene(), name)->SetActive(false);
        // The row needs a frame to react to the change.
        RunFrames(*engine, 1);
        for (const auto& [name, place] : c.Places)
            EXPECT_FLOAT_EQ(x(name), place) << name << " with " << c.Hidden.size() << " hidden";
    }
    EXPECT_FLOAT_EQ(FindAny(engine->GetScene(), "C")->Node().LocalPosition().y, 3.0f) << "only x is laid out";
}
} // namespace
