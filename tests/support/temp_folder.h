// A folder of a native test's own under the system's temporary directory, removed with all it
// holds when the object ends.
#pragma once

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class TempFolder {
public:
    // Throws (the test fails) when the folder cannot be made, so that no test goes on to write
    // into a folder that is not its own.
    explicit TempFolder(const std::string& prefix)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(&pattern[0]) == nullptr) {
            throw std::runtime_error("mkdtemp(" + pattern + ") failed: " + strerror(errno));
        }
        root_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::string Path(const std::string& name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
};
