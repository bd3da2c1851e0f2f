#include "platform/core/Routine.h"

#include <algorithm>

namespace
{
// Waits are measured on an accumulated double clock; a tolerance keeps a wait of 0.2 s at 60 fps from
// slipping a frame through rounding.
constexpr double WAIT_TOLERANCE = 1e-5;
} // namespace

std::suspend_always Routine::promise_type::await_transform(NextFrame)
{
    Wait = WaitKind::NextFrame;
    SuspendedFrame = Scheduler->Frame();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds wait)
{
    Wait = WaitKind::Seconds;
    SuspendedFrame = Scheduler->Frame();
    // At time 1.0 a wait of 0.2 wakes at 1.2. A wait of 0 still lasts until a later frame, because
    // IsReady checks SuspendedFrame first.
    WakeTime = Scheduler->Time() + wait.Seconds;
    return {};
}

Routine::promise_type::InnerAwaiter Routine::promise_type::await_transform(Routine inner)
{
    // Release hands the inner coroutine to the awaiter, whose destructor destroys it.
    return InnerAwaiter(inner.Release());
}

Routine::promise_type::InnerAwaiter::~InnerAwaiter()
{
    if (Inner)
        Inner.destroy();
}

std::coroutine_handle<> Routine::promise_type::InnerAwaiter::await_suspend(Handle outer) noexcept
{
    promise_type& inner = Inner.promise();
    // Start sets the scheduler on the outermost routine alone; the inner one needs it for its own
    // waits.
    inner.Scheduler = outer.promise().Scheduler;
    inner.Outer = outer;
    outer.promise().Inner = Inner;
    return Inner; // the inner routine's first step runs now
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle done) noexcept
{
    Handle outer = done.promise().Outer;
    // Nothing awaits this routine, so control returns to Step, which finds it done and frees the
    // slot.
    if (!outer)
        return std::noop_coroutine();
    // Cleared before the outer one goes on, or Innermost would return the finished routine.
    outer.promise().Inner = nullptr;
    return outer; // the awaiting routine goes on in this same step
}

Routine::Handle RoutineScheduler::Innermost(Routine::Handle h)
{
    while (h.promise().Inner)
        h = h.promise().Inner;
    return h;
}

bool RoutineScheduler::BodiesLive(Routine::Handle h)
{
    // One destroyed body anywhere in the chain ends the whole routine.
    for (; h; h = h.promise().Inner)
        if (!h.promise().Body.IsLive())
            return false;
    return true;
}

RoutineScheduler::~RoutineScheduler()
{
    for (Slot& slot : m_Slots)
        if (slot.InUse && slot.Coroutine)
            slot.Coroutine.destroy();
}

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine)
{
    uint32_t index;
    if (!m_FreeSlots.empty())
    {
        index = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(m_Slots.size());
        m_Slots.emplace_back();
    }
    Slot& slot = m_Slots[index];
    slot.Coroutine = routine.Release();
    slot.Coroutine.promise().Scheduler = this;
    slot.Owner = owner;
    m_ByOwner[owner].push_back(index);
    slot.InUse = true;
    slot.Stopped = false;
    RoutineHandle handle{index, slot.Generation};
    m_Order.push_back(handle);
    Step(index);
    return handle;
}

bool RoutineScheduler::IsLive(RoutineHandle handle) const
{
    return handle && handle.Slot < m_Slots.size() && m_Slots[handle.Slot].InUse &&
           m_Slots[handle.Slot].Generation == handle.Generation && !m_Slots[handle.Slot].Stopped;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const
{
    return IsLive(handle) && BodiesLive(m_Slots[handle.Slot].Coroutine);
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
    if (!IsLive(handle))
        return;
    Slot& slot = m_Slots[handle.Slot];
    // A routine that stops itself is still on the stack: it is freed when it suspends.
    if (slot.Running)
        slot.Stopped = true;
    else
        Free(handle.Slot);
}

int RoutineScheduler::StopAll(const void* owner)
{
    auto found = m_ByOwner.find(owner);
    if (found == m_ByOwner.end())
        return 0;
    std::vector<uint32_t> slots = found->second; // stopping frees slots, which edits the list
    std::sort(slots.begin(), slots.end());       // in slot order, as a scan of every slot would
    int stopped = 0;
    for (uint32_t i : slots)
        if (m_Slots[i].InUse && !m_Slots[i].Stopped && m_Slots[i].Owner == owner)
        {
            Stop({i, m_Slots[i].Generation});
            ++stopped;
        }
    return stopped;
}

bool RoutineScheduler::IsReady(const Slot& slot) const
{
    const Routine::promise_type& p = Innermost(slot.Coroutine).promise();
    // Allows one resume per frame: a routine that suspended in frame 7 is not ready before frame
    // 8.
    if (p.SuspendedFrame >= m_Frame)
        return false;
    return p.Wait != Routine::WaitKind::Seconds || m_Time + WAIT_TOLERANCE >= p.WakeTime;
}

void RoutineScheduler::Step(uint32_t index)
{
    m_Slots[index].Running = true;
    Innermost(m_Slots[index].Coroutine).resume();
    Slot& slot = m_Slots[index]; // the routine may have started others and grown m_Slots
    slot.Running = false;
    if (slot.Stopped || slot.Coroutine.done())
        Free(index);
}

void RoutineScheduler::Free(uint32_t index)
{
    Slot& slot = m_Slots[index];
    slot.Coroutine.destroy();
    slot.Coroutine = nullptr;
    if (auto owned = m_ByOwner.find(slot.Owner); owned != m_ByOwner.end())
    {
        std::erase(owned->second, index);
        if (owned->second.empty())
            m_ByOwner.erase(owned);
    }
    slot.InUse = false;
    slot.Stopped = false;
    slot.Owner = nullptr;
    ++slot.Generation;
    m_FreeSlots.push_back(index);
}

void RoutineScheduler::ResumeAll()
{
    const size_t count = m_Order.size(); // routines started during this phase wait for the next frame
    for (size_t i = 0; i < count; ++i)
    {
        // A copy, because Step may start routines and so reallocate m_Order.
        RoutineHandle handle = m_Order[i];
        if (!IsLive(handle))
            continue;
        if (!BodiesLive(m_Slots[handle.Slot].Coroutine))
            Stop(handle); // the component it runs on is gone
        else if (IsReady(m_Slots[handle.Slot]))
            Step(handle.Slot);
    }
    // Left until after the loop, as erasing inside it would shift the entries still to be visited.
    RemoveStaleOrderEntries();
}

void RoutineScheduler::RemoveStaleOrderEntries()
{
    std::erase_if(m_Order, [this](RoutineHandle h) { return !IsLive(h); });
}
