#pragma once
// A particle effect: small billboards thrown out of the node along its up axis within a cone, living a
// fixed time, fading and shrinking from their start to their end look. Playing is driven by the game
// clock and nothing ticks: the particles are a function of the time since Play, so the headless game
// pays nothing for them and the window draws the same effect every run.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <vector>

template <class T> class Fields;

class ParticleEffect : public Component
{
  public:
    struct Particle
    {
        glm::vec3 Position;
        float Size;
        glm::vec4 Color;
    };

    bool playOnAwake = true; // plays every time the component is enabled on an active object
    bool looping = false;
    float duration = 1.0f;      // seconds of emission (a looping effect emits until stopped)
    float emissionRate = 20.0f; // particles per second
    int burstCount = 0;         // particles thrown at once when it starts
    float lifetime = 1.0f;
    float speed = 2.0f;   // units per second
    float spread = 30.0f; // half-angle in degrees of the cone around the node's up axis (180: all round)
    float gravity = 0.0f; // units per second squared, downwards
    float startSize = 0.2f;
    float endSize = 0.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool additive = true;
    int maxParticles = 200;

    static void Describe(Fields<ParticleEffect>& f);
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    // Stops emitting; particles already out live their time.
    void Stop();
    bool IsEmitting() const;
    // Emitting, or particles still alive.
    bool IsPlaying() const;

    // The live particles at game time `now`, in world space, oldest first.
    void Sample(double now, std::vector<Particle>& out) const;

  private:
    double EmissionEnd() const; // seconds after the start when emission stops
    glm::vec3 Direction(uint32_t index) const;

    bool m_Started = false;
    double m_StartTime = 0.0;
    double m_StopTime = -1.0; // seconds after the start when Stop was called; negative: not stopped
    uint32_t m_PlayCount = 0;
};
