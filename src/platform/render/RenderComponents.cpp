// Field descriptions and small behaviour of the render-data components.
#include "platform/render/CanvasGroup.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"

#include <cmath>
#include <limits>

// Holds the fields the renderers share. Derived classes take them in with Base<Renderer>(), so a
// field added here reaches them without a change to their own lists.
void Renderer::Describe(Fields<Renderer>& f)
{
    f.Field("materials", &Renderer::m_Materials).Field("sortingOrder", &Renderer::sortingOrder);
}

void MeshRenderer::Describe(Fields<MeshRenderer>& f)
{
    f.Field("mesh", &MeshRenderer::m_Mesh).Base<Renderer>();
}

// Each renderer class has its own pair of handlers because RenderRegistry::Add and Remove are
// overloaded on the concrete type, with no overload for a plain Renderer. Without the matching
// Remove the registry would go on listing a disabled component.
void MeshRenderer::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}
void MeshRenderer::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}

void LineRenderer::Describe(Fields<LineRenderer>& f)
{
    f.Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Base<Renderer>();
}

void LineRenderer::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}
void LineRenderer::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}

// Growing keeps the existing points and puts new ones at the origin; shrinking drops points from
// the end. A negative count empties the line, since casting it to size_t would ask for an enormous
// size.
void LineRenderer::SetPositionCount(int count)
{
    positions.resize(static_cast<size_t>(std::max(count, 0)), glm::vec3(0.0f));
}

// An index outside the current count is ignored and does not grow the line, so SetPositionCount
// has to come first.
void LineRenderer::SetPosition(int index, const glm::vec3& position)
{
    if (index >= 0 && index < PositionCount())
        positions[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const
{
    return index >= 0 && index < PositionCount() ? positions[static_cast<size_t>(index)] : glm::vec3(0.0f);
}

// Returns a new vector on each call. Local points go through the node's transform as it stands
// now, so the line follows its node.
std::vector<glm::vec3> LineRenderer::WorldPositions() const
{
    if (useWorldSpace)
        return positions;
    std::vector<glm::vec3> world;
    world.reserve(positions.size());
    for (const glm::vec3& p : positions)
        world.push_back(Node().TransformPoint(p));
    return world;
}

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f)
{
    f.Field("sprite", &SpriteRenderer::m_Sprite)
        .Field("color", &SpriteRenderer::m_Color)
        .Field("size", &SpriteRenderer::size)
        .Field("faceCamera", &SpriteRenderer::faceCamera)
        .Field("onTop", &SpriteRenderer::onTop)
        .Base<Renderer>();
}

void SpriteRenderer::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}
void SpriteRenderer::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}

// Scaled on each call, so m_FontSize keeps the authored value: 48 at a text scale of 1.25 is drawn
// at 60.
float TextLabel::DrawnFontSize() const
{
    return m_FontSize * GetEngine().TextScale();
}

void TextLabel::Describe(Fields<TextLabel>& f)
{
    f.Field("text", &TextLabel::m_Text)
        .Field("color", &TextLabel::m_Color)
        .Field("fontSize", &TextLabel::m_FontSize)
        .Field("alignment", &TextLabel::m_Alignment)
        .Field("bold", &TextLabel::m_Bold)
        .Field("onTop", &TextLabel::m_OnTop);
}

void TextLabel::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}
void TextLabel::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}

void CanvasGroup::Describe(Fields<CanvasGroup>& f)
{
    f.Field("alpha", &CanvasGroup::m_Alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void CanvasGroup::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}
void CanvasGroup::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}

// Multiplies the alpha of each enabled group from the object up to the root: 0.5 on the object and
// 0.5 on its parent give 0.25. Clamping each factor keeps the product within 0 and 1, and an
// object with no group gets 1.
float CanvasGroup::EffectiveAlpha(const SceneObject& object)
{
    float alpha = 1.0f;
    for (const SceneNode* n = &object.Node(); n; n = n->Parent())
        for (const auto& c : n->Object().Components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->Enabled())
                alpha *= std::clamp(group->Alpha(), 0.0f, 1.0f);
    return alpha;
}

void ParticleEffect::Describe(Fields<ParticleEffect>& f)
{
    f.Field("playOnAwake", &ParticleEffect::playOnAwake)
        .Field("looping", &ParticleEffect::looping)
        .Field("duration", &ParticleEffect::duration)
        .Field("emissionRate", &ParticleEffect::emissionRate)
        .Field("burstCount", &ParticleEffect::burstCount)
        .Field("lifetime", &ParticleEffect::lifetime)
        .Field("speed", &ParticleEffect::speed)
        .Field("spread", &ParticleEffect::spread)
        .Field("gravity", &ParticleEffect::gravity)
        .Field("startSize", &ParticleEffect::startSize)
        .Field("endSize", &ParticleEffect::endSize)
        .Field("startColor", &ParticleEffect::startColor)
        .Field("endColor", &ParticleEffect::endColor)
        .Field("additive", &ParticleEffect::additive)
        .Field("maxParticles", &ParticleEffect::maxParticles)
        .Method("Play", &ParticleEffect::Play)
        .Method("Stop", &ParticleEffect::Stop);
}

void ParticleEffect::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
    if (playOnAwake)
        Play();
}

// The play state is left alone. Enabled again with playOnAwake off, the effect resumes at whatever
// point the game clock has reached since m_StartTime.
void ParticleEffect::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}

// Restarts from zero. Particles of an earlier play vanish at once, because Sample derives them
// from m_StartTime alone. The new play count gives this play other directions than the last.
void ParticleEffect::Play()
{
    m_Started = true;
    m_StartTime = GameTime();
    m_StopTime = -1.0;
    ++m_PlayCount;
}

