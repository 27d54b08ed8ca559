/*
 * Finds skin ids with a regular expression, and walks a source tree collecting them from headers.
 * ScanSourceTree reads each header whole and hands it to ScanSkinIds with its path relative to
 * root, appending the results in directory iteration order.
 */
#include "SkinIdScanner.h"

#include <fstream>
#include <regex>
#include <sstream>

std::vector<SkinIdUse> ScanSkinIds(std::string_view text, const std::string& where)
{
    // Group 1 is the name, group 2 B or I, group 3 the digits: "constexpr int IDB_ROOM = 400;"
    // gives {IDB_ROOM, 400, false}. There is no sign, so negative values are not matched.
    static const std::regex re(R"(\b(ID([BI])_\w+)\s*=\s*(\d+))");
    std::vector<SkinIdUse> out;
    const std::string s(text);
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out.push_back({m[1].str(), std::stoi(m[3].str()), m[2].str() == "I", where});
    }
    return out;
}

std::vector<SkinIdUse> ScanSourceTree(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    std::vector<SkinIdUse> out;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        if (it->is_directory()) {
            const std::string name = p.filename().string();
            const fs::path rel = fs::relative(p, root);
            // tools and res are skipped only directly under root, since rel is compared whole.
            const bool skip = name.starts_with(".") || name.starts_with("build") || fs::exists(p / "CMakeCache.txt") ||
                              rel == "tools" || rel == "res";
            if (skip)
                it.disable_recursion_pending();
            continue;
        }
        // Only .h files are read.
        if (p.extension() != ".h")
            continue;
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        for (auto& use : ScanSkinIds(text.str(), fs::relative(p, root).string()))
            out.push_back(std::move(use));
    }
    return out;
}
