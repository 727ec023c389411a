#pragma once

// The environment variables that place a user's journal and settings: the
// journal is Varnello/journal below the first, the settings file
// Varnello/settings.ini below the second, on both systems.

#include <string>

namespace TestSupport {

#ifdef _WIN32
inline const std::string StateHomeVariable = "LOCALAPPDATA";
inline const std::string ConfigHomeVariable = "APPDATA";
#else
inline const std::string StateHomeVariable = "XDG_STATE_HOME";
inline const std::string ConfigHomeVariable = "XDG_CONFIG_HOME";
#endif

// NAME=value settings for a program started with its state or settings below directory.
inline std::string StateHomeSetting(const std::string& directory)
{
    return StateHomeVariable + "=" + directory;
}

inline std::string ConfigHomeSetting(const std::string& directory)
{
    return ConfigHomeVariable + "=" + directory;
}

}  // namespace TestSupport
