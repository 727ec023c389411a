// The tags other programs write, from outside: files the peers make at test
// time (mutagen, id3v2, eyeD3) read by `read`, copied into ID3v1 by `batch
// --from-tags` and read back by mutagen; the warnings of runs from names and
// of `write`; what `--from-tags` and a plain batch cost in system calls.

#include "CliTestUtil.h"
#include "../othertags/TagBytes.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using CliTest::JsonLines;
using TestSupport::ReadAll;
using TestSupport::RunCliInProcess;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

std::string AudioFile()
{
    return TagBytes::Audio(4000);
}

// In-process runs: the behaviour of the options, on files laid out here.
TEST(FromTags, LeftAloneIsToldAndNothingIsWritten)
{
    TempDir dir;
    WriteAll(dir / "none.mp3", AudioFile());
    WriteAll(dir / "tagged.mp3",
             TagBytes::Id3v2(4, 0, TagBytes::Frame(4, "TIT2", std::string("\3Bar")) +
                                       TagBytes::Frame(4, "TPE1", std::string("\3Foo"))) + AudioFile());
    const auto r = RunCliInProcess({"batch", dir.Path().string(), "--from-tags"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("none.mp3 - Left Alone\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tagged.mp3 - Success\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("none.mp3: warning: it has no ID3v2 or APE tag to take values from; left as it is"),
              std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 files: 1 tagged, 0 errors, 1 left alone, 1 with warnings"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(dir / "none.mp3"), AudioFile());
    const auto read = JsonLines(RunCliInProcess({"read", "--json", dir / "tagged.mp3"}).out);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]["tag"]["title"], "Bar");
    EXPECT_EQ(read[0]["tag"]["artist"], "Foo");
    EXPECT_EQ(read[0]["tag"]["genre"], 255);  // no genre in the tag: ID3v1's "none"
}

TEST(FromTags, JsonSaysWhereTheValuesCameFrom)
{
    TempDir dir;
    WriteAll(dir / "a.mp3", AudioFile() + TagBytes::Ape(2, {{"Title", "From APE"}}) + TagBytes::Id3v1("Old"));
    WriteAll(dir / "b.mp3", AudioFile());
    const auto r = RunCliInProcess({"batch", dir.Path().string(), "--from-tags", "--json", "--dry-run"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0]["result"], "dry-run");
    EXPECT_EQ(lines[0]["source"], "ape");
    EXPECT_EQ(lines[0]["tag"]["title"], "From APE");
    EXPECT_EQ(lines[1]["result"], "left-alone");
    EXPECT_TRUE(lines[1]["source"].is_null());
    EXPECT_TRUE(lines[1]["tag"].is_null());
    EXPECT_EQ(lines[1]["warnings"][0]["kind"], "no-other-tag");
}

TEST(FromTags, ADamagedTagIsAnErrorOfThatFile)
{
    TempDir dir;
    WriteAll(dir / "bad.mp3", std::string("ID3\4\0\0", 6) + TagBytes::Synchsafe(1 << 20) + AudioFile());
    const auto r = RunCliInProcess({"batch", dir.Path().string(), "--from-tags"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("bad.mp3 - Error"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("its ID3v2 tag runs past the end of the file"), std::string::npos) << r.err;
    const auto read = RunCliInProcess({"read", "--json", dir / "bad.mp3"});
    const auto lines = JsonLines(read.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["otherTags"][0]["error"], "its ID3v2 tag runs past the end of the file");
    EXPECT_NE(read.err.find("warning: its ID3v2 tag runs past the end of the file"), std::string::npos);
}

// What the tag does not set keeps the file's own value, with --keep-existing.
TEST(FromTags, KeepExistingKeepsWhatTheTagLacks)
{
    TempDir dir;
    std::string trailer = TagBytes::Id3v1("Old Title");
    trailer.replace(63, 9, "Old Album");
    trailer[127] = 8;  // Jazz
    const std::string path = dir / "song.mp3";
    WriteAll(path, TagBytes::Id3v2(4, 0, TagBytes::Frame(4, "TIT2", std::string("\3New Title"))) + AudioFile() + trailer);
    const auto r = RunCliInProcess({"batch", dir.Path().string(), "--from-tags", "--keep-existing"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto read = JsonLines(RunCliInProcess({"read", "--json", path}).out);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]["tag"]["title"], "New Title");
    EXPECT_EQ(read[0]["tag"]["album"], "Old Album");
    EXPECT_EQ(read[0]["tag"]["genre"], 8);
    // Without it the record is fresh: no album, no genre.
    ASSERT_EQ(RunCliInProcess({"batch", dir.Path().string(), "--from-tags"}).exitCode, 0);
    const auto fresh = JsonLines(RunCliInProcess({"read", "--json", path}).out);
    EXPECT_EQ(fresh[0]["tag"]["album"], "");
    EXPECT_EQ(fresh[0]["tag"]["genre"], 255);
}

TEST(FromTags, TakesNoFormat)
{
    TempDir dir;
    const auto r = RunCliInProcess({"batch", dir.Path().string(), "--from-tags", "-f", "%Title%"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--from-tags"), std::string::npos) << r.err;
}

// The warning the issue asks for, word for word, on a run from names.
TEST(FromNames, TheId3v2TagThatSaysOtherwiseIsTold)
{
    TempDir dir;
    const std::string path = dir / "Foo - Bar.mp3";
    WriteAll(path, TagBytes::Id3v2(3, 0, TagBytes::Frame(3, "TPE1", std::string("\0Old Artist", 11)) +
                                             TagBytes::Frame(3, "TIT2", std::string("\0Bar", 4))) + AudioFile());
    const auto r = RunCliInProcess({"batch", dir.Path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Foo - Bar.mp3: warning: its ID3v2 tag still says Artist 'Old Artist'; players read that first"),
              std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Title"), std::string::npos) << r.err;  // the title agrees
    const auto json = JsonLines(RunCliInProcess({"batch", dir.Path().string(), "--json", "--dry-run"}).out);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["warnings"][0]["kind"], "id3v2-differs");
    EXPECT_EQ(json[0]["warnings"][0]["subject"], "artist");
    // `write` tells the same.
    const auto w = RunCliInProcess({"write", "--artist", "Someone", path});
    EXPECT_NE(w.err.find("warning: its ID3v2 tag still says Artist 'Old Artist'; players read that first"),
              std::string::npos) << w.err;
}

// Characters that only code page 1252 has, in every command that makes a tag.
TEST(Latin1Warning, ParseWriteAndBatchTellIt)
{
    TempDir dir;
    const std::string name = "Foo \xE2\x80\x93 X - Bar.mp3";  // an en dash in the artist
    WriteAll(dir / name, AudioFile());
    const std::string expected = "Artist has a character that only code page 1252 has";
    EXPECT_NE(RunCliInProcess({"parse", name}).out.find(expected), std::string::npos);
    EXPECT_NE(RunCliInProcess({"batch", dir.Path().string(), "--dry-run"}).out.find(expected), std::string::npos);
    EXPECT_NE(RunCliInProcess({"write", "--artist", "\xE2\x80\x9CQuoted\xE2\x80\x9D", dir / name}).err.find(expected),
              std::string::npos);
    // ASCII and the accented letters ISO-8859-1 shares: nothing to tell.
    EXPECT_EQ(RunCliInProcess({"parse", "Caf\xC3\xA9 - Bar.mp3"}).out.find("warning"), std::string::npos);
}

TEST(Transliterate, ParseShowsWhatIsWritten)
{
    const auto r = RunCliInProcess({"parse", "--transliterate", "--json",
                                    "\xD0\x9F\xD1\x91\xD1\x82\xD1\x80 - \xCE\xA9.mp3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["tag"]["artist"], "Pyotr");
    EXPECT_EQ(lines[0]["tag"]["title"], "O");
    EXPECT_EQ(lines[0]["warnings"][0]["kind"], "transliterated");
}

#ifndef _WIN32
// The peers, where they are installed: files they make, read by Varnello,
// and Varnello's ID3v1 tags from them, read by mutagen.
bool Have(const std::string& tool)
{
    return TestSupport::RunShell("command -v " + tool + " >/dev/null 2>&1").exitCode == 0;
}

bool HaveMutagen()
{
    return TestSupport::RunShell("/usr/bin/python3 -c 'import mutagen' 2>/dev/null").exitCode == 0;
}

struct PeerCase {
    const char* name;
    const char* tool;     // "mutagen", "id3v2" or "eyeD3"
    std::string command;  // {} stands for the file
    int major;
    std::map<std::string, std::string> fields;  // as `read --json` shows them
};

void PrintTo(const PeerCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Mutagen(int version, int encoding)
{
    return "/usr/bin/python3 -c \"import sys; from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, COMM, TCON, TRCK; "
           "t = ID3(); e = " + std::to_string(encoding) + "; "
           "t.add(TIT2(encoding=e, text='Caf\\u00e9 Title')); t.add(TPE1(encoding=e, text='Old Artist')); "
           "t.add(TALB(encoding=e, text='The Album')); t.add(TDRC(encoding=e, text='2001-05-03')); "
           "t.add(COMM(encoding=e, lang='eng', desc='', text='Nice')); t.add(TCON(encoding=e, text='Rock')); "
           "t.add(TRCK(encoding=e, text='7/12')); t.save(sys.argv[1], v2_version=" + std::to_string(version) +
           ")\" {}";
}

const std::map<std::string, std::string> PeerFields = {
    {"title", "Caf\xC3\xA9 Title"}, {"artist", "Old Artist"}, {"album", "The Album"}, {"year", "2001-05-03"},
    {"comment", "Nice"},            {"genre", "Rock"},        {"track", "7/12"}};

std::vector<PeerCase> PeerCases()
{
    std::vector<PeerCase> cases = {
        {"mutagen_v23_latin1", "mutagen", Mutagen(3, 0), 3, PeerFields},
        {"mutagen_v23_utf16", "mutagen", Mutagen(3, 1), 3, PeerFields},
        {"mutagen_v24_latin1", "mutagen", Mutagen(4, 0), 4, PeerFields},
        {"mutagen_v24_utf16", "mutagen", Mutagen(4, 1), 4, PeerFields},
        {"mutagen_v24_utf16be", "mutagen", Mutagen(4, 2), 4, PeerFields},
        {"mutagen_v24_utf8", "mutagen", Mutagen(4, 3), 4, PeerFields},
    };
    // id3v2 writes v2.3 in ISO-8859-1; its genre is the number in brackets.
    std::map<std::string, std::string> id3v2Fields = PeerFields;
    id3v2Fields["year"] = "2001";
    id3v2Fields["genre"] = "17";
    cases.push_back({"id3v2_tool_v23", "id3v2",
                     "id3v2 -t 'Caf\xC3\xA9 Title' -a 'Old Artist' -A 'The Album' -y 2001 -c 'Nice' -g 17 -T 7/12 {}",
                     3, id3v2Fields});
    std::map<std::string, std::string> eyed3Fields = PeerFields;
    eyed3Fields["track"] = "07/12";  // eyeD3 writes two digits
    cases.push_back({"eyed3_v24_utf8", "eyeD3",
                     "eyeD3 --quiet --to-v2.4 --encoding utf8 -t 'Caf\xC3\xA9 Title' -a 'Old Artist' -A 'The Album' "
                     "--recording-date 2001-05-03 -c 'Nice' -G Rock -n 7 -N 12 {} >/dev/null",
                     4, eyed3Fields});
    cases.push_back({"eyed3_v23_utf16", "eyeD3",
                     "eyeD3 --quiet --to-v2.3 --encoding utf16 -t 'Caf\xC3\xA9 Title' -a 'Old Artist' -A 'The Album' "
                     "--recording-date 2001-05-03 -c 'Nice' -G Rock -n 7 -N 12 {} >/dev/null",
                     3, [] {
                         auto f = PeerFields;
                         f["track"] = "07/12";
                         return f;
                     }()});
    return cases;
}

class PeerFiles : public testing::TestWithParam<PeerCase> {};

TEST_P(PeerFiles, ReadAndCopiedIntoId3v1AsMutagenReadsThem)
{
    const PeerCase& c = GetParam();
    if (std::string(c.tool) == "mutagen" ? !HaveMutagen() : !Have(c.tool))
        GTEST_SKIP() << c.tool << " is not installed (scripts/deps.sh installs it)";
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, AudioFile());
    std::string command = c.command;
    command.replace(command.find("{}"), 2, TestSupport::ShellQuote(path));
    ASSERT_EQ(TestSupport::RunShell(command).exitCode, 0) << command;

    const auto read = JsonLines(RunCliInProcess({"read", "--json", path}).out);
    ASSERT_EQ(read.size(), 1u);
    const auto& other = read[0]["otherTags"];
    ASSERT_EQ(other.size(), 1u) << read[0].dump();
    EXPECT_EQ(other[0]["kind"], "id3v2");
    EXPECT_EQ(other[0]["version"].get<std::string>().substr(0, 3), "2." + std::to_string(c.major));
    for (const auto& [key, value] : c.fields)
        EXPECT_EQ(other[0]["fields"][key], value) << key;

    // In ISO-8859-1, which mutagen reads ID3v1 as: every value comes back as it was.
    const auto batch = TestSupport::RunCliExecutable({"batch", dir.Path().string(), "--from-tags"},
                                                     {"VARNELLO_CODEPAGE=28591"});
    ASSERT_EQ(batch.exitCode, 0) << batch.err;
    const auto v1 = TestSupport::RunShell(
        "/usr/bin/python3 -c \"import sys; from mutagen.id3._id3v1 import ParseID3v1; "
        "d = open(sys.argv[1], 'rb').read()[-128:]; f = ParseID3v1(d); "
        "g = f['TCON'].genres[0] if 'TCON' in f else ''; "
        "print('|'.join(g if k == 'TCON' else str(f[k]) if k in f else '' for k in ('TIT2', 'TPE1', 'TALB', "
        "'TDRC', 'COMM', 'TCON', 'TRCK')))\" " + TestSupport::ShellQuote(path));
    if (!HaveMutagen())
        return;
    ASSERT_EQ(v1.exitCode, 0) << v1.out;
    EXPECT_EQ(v1.out, "Caf\xC3\xA9 Title|Old Artist|The Album|2001|Nice|Rock|7\n");
}

INSTANTIATE_TEST_SUITE_P(Peers, PeerFiles, testing::ValuesIn(PeerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What one more file costs in system calls: a plain batch makes the six of
// the floor (a quiet one; one that tells warnings reads the start of each
// file once more, for its ID3v2 tag), and a batch from tags one more read.
// A trailer appended goes out as one pwritev2 at the end as it is (RWF_APPEND).
struct CallsCase {
    const char* name;
    std::vector<std::string> options;
    std::map<std::string, int> perFile;
};

void PrintTo(const CallsCase& c, std::ostream* os)
{
    *os << c.name;
}

std::map<std::string, int> CallCounts(const std::string& dir, const std::vector<std::string>& options)
{
    std::string command = "out=$(mktemp) && strace -f -c -e trace=openat,flock,fstat,newfstatat,pread64,pwrite64,pwritev2,close "
                          "-o \"$out\" env VARNELLO_JOURNAL=off " +
                          TestSupport::ShellQuote(VARNELLO_CLI_PATH) + " batch " + TestSupport::ShellQuote(dir);
    for (const std::string& option : options)
        command += " " + option;
    command += " >/dev/null 2>&1; cat \"$out\"; rm -f \"$out\"";
    const auto r = TestSupport::RunShell(command);
    // strace's table: "% time  seconds  usecs/call  calls  [errors]  syscall".
    std::map<std::string, int> counts;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.size() >= 5 && std::isdigit(static_cast<unsigned char>(fields[3][0])))
            counts[fields.back()] = std::stoi(fields[3]);
    }
    return counts;
}

class SystemCalls : public testing::TestWithParam<CallsCase> {};

TEST_P(SystemCalls, PerFile)
{
    if (!Have("strace") || TestSupport::RunShell("strace -f -o /dev/null true 2>/dev/null").exitCode != 0)
        GTEST_SKIP() << "strace is not installed or cannot trace here";
    const CallsCase& c = GetParam();
    TempDir small, large;
    // Writable by its owner alone: the walk then opens each file straight
    // away (in a directory others may write to, it holds each name first).
    for (const TempDir* dir : {&small, &large})
        std::filesystem::permissions(dir->Path(), std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::group_exec |
                                                      std::filesystem::perms::others_read |
                                                      std::filesystem::perms::others_exec);
    const std::string tag = TagBytes::Id3v2(4, 0, TagBytes::Frame(4, "TIT2", std::string("\3Bar")) +
                                                      TagBytes::Frame(4, "TPE1", std::string("\3Foo")) +
                                                      std::string(512, '\0'));
    for (int i = 0; i < 40; ++i) {
        const std::string name = "Artist " + std::to_string(i) + " - Title.mp3";
        WriteAll(large / name, tag + AudioFile());
        if (i < 20)
            WriteAll(small / name, tag + AudioFile());
    }
    const auto few = CallCounts(small.Path().string(), c.options);
    const auto many = CallCounts(large.Path().string(), c.options);
    for (const auto& [call, expected] : c.perFile) {
        const int more = (many.count(call) ? many.at(call) : 0) - (few.count(call) ? few.at(call) : 0);
        EXPECT_EQ(more, expected * 20) << call;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Batch, SystemCalls,
    testing::Values(
        CallsCase{"plain_quiet",
                  {"-q"},
                  {{"openat", 1}, {"flock", 1}, {"newfstatat", 1}, {"pread64", 1}, {"pwrite64", 0}, {"pwritev2", 1}, {"close", 1}}},
        CallsCase{"plain_with_its_warnings",
                  {},
                  {{"openat", 1}, {"flock", 1}, {"newfstatat", 1}, {"pread64", 2}, {"pwrite64", 0}, {"pwritev2", 1}, {"close", 1}}},
        CallsCase{"from_tags",
                  {"--from-tags"},
                  {{"openat", 1}, {"flock", 1}, {"newfstatat", 1}, {"pread64", 2}, {"pwrite64", 0}, {"pwritev2", 1}, {"close", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
