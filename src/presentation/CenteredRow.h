#pragma once
// Lays its shown children out in a row centred on its own node, m_Spacing apart along local x, every
// frame after the game has switched them on or off (a price plate whose kinds come and go). m_Offset
// moves the row, for entries whose look does not sit centred on their node.

#include "platform/scene/Component.h"

template <class T> class Fields;

class CenteredRow : public Component
{
  public:
    static void Describe(Fields<CenteredRow>& f);
    void LateUpdate() override;

  private:
    float m_Spacing = 1.0f;
    float m_Offset = 0.0f;
};
