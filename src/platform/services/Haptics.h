#pragma once
// Short vibrations for taps and impacts.

class IHaptics
{
  public:
    virtual ~IHaptics() = default;
    virtual void Initialize() = 0;
    virtual void Pop() = 0;
};
