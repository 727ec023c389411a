// Which file systems count as network ones, where --jobs then defaults to
// many files at once: by Linux's statfs type and by Windows' volume name.

#include "platform/FileSystemKind.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Platform::FileSystemKind;

struct TypeRow {
    const char* name;
    std::uint32_t type;
    FileSystemKind kind;
};

std::ostream& operator<<(std::ostream& os, const TypeRow& row) { return os << row.name; }

const TypeRow TypeRows[] = {
    {"nfs", 0x6969, FileSystemKind::Network},
    {"smb", 0x517B, FileSystemKind::Network},
    {"cifs", 0xFF534D42, FileSystemKind::Network},
    {"smb2", 0xFE534D42, FileSystemKind::Network},
    {"fuse_sshfs_glusterfs", 0x65735546, FileSystemKind::Network},
    {"v9fs_wsl2", 0x01021997, FileSystemKind::Network},
    {"ceph", 0x00C36400, FileSystemKind::Network},
    {"afs", 0x5346414F, FileSystemKind::Network},
    {"kafs", 0x6B414653, FileSystemKind::Network},
    {"lustre", 0x0BD00BD0, FileSystemKind::Network},
    // 9p's type differs from tmpfs's in its last digit only.
    {"tmpfs", 0x01021994, FileSystemKind::Local},
    {"ext4", 0xEF53, FileSystemKind::Local},
    {"btrfs", 0x9123683E, FileSystemKind::Local},
    {"xfs", 0x58465342, FileSystemKind::Local},
    {"overlayfs", 0x794C7630, FileSystemKind::Local},
    {"zero", 0, FileSystemKind::Local},
};

class StatfsTypeKind : public ::testing::TestWithParam<TypeRow> {};

TEST_P(StatfsTypeKind, IsTheKindOfItsFileSystem)
{
    EXPECT_EQ(Platform::KindOfStatfsType(GetParam().type), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Types, StatfsTypeKind, ::testing::ValuesIn(TypeRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct NameRow {
    const char* name;
    const char* volumeName;
    FileSystemKind kind;
};

std::ostream& operator<<(std::ostream& os, const NameRow& row) { return os << row.name; }

const NameRow NameRows[] = {
    {"nfs", "NFS", FileSystemKind::Network},
    {"wsl_9p", "9P", FileSystemKind::Network},
    {"ceph_dokan", "Ceph", FileSystemKind::Network},
    {"ceph_lower_case", "ceph", FileSystemKind::Network},
    {"afs", "AFS", FileSystemKind::Network},
    {"lustre", "Lustre", FileSystemKind::Network},
    {"glusterfs", "GlusterFS", FileSystemKind::Network},
    {"ntfs", "NTFS", FileSystemKind::Local},
    {"refs", "ReFS", FileSystemKind::Local},
    {"fat32", "FAT32", FileSystemKind::Local},
    {"a_longer_name", "Cephalopod", FileSystemKind::Local},
    {"a_shorter_name", "Ce", FileSystemKind::Local},
    {"empty", "", FileSystemKind::Local},
};

class VolumeNameKind : public ::testing::TestWithParam<NameRow> {};

TEST_P(VolumeNameKind, IsTheKindOfItsFileSystem)
{
    EXPECT_EQ(Platform::KindOfVolumeFileSystemName(GetParam().volumeName), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Names, VolumeNameKind, ::testing::ValuesIn(NameRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KindOfFileSystem, APathThatCannotBeAskedIsLocal)
{
    EXPECT_EQ(Platform::KindOfFileSystem(""), FileSystemKind::Local);
    EXPECT_EQ(Platform::KindOfFileSystem("/nonexistent/varnello/kind"), FileSystemKind::Local);
}

}  // namespace
