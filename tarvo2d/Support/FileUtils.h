#pragma once
// Resource names to full paths inside the resource root.
#include <string>

class FileUtils {
public:
    // A name inside the resource root becomes its full path when the file is there, else it comes
    // back unchanged; an absolute path inside the root comes back unchanged. A name that would
    // leave the root ("..", an absolute path elsewhere) is refused: one log line and "".
    // With `openable`, also sets it to the file the name opens (as openablePath gives), from the
    // same look-up.
    static std::string fullPathFromRelativePath(const std::string& path, std::string* openable = nullptr);
    // The file a (full or relative) name opens: always inside the resource root; "" when refused.
    static std::string openablePath(const std::string& path);
};
