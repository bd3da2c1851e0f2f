#pragma once
// The game clock of one engine: frame time, game time and the fixed step. Its own header so that
// components can read it inline on their per-frame path.

#include <cstdint>

class FrameClock
{
  public:
    float DeltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : m_DeltaTime; }
    float UnscaledFrameTime() const { return m_DeltaTime; }
    double Time() const { return m_Time; }
    float FixedDeltaTime() const { return m_FixedDeltaTime; }
    uint64_t FrameCount() const { return m_FrameCount; }
    bool InFixedStep() const { return m_InFixedStep; }

  private:
    friend class Engine;
    float m_DeltaTime = 0.0f;
    double m_Time = 0.0;
    float m_FixedDeltaTime = 0.02f;
    uint64_t m_FrameCount = 0;
    bool m_InFixedStep = false;
};
