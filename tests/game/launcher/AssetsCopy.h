#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "host/core/Paths.h"

namespace Ironvale::Testing {

/// The shipped assets seen through links under `root`, so that one table can be replaced without
/// copying the rest.
class AssetsCopy {
public:
    explicit AssetsCopy(const std::filesystem::path& root) : root_(root) {
        namespace fs = std::filesystem;
        const fs::path shipped = Host::Paths::AssetsDir();
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "Configs")
                fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
        fs::create_directory(root_ / "Configs");
        for (const auto& entry : fs::directory_iterator(shipped / "Configs"))
            fs::create_symlink(entry.path(), root_ / "Configs" / entry.path().filename());
    }
    /// Replaces a shipped table ("empire.json"); an empty `text` removes it.
    void Replace(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = root_ / "Configs" / name;
        std::filesystem::remove(file);
        if (!text.empty()) std::ofstream(file) << text;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace Ironvale::Testing
