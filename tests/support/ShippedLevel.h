#pragma once
// The shipped level in a headless engine over a save file in a scratch folder, relaunched over the same
// file as a restart would, with the silent audio service it records into.

#include "resources/EconomyTestSupport.h"

#include "platform/audio/RecordingAudioService.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

class ShippedLevelFixture : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Dir = std::filesystem::temp_directory_path() /
                ("starwreck-shipped-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        m_Engine.reset();
        std::filesystem::remove_all(m_Dir);
    }

    void Launch()
    {
        const std::filesystem::path assets = STARWRECK_ASSET_DIR;
        if (m_Engine)
            m_Engine->Quit();
        m_Engine.reset();
        m_Engine = MakeEngine(PreferenceStore::Open(m_Dir / "save.sqlite"));
        m_Engine->Assets().LoadDirectory(assets / "data");
        m_Engine->LoadScene(assets / "scenes" / "level.json");
        RunFrames(*m_Engine, 2);
    }

    SceneObject& Object(const std::string& name)
    {
        SceneObject* o = FindAny(m_Engine->GetScene(), name);
        if (!o)
            throw std::runtime_error("the level has no object named " + name);
        return *o;
    }
    template <class T> T& Get(const std::string& name) { return *Object(name).GetComponent<T>(); }
    RecordingAudioService& Audio() { return dynamic_cast<RecordingAudioService&>(m_Engine->Audio()); }
    size_t Played(const char* clip) { return Audio().OneShots(clip).size(); }
    uint64_t Frame() const { return m_Engine->Clock().FrameCount(); }

    // Teleports the astronaut; the next physics step reports what it entered and left.
    void MoveTo(const glm::vec3& at) { Object("Astronaut").Node().SetPosition(at); }
    void MoveAway() { MoveTo({0.0f, 0.0f, -1.0f}); }
    template <class F> void RunUntil(F&& done, int limit = 60 * 60)
    {
        for (int i = 0; i < limit && !done(); ++i)
            m_Engine->Frame(FRAME);
    }

    std::filesystem::path m_Dir;
    std::unique_ptr<Engine> m_Engine;
};
