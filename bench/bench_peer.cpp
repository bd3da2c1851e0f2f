// The peer-shaped benchmark: the scene a general-purpose engine is measured with, built through our
// engine layer. Modes empty, scripts, triggers, both, moving_areas; N = 100, 1,000, 10,000 (and 100,000
// for scripts and both); 600 frames of 1/60 s with the 50 Hz physics step; seed 12345. Each run goes in
// a child process (so its peak memory is its own) and prints one JSON line.
//
//   bench_peer [--mode MODE] [--n N] [--frames F] [--in-process]
//
// Default: every mode and N, 600 frames. --in-process runs the one case without forking, so that
// bench/callgrind can count its instructions.
//
// Lengths are the peer's (trigger radius 8, grid pitch 32, pickup radius 100, up to 800 units/s); the
// physics world runs them at 1/64 scale, under the simulation's travel limit per step.
//
// Enter and leave counts: "enters"/"leaves" are the pickup area's reports only, which is what the
// peer counts (its player is a body with a pickup area as a child); "all_enters"/"all_leaves" add the
// reports of the player's own solid circle, which the engine still finds and delivers. The pickup
// circle lives on a child object of the player so that its reports reach their own counter.
//
// What still differs from the peer's harness: our player reaches each point of its path through a
// velocity set in the physics step (the peer places it), and the scripted movers move their nodes every
// frame while their trigger circles follow only in the next physics step, so an area and the player
// meet at 50 Hz positions rather than at the frame's.

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/data/TypeInfo.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t SEED = 12345;
constexpr float FRAME = 1.0f / 60.0f;
constexpr float PITCH = 32.0f;
constexpr float AREA_RADIUS = 8.0f;
constexpr float PLAYER_RADIUS = 12.0f;
constexpr float PICKUP_RADIUS = 100.0f;
constexpr float PEAK_SPEED = 800.0f;
float g_LengthScale = 64.0f; // --scale S: 1/64 keeps broad-phase margins wide for the moving areas

struct Field
{
    float Size = 0.0f; // a square from (0, 0) to (Size, Size) on the ground
};

// What each scripted component does every frame: a refiring countdown, an accumulator, and planar
// motion that bounces inside the field.
class ScriptedMover : public Component
{
  public:
    float Period = 1.0f;
    float Timer = 1.0f;
    double Accumulated = 0.0;
    int Fired = 0;
    glm::vec2 Velocity{0.0f};
    float FieldSize = 0.0f;

    void Update() override
    {
        const float dt = DeltaTime();
        Timer -= dt;
        if (Timer <= 0.0f)
        {
            Timer += Period;
            ++Fired;
        }
        Accumulated += dt * Period;
        glm::vec3 p = Node().LocalPosition();
        p.x += Velocity.x * dt;
        p.z += Velocity.y * dt;
        Bounce(p.x, Velocity.x);
        Bounce(p.z, Velocity.y);
        Node().SetLocalPosition(p);
    }

  private:
    void Bounce(float& x, float& v) const
    {
        if (x < 0.0f)
            x = -x, v = -v;
        else if (x > FieldSize)
            x = 2.0f * FieldSize - x, v = -v;
    }
};

// Steers the player's body along the peer harness's Lissajous path, in the physics step: x = sin(wt),
// z = sin(0.77 wt) about the field's centre, amplitude 0.4 of the field, x peaking at PEAK_SPEED.
class LissajousDriver : public Component
{
  public:
    float FieldSize = 0.0f;
    double Time = 0.0;

    glm::vec3 PathAt(double t) const
    {
        const double half = FieldSize * 0.5;
        const double amplitude = FieldSize * 0.4;
        const double w = PEAK_SPEED / amplitude;
        return glm::vec3(static_cast<float>(half + amplitude * std::sin(w * t)), 0.0f,
                         static_cast<float>(half + amplitude * std::sin(0.77 * w * t)));
    }

    void FixedUpdate() override
    {
        Time += DeltaTime();
        glm::vec3 next = PathAt(Time);
        GetComponent<Rigidbody>()->SetVelocity((next - Node().Position()) / DeltaTime());
    }
};

// Counts the trigger reports its object receives (each pair once, on the player's side).
class EventCounter : public Component
{
  public:
    long Enters = 0;
    long Leaves = 0;
    void OnTriggerEnter(Collider&) override { ++Enters; }
    void OnTriggerExit(Collider&) override { ++Leaves; }
};

struct Run
{
    std::string Mode;
    int N = 0;
    int Frames = 600;
};

bool HasScripts(const std::string& mode)
{
    return mode == "scripts" || mode == "both" || mode == "moving_areas";
}
bool HasPlayer(const std::string& mode)
{
    return mode == "triggers" || mode == "both" || mode == "moving_areas";
}

// Objects are built asleep and woken together, as the scene loader does, so each collider enters the
// world once, with its final size.
class Builder
{
  public:
    explicit Builder(Scene& scene) : m_Scene(scene) {}

    SceneObject& Object(const char* name, glm::vec3 at)
    {
        SceneObject& o = m_Scene.CreateUnbuiltObject(name, nullptr, false);
        o.Node().SetPosition(at);
        m_Roots.push_back(&o);
        return o;
    }
    // A child at the parent's origin; it wakes with its root.
    SceneObject& Child(const char* name, SceneObject& parent)
    {
        return m_Scene.CreateUnbuiltObject(name, &parent.Node(), false);
    }
    template <class T> T& Add(SceneObject& o)
    {
        TypeOf<T>(); // registered, as the scene loader's types are: only what ticks is ticked
        return static_cast<T&>(m_Scene.AddUnbuiltComponent(o, std::make_unique<T>()));
    }
    void Circle(SceneObject& o, float radius, bool trigger)
    {
        auto& c = Add<SphereCollider>(o);
        c.isTrigger = trigger;
        c.radius = radius;
    }
    void Wake() { m_Scene.BringToLife(m_Roots); }

