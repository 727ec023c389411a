// What Explorer shows of each program, read through the calls it uses: the
// icon (one group with every hicolor size, each image the committed PNG byte
// for byte, one the shell can draw) and the version information of this
// build.

#include "platform/Utf.h"
#include "support/Fixtures.h"

#include "Version.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const std::string& utf8)
{
    const std::u16string text = Platform::DecodeUtf8(utf8);
    return std::wstring(text.begin(), text.end());
}

std::string Narrow(const wchar_t* text)
{
    return Platform::EncodeUtf8(std::u16string(text, text + std::wcslen(text)));
}

template <typename T>
T At(const unsigned char* bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

struct ProgramCase {
    const char* name;
    const char* path;
    const char* file;
    const char* description;
};

class ProgramResources : public ::testing::TestWithParam<ProgramCase> {};

struct Module {
    explicit Module(const std::wstring& path)
        : handle(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~Module()
    {
        if (handle)
            ::FreeLibrary(handle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    HMODULE handle;
};

// RT_ICON and RT_GROUP_ICON, as wide names (the headers' are narrow here).
const LPCWSTR IconImage = MAKEINTRESOURCEW(3);
const LPCWSTR IconGroup = MAKEINTRESOURCEW(14);

std::string ResourceBytes(HMODULE module, WORD id, LPCWSTR type)
{
    const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!found)
        return {};
    const auto* data = static_cast<const char*>(::LockResource(::LoadResource(module, found)));
    return data ? std::string(data, ::SizeofResource(module, found)) : std::string();
}

TEST_P(ProgramResources, IconIsEverySizeOfOurs)
{
    const ProgramCase& row = GetParam();
    const Module module(Wide(row.path));
    ASSERT_NE(module.handle, nullptr) << row.path << ": error " << ::GetLastError();
    const std::string group = ResourceBytes(module.handle, 1, IconGroup);
    ASSERT_GE(group.size(), 6u) << "no icon group in " << row.path;
    const auto* bytes = reinterpret_cast<const unsigned char*>(group.data());
    EXPECT_EQ(At<std::uint16_t>(bytes, 2), 1) << "the group is not of icons";
    const std::uint16_t count = At<std::uint16_t>(bytes, 4);
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::set<int> sizes;
    for (std::uint16_t i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + 6 + 14 * i;
        const int size = entry[0] == 0 ? 256 : entry[0];
        EXPECT_EQ(entry[1], entry[0]) << "image " << i << " is not square";
        EXPECT_EQ(At<std::uint16_t>(entry, 6), 32) << "bits per pixel of the " << size << " image";
        const std::string image = ResourceBytes(module.handle, At<std::uint16_t>(entry, 12), IconImage);
        EXPECT_EQ(image.size(), At<std::uint32_t>(entry, 8)) << "the " << size << " image";
        const std::string side = std::to_string(size);
        const std::string png =
            TestSupport::ReadAll(VARNELLO_SOURCE_DIR "/data/icons/hicolor/" + side + "x" + side + "/apps/org.example.Varnello.png");
        EXPECT_TRUE(!png.empty() && image == png) << "the " << size << " image is not our icon's PNG";
        sizes.insert(size);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 128, 256}));

    // The shell draws it at the size of its large icons.
    HICON large = nullptr;
    HICON small = nullptr;
    EXPECT_EQ(::ExtractIconExW(Wide(row.path).c_str(), -1, nullptr, nullptr, 0), 1u) << "icons the shell finds";
    ::ExtractIconExW(Wide(row.path).c_str(), 0, &large, &small, 1);
    ASSERT_NE(large, nullptr) << "the shell drew no icon of " << row.path;
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(large, &info));
    BITMAP bitmap{};
    EXPECT_TRUE(::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap));
    EXPECT_EQ(bitmap.bmWidth, ::GetSystemMetrics(SM_CXICON));
    for (HBITMAP b : {info.hbmColor, info.hbmMask})
        if (b)
            ::DeleteObject(b);
    ::DestroyIcon(large);
    if (small)
        ::DestroyIcon(small);
}

TEST_P(ProgramResources, VersionIsThisBuilds)
{
    const ProgramCase& row = GetParam();
    const std::wstring path = Wide(row.path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version information in " << row.path;
    std::vector<char> data(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const auto dotted = [](DWORD high, DWORD low) {
        return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low));
    };
    EXPECT_EQ(dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS), VARNELLO_VERSION);
    EXPECT_EQ(dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS), VARNELLO_VERSION);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    const auto text = [&](const wchar_t* key) -> std::string {
        wchar_t* value = nullptr;
        UINT chars = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
        if (!::VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars) || !value)
            return "<none>";
        return Narrow(value);
    };
    EXPECT_EQ(text(L"ProductName"), "Varnello");
    EXPECT_EQ(text(L"ProductVersion"), VARNELLO_VERSION);
    EXPECT_EQ(text(L"FileVersion"), VARNELLO_VERSION);
    EXPECT_EQ(text(L"FileDescription"), row.description);
    EXPECT_EQ(text(L"OriginalFilename"), row.file);
    EXPECT_EQ(text(L"LegalCopyright").rfind("Copyright", 0), 0u) << text(L"LegalCopyright");
}

const ProgramCase Programs[] = {
    {"CommandLine", VARNELLO_CLI_PATH, "varnello-cli.exe", "Varnello command-line tool"},
#ifdef VARNELLO_WINDOW_PATH
    {"Window", VARNELLO_WINDOW_PATH, "varnello.exe", "Varnello"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources, ::testing::ValuesIn(Programs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
