// The factory-and-queue pool shared by the pickup pool and the mining-label pool: what it hands out when
// the factory cannot make anything, and that an object is taken back once per finish however often it
// is reused.

#include "support/TestEngine.h"

#include "foundation/FactoryQueuePool.h"
#include "platform/core/Event.h"
#include "platform/data/DiContainer.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneInstaller.h"
#include "player/DropableResourcePool.h"
#include "resources/ResourceMiningUIPool.h"

#include <gtest/gtest.h>

namespace
{
class Token : public Component
{
  public:
    using Factory = PlaceholderFactory<Token>;
    Event<Token*> OnFinish;
    void Finish() { OnFinish.Raise(this); }
};

class TokenPool : public FactoryQueuePool<Token>
{
  public:
    static void Describe(Fields<TokenPool>& f) { f.Base<FactoryQueuePool<Token>>(); }
};

// Binds a factory of tokens on new objects, or one that makes nothing (a scene without the template).
class TokenInstaller : public SceneInstaller
{
  public:
    bool m_Makes = true;
    static void Describe(Fields<TokenInstaller>& f) { f.Field("makes", &TokenInstaller::m_Makes); }
    void InstallBindings() override
    {
        Scene& scene = GetScene();
        const bool makes = m_Makes;
        Container().BindFactory<Token>(
            [&scene, makes]() -> Token*
            { return makes ? &scene.CreateObject("Token").AddComponent<Token>() : nullptr; });
    }
};

class FactoryQueuePoolTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterType<Token>("Token");
        RegisterType<TokenPool>("TokenPool");
        RegisterType<TokenInstaller>("TokenInstaller");
    }
    TokenPool& LoadPool(bool factoryMakes)
    {
        engine.Load(
            std::string(
                R"({"objects": [{"name": "Setup", "components": [{"type": "TokenInstaller", "makes": )") +
            (factoryMakes ? "true" : "false") +
            R"(}]}, {"name": "Pool", "components": [{"type": "TokenPool"}]}]})");
        engine.Frames(1);
        return engine.Component<TokenPool>("Pool");
    }
    TestEngine engine;
};

TEST_F(FactoryQueuePoolTest, WithNothingToMakeGetIsNullAndCountsNothing)
{
    TokenPool& bound = LoadPool(false);
    EXPECT_EQ(bound.Get(), nullptr);
    EXPECT_EQ(bound.CreatedCount(), 0u);

    // Made at run time, the pools were never injected: no factory at all.
    SceneObject& holder = engine.GetScene().CreateObject("Late Pools");
    EXPECT_EQ(holder.AddComponent<TokenPool>().Get(), nullptr);
    EXPECT_EQ(holder.AddComponent<DropableResourcePool>().Get(), nullptr)
        << "pickups: no call of an empty factory";
    EXPECT_EQ(holder.AddComponent<ResourceMiningUIPool>().Get(), nullptr);
}

TEST_F(FactoryQueuePoolTest, AReusedObjectIsTakenBackOncePerFinish)
{
    TokenPool& pool = LoadPool(true);
    Token* token = pool.Get();
    ASSERT_NE(token, nullptr);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        token->Finish();
        EXPECT_EQ(pool.QueuedCount(), 1u);
        EXPECT_EQ(pool.Get(), token);
        EXPECT_EQ(pool.QueuedCount(), 0u);
    }
    EXPECT_EQ(pool.CreatedCount(), 1u);
    EXPECT_EQ(token->OnFinish.SubscriberCount(), 1u) << "subscribed once, when it was made";
    EXPECT_NE(pool.Get(), token) << "out and not finished: a new one";
    EXPECT_EQ(pool.CreatedCount(), 2u);
}
} // namespace
