#pragma once
// Fixed game steps paced to real time: each drawn frame is told how many steps of the fixed length the
// real time since the last one covers, the remainder carried to the next. A frame that took too long is
// caught up by at most `maxSteps` steps; beyond them the game slows down rather than spending ever longer
// catching up. The steps themselves are the same whatever the frame rate.

#include <algorithm>

class FramePacer
{
  public:
    FramePacer(double step, int maxSteps) : m_Step(step), m_MaxSteps(maxSteps) {}

    // Steps to take for a frame that came `realSeconds` after the last one.
    int Steps(double realSeconds)
    {
        m_Owed = std::min(m_Owed + std::max(0.0, realSeconds), m_MaxSteps * m_Step);
        // The margin keeps a frame of exactly one step from losing it to rounding.
        const int steps = static_cast<int>(m_Owed / m_Step + 1e-6);
        m_Owed = std::max(0.0, m_Owed - steps * m_Step);
        return steps;
    }

  private:
    double m_Step;
    int m_MaxSteps;
    double m_Owed = 0.0;
};
