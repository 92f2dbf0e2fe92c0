// kvrun's command line: the options, the run, what it prints and the exit code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvrun {

extern const char* const UsageText;

// Runs kvrun with `args` (without the program name), printing the run's figures to `out` and problems to `err`.
// Returns 0 for a run that wrote everything asked for, 1 for a fatal report, a requested frame the run never
// reached or an error, 2 for bad options.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace kvrun
