#pragma once

// A file system whose first open of one name waits until the test lets it
// go, as a busy disk or a share holds a file, and a timer that acts while it
// waits: for the window tests of what happens while a file is in hand.

#include "platform/Directory.h"
#include "platform/File.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace UiTest {

// The system's files, except that the first open of one name waits until the
// test releases it. A window whose thread does the open cannot release it:
// then the open goes on by itself after HoldLimit, and the test fails on it.
class HeldFileSystem final : public Platform::FileSystem {
public:
    static constexpr std::chrono::seconds HoldLimit{3};

    explicit HeldFileSystem(std::string held) : held_(std::move(held)) {}

    std::unique_ptr<Platform::File> Open(const std::string& path, Platform::Access access,
                                         Platform::Error& error) override
    {
        return Platform::NativeFileSystem().Open(path, access, error);
    }

    std::unique_ptr<Platform::File> OpenAt(const Platform::DirectoryHandle& directory, const std::string& name,
                                           Platform::Access access, Platform::Error& error) override
    {
        if (name == held_) {
            std::unique_lock lock(mutex_);
            if (!used_) {
                used_ = true;
                holding_ = true;
                releasedInTime_ = released_.wait_for(lock, HoldLimit, [this] { return release_; });
                holding_ = false;
            }
        }
        return Platform::NativeFileSystem().OpenAt(directory, name, access, error);
    }

    bool Holding() const
    {
        const std::lock_guard lock(mutex_);
        return holding_;
    }
    void Release()
    {
        const std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    // Whether the hold ended by Release, not by its limit.
    bool ReleasedInTime() const
    {
        const std::lock_guard lock(mutex_);
        return releasedInTime_;
    }

private:
    const std::string held_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool used_ = false;
    bool holding_ = false;
    bool release_ = false;
    bool releasedInTime_ = false;
};

// Runs `step` on every tick of a fast timer while the held open waits, with
// the tick's number from 1; the step releases the hold when it is done, and
// the timer stops (a timer always due would keep the window system's events
// waiting behind it).
class WhileHeld {
public:
    WhileHeld(HeldFileSystem& files, std::function<void(int)> step) : step_(std::move(step))
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this, &files] {
            if (files.Holding())
                step_(++ticks_);
            else if (ticks_ > 0)
                timer_.stop();
        });
        timer_.start();
    }
    int Ticks() const { return ticks_; }

private:
    std::function<void(int)> step_;
    QTimer timer_;
    int ticks_ = 0;
};

}  // namespace UiTest
