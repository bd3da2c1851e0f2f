// Render data: what scenes author for the renderer, and the small behaviour the game relies on.

#include "support/TestEngine.h"

#include "platform/core/PlatformTypes.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Fields.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace
{
class RenderDataTest : public ::testing::Test
{
  protected:
    // Runs once for the whole suite, because the type names written in a scene, such as
    // "MeshRenderer", must be registered before a test loads one. Each test builds its own
    // TestEngine, so scenes and assets are not shared between them.
    static void SetUpTestSuite() { RegisterPlatformTypes(); }
};

// The engine's asset library takes ownership, and the returned reference points at the asset it
// holds, so a test can edit it later. Call this before loading a scene that names the material:
// names are looked up during the load, and an unknown one fails it.
MaterialAsset& AddSharedMaterial(TestEngine& t, const std::string& name, glm::vec4 color)
{
    auto asset = std::make_unique<MaterialAsset>();
    asset->SetName(name);
    asset->color = color;
    return static_cast<MaterialAsset&>(t.Get().Assets().Add(std::move(asset)));
}

// Gives the message of a SceneLoadError, or an empty string when the scene loads. An empty string
// fails the caller's substring checks, so bad data that loads by mistake is caught too. Other
// exception types pass through and fail the test.
std::string LoadError(TestEngine& t, const std::string& json)
{
    try
    {
        t.Load(json);
    }
    catch (const SceneLoadError& e)
    {
        return e.what();
    }
    return "";
}
} // namespace

TEST_F(RenderDataTest, MeshRendererLoadsMeshAndMaterialSlotsAndSwapsMeshByName)
{
    TestEngine t;
    // Slot 0 refers to this asset by name, while slot 1 is written out inside the scene and needs
    // no asset.
    AddSharedMaterial(t, "Hull", {0.5f, 0.5f, 0.6f, 1.0f});
    t.Load(R"({"objects": [{"name": "Node", "components": [{"type": "MeshRenderer", "mesh": "Node_GOLD_3",
        "materials": ["Hull", {"shader": "Unlit", "color": [1, 0.8, 0, 1],
                               "floats": [{"name": "_AlphaControl", "value": 0.25}]}]}]}]})");
    auto& r = t.Component<MeshRenderer>("Node");
    EXPECT_EQ(r.GetMesh().Name(), "Node_GOLD_3");
    ASSERT_EQ(r.MaterialCount(), 2);
    EXPECT_EQ(r.SharedMaterial(0).color, glm::vec4(0.5f, 0.5f, 0.6f, 1.0f));
    EXPECT_EQ(r.SharedMaterial(1).shader, MaterialShader::Unlit);
    // The authored colour has alpha 1, so an opacity of 0.25 can only come from _AlphaControl.
    EXPECT_FLOAT_EQ(r.SharedMaterial(1).GetFloat("_AlphaControl"), 0.25f);
    EXPECT_FLOAT_EQ(r.SharedMaterial(1).Opacity(), 0.25f);
    EXPECT_TRUE(r.SharedMaterial(1).IsTransparent());

    r.SetMesh("Node_GOLD_1");
    EXPECT_EQ(r.GetMesh(), Mesh("Node_GOLD_1"));
}

TEST_F(RenderDataTest, MeshRendererAnInstanceRecoloursOneRendererAndLeavesTheSharedMaterial)
{
    TestEngine t;
    MaterialAsset& shared = AddSharedMaterial(t, "Strip", glm::vec4(1.0f));
    t.Load(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["Strip"]}]},
                           {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["Strip"]}]}]})");
    auto& a = t.Component<MeshRenderer>("A");
    auto& b = t.Component<MeshRenderer>("B");

    // GetMaterial gives A its own instance of slot 0. From then on A's SharedMaterial(0) reads
    // that instance, while B still reads the asset.
    a.GetMaterial(0).SetColor(Material::COLOR, {1, 0, 0, 1});
    EXPECT_EQ(a.SharedMaterial(0).color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.SharedMaterial(0).color, glm::vec4(1.0f));
    EXPECT_EQ(shared.color, glm::vec4(1.0f));

    // Changing the shared asset reaches every renderer still drawing it.
    shared.mainTextureOffset = {0.5f, 0.0f};
    EXPECT_EQ(b.SharedMaterial(0).mainTextureOffset, glm::vec2(0.5f, 0.0f));
    // A's instance was made before the offset changed, so it keeps the old value.
    EXPECT_EQ(a.SharedMaterial(0).mainTextureOffset, glm::vec2(0.0f));
}

