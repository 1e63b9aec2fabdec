// samplegen: writes the sample archive of monitoring records into a folder.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "sample_gen.h"
#include "tool_command.h"

namespace {

constexpr char kUsage[] =
    "usage: samplegen <folder>           writes the sample archive of monitoring records into the folder\n"
    "       samplegen --seeds <folder>   writes small records that seed the fuzzing of the KVF open path\n"
    "       samplegen --help             shows this text\n"
    "A folder whose name begins with a dash follows \"--\".\n";

constexpr pulvo::tools::ToolOption kOptions[] = {{"--seeds", false}};

}  // namespace

// Exits with 0 when all files were written and with 1 when one failed. In the archive mode a
// failed sample is reported and counted, and the loop goes on to the next.
int main(int argc, char** argv) {
  pulvo::tools::ToolCommand command(argc, argv, kOptions);
  command.ExpectOperands(1, 1, "the folder");
  // Must come before Operands is used: front needs an operand, and a help request or refused
  // command line ends here before a folder is made.
  if (const auto exit = command.HelpOrRefusal(kUsage)) return *exit;
  const std::string target = command.Operands().front();

  if (command.Has("--seeds")) {
    ::mkdir(target.c_str(), 0777);
    uint8_t code = pulvo::samplegen::WriteFuzzSeeds(target);
    if (code) std::fprintf(stderr, "samplegen: seeds: code %u\n", code);
    return code ? 1 : 0;
  }
  std::string folder = target;
  // File names are appended directly, so the folder needs its slash: "out" becomes "out/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  ::mkdir(target.c_str(), 0777);
  int failed = 0;
  for (const auto& p : pulvo::samplegen::ArchiveProfiles()) {
    std::string path = folder + p.fileName;
    uint8_t code = pulvo::samplegen::WriteSample(p, path);
    if (code != 0) {
      std::fprintf(stderr, "samplegen: %s: code %u\n", path.c_str(), code);
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
