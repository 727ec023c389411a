// The batch over a tree of every awkward kind of entry, end to end through the
// built varnello-cli, run as an unprivileged user, with every combination of
// the options that decide which files are touched. Each file either gets
// exactly its trailer (nothing else of it changes) or stays byte for byte as it
// was; a second run changes nothing.

#include "Batch.h"
#include "MatrixTree.h"
#include "Process.h"
#include "Tree.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

using namespace Reliability;

namespace {

struct MatrixCase {
    const char* name;
    BatchSwitches switches;
};

const MatrixCase MatrixCases[] = {
    {"Mp3OnlyTopLevel", {false, false, false, false, false, ""}},
    {"Mp3OnlyWithSubDirs", {false, true, true, false, false, ""}},
    {"AllFilesTopLevel", {true, false, false, true, true, "matrix run"}},
    {"AllFilesWithSubDirs", {true, true, true, true, true, "  padded comment  "}},
};

bool Reached(const MatrixEntry& e, const BatchSwitches& o)
{
    return e.outcome != Outcome::Skipped && (!e.inSubdirectory || o.subDirs) && (e.mp3Name || o.allFiles);
}

std::string Slurp(const std::string& path)
{
    return TestSupport::ReadAll(path);
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

void PrintTo(const MatrixCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaultMatrix : public ::testing::TestWithParam<MatrixCase> {};

}  // namespace

TEST_P(FaultMatrix, EveryFileTaggedExactlyOrUntouched)
{
    const BatchSwitches& o = GetParam().switches;
    TestSupport::TempDir tmp, home;
    ASSERT_EQ(::chown(home.Path().c_str(), Nobody, Nobody), 0);
    const std::string root = tmp / "tree";
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    MatrixTree tree;
    BuildMatrixTree(tree, root);
    const Snapshot before = TakeSnapshot(root);

    Launch launch;
    launch.args = BatchArgs(root, o);
    launch.asNobody = true;
    launch.home = home.Path().string();
    launch.outPath = tmp / "out1";
    launch.errPath = tmp / "err1";
    const Finished first = Reliability::Run(launch);
    const std::string out = Slurp(launch.outPath);
    const std::string err = Slurp(launch.errPath);
    SCOPED_TRACE("stdout:\n" + out + "\nstderr:\n" + err);
    EXPECT_EQ(first.signal, 0);
    EXPECT_EQ(first.exitCode, 1) << "some files are refused, so the run reports a failure";
    const Snapshot after = TakeSnapshot(root);

    // Which names end up in each file: the last one the walk reaches (names in byte order).
    std::map<std::string, std::string> lastWriter;
    std::size_t lines = 0;
    for (const auto& e : tree.entries) {
        if (!Reached(e, o))
            continue;
        ++lines;
        const bool ok = e.outcome == Outcome::Tagged;
        EXPECT_EQ(Count(out, ExpectedLine(root, e.rel, ok)), 1u) << "line of " << e.rel;
        if (!ok) {
            EXPECT_EQ(Count(err, VarnelloCli::DisplayPath(root + "/" + e.rel) + ": " + e.reason + "\n"), 1u)
                << "reason for " << e.rel;
        }
        if (ok) {
            const std::string target = e.writesTo.empty() ? e.rel : e.writesTo;
            auto& w = lastWriter[target];
            w = std::max(w, e.rel);
        }
    }
    EXPECT_EQ(Count(out, " - Success") + Count(out, " - Error"), lines) << "one line per file reached, no more";
    std::printf("%zu entries, %zu reached by the walk, %zu checked on disk\n", tree.entries.size(), lines, before.size());
    // The directory that cannot be listed is reported, and only when the walk goes down.
    const std::size_t unlisted = o.subDirs ? 1u : 0u;
    EXPECT_EQ(Count(out, "Error Opening Directory!"), unlisted);
    EXPECT_EQ(Count(err, root + "/unreadable: cannot list the directory: permission denied"), unlisted);

    ASSERT_EQ(after.size(), before.size()) << "no entry appears or disappears";
    for (const auto& [rel, was] : before) {
        SCOPED_TRACE(rel);
        ASSERT_TRUE(after.count(rel));
        const EntryState& now = after.at(rel);
        const auto writer = lastWriter.find(rel);
        if (writer == lastWriter.end()) {
            EXPECT_TRUE(now == was) << "changed although no tag was written into it";
            continue;
        }
        std::string why;
        EXPECT_TRUE(IsTaggedVersionOf(was, now, ExpectedTrailer(BaseName(writer->second), o), &why)) << why;
    }

    // Idempotence: the same run again leaves the tree exactly as the first left it.
    launch.outPath = tmp / "out2";
    launch.errPath = tmp / "err2";
    const Finished second = Reliability::Run(launch);
    EXPECT_EQ(second.exitCode, first.exitCode);
    EXPECT_EQ(Slurp(launch.outPath), out);
    const Snapshot again = TakeSnapshot(root);
    for (const auto& [rel, state] : after)
        EXPECT_TRUE(again.at(rel) == state) << rel << " changed in the second run";
}

INSTANTIATE_TEST_SUITE_P(Options, FaultMatrix, ::testing::ValuesIn(MatrixCases),
                         [](const auto& info) { return std::string(info.param.name); });
