#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace services {

// A single file or folder name that stays where it is put: not empty, not "."
// or "..", no separators, no control characters. Cloud class names and the
// names in cloud file fields must be one.
bool IsPlainName(std::string_view name);

// Whether `path` really lies inside `folder` once links are resolved. Both
// must exist; a link that points out of the folder is outside.
bool IsInside(const std::filesystem::path& folder, const std::filesystem::path& path);

// A file name for an outside id (a user id), the same id always giving the
// same name and no id giving a path: letters, digits, '-' and '_' are kept,
// every other byte becomes %XX. Empty for an empty id.
std::string FileNameForId(std::string_view id);

}  // namespace services