TEST_F(RenderDataTest, MeshRendererAskingPastTheLastSlotGrowsTheListInsteadOfFailing)
{
    TestEngine t;
    t.Load(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]}]})");
    auto& r = t.Component<MeshRenderer>("A");
    // The scene authors no materials, so asking for slot 1 creates slots 0 and 1, and asking for
    // slot 3 below brings the count to 4. Callers may hold the returned reference, so growing must
    // not move an existing instance.
    Material& m = r.GetMaterial(1);
    m.SetFloat(Material::ALPHA_CONTROL, 0.0f);
    r.GetMaterial(3); // growing again keeps the earlier instance where it was
    EXPECT_EQ(r.MaterialCount(), 4);
    EXPECT_EQ(&r.GetMaterial(1), &m);
    EXPECT_FLOAT_EQ(r.SharedMaterial(1).Opacity(), 0.0f);
}

TEST_F(RenderDataTest, MeshRendererCopiesOfATemplateOwnTheirMaterialInstances)
{
    TestEngine t;
    t.Load(R"({"objects": [], "templates": [{"name": "Rock", "components": [{"type": "MeshRenderer",
        "mesh": "Node_IRON_2", "materials": [{"color": [0.4, 0.4, 0.4, 1]}]}]}]})");
    SceneObject* original = nullptr;
    // Templates are found in the scene's own object list. "objects" is empty here, so the only
    // "Rock" is the template itself.
    for (const auto& o : t.GetScene().Objects())
        if (o->Name() == "Rock")
            original = o.get();
    ASSERT_NE(original, nullptr);
    SceneObject& one = t.GetScene().Instantiate(*original);
    SceneObject& two = t.GetScene().Instantiate(*original);
    // Writes to the first copy only. Were the instance shared through the template, the second
    // copy would read red instead of 0.4 grey.
    one.GetComponent<MeshRenderer>()->GetMaterial(0).color = {1, 0, 0, 1};
    EXPECT_EQ(two.GetComponent<MeshRenderer>()->SharedMaterial(0).color, glm::vec4(0.4f, 0.4f, 0.4f, 1.0f));
    EXPECT_EQ(two.GetComponent<MeshRenderer>()->GetMesh().Name(), "Node_IRON_2");
}

TEST_F(RenderDataTest, BadRenderDataNamesFilePathAndProblem)
{
    struct Case
    {
        const char* Component;
        const char* Expected;
    };
    // Each entry is one component with a single mistake, paired with the words its message must
    // contain. In the last one the key itself is wrong: the effect's field is emissionRate, and an
    // unknown key must be reported, not skipped.
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "Teapot"})", "unknown mesh 'Teapot'"},
        {R"({"type": "MeshRenderer", "mesh": 3})", "expected a mesh name"},
        {R"({"type": "MeshRenderer", "materials": ["Nowhere"]})", "no data asset is named 'Nowhere'"},
        {R"({"type": "MeshRenderer", "materials": [{"shader": "Glossy"}]})",
         "'Glossy' is not one of Lit, Unlit, Additive"},
        {R"({"type": "SpriteRenderer", "sprite": "Smiley"})", "unknown sprite 'Smiley'"},
        {R"({"type": "TextLabel", "alignment": "Middle"})", "'Middle' is not one of Left, Center, Right"},
        {R"({"type": "ParticleEffect", "rate": 5})", "rate"},
    };
    for (const Case& c : cases)
    {
        // A new engine for each case keeps a failed load from affecting the next one.
        TestEngine t;
        std::string error =
            LoadError(t, std::string(R"({"objects": [{"name": "A", "components": [)") + c.Component + "]}]}");
        EXPECT_THAT(error, HasSubstr("test.json")) << c.Component;
        EXPECT_THAT(error, HasSubstr("/objects/0/components/0")) << c.Component;
        EXPECT_THAT(error, HasSubstr(c.Expected)) << c.Component;
    }
}

TEST_F(RenderDataTest, LineRendererOutOfRangePointsAreIgnoredAndLocalPointsFollowTheNode)
{
    TestEngine t;
    t.Load(R"({"objects": [{"name": "Beam", "position": [1, 0, 2], "components": [{"type": "LineRenderer",
        "positions": [[0, 0, 0], [0, 0, 3]], "startWidth": 0.2, "useWorldSpace": false}]}]})");
    auto& line = t.Component<LineRenderer>("Beam");
    // The line has two points, so index 5 is out of range. Unlike material slots, the list does
    // not grow: the write is dropped and the read answers zero.
    line.SetPosition(5, {9, 9, 9});
    EXPECT_EQ(line.GetPosition(5), glm::vec3(0.0f));
    EXPECT_EQ(line.PositionCount(), 2);
    // Only startWidth is authored, and the end width reads the same 0.2.
    EXPECT_FLOAT_EQ(line.EndWidth(), 0.2f);
    std::vector<glm::vec3> world = line.WorldPositions();
    // The local point (0, 0, 3) moved by the node's position (1, 0, 2) gives (1, 0, 5).
    EXPECT_EQ(world[1], glm::vec3(1, 0, 5));
}

