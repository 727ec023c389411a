#pragma once

#include "batch/TagAllFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace TaggerModule {

// A thread that does one piece of work at a time for the walk, which waits
// for each: one thread for the whole run. A file's work may take only a few
// microseconds, less than a sleeping thread takes to wake: both sides first
// spin for a while (SpinLimit) before they sleep, so that a run of quick
// files costs no more than one written in place.
class AsideThread {
public:
    // More than the walk spends between two files of a directory.
    static constexpr std::chrono::microseconds SpinLimit{200};

    AsideThread() = default;
    AsideThread(const AsideThread&) = delete;
    AsideThread& operator=(const AsideThread&) = delete;
    ~AsideThread()
    {
        if (!thread_.joinable())
            return;
        Set(State::Quit);
        thread_.join();
    }

    // Runs work there; once it has taken WaitSlice, calls whileWaiting every
    // WaitSlice until it is done. True when whileWaiting was called. What
    // the work throws is thrown here.
    template <typename Work, typename WhileWaiting>
    bool Run(Work& work, WhileWaiting&& whileWaiting)
    {
        if (!thread_.joinable())
            thread_ = std::thread([this] { Serve(); });
        work_ = &work;
        call_ = [](void* w) { (*static_cast<Work*>(w))(); };
        Set(State::Work);
        bool waited = false;
        // Slow work is waited for asleep: the spin is for quick work alone.
        if (!Await(State::Done, WaitSlice, SpinLimit)) {
            do {
                whileWaiting();
                waited = true;
            } while (!Await(State::Done, WaitSlice, {}));
        }
        state_.store(State::Idle, std::memory_order_relaxed);
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
        return waited;
    }

private:
    enum class State { Idle, Work, Done, Quit };

    void Serve()
    {
        for (;;) {
            while (!Await(State::Work, std::chrono::hours(24), SpinLimit))
                if (state_.load(std::memory_order_acquire) == State::Quit)
                    return;
            try {
                call_(work_);
            } catch (...) {
                failure_ = std::current_exception();
            }
            Set(State::Done);
        }
    }

    void Set(State state)
    {
        state_.store(state, std::memory_order_release);
        // Taken and let go so that a side about to sleep either sees the
        // state or is asleep already when told.
        { const std::lock_guard lock(mutex_); }
        changed_.notify_all();
    }

    // Spins for up to `spin`, then sleeps, until the state is `wanted`
    // (true) or Quit or `limit` has passed (false).
    bool Await(State wanted, std::chrono::steady_clock::duration limit, std::chrono::steady_clock::duration spin)
    {
        const auto start = std::chrono::steady_clock::now();
        auto reached = [&] {
            const State now = state_.load(std::memory_order_acquire);
            return now == wanted || now == State::Quit;
        };
        const std::chrono::steady_clock::duration spinFor = std::min(spin, limit);
        for (unsigned spins = 0; !reached(); ++spins) {
            if (spins % 64 == 0 && std::chrono::steady_clock::now() - start >= spinFor) {
                std::unique_lock lock(mutex_);
                changed_.wait_until(lock, start + limit, reached);
                break;
            }
            Pause();
        }
        return state_.load(std::memory_order_acquire) == wanted;
    }

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }

    std::atomic<State> state_{State::Idle};
    std::mutex mutex_;
    std::condition_variable changed_;
    // Handed over through state_: written by one side before it sets the
    // state the other waits for.
    void* work_ = nullptr;
    void (*call_)(void*) = nullptr;
    std::exception_ptr failure_;
    std::thread thread_;  // last: started after, joined before the rest goes
};

}  // namespace TaggerModule
