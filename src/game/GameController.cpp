/*
 * Passes the engine to AnalyticsHelper when the component starts.
 */
#include "game/GameController.h"

#include "services/AnalyticsHelper.h"

void GameController::Start()
{
    AnalyticsHelper::GameStarted(GetEngine());
}
