/*
 * Maps resource names to paths through platform::resourcePath, which yields no path for a name
 * that would leave the resource root.
 */
#include "FileUtils.h"

#include <filesystem>
#include <system_error>

#include "Log.h"
#include "Paths.h"

std::string FileUtils::fullPathFromRelativePath(const std::string& path, std::string* openable) {
    std::optional<std::string> full = platform::resourcePath(path);
    // Set before the refusal check, so a refused name leaves the caller's openable string empty.
    if (openable) *openable = full.value_or(std::string());
    if (!full) {
        tv::log("FileUtils: refused \"%s\": it is not inside the resource root", path.c_str());
        return {};
    }
    if (!path.empty() && path[0] == '/') return path;
    std::error_code ec;
    return std::filesystem::is_regular_file(*full, ec) ? *full : path;
}

std::string FileUtils::openablePath(const std::string& path) {
    return platform::resourcePath(path).value_or(std::string());
}
