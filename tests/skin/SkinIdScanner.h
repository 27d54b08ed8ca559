// Finds the bitmap and icon ids that client code names in its ids headers,
// written `constexpr int IDB_<name> = <id>;` (bitmaps) and
// `constexpr int IDI_<name> = <id>;` (icons).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SkinIdUse {
    std::string name;  // IDB_... or IDI_...
    int id;
    bool icon;         // IDI_
    std::string where; // file, for messages
};

std::vector<SkinIdUse> ScanSkinIds(std::string_view text, const std::string& where = {});

// Every *.h below root, skipping build trees (any folder with a
// CMakeCache.txt or named build*), hidden folders, tools/ and res/.
std::vector<SkinIdUse> ScanSourceTree(const std::filesystem::path& root);
