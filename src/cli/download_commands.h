#pragma once

// The command line's download commands: download, batch, export and get (get_command.cpp).

#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "ops/list_export.h"

namespace lecdl {

// False, with the message on `err`, when the episodes at once would open more than
// kMaxConnectionsInAll connections together.
bool ConnectionsInBound(const CommandContext& context);

int DownloadCommand(const CommandContext& context, const std::string& url, const std::optional<RangeOption>& range,
                    const std::vector<int>& only, const std::string& directory, bool json);
// `series`: series ids or series addresses.
int BatchCommand(const CommandContext& context, const std::vector<std::string>& series, const std::string& directory,
                 bool json);
int ExportCommand(const CommandContext& context, const std::string& url, bool addresses, const std::string& file,
                  const std::optional<RangeOption>& range, ListFileForm shape);
// `directories`: UTF-8 folders given; none for the two saved ones.
int UpdateCommand(const CommandContext& context, const std::vector<std::string>& directories, bool recheck, bool json);
// `file`: the target file; "" for the address's own file name in the current folder; "-" for
// standard output.
int GetCommand(const CommandContext& context, const std::string& address, const std::string& file, bool json);

}  // namespace lecdl
