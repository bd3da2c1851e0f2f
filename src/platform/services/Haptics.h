#pragma once
// Short vibrations for taps and impacts. While switched off (the player's vibration setting) a Pop
// reaches no motor.

class IHaptics
{
  public:
    virtual ~IHaptics() = default;
    virtual void Initialize() = 0;
    virtual void Pop() = 0;
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }

  private:
    bool m_Enabled = true;
};
