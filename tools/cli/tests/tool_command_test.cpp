// A tool's command line: --help shows the usage and does nothing else, whatever else the line holds; an
// option the tool does not know, a missing or malformed value or a wrong operand refuse the command with
// its reason before the tool does anything; "--" lets an operand begin with a dash.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tool_command.h"

namespace pulvo::tools {
namespace {

// --model leaves the second member at its default and so takes a value, while --seeds sets it to
// false and is a plain switch. Together they reach both branches of the parser.
constexpr ToolOption kOptions[] = {{"--model"}, {"--seeds", false}};

struct ParseCase {
  std::vector<const char*> args;  // after the tool's name
  bool help;
  const char* refusal;  // empty: the command stands
  const char* model;    // the value of --model ("" when not given)
  // Compared for refused commands too: "-x out" is refused and still yields the operand "out",
  // because parsing goes on after a fault.
  std::vector<std::string> operands;
  const char* why;
};

TEST(ToolCommand, ParsesTheOptionsOfItsTableAndRefusesTheRest) {
  const ParseCase cases[] = {
      {{}, false, "", "", {}, "nothing given"},
      {{"--help"}, true, "", "", {}, "the usage asked for"},
      {{"-h"}, true, "", "", {}, "the short form"},
      {{"--bogus", "--help"}, true, "unknown option --bogus", "", {}, "--help wins over a fault"},
      {{"--model", "4", "out"}, false, "", "4", {"out"}, "a value after its option"},
      {{"--model=5"}, false, "", "5", {}, "a value joined by ="},
      {{"--model", "-1"}, false, "", "-1", {}, "a value may begin with a dash"},
      {{"--seeds", "out"}, false, "", "", {"out"}, "a switch before an operand"},
      {{"--bogus"}, false, "unknown option --bogus", "", {}, "an option not in the table"},
      {{"-x", "out"}, false, "unknown option -x", "", {"out"}, "a short option not in the table"},
      {{"--model"}, false, "--model needs a value", "", {}, "a value missing at the end"},
      {{"--seeds=1"}, false, "--seeds takes no value", "", {}, "a switch with a value"},
      {{"--", "--help"}, false, "", "", {"--help"}, "after -- an operand may look like an option"},
      {{"-"}, false, "", "", {"-"}, "a lone dash is an operand"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<const char*> argv{"/usr/bin/tool"};
    // No closing null is added as a real argv would have, since the constructor reads just the
    // argc entries it is told of.
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ToolCommand command(static_cast<int>(argv.size()), argv.data(), kOptions);
    EXPECT_EQ(command.HelpAsked(), c.help);
    EXPECT_EQ(command.Refusal(), c.refusal);
    // With "" as the fallback, an option that was not given and one given an empty value look the
    // same here.
    EXPECT_EQ(command.Text("--model", ""), c.model);
    EXPECT_EQ(command.Operands(), c.operands);
  }
}

TEST(ToolCommand, TakesOnlyWholeNumbersInTheirRange) {
  struct Case {
    const char* value;
    long expected;  // the fallback 7 where the value is refused
    bool refused;
    const char* why;
  } cases[] = {
      {"4", 4, false, "a decimal number"},
      {"0x10", 16, false, "a hexadecimal number"},
      {"20", 20, false, "the top of the range"},
      {"21", 7, true, "above the range"},
      {"-1", 7, true, "below the range"},
      {"4x", 7, true, "a number with something after it"},
      {"", 7, true, "no number at all"},
      {"99999999999999999999", 7, true, "beyond any long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The joined form makes the empty case an empty value, "--model=", which parses without a
    // fault and is refused later by Number. A bare "--model" would already be refused by the
    // constructor as needing a value.
    const std::string option = std::string("--model=") + c.value;
    const char* argv[] = {"tool", option.c_str()};
    // Not const, unlike the command in the parsing test, because Number records a refusal in the
    // object.
    ToolCommand command(2, argv, kOptions);
    // Must come before the check of Refusal: the constructor accepts every one of these values as
    // text, and the range 0 to 20 is applied only in this call.
    EXPECT_EQ(command.Number("--model", 7, 0, 20), c.expected);
    EXPECT_EQ(!command.Refusal().empty(), c.refused) << command.Refusal();
  }
  const char* none[] = {"tool"};
  ToolCommand absent(1, none, kOptions);
  EXPECT_EQ(absent.Number("--model", 7, 0, 20), 7) << "not given: the fallback";
  EXPECT_EQ(absent.Refusal(), "");
}

TEST(ToolCommand, CountsItsOperands) {
  const char* none[] = {"tool"};
  ToolCommand missing(1, none, kOptions);
  missing.ExpectOperands(1, 1, "the folder");
  EXPECT_EQ(missing.Refusal(), "the folder is missing");
  const char* two[] = {"tool", "a", "b"};
  ToolCommand extra(3, two, kOptions);
  // The maximum of 1 also serves as the index of the first operand too many: operands are "a" and
  // "b", so the message names operand 1, "b".
  extra.ExpectOperands(1, 1, "the folder");
  EXPECT_EQ(extra.Refusal(), "unexpected operand \"b\"");
}

// What a tool did when run: its exit status, what it wrote, and whether it ended by itself.
struct ToolRun {
  // True once both output pipes have reached their end, so it is decided by the closing of the
  // streams and not by the exit status.
  bool ended = false;
  // Stays -1 if no pipe could be made, if the deadline passed or if a signal ended the tool, so it
  // can't be mistaken for the 0 or 2 the tests expect.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool in the folder. A tool that runs on (a simulator serving where it should have answered) is
// ended after the deadline and reported as not ended: only a broken tool ever waits for it.
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args, const std::string& folder) {
  ToolRun run;
  int out[2], err[2];
  // O_CLOEXEC closes the child's original pipe ends at exec, while the copies dup2 makes on
  // descriptors 1 and 2 lack the flag and stay open for the tool.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Changing folder in the child leaves the test's own working directory alone. A relative tool
    // path would be looked up in the new folder. If either call fails, the child leaves with 127,
    // a status no case expects.
    if (::chdir(folder.c_str()) == 0) ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // One deadline for the whole run: each poll gets only the time that is left, so a tool that
  // keeps writing can't extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open = 2;
  // The end of a pipe shows only when every write end is closed, which is why the parent closes
  // its own copies before this loop.
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A timeout or a poll error leaves the loop with open above zero, which is later reported as
    // not ended.
    if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      // Any event counts, not just POLLIN, because a closed pipe with nothing left to read may
      // report only POLLHUP.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      // Takes at most 4096 bytes; whatever remains makes the next poll return at once.
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        texts[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the finished pipe no longer wakes the loop while the
        // other one is still open.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  int status = 0;
  run.ended = open == 0;
  // The kill must precede waitpid, which would otherwise block on a tool that is still running.
  if (!run.ended) ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  if (run.ended && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

struct ToolCase {
  const char* tool;
  std::vector<std::string> args;
  int status;
  const char* out;  // the beginning of what it writes on standard output
  const char* err;  // a part of what it writes on standard error ("" for nothing)
  const char* why;
};

TEST(ToolCommandLine, EveryToolAnswersHelpAndRefusesWhatItDoesNotKnow) {
  const ToolCase cases[] = {
      {PULVO_SAMPLEGEN, {"--help"}, 0, "usage: samplegen", "", "samplegen: the usage, no folder named --help"},
      {PULVO_SAMPLEGEN, {"-h"}, 0, "usage: samplegen", "", "samplegen: the short form"},
      {PULVO_SAMPLEGEN, {"--bogus"}, 2, "", "samplegen: unknown option --bogus\nusage: samplegen",
       "samplegen: an unknown option, no folder made"},
      {PULVO_SAMPLEGEN, {}, 2, "", "samplegen: the folder is missing", "samplegen: no folder given"},
      {PULVO_SAMPLEGEN, {"a", "b"}, 2, "", "samplegen: unexpected operand \"b\"", "samplegen: two folders"},
      {PULVO_MONITORSIM, {"--help"}, 0, "usage: monitorsim", "", "monitorsim: the usage, no simulator"},
      {PULVO_MONITORSIM, {"--model", "4", "--help"}, 0, "usage: monitorsim", "", "monitorsim: --help after options"},
      {PULVO_MONITORSIM, {"--bogus", "1"}, 2, "", "monitorsim: unknown option --bogus", "monitorsim: an unknown option"},
      {PULVO_MONITORSIM, {"--model"}, 2, "", "monitorsim: --model needs a value", "monitorsim: a value missing"},
      {PULVO_MONITORSIM, {"--record", "x"}, 2, "", "monitorsim: --record takes a number from 0 to 4, not \"x\"",
       "monitorsim: a value that is no number"},
      {PULVO_MONITORSIM, {"extra"}, 2, "", "monitorsim: unexpected operand \"extra\"", "monitorsim: an operand"},
      {PULVO_MONITORSIM, {"--model", "1"}, 2, "", "monitorsim: model byte must be 0, 2, 3, 4 or 5",
       "monitorsim: a model it does not simulate"},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.why);
    // mkdtemp replaces the X characters in place, so this has to be a writable array, made afresh
    // for each case.
    char folderTemplate[] = "/tmp/pulvo-tool-XXXXXX";
    ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const ToolRun run = RunTool(c.tool, c.args, folder);
    EXPECT_TRUE(run.ended) << "the tool was still running: " << run.out;
    EXPECT_EQ(run.status, c.status) << run.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An empty expectation matches whatever was written.
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    if (*c.err == '\0') {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    // The tool ran with this folder as its working directory, so a relative name such as "--help"
    // or "a" wrongly taken as a folder to make would show up here.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the tool made something in its folder";
    std::filesystem::remove_all(folder);
  }
}

// A folder whose name begins with a dash is made when it follows "--".
TEST(ToolCommandLine, SamplegenWritesIntoAFolderNamedLikeAnOptionAfterTheEndOfOptions) {
  char folderTemplate[] = "/tmp/pulvo-tool-XXXXXX";
  ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
  const std::string folder = folderTemplate;
  const ToolRun run = RunTool(PULVO_SAMPLEGEN, {"--", "--help"}, folder);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The operand is relative and so ends up inside the temporary folder. If it was not made at all,
  // is_empty throws.
  EXPECT_FALSE(std::filesystem::is_empty(folder + "/--help"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pulvo::tools
