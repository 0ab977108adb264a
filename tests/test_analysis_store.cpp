/*
 * Exercises the store on a real file system, from the naming of a file to the records written to
 * it and read back. store_path joins folder, component and vulnerability into a value that also
 * tells whether such a file can exist; the probing, creating and reading functions take that
 * value. Failures come back as an Error, whose kind and system error code the tests inspect.
 * StoreTest gives the tests a temporary folder and lists its names afterwards, which is how
 * leftovers are found. Work that changes process limits or identity runs in a forked child.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.hpp"
#include "support/files.hpp"
#include "velmoran_analysis/store/analysis_essentials.hpp"
#include "velmoran_analysis/store/analysis_store.hpp"

namespace fs = std::filesystem;
using velmoran_analysis::AnalysisEssentials;
using velmoran_analysis::Error;
using velmoran_analysis::store_path;
namespace error_kind = velmoran_analysis::error_kind;

namespace {

// Each test gets a fresh store folder, removed afterwards with everything in it.
class StoreTest : public ::testing::Test {
 protected:
  // Every name in the folder, so that a leftover temporary shows.
  [[nodiscard]] std::vector<std::string> entries() const {
    // Sorted because directory iteration has no fixed order. Names inside sub-folders are not
    // listed, so a test that cares about one must look there itself.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay declared before dir_, which is initialised from it; members are initialised in the
  // order of declaration.
  velmoran_test::TempDir temp_;
  fs::path dir_ = temp_.path();
};

// Runs `body` in a forked child (for limits and identities that must not stick) and gives its exit code, or
// -1 when it did not exit normally.
template <class Body>
int exit_code_in_child(Body body) {
  // _Exit ends the child on the spot, without exit handlers or static destructors, so it never
  // returns into the test runner as a second copy of it.
  return velmoran_test::run_in_child([&](int) { std::_Exit(body()); }).status;
}

// Throws on another kind, which ends the test with the error's debug text instead of a null
// dereference. The reference belongs to the error, so callers keep the result in a variable while
// they use it.
template <class Kind>
const Kind& kind_of(const Error& error) {
  const Kind* kind = error.as<Kind>();
  if (kind == nullptr) throw std::runtime_error("unexpected error kind: " + error.debug());
  return *kind;
}

TEST(StorePathRule, JoinsNamesUnalteredAndRefusesSlashes) {
  // The name is always component, underscore, id and .json: two empty texts give "_.json", and
  // ".." gives the ordinary name ".._CVE-1.json". Names with a slash still get their full path,
  // for use in messages, but has_file is false.
  struct Case {
    const char* store;
    const char* component;
    const char* vuln;
    const char* path;
    bool has_file;
  } cases[] = {
      {"store", "log4j-core", "CVE-2021-44228", "store/log4j-core_CVE-2021-44228.json", true},
      {"store/", "log4j-core", "CVE-2021-44228", "store/log4j-core_CVE-2021-44228.json", true},
      {"/abs/store", " Mixed Case ", "GHSA x", "/abs/store/ Mixed Case _GHSA x.json", true},
      {"store", "..", "CVE-1", "store/.._CVE-1.json", true},
      {"store", "", "", "store/_.json", true},
      {"store", "@scope/pkg", "CVE-1", "store/@scope/pkg_CVE-1.json", false},
      {"store", "pkg", "../../etc/x", "store/pkg_../../etc/x.json", false},
      {"store", "pkg", "/x", "store/pkg_/x.json", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto path = store_path(c.store, c.component, c.vuln);
    EXPECT_EQ(path.path(), fs::path(c.path));
    // Needed besides the path comparison, which goes element by element and would take "store//x"
    // and "store/x" as equal. This one pins the exact spelling.
    EXPECT_EQ(path.display(), c.path);
    EXPECT_EQ(path.has_file(), c.has_file);
  }
  // A NUL would cut the name where the system reads it: "lib\0a" and "lib\0b" would share "store/lib".
  for (const auto& [component, vuln] :
       {std::pair<std::string_view, std::string_view>{{"lib\0a", 5}, "CVE-1"}, {"lib", {"CVE\0-1", 6}}}) {
    // The views carry explicit lengths, 5 and 6, because a length taken from the literal as a C
    // string would stop at the NUL.
    const auto path = store_path("store", component, vuln);
    EXPECT_EQ(path.path().native(), "store/" + std::string(component) + "_" + std::string(vuln) + ".json");
    EXPECT_FALSE(path.has_file());
  }
  // The path keeps the raw byte, so it still names the real folder. Only the display text swaps it
  // for U+FFFD, the three bytes EF BF BD.
  const auto not_utf8 = store_path("st\xFFre", "pkg", "CVE-1");
  EXPECT_EQ(not_utf8.path(), fs::path("st\xFFre/pkg_CVE-1.json"));
  EXPECT_EQ(not_utf8.display(), "st\xEF\xBF\xBDre/pkg_CVE-1.json");
}

TEST_F(StoreTest, ExistenceFollowsLinksAndTreatsEveryFailureAsAbsent) {
  velmoran_test::write_text_file(dir_ / "file_X.json", "{}");
  fs::create_symlink(dir_ / "file_X.json", dir_ / "link_X.json");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling_X.json");
  // A folder under the file's name counts as existing: the probe asks whether the name is taken,
  // not whether it is a regular file.
  fs::create_directory(dir_ / "folder_X.json");
  // A name with a slash never has a file, even where the sub-folder and file are really there.
  fs::create_directory(dir_ / "@scope");
  velmoran_test::write_text_file(dir_ / "@scope" / "pkg_X.json", "{}");

  // Every component is joined with the id "X", so "link" looks for link_X.json. The last two cases
  // make the lookup itself fail, one because a parent is a file, one because the name is over the
  // usual 255 bytes, and both must read as absent.
  struct Case {
    fs::path store;
    std::string component;
    bool exists;
  } cases[] = {
      {dir_, "file", true},
      {dir_, "link", true},
      {dir_, "folder", true},
      {dir_, "missing", false},
      {dir_, "dangling", false},
      {dir_, "@scope/pkg", false},
      {dir_, std::string("file_X.json\0", 12), false},  // cut at the NUL, it would name file_X.json
      {dir_ / "file_X.json", "below-a-file", false},
      {dir_, std::string(300, 'n'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    EXPECT_EQ(velmoran_analysis::store_file_exists(store_path(c.store, c.component, "X")), c.exists);
  }
}

TEST_F(StoreTest, CreatesExactBytesWithUmaskedModeAndNoTemporary) {
  // The mask belongs to the whole process, so it is put back before the first assertion, which
  // could leave the test early. With 027 the requested 0666 becomes 0640: a temporary made with a
  // private mode and then renamed would show here.
  const mode_t old_mask = ::umask(027);
  const auto path = store_path(dir_, "c", "v");
  const auto created = velmoran_analysis::create_store_file(path, "{\n  \"a\": 1\n}");
  ::umask(old_mask);
  ASSERT_TRUE(created) << created.error().debug();

  // Byte for byte, so a line feed added at the end would fail.
  EXPECT_EQ(velmoran_test::read_text_file(path.path()), "{\n  \"a\": 1\n}");
  EXPECT_EQ(fs::status(path.path()).permissions(), static_cast<fs::perms>(0666 & ~027));
  EXPECT_EQ(entries(), std::vector<std::string>{"c_v.json"});
}

TEST_F(StoreTest, NeverReplacesAnExistingFile) {
  const auto path = store_path(dir_, "c", "v");
  ASSERT_TRUE(velmoran_analysis::create_store_file(path, "first"));
  const auto second = velmoran_analysis::create_store_file(path, "second");
  ASSERT_FALSE(second);
  // An existing file is reported as a failure to open, with EEXIST as its cause; the race test
  // below relies on the same pair to recognise a losing writer.
  const auto& open = kind_of<error_kind::FailedToOpenOutputFileForAnalysis>(second.error());
  EXPECT_EQ(open.path, path.path());
  EXPECT_EQ(open.cause.code, EEXIST);
  EXPECT_EQ(velmoran_test::read_text_file(path.path()), "first");
  EXPECT_EQ(entries(), std::vector<std::string>{"c_v.json"});
}

TEST_F(StoreTest, FailedCreationsLeaveNothingBehind) {
  fs::create_directory(dir_ / "@scope");
  // This file is there for two cases: as a store that is not a folder, and as the name that
  // "regular\0x" would reach if it were cut at the NUL.
  velmoran_test::write_text_file(dir_ / "regular", "not a folder");
  // A slash or a NUL gives EINVAL, even for "@scope/pkg", whose folder really exists. The other
  // codes are those the system gives for a parent that is a file, a missing folder and a file name
  // over the limit.
  struct Case {
    const char* name;
    velmoran_analysis::StorePath path;
    int code;
  } cases[] = {
      {"slash in name", store_path(dir_, "@scope/pkg", "CVE-1"), EINVAL},
      {"slash in id", store_path(dir_, "pkg", "../escape"), EINVAL},
      {"NUL in name", store_path(dir_, std::string_view("regular\0x", 9), "CVE-1"), EINVAL},
      {"store is a file", store_path(dir_ / "regular", "pkg", "CVE-1"), ENOTDIR},
      {"store missing", store_path(dir_ / "missing", "pkg", "CVE-1"), ENOENT},
      {"name too long", store_path(dir_, std::string(256, 'n'), "CVE-1"), ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto created = velmoran_analysis::create_store_file(c.path, "{}");
    ASSERT_FALSE(created);
    const auto& open = kind_of<error_kind::FailedToOpenOutputFileForAnalysis>(created.error());
    // The error carries the full path even when the name was refused.
    EXPECT_EQ(open.path, c.path.path());
    EXPECT_EQ(open.cause.code, c.code);
  }
  EXPECT_EQ(entries(), (std::vector<std::string>{"@scope", "regular"}));
  // entries() does not look into sub-folders, and this is where pkg_CVE-1.json would have landed.
  EXPECT_TRUE(fs::is_empty(dir_ / "@scope"));
}

TEST_F(StoreTest, LongestFileNameStillWorks) {
  // The final name is at the limit; the temporary must not be longer than it.
  const std::string component(255 - std::string_view("_CVE-1.json").size(), 'n');
  // The suffix "_CVE-1.json" has 11 characters, so the component gets 244 and the name comes to
  // exactly 255. A temporary named by adding anything to the final name would fail with
  // ENAMETOOLONG.
  const auto path = store_path(dir_, component, "CVE-1");
  ASSERT_EQ(path.path().filename().native().size(), 255U);
  ASSERT_TRUE(velmoran_analysis::create_store_file(path, "{}"));
  EXPECT_EQ(entries(), std::vector<std::string>{path.path().filename().string()});
}

TEST_F(StoreTest, UnwritableFolderOrFailedWriteLeavesNoFile) {
  const auto path = store_path(dir_, "c", "v");
  // Read and search rights stay for the owner and for others, because the child may run as either;
  // only the right to write is gone.
  fs::permissions(
      dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
  // The group is changed before the user, since a process that has given up root may no longer
  // change its group. Exit code 3 means the child could not be set up, 1 a wrong outcome and 0 the
  // expected error.
  const int unwritable = exit_code_in_child([&] {
    // Permissions do not bind root, so a privileged run tries as nobody.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
    const auto created = velmoran_analysis::create_store_file(path, "{}");
    const auto* open =
        created ? nullptr : created.error().as<error_kind::FailedToOpenOutputFileForAnalysis>();
    return open != nullptr && open->cause.code == EACCES && open->path == path.path() ? 0 : 1;
  });
  // Restored before the check, so that the second half can write here and the folder can be
  // removed afterwards.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(unwritable, 0) << "creation in an unwritable folder did not fail with EACCES";

  const int too_big = exit_code_in_child([&] {
    // A file size limit makes the write itself fail; SIGXFSZ would end the child instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // Of the 100 bytes, Linux may still accept the first 10 before it refuses more, so a short
    // write must not pass for success, and the part already written must be removed. The limit
    // holds for the child alone.
    const rlimit limit{10, 10};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    const auto created = velmoran_analysis::create_store_file(path, std::string(100, 'x'));
    const auto* write =
        created ? nullptr : created.error().as<error_kind::FailedToWriteOutputFileForAnalysis>();
    return write != nullptr && write->cause.code == EFBIG && write->path == path.path() ? 0 : 1;
  });
  EXPECT_EQ(too_big, 0) << "the write did not fail with EFBIG as "
                           "FailedToWriteOutputFileForAnalysis";
  // Covers both halves: neither the refused creation nor the broken write may leave a final or a
  // temporary name.
  EXPECT_TRUE(entries().empty());
}

// Several writers at once on one name, as threads of one process or as separate processes: exactly one wins,
// the file holds one writer's whole text, and no temporary is left.
class StoreRaceTest : public StoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoreRaceTest, OneWriterWinsWholly) {
  const bool processes = GetParam();
  constexpr int writers = 4;
  // With its leading letter each text has 65537 bytes.
  const std::string payload(64 * 1024, 'p');  // big enough for a torn write to show
  // Forking costs more than starting threads, hence fewer rounds. The round number is the
  // vulnerability id, since a name can be won only once.
  for (int round = 0; round < (processes ? 30 : 200); ++round) {
    SCOPED_TRACE(round);
    const auto path = store_path(dir_, "c", std::to_string(round));
    std::vector<std::string> texts;
    // The first letter identifies the writer: writer 2 writes 'c' and then the payload.
    for (int w = 0; w < writers; ++w) texts.push_back(std::string(1, static_cast<char>('a' + w)) + payload);

    int wins = 0;
    if (processes) {
      std::vector<pid_t> children;
      for (int w = 0; w < writers; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child reports through its exit code alone: 0 for the win, 1 for losing with EEXIST,
        // 2 for anything else. _exit keeps it from going on with the test.
        if (child == 0) {
          const auto created = velmoran_analysis::create_store_file(path, texts[w]);
          const auto* open =
              created ? nullptr : created.error().as<error_kind::FailedToOpenOutputFileForAnalysis>();
          ::_exit(created ? 0 : open != nullptr && open->cause.code == EEXIST ? 1 : 2);
        }
        // Waiting starts only after all the forks, otherwise the writers would run one after
        // another.
        children.push_back(child);
      }
      for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The exit code has a meaning only after a normal exit, so this check comes before it is
        // read.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 2) << "a losing writer failed other than with EEXIST";
        wins += WEXITSTATUS(status) == 0 ? 1 : 0;
      }
    } else {
      // Works as a starting gate: each thread adds itself and spins until all four have arrived,
      // so the creations begin nearly together.
      std::atomic<int> ready{0};
      std::atomic<int> won{0};
      // Counted in the threads and asserted after the join. An assertion that returned earlier
      // would destroy joinable threads, which terminates the program.
      std::atomic<int> other_failures{0};
      std::vector<std::thread> threads;
      for (int w = 0; w < writers; ++w) {
        // w is captured by value because the loop goes on changing it; the other captures are
        // references, which outlive the threads thanks to the join below.
        threads.emplace_back([&, w] {
          ready.fetch_add(1);
          while (ready.load() < writers) std::this_thread::yield();
          const auto created = velmoran_analysis::create_store_file(path, texts[w]);
          if (created) {
            won.fetch_add(1);
          } else if (const auto* open = created.error().as<error_kind::FailedToOpenOutputFileForAnalysis>();
                     open == nullptr || open->cause.code != EEXIST) {
            other_failures.fetch_add(1);
          }
        });
      }
      for (auto& thread : threads) thread.join();
      ASSERT_EQ(other_failures.load(), 0);
      wins = won.load();
    }
    ASSERT_EQ(wins, 1);
    const std::string content = velmoran_test::read_text_file(path.path()).value_or("");
    // Also covers a missing file, which reads as "" above, so content[0] below is reached only
    // when there is text.
    ASSERT_EQ(content.size(), texts[0].size());
    // A first letter 'b' selects texts[1], which the whole content must then equal.
    ASSERT_EQ(content, texts[static_cast<std::size_t>(content[0] - 'a')]);
    // The rounds share one folder and each adds one file, so after round 0 there is one name and
    // after round 29 there are thirty.
    ASSERT_EQ(entries().size(), static_cast<std::size_t>(round + 1)) << "a temporary was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndProcesses, StoreRaceTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Processes" : "Threads"; });

TEST_F(StoreTest, ReadFailuresHaveTheirKinds) {
  // A folder can be opened for reading but not read, which makes it an easy way to get an error
  // from the read step rather than from the opening.
  fs::create_directory(dir_ / "folder_X.json");
  const auto folder = store_path(dir_, "folder", "X");
  const auto read_folder = velmoran_analysis::read_store_file(folder);
  ASSERT_FALSE(read_folder);
  const auto& read = kind_of<error_kind::FailedToReadAnalysisFromFile>(read_folder.error());
  EXPECT_EQ(read.path, folder.path());
  EXPECT_EQ(read.cause.code, EISDIR);

  // The input file is reported with the output file's words.
  const auto missing = velmoran_analysis::read_store_file(store_path(dir_, "missing", "X"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().to_string(), "Error when opening output file " +
                                             (dir_ / "missing_X.json").string() +
                                             " for analysis: No such file or directory (os error 2)");

  // The last id makes the name "folder_X.json", a NUL and ".json". Cut at the NUL it would reach
  // the folder made above and give EISDIR, so EINVAL shows that the name was refused first.
  struct Case {
    velmoran_analysis::StorePath path;
    int code;
  } cases[] = {
      {store_path(dir_, "missing", "X"), ENOENT},
      {store_path(dir_, "@scope/pkg", "X"), EINVAL},
      {store_path(dir_, "folder", std::string_view("X.json\0", 7)), EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.display());
    const auto content = velmoran_analysis::read_store_file(c.path);
    ASSERT_FALSE(content);
    const auto& open = kind_of<error_kind::FailedToOpenOutputFileForAnalysis>(content.error());
    EXPECT_EQ(open.path, c.path.path());
    EXPECT_EQ(open.cause.code, c.code);
  }
}

TEST_F(StoreTest, ReadsUpToTheSizeLimitAndNoFurther) {
  const std::size_t limit = velmoran_analysis::max_store_file_size;
  // The limit itself is still accepted: 16777216 bytes are read in full and 16777217 are refused.
  // Blanks will do as content, since read_store_file does not parse.
  for (const std::size_t size : {limit, limit + 1}) {
    SCOPED_TRACE(size);
    const auto path = store_path(dir_, "big", std::to_string(size));
    ASSERT_TRUE(velmoran_test::write_text_file(path.path(), std::string(size, ' ')));
    const auto content = velmoran_analysis::read_store_file(path);
    if (size == limit) {
      ASSERT_TRUE(content) << content.error().to_string();
      EXPECT_EQ(content->size(), limit);
    } else {
      ASSERT_FALSE(content);
      // The number is spelled out in the expected text, so a change of max_store_file_size needs a
      // change here too.
      EXPECT_EQ(content.error().to_string(),
                "Error when reading analysis from file " + path.display() +
                    ": the file is too large: more than 16777216 bytes (16 MiB), the limit for a store file");
    }
  }
}

// Both optional members are absent; the tests below set only what they are about.
AnalysisEssentials sample() {
  return {
      .component_name = "log4j-core",
      .vuln_id = "CVE-2021-44228",
      .analysis_state = models::AnalysisState::NotAffected,
      .analysis_justification = models::AnalysisJustification::CodeNotReachable,
      .analysis_response = models::AnalysisResponse::WillNotFix,
      .analysis_details = std::nullopt,
      .is_suppressed = std::nullopt,
  };
}

TEST_F(StoreTest, FileHoldsAllSevenKeysWithOnlyTheNeededEscapes) {
  AnalysisEssentials record = sample();
  record.analysis_details = "say \"hi\" \\ tab\t del\x7f \xC3\xA9 / nl\n bell\x07";
  const auto path = store_path(dir_, record.component_name, record.vuln_id);
  ASSERT_TRUE(record.write_to_file(path));
  // Absent suppression is written as null rather than left out, and no line feed follows the last
  // brace.
  EXPECT_EQ(velmoran_test::read_text_file(dir_ / "log4j-core_CVE-2021-44228.json"),
            "{\n"
            "  \"component_name\": \"log4j-core\",\n"
            "  \"vuln_id\": \"CVE-2021-44228\",\n"
            "  \"analysis_state\": \"NOT_AFFECTED\",\n"
            "  \"analysis_justification\": \"CODE_NOT_REACHABLE\",\n"
            "  \"analysis_response\": \"WILL_NOT_FIX\",\n"
            "  \"analysis_details\": \"say \\\"hi\\\" \\\\ tab\\t del\x7f "
            "\xC3\xA9 / nl\\n bell\\u0007\",\n"
            "  \"is_suppressed\": null\n"
            "}");
}

TEST_F(StoreTest, RecordsReadBackAsWrittenAndAreNeverReplaced) {
  // Each name doubles as the component, so every case gets a file of its own. Empty details must
  // come back as an empty text, not as absent.
  struct Case {
    const char* name;
    std::optional<std::string> details;
    std::optional<bool> suppressed;
  } cases[] = {
      {"both-absent", std::nullopt, std::nullopt},
      {"empty-details-false", "", false},
      {"multi-line-true", "first\nsecond\t\"quoted\" \xE2\x82\xAC", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisEssentials record = sample();
    record.component_name = c.name;
    record.analysis_details = c.details;
    record.is_suppressed = c.suppressed;
    const auto path = store_path(dir_, record.component_name, record.vuln_id);
    ASSERT_TRUE(record.write_to_file(path));
    const auto read = AnalysisEssentials::read_from_file(path);
    ASSERT_TRUE(read) << read.error().debug();
    EXPECT_EQ(*read, record);

    // Same component and id, hence the same path, but another decision: the write must fail and
    // the first record must still be the one read back.
    AnalysisEssentials other = record;
    other.analysis_state = models::AnalysisState::Exploitable;
    const auto again = other.write_to_file(path);
    ASSERT_FALSE(again);
    EXPECT_EQ(kind_of<error_kind::FailedToOpenOutputFileForAnalysis>(again.error()).cause.code, EEXIST);
    const auto unchanged = AnalysisEssentials::read_from_file(path);
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(*unchanged, record);
  }
}

TEST_F(StoreTest, TextThatIsNotUtf8IsRefusedBeforeAnyFileExists) {
  AnalysisEssentials record = sample();
  record.analysis_details = "bad \xFF byte";
  const auto written = record.write_to_file(store_path(dir_, "c", "v"));
  ASSERT_FALSE(written);
  // The conversion to JSON has to come before the file is created; in the other order an empty or
  // partial file could remain.
  EXPECT_NE(written.error().as<error_kind::FailedToConvertAnalysisEssentialsToJson>(), nullptr);
  EXPECT_TRUE(entries().empty());
}

TEST_F(StoreTest, ReaderAcceptsBothFormsAndRejectsWithTheReadersMessage) {
  // Left without its closing brace, as the array below is without its bracket, so that each case
  // can add its own ending.
  const std::string object =
      R"({"component_name": "log4j-core", "vuln_id": "CVE-2021-44228", "analysis_state": "NOT_AFFECTED",)"
      R"( "analysis_justification": "CODE_NOT_REACHABLE", "analysis_response": "WILL_NOT_FIX")";
  const std::string array =
      R"(["log4j-core", "CVE-2021-44228", "NOT_AFFECTED", "CODE_NOT_REACHABLE", "WILL_NOT_FIX")";
  AnalysisEssentials with_optionals = sample();
  with_optionals.analysis_details = "d";
  with_optionals.is_suppressed = false;

  // In the object form the optional members may be missing, and unknown keys are skipped even when
  // repeated, but a known key given twice is an error. The array form needs exactly seven
  // elements, so six fail although the missing one could have been null.
  struct Case {
    const char* name;
    std::string content;
    std::optional<AnalysisEssentials> record;  // or the error's message:
    const char* message;
  } cases[] = {
      {"no final line feed", object + "}", sample(), nullptr},
      {"white space after", object + "}\n \t\r\n", sample(), nullptr},
      {"nulls and extra keys",
       object + R"(, "analysis_details": null, "comment": {"x": [1, {}]}, "comment": 2})", sample(), nullptr},
      {"optionals present", object + R"(, "analysis_details": "d", "is_suppressed": false})", with_optionals,
       nullptr},
      {"seven elements", array + R"(, "d", false])", with_optionals, nullptr},
      {"seven elements with nulls", array + ", null, null]", sample(), nullptr},
      {"text after the brace", object + "}\nx", std::nullopt, "trailing characters"},
      {"six elements", array + ", null]", std::nullopt,
       "invalid length 6, expected struct AnalysisEssentials with 7 elements"},
      {"eight elements", array + ", null, null, null]", std::nullopt, "trailing characters"},
      {"missing vuln_id",
       R"({"component_name": "c", "analysis_state": "NOT_AFFECTED", "analysis_justification": "NOT_SET",)"
       R"( "analysis_response": "NOT_SET"})",
       std::nullopt, "missing field `vuln_id`"},
      {"lower-case state",
       R"({"component_name": "c", "vuln_id": "v", "analysis_state": "not_affected",)"
       R"( "analysis_justification": "NOT_SET", "analysis_response": "NOT_SET"})",
       std::nullopt,
       "unknown variant `not_affected`, expected one of `EXPLOITABLE`, "
       "`IN_TRIAGE`, `FALSE_POSITIVE`, "
       "`NOT_AFFECTED`, `RESOLVED`, `NOT_SET`"},
      {"key twice", object + R"(, "vuln_id": "again"})", std::nullopt, "duplicate field `vuln_id`"},
      {"required null", R"({"component_name": null})", std::nullopt, "invalid type: null, expected a string"},
      {"not a record", "5", std::nullopt, "invalid type: integer `5`, expected struct AnalysisEssentials"},
      {"empty file", "", std::nullopt, "EOF while parsing a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every round writes the same file anew. Its name has c and v while most records inside say
    // log4j-core, so the reader takes names from the content and does not compare them with the
    // path.
    velmoran_test::write_text_file(dir_ / "c_v.json", c.content);
    const auto read = AnalysisEssentials::read_from_file(store_path(dir_, "c", "v"));
    if (c.record) {
      ASSERT_TRUE(read) << read.error().debug();
      EXPECT_EQ(*read, *c.record);
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(kind_of<error_kind::FailedToConvertJsonToAnalysisEssentials>(read.error()).cause.message,
                c.message);
    }
  }
}

TEST_F(StoreTest, InvalidUtf8InAFileIsAParseError) {
  // 0xC3 opens a two-byte sequence that the quote cuts short. The rest is a valid seven-element
  // record, so only the encoding can be at fault.
  velmoran_test::write_text_file(dir_ / "c_v.json", "[\"c\xC3\", \"v\", \"NOT_SET\", \"NOT_SET\", \"NOT_SET\", null, null]");
  const auto read = AnalysisEssentials::read_from_file(store_path(dir_, "c", "v"));
  ASSERT_FALSE(read);
  EXPECT_NE(read.error().as<error_kind::FailedToConvertJsonToAnalysisEssentials>(), nullptr);
}

}  // namespace
