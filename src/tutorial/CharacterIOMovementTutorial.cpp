/*
 * Takes the mover from the injected player once at start and polls it every frame; the comparison
 * with an exact zero vector means that the slightest movement input already hides the hint.
 */
#include "tutorial/CharacterIOMovementTutorial.h"

#include "control/CharacterIOMovement.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"

void CharacterIOMovementTutorial::Describe(Fields<CharacterIOMovementTutorial>& f)
{
    f.Inject("m_Player", &CharacterIOMovementTutorial::m_Player);
}

void CharacterIOMovementTutorial::Start()
{
    Player* const player = m_Player.Get();
    if (!player)
        return;
    m_Movement = player->GetCharacterIOMovement();
}

void CharacterIOMovementTutorial::Update()
{
    if (m_Movement && m_Movement->MoveDirection() != glm::vec3(0.0f))
        Object().SetActive(false);
}