TEST_F(RenderDataTest, ParticleEffectPlaysForItsDurationThenLetsTheLastParticlesDie)
{
    TestEngine t;
    t.Load(R"({"objects": [{"name": "Sparks", "components": [{"type": "ParticleEffect", "playOnAwake": false,
        "duration": 0.5, "emissionRate": 10, "lifetime": 0.25, "burstCount": 3}]}]})");
    auto& fx = t.Component<ParticleEffect>("Sparks");
    // Reused for each call: Sample replaces the contents, or the counts below would add up instead
    // of falling from 5 to 1 to 0.
    std::vector<ParticleEffect::Particle> live;
    EXPECT_FALSE(fx.IsPlaying());
    fx.Sample(t.Get().Clock().Time(), live);
    EXPECT_TRUE(live.empty());

    fx.Play();
    double start = t.Get().Clock().Time();
    // Sampling takes any time and leaves the clock alone, so these checks look ahead without
    // running a frame.
    fx.Sample(start + 0.2, live);
    EXPECT_EQ(live.size(), 3u + 2u); // the burst and the stream born at 0.0 and 0.1 (0.2 not yet)
    fx.Sample(start + 0.6, live);
    EXPECT_EQ(live.size(), 1u); // only the one born at 0.4 (0.5 is the end of emission)
    // The last particle, born at 0.4, dies at 0.65.
    fx.Sample(start + 0.7, live);
    EXPECT_TRUE(live.empty());

    // Now the clock itself moves. At 0.5 emission is over, but the particle born at 0.4 is still
    // alive, so the effect counts as playing until the next thirty frames outlast it.
    t.Frames(30); // half a second
    EXPECT_FALSE(fx.IsEmitting());
    EXPECT_TRUE(fx.IsPlaying());
    t.Frames(30);
    EXPECT_FALSE(fx.IsPlaying());
}

TEST_F(RenderDataTest, ParticleEffectPlaysAgainWhenReactivatedAndStopEndsALoopingEffect)
{
    TestEngine t;
    t.Load(R"({"objects": [{"name": "Trail", "components": [{"type": "ParticleEffect", "looping": true,
        "lifetime": 0.5}]}]})");
    auto& fx = t.Component<ParticleEffect>("Trail");
    t.Frames(120);
    EXPECT_TRUE(fx.IsEmitting());
    // Emission ends at once, but particles already born live out their 0.5 seconds, which the
    // sixty frames (one second) below cover.
    fx.Stop();
    EXPECT_FALSE(fx.IsEmitting());
    t.Frames(60);
    EXPECT_FALSE(fx.IsPlaying());

    // Reactivating the object starts the effect again, even after an explicit Stop.
    t.Object("Trail").SetActive(false);
    t.Object("Trail").SetActive(true);
    EXPECT_TRUE(fx.IsEmitting());
}

TEST_F(RenderDataTest, ParticleEffectTheSameTimeGivesTheSameParticles)
{
    TestEngine t;
    t.Load(R"({"objects": [{"name": "Sparks", "components": [{"type": "ParticleEffect", "spread": 180,
        "emissionRate": 50, "lifetime": 2, "speed": 3}]}]})");
    auto& fx = t.Component<ParticleEffect>("Sparks");
    std::vector<ParticleEffect::Particle> a, b;
    // Directions are spread at random, yet two samples of one moment must agree, so they cannot
    // come from numbers drawn afresh on each call.
    fx.Sample(1.0, a);
    fx.Sample(1.0, b);
    ASSERT_EQ(a.size(), b.size());
    // Without this an effect that emits nothing would pass the loop below unchecked.
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].Position, b[i].Position);
    EXPECT_NE(a[0].Position, a[1].Position);
}

TEST_F(RenderDataTest, CanvasGroupAlphasMultiplyDownTheHierarchyAndDisabledGroupsDoNotCount)
{
    TestEngine t;
    t.Load(R"({"objects": [{"name": "Panel", "components": [{"type": "CanvasGroup", "alpha": 0.5}],
        "children": [{"name": "Inner", "components": [{"type": "CanvasGroup", "alpha": 0.5}],
                      "children": [{"name": "Label", "components": [{"type": "TextLabel", "text": "12"}]}]}]}]})");
    // Label has no group of its own, so its alpha is the product of its ancestors': 0.5 * 0.5 =
    // 0.25. With Inner disabled only Panel's 0.5 remains.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(t.Object("Label")), 0.25f);
    t.Component<CanvasGroup>("Inner").SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(t.Object("Label")), 0.5f);
    EXPECT_EQ(t.Component<TextLabel>("Label").Text(), "12");
}
