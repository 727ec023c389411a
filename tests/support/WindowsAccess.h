#pragma once

// What the Windows tests stand in for permission bits, flock and POSIX
// links: deny ACEs, share modes, symbolic links and junctions. Wine carries
// out only part of these, so each can be probed and a test skipped with the
// reason, to run in full on Windows itself.

#include <string>

namespace TestSupport {

enum class Denied {
    Read,   // the file's data: it can still be removed
    Write,  // the file's data (a directory's new entries): it can still be read, and removed
    List,   // a directory's entries, and passing through it
};

// An explicit deny ACE for Everyone on path; the ACL it had is put back when
// this goes out of scope, so that the temporary directory can be removed.
class DenyAccess {
public:
    DenyAccess(const std::string& path, Denied what);
    ~DenyAccess();
    DenyAccess(const DenyAccess&) = delete;
    DenyAccess& operator=(const DenyAccess&) = delete;

    // Empty once the ACE is in place, otherwise why not.
    const std::string& Failure() const { return failure_; }

private:
    std::wstring path_;
    void* descriptor_ = nullptr;  // the security descriptor the old ACL lies in
    void* oldAcl_ = nullptr;
    std::string failure_;
};

// Empty when a deny ACE of each kind keeps this process out (Windows does;
// Wine records ACLs without enforcing them), otherwise the reason to skip.
std::string DeniedAccessNotEnforced(Denied what);

}  // namespace TestSupport

// In a test: skips it where a deny ACE of that kind keeps nobody out,
// otherwise puts one on path, held by name to the end of the scope.
#define VARNELLO_DENY_OR_SKIP(name, path, what)                                                     \
    if (const std::string name##Why = ::TestSupport::DeniedAccessNotEnforced(what); !name##Why.empty()) \
        GTEST_SKIP() << name##Why;                                                                   \
    const ::TestSupport::DenyAccess name(path, what);                                                \
    ASSERT_EQ(name.Failure(), "")

namespace TestSupport {

// Symbolic links (as CreateSymbolicLinkW makes them, relative targets
// allowed) and junctions (a relative target is taken from the link's
// directory); empty when made, otherwise why not, as where links made here
// do not lead where Windows would (Wine 8 may make such).
std::string MakeSymbolicLink(const std::string& target, const std::string& link, bool directory);
std::string MakeJunction(const std::string& target, const std::string& link);

// Files and directories by absolute paths through \\?\, beyond MAX_PATH;
// false (or empty) when the system refused.
bool CreateLongDirectory(const std::string& path);
bool RemoveLongDirectory(const std::string& path);
bool WriteLongFile(const std::string& path, const std::string& bytes);
std::string ReadLongFile(const std::string& path);
bool DeleteLongFile(const std::string& path);

}  // namespace TestSupport
