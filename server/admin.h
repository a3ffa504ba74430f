// The operator's commands of runner-server: ban, unban, show a player, export a season's table.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "settings.h"
#include "storage.h"

namespace server {

// `args` are the words after the options: "ban ID", "unban ID", "show ID", "export-season [SEASON]".
// Writes the result to `out`, problems to `err`; returns the process exit code.
int run_admin(const Settings& settings, Storage& storage, int64_t now, const std::vector<std::string>& args,
              std::ostream& out, std::ostream& err);

}  // namespace server
