#pragma once
// Routines: resumable functions started on a component, written as C++20 coroutines.
//
//   Routine Blink() { while (true) { Toggle(); co_await WaitForSeconds{0.5f}; } }
//   m_Blink = StartRoutine(Blink());
//
// Starting a routine runs its first step at once, inside the call. Afterwards it resumes in the frame's
// routine phase (after the per-frame handlers, before the late ones): on the next frame after
// `co_await NextFrame{}`, or on the first frame at which the given game seconds have passed after
// `co_await WaitForSeconds{s}`. A routine never resumes twice in one frame.
//
// A routine may `co_await` another routine (`co_await Animate();`): the inner one runs its first step
// at once, waits as it says, and the outer one goes on in the very step in which the inner one ends.
// Stopping the outer routine stops the inner one with it.
//
// A routine that is a member of a component (or takes one as its first parameter) borrows it: once that
// component is destroyed the routine is stopped before it would resume, whoever started it.

#include "platform/core/Handle.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <unordered_map>
#include <vector>

class RoutineScheduler;

struct NextFrame
{
};

struct WaitForSeconds
{
    float Seconds;
};

// Names one started routine; stale once the routine has ended or been stopped.
struct RoutineHandle
{
    uint32_t Slot = UINT32_MAX;
    uint32_t Generation = 0;
    explicit operator bool() const { return Slot != UINT32_MAX; }
    void Reset() { *this = RoutineHandle{}; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine
{
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind
    {
        None,
        NextFrame,
        Seconds
    };

    struct promise_type
    {
        promise_type() = default;
        // The object of a member routine (or its first argument) comes here first: keep its life.
        template <class Self, class... A>
        requires requires(Self& self) { self.LifeReference(); }
        explicit promise_type(Self& self, A&...) : Body(self.LifeReference()) {}

        RoutineScheduler* Scheduler = nullptr;
        LifeRef Body;
        // While this routine awaits an inner one: that one (it owns the inner frame through the await).
        std::coroutine_handle<promise_type> Inner;
        // Of an inner routine: the routine awaiting it, resumed when it ends.
        std::coroutine_handle<promise_type> Outer;
        WaitKind Wait = WaitKind::None;
        uint64_t SuspendedFrame = 0;
        double WakeTime = 0.0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle done) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // The game's logic throws nothing; an escaping exception is a programming error.
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds wait);

        struct InnerAwaiter
        {
            Handle Inner; // owned: destroyed with the awaiting frame, or once it has ended
            InnerAwaiter(InnerAwaiter&& other) noexcept : Inner(other.Inner) { other.Inner = nullptr; }
            explicit InnerAwaiter(Handle inner) : Inner(inner) {}
            ~InnerAwaiter();
            bool await_ready() const noexcept { return !Inner; }
            std::coroutine_handle<> await_suspend(Handle outer) noexcept;
            void await_resume() noexcept {}
        };
        InnerAwaiter await_transform(Routine inner);
    };

    Routine(Routine&& other) noexcept : m_Handle(other.m_Handle) { other.m_Handle = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine()
    {
        if (m_Handle)
            m_Handle.destroy();
    }

    // Hands the coroutine over to a scheduler.
    Handle Release()
    {
        Handle h = m_Handle;
        m_Handle = nullptr;
        return h;
    }

  private:
    explicit Routine(Handle handle) : m_Handle(handle) {}
    Handle m_Handle;
};

// Runs the routines of one scene. Owners are opaque keys (the component that started them).
class RoutineScheduler
{
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(const void* owner, Routine routine);
    void Stop(RoutineHandle handle);
    // Returns how many were stopped.
    int StopAll(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const { return m_Slots.size() - m_FreeSlots.size(); }

    // The clock the waits are measured on; set by the frame loop before handlers run.
    void SetClock(uint64_t frame, double time)
    {
        m_Frame = frame;
        m_Time = time;
    }
    uint64_t Frame() const { return m_Frame; }
    double Time() const { return m_Time; }

    // The frame's routine phase: resumes every routine whose wait is over, in the order they were started.
    void ResumeAll();

  private:
    struct Slot
    {
        Routine::Handle Coroutine;
        const void* Owner = nullptr;
        uint32_t Generation = 0;
        bool InUse = false;
        bool Running = false;
        bool Stopped = false;
    };

    bool IsLive(RoutineHandle handle) const;
    bool IsReady(const Slot& slot) const;
    void Step(uint32_t index);
    void Free(uint32_t index);
    void RemoveStaleOrderEntries();
    // The innermost routine an awaiting chain is suspended in.
    static Routine::Handle Innermost(Routine::Handle h);
    static bool BodiesLive(Routine::Handle h);

    std::vector<Slot> m_Slots;
    std::vector<uint32_t> m_FreeSlots;
    // The slots in use of each owner: every deactivated component stops its routines, and a scan of all
    // slots for each would make releasing many pooled objects quadratic.
    std::unordered_map<const void*, std::vector<uint32_t>> m_ByOwner;
    std::vector<RoutineHandle> m_Order; // start order; stale entries are skipped and swept
    uint64_t m_Frame = 0;
    double m_Time = 0.0;
};
