// The command line of a developer or test tool (samplegen, monitorsim): options named in the tool's table,
// "--name value" or "--name=value", operands, and "--" before an operand that begins with a dash. "--help"
// (or "-h") asks for the usage; an option the table does not name, a missing or malformed value and a wrong
// number of operands refuse the command before the tool does anything.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pulvo::tools {

struct ToolOption {
  const char* name;        // "--model"
  bool takesValue = true;  // false: a switch ("--seeds")
};

class ToolCommand {
 public:
  ToolCommand(int argc, const char* const* argv, std::span<const ToolOption> options);

  bool Has(std::string_view name) const;
  // The option's value, or the fallback when it was not given.
  std::string Text(std::string_view name, const std::string& fallback) const;
  // The option's value as a whole number (decimal, or hexadecimal after 0x) from min to max, or the fallback
  // when it was not given; any other value refuses the command.
  long Number(std::string_view name, long fallback, long min, long max);
  const std::vector<std::string>& Operands() const { return operands_; }
  // Refuses the command unless it has from min to max operands; what names the first one ("the folder").
  void ExpectOperands(std::size_t min, std::size_t max, std::string_view what);

  bool HelpAsked() const { return help_; }
  const std::string& Refusal() const { return refusal_; }  // empty while the command stands

  // What the tool does before its work: nothing (nullopt) when it should run; otherwise the usage is printed
  // - on standard output for --help, exit status 0; on standard error after the reason of a refusal, exit
  // status 2 - and the answer is the status to exit with.
  std::optional<int> HelpOrRefusal(const char* usage) const;

 private:
  void Refuse(std::string why);

  std::string tool_;
  std::map<std::string, std::string, std::less<>> values_;
  std::vector<std::string> operands_;
  bool help_ = false;
  std::string refusal_;
};

}  // namespace pulvo::tools