  private:
    Scene& m_Scene;
    std::vector<SceneObject*> m_Roots;
};

struct Counters
{
    EventCounter* Pickup = nullptr; // the pickup area's reports: what the peer counts
    EventCounter* Solid = nullptr;  // the player's solid circle's
};

Counters Build(Engine& engine, const Run& run)
{
    Scene& scene = engine.GetScene();
    Random& random = engine.GetRandom();
    PhysicsWorld::Of(scene).SetLengthScale(g_LengthScale);
    Builder build(scene);
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(run.N)))));
    const Field field{side * PITCH};
    if (run.Mode == "triggers" || run.Mode == "both")
        for (int i = 0; i < run.N; ++i)
            build.Circle(build.Object("Area", {(i % side + 0.5f) * PITCH, 0.0f, (i / side + 0.5f) * PITCH}),
                         AREA_RADIUS, true);
    if (HasScripts(run.Mode))
        for (int i = 0; i < run.N; ++i)
        {
            SceneObject& o =
                build.Object("Mover", {random.Range(0.0f, field.Size), 0.0f, random.Range(0.0f, field.Size)});
            auto& mover = build.Add<ScriptedMover>(o);
            mover.Period = random.Range(0.5f, 2.0f);
            mover.Timer = mover.Period;
            float speed = random.Range(20.0f, 120.0f), angle = random.Range(0.0f, 6.2831853f);
            mover.Velocity = {speed * std::cos(angle), speed * std::sin(angle)};
            mover.FieldSize = field.Size;
            if (run.Mode == "moving_areas")
                build.Circle(o, AREA_RADIUS, true);
        }
    Counters counters;
    if (HasPlayer(run.Mode))
    {
        SceneObject& player = build.Object("Player", {0.0f, 0.0f, 0.0f});
        auto& driver = build.Add<LissajousDriver>(player);
        driver.FieldSize = field.Size;
        player.Node().SetPosition(driver.PathAt(0.0));
        build.Add<Rigidbody>(player).constraints =
            RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
        build.Circle(player, PLAYER_RADIUS, false);
        counters.Solid = &build.Add<EventCounter>(player);
        SceneObject& pickup = build.Child("Pickup", player); // rides on the player's body
        build.Circle(pickup, PICKUP_RADIUS, true);
        counters.Pickup = &build.Add<EventCounter>(pickup);
    }
    build.Wake();
    return counters;
}

double Percentile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    size_t i =
        static_cast<size_t>(std::min<double>(values.size() - 1, std::floor(q * (values.size() - 1) + 0.5)));
    return values[i];
}

void Measure(const Run& run)
{
    using Clock = std::chrono::steady_clock;
    const auto launch = Clock::now();
    Engine engine({}, SEED);
    const Counters counters = Build(engine, run);
    engine.Frame(FRAME);
    const double launchMs = std::chrono::duration<double, std::milli>(Clock::now() - launch).count();
    std::vector<double> frames;
    frames.reserve(run.Frames);
    for (int i = 1; i < run.Frames; ++i)
    {
        const auto start = Clock::now();
        engine.Frame(FRAME);
        frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long pickupEnters = counters.Pickup ? counters.Pickup->Enters : 0L;
    const long pickupLeaves = counters.Pickup ? counters.Pickup->Leaves : 0L;
    const long solidEnters = counters.Solid ? counters.Solid->Enters : 0L;
    const long solidLeaves = counters.Solid ? counters.Solid->Leaves : 0L;
    std::printf(
        "{\"mode\": \"%s\", \"n\": %d, \"frames\": %d, \"median_us\": %.2f, \"p95_us\": %.2f, "
        "\"launch_to_first_frame_ms\": %.3f, \"peak_rss_mb\": %.1f, \"enters\": %ld, \"leaves\": %ld, "
        "\"all_enters\": %ld, \"all_leaves\": %ld}\n",
        run.Mode.c_str(), run.N, run.Frames, frames.empty() ? 0.0 : Percentile(frames, 0.5),
        frames.empty() ? 0.0 : Percentile(frames, 0.95), launchMs, usage.ru_maxrss / 1024.0, pickupEnters,
        pickupLeaves, pickupEnters + solidEnters, pickupLeaves + solidLeaves);
    std::fflush(stdout);
}

int RunInChild(const Run& run)
{
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0)
    {
        Measure(run);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> modes = {"empty", "scripts", "triggers", "both", "moving_areas"};
    std::vector<int> sizes = {100, 1000, 10000};
    bool sizesGiven = false;
    int frames = 600;
    bool inProcess = false;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--in-process"))
            inProcess = true;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (!std::strcmp(argv[i], "--in-process"))
        {
            --i;
            continue;
        }
        if (!std::strcmp(argv[i], "--mode"))
            modes = {argv[i + 1]};
        else if (!std::strcmp(argv[i], "--n"))
            sizes = {std::atoi(argv[i + 1])}, sizesGiven = true;
        else if (!std::strcmp(argv[i], "--scale"))
            g_LengthScale = static_cast<float>(std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(2, std::atoi(argv[i + 1]));
    }
    if (inProcess)
    {
        Measure({modes.front(), sizes.front(), frames});
        return 0;
    }
    int failures = 0;
    for (const std::string& mode : modes)
    {
        std::vector<int> these = sizes;
        if (!sizesGiven && (mode == "scripts" || mode == "both"))
            these.push_back(100000); // does the cost per object stay flat once the objects leave the cache?
        for (int n : these)
            failures += RunInChild({mode, n, frames}) != 0;
    }
    return failures == 0 ? 0 : 1;
}
