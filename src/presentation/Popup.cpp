#include "presentation/Popup.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"

#include <utility>

void Popup::Describe(Fields<Popup>& f)
{
    f.Field("m_Animator", &Popup::m_Animator).Method("Close", &Popup::Close);
}

void Popup::Show(std::function<void()> onClose)
{
    OnOpen.Raise();
    m_OnCloseCallback = std::move(onClose);
    if (m_Closing)
    {
        StopRoutine(m_Inactivation);
        m_Closing = false;
    }
    Object().SetActive(true);
}

bool Popup::IsOpen() const
{
    return Object().ActiveSelf() && !m_Closing;
}

// Switched off from elsewhere half-way through closing: its routine is gone with it.
void Popup::OnDisable()
{
    m_Closing = false;
}

void Popup::Close()
{
    if (!IsOpen())
        return;
    Log::Debug(Object().Name() + " is closed");
    if (m_Animator)
    {
        m_Animator->SetTrigger(CLOSE_TRIGGER);
        m_Closing = true;
        m_Inactivation = StartRoutine(WaitAndInactivate(CLOSE_ANIMATION_SECONDS));
    }
    else
        Object().SetActive(false);
    // The showing is over: its callback runs once, and may itself show the popup again.
    if (auto callback = std::exchange(m_OnCloseCallback, {}))
        callback();
    OnClose.Raise();
}

Routine Popup::WaitAndInactivate(float seconds)
{
    co_await WaitForSeconds{seconds};
    m_Closing = false;
    Object().SetActive(false);
}