// Does nothing once emission has ended, so a second Stop cannot move the stop time later and bring
// out more particles.
void ParticleEffect::Stop()
{
    if (IsEmitting())
        m_StopTime = GameTime() - m_StartTime;
}

// The earlier of the natural end and the stop: a duration of 2 stopped at 0.5 gives 0.5. A looping
// effect ends at infinity until Stop sets a finite time.
double ParticleEffect::EmissionEnd() const
{
    double end = looping ? std::numeric_limits<double>::infinity() : std::max(0.0f, duration);
    return m_StopTime >= 0.0 ? std::min(end, m_StopTime) : end;
}

bool ParticleEffect::IsEmitting() const
{
    return m_Started && GameTime() - m_StartTime < EmissionEnd();
}

bool ParticleEffect::IsPlaying() const
{
    return m_Started && GameTime() - m_StartTime < EmissionEnd() + std::max(0.0f, lifetime);
}

namespace
{
// A small integer hash (a PCG output step): the same index gives the same particle every run.
float Hash01(uint32_t a, uint32_t b)
{
    uint32_t x = a * 747796405u + b * 2891336453u + 12345u;
    x = ((x >> ((x >> 28u) + 4u)) ^ x) * 277803737u;
    x = (x >> 22u) ^ x;
    // The top 24 bits fit a float exactly, so dividing by 2^24 gives a value from 0 up to but not
    // including 1.
    return static_cast<float>(x >> 8) / 16777216.0f;
}
} // namespace

glm::vec3 ParticleEffect::Direction(uint32_t index) const
{
    // Depends only on the particle's index and the play, so a particle keeps its direction from
    // one Sample to the next.
    uint32_t key = index * 2u + m_PlayCount * 7919u;
    float cosMax = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    // Picking the cosine evenly, not the angle, spreads directions evenly over the cone's cap. A
    // spread of 30 gives cosines from 0.866 to 1, 0 gives straight up, and 180 covers the whole
    // sphere.
    float cosTheta = 1.0f - Hash01(key, 1u) * (1.0f - cosMax);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = 6.2831853f * Hash01(key, 2u);
    glm::vec3 up = glm::normalize(Node().Up());
    // When up is nearly parallel to world Y their cross product is close to zero and cannot be
    // normalized reliably, so the X axis stands in.
    glm::vec3 side = std::abs(up.y) < 0.99f ? glm::normalize(glm::cross(up, glm::vec3(0, 1, 0)))
                                            : glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec3 other = glm::cross(up, side);
    return up * cosTheta + (side * std::cos(phi) + other * std::sin(phi)) * sinTheta;
}

void ParticleEffect::Sample(double now, std::vector<Particle>& out) const
{
    out.clear();
    // A lifetime of zero must leave here, as the age is divided by it below.
    if (!m_Started || lifetime <= 0.0f)
        return;
    double t = now - m_StartTime;
    double emitEnd = std::min(EmissionEnd(), t);
    // Read at sampling time and not stored per particle, so live particles move along with the
    // node.
    glm::vec3 origin = Node().Position();
    auto emit = [&](uint32_t index, double born)
    {
        float age = static_cast<float>(t - born);
        if (age < 0.0f || age >= lifetime || static_cast<int>(out.size()) >= maxParticles)
            return;
        float k = age / lifetime;
        glm::vec3 p =
            origin + Direction(index) * speed * age + glm::vec3(0.0f, -0.5f * gravity * age * age, 0.0f);
        out.push_back({p, glm::mix(startSize, endSize, k), glm::mix(startColor, endColor, k)});
    };
    // Burst particles take the first indices and are all born at 0. They come before the stream,
    // so they also use up maxParticles first.
    for (int i = 0; i < burstCount; ++i)
        emit(static_cast<uint32_t>(i), 0.0);
    if (emissionRate <= 0.0f || emitEnd < 0.0)
        return;
    // Particle n of the stream is born at n / rate; only those younger than the lifetime are alive.
    double first = std::max(0.0, std::ceil((t - lifetime) * emissionRate));
    // A particle due exactly at the end is left out: 1 second at 20 per second gives particles 0
    // to 19.
    double last = std::ceil(emitEnd * emissionRate) - 1.0;
    // Keeps the newest maxParticles of the stream and bounds the loop: with first 0, last 499 and
    // a limit of 200 it starts at 300.
    if (last - first >= maxParticles)
        first = last - maxParticles + 1;
    // Indices continue after the burst's, so the two groups do not share directions.
    for (double n = first; n <= last; n += 1.0)
        emit(static_cast<uint32_t>(burstCount) + static_cast<uint32_t>(n), n / emissionRate);
}

void RenderSettings::Describe(Fields<RenderSettings>& f)
{
    f.Field("skyTop", &RenderSettings::skyTop)
        .Field("skyBottom", &RenderSettings::skyBottom)
        .Field("sunDirection", &RenderSettings::sunDirection)
        .Field("sunColor", &RenderSettings::sunColor)
        .Field("ambientColor", &RenderSettings::ambientColor)
        .Field("groundAmbientColor", &RenderSettings::groundAmbientColor)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd)
        .Field("vignette", &RenderSettings::vignette);
}

void RenderSettings::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}
void RenderSettings::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}

void ContactShadow::Describe(Fields<ContactShadow>& f)
{
    f.Field("radius", &ContactShadow::radius)
        .Field("strength", &ContactShadow::strength)
        .Field("lift", &ContactShadow::lift);
}

void ContactShadow::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}
void ContactShadow::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}
