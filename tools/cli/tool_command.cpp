/*
 * Splits a command line into option values, operands, a help flag and a single refusal. The
 * constructor parses the whole line against the caller's table and goes on after a fault, so a
 * later --help still counts. Number and ExpectOperands can add faults through Refuse, so they must
 * run before HelpOrRefusal, which turns the collected state into output and an exit status.
 */
#include "tool_command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace pulvo::tools {

ToolCommand::ToolCommand(int argc, const char* const* argv, std::span<const ToolOption> options) {
  if (argc > 0 && argv[0] != nullptr) {
    tool_ = argv[0];
    const std::size_t slash = tool_.find_last_of('/');
    if (slash != std::string::npos) tool_.erase(0, slash + 1);
  }
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" is too short to be an option and stays an operand, while "--" goes on to the test
    // below.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      help_ = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Without "=", equals is npos and substr takes the whole argument.
    const std::string name = arg.substr(0, equals);
    const ToolOption* option = nullptr;
    for (const ToolOption& o : options)
      if (name == o.name) option = &o;
    if (option == nullptr) {
      Refuse("unknown option " + name);
      continue;
    }
    if (!option->takesValue) {
      if (equals != std::string::npos) Refuse(name + " takes no value");
      values_[name] = std::string();
    } else if (equals != std::string::npos) {
      values_[name] = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like: "--model -1" stores "-1", and "--model
      // --help" asks for no help.
      values_[name] = argv[++i];
    } else {
      Refuse(name + " needs a value");
    }
  }
}

void ToolCommand::Refuse(std::string why) {
  if (refusal_.empty()) refusal_ = std::move(why);  // the first fault is the one to mend first
}

bool ToolCommand::Has(std::string_view name) const { return values_.find(name) != values_.end(); }

std::string ToolCommand::Text(std::string_view name, const std::string& fallback) const {
  const auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

long ToolCommand::Number(std::string_view name, long fallback, long min, long max) {
  const auto it = values_.find(name);
  if (it == values_.end()) return fallback;
  const std::string& text = it->second;
  char* end = nullptr;
  errno = 0;
  // Base 0 reads "0x10" as 16 and "010" as 8. For empty text end stays null, so the check below
  // tests for emptiness before it reads *end.
  const long value = text.empty() ? 0 : std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || errno != 0 || value < min || value > max) {
    Refuse(std::string(name) + " takes a number from " + std::to_string(min) + " to " + std::to_string(max) +
           ", not \"" + text + "\"");
    return fallback;
  }
  return value;
}

void ToolCommand::ExpectOperands(std::size_t min, std::size_t max, std::string_view what) {
  if (operands_.size() < min)
    Refuse(std::string(what) + " is missing");
  else if (operands_.size() > max)
    Refuse("unexpected operand \"" + operands_[max] + "\"");
}

std::optional<int> ToolCommand::HelpOrRefusal(const char* usage) const {
  // Help is tested first, so "--bogus --help" returns 0.
  if (help_) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (refusal_.empty()) return std::nullopt;
  std::fprintf(stderr, "%s: %s\n%s", tool_.c_str(), refusal_.c_str(), usage);
  return 2;
}

}  // namespace pulvo::tools
