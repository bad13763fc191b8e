#include "shell/switches.h"

namespace shell {

namespace {
std::vector<std::string> Arguments;

// Only the ASCII letters a to z change; every other byte stays as it is, so
// the comparison does not depend on the locale.
std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

constexpr std::size_t MaxArgumentLength = 255;
}  // namespace

void SetArguments(std::vector<std::string> arguments) { Arguments = std::move(arguments); }

bool HasSwitch(const std::string& name) {
  const std::string wanted = UpperCase(name);
  for (const std::string& argument : Arguments) {
    const std::string given = UpperCase(argument.substr(0, MaxArgumentLength));
    if (given == wanted || given == "/" + wanted || given == "-" + wanted) return true;
  }
  return false;
}

}  // namespace shell
