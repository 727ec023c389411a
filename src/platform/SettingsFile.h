#pragma once

// The settings store's file handling on each system (posix/, win32/); the
// store logic itself (Settings.cpp) is shared. Inside the platform layer only.
// Every reason is "<path>: <what>: <why>", ready to follow "varnello-cli: ".

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::SettingsFile {

// Why nothing can be saved when the environment names no place for the store.
extern const std::string_view NoPlaceText;

// The user's store file; empty when the environment names no place for it.
std::string UserStorePath();

// The whole store file; a missing file is an empty store.
bool ReadText(const std::string& path, std::string& text, std::string& why);

// The directory and its missing parents, private to the user for the levels
// it creates.
bool MakeDirectories(const std::string& directory, std::string& why);

// An exclusive lock on the store's lock file, held while the object lives.
// The store file itself cannot carry the lock: every save replaces it.
class WriterLock {
public:
    WriterLock() = default;
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Waits for the lock.
    bool Acquire(const std::string& lockPath, std::string& why);

private:
    std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows
};

// The new text goes to a temporary file beside the store, reaches the disk,
// and then replaces the store in one step: a reader sees the old or the new
// store, never a part of one. Only the lock holder uses the temporary name, so
// one left by a killed writer is simply reused.
bool WriteText(const std::string& path, const std::string& text, std::string& why);

}  // namespace Platform::SettingsFile
