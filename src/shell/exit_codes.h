#pragma once
// The program's exit codes: a show or headless run that finished, a usage
// error of a long option or of "--shot", and the help box or a start-up
// failure.
namespace shell {

constexpr int ExitDone = 0;
constexpr int ExitUsage = 2;
constexpr int ExitFailure = 6;

}  // namespace shell
