#include "player/PlayerOxygen.h"

#include "platform/data/Fields.h"

void PlayerOxygen::Describe(Fields<PlayerOxygen>& f)
{
    (void)f;
}

void PlayerOxygen::Start() {}
void PlayerOxygen::Update() {}
void PlayerOxygen::OnDestroy() {}
void PlayerOxygen::OnTriggerEnter(Collider&) {}
void PlayerOxygen::OnTriggerExit(Collider&) {}

void PlayerOxygen::SwitchCanConsumeTo(bool enabled)
{
    m_CanConsume = enabled;
    OnWalkableAreaExit.Raise(this);
}

void PlayerOxygen::SetCurrentOxygen(float value) { m_CurrentOxygen = value; }
float PlayerOxygen::CurrentMaxOxygen() const { return 0.0f; }
float PlayerOxygen::TotalMaxOxygen() const { return 0.0f; }
void PlayerOxygen::RefillOnUpgrade() {}
void PlayerOxygen::UpdateDangerColor(float) {}
