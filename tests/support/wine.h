// Starts Windows programs under Wine for end-to-end tests.
#pragma once

#include <string>
#include <vector>

// The command that runs `argv` (a Windows program and its words) through the
// build tree's wrapper `wine_run`, for run_process or Process.
std::vector<std::string> under_wine(const std::string &wine_run, const std::vector<std::string> &argv);
