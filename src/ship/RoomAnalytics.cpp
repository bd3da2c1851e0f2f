/*
 * Start subscribes to the stash area's completion and unlock events, the handlers pass them to
 * AnalyticsHelper under m_RoomName, and the unlock ends both subscriptions.
 */
#include "ship/RoomAnalytics.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "services/AnalyticsHelper.h"
#include "ship/StashArea.h"

#include <string>

void RoomAnalytics::Describe(Fields<RoomAnalytics>& f)
{
    f.Field("m_RoomName", &RoomAnalytics::m_RoomName).Field("m_StashArea", &RoomAnalytics::m_StashArea);
}

void RoomAnalytics::Start()
{
    if (!m_StashArea)
    {
        Log::Error("RoomAnalytics on '{}' needs m_StashArea; set it in the scene file.", Object().Name());
        return;
    }
    // An area that is already unlocked gets no listeners at all, so neither handler can run for
    // it.
    if (m_StashArea->IsUnlocked())
        return;
    m_StashArea->OnResourceCompleted.Subscribe<&RoomAnalytics::ResourceCompleted>(this);
    m_FixListener = m_StashArea->OnUnlock().AddListener(LifeReference(), [this] { FinishFix(); });
}

void RoomAnalytics::ResourceCompleted(ResourceType type)
{
    AnalyticsHelper::RoomFixStep(GetEngine(), m_RoomName, std::string(ToString(type)));
}

void RoomAnalytics::FinishFix()
{
    // Both subscriptions go before the report, so a later raise of either event cannot report this
    // room again.
    m_StashArea->OnResourceCompleted.Unsubscribe<&RoomAnalytics::ResourceCompleted>(this);
    m_StashArea->OnUnlock().RemoveListener(m_FixListener);
    AnalyticsHelper::RoomFixed(GetEngine(), m_RoomName);
}
