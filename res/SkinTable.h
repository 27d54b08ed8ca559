// The skin table: every picture the client shows, by resource id.
//
// Standard library only, so that the client, the generator (tools/skin) and
// the tests share one list. Bitmaps and icons share one id space; at run
// time each is the Qt resource ":/skin/<id>.png", each sound
// ":/sounds/<name>.wav".
#pragma once

#include <span>
#include <string_view>

enum class SkinKind { Bitmap, Icon };

struct SkinEntry {
    int id;
    SkinKind kind;
    int width;
    int height;
    const char* role;  // where the picture is shown, for people and the contact sheet
};

// The entry for a bitmap or icon id, or nullptr when the skin has no such id.
const SkinEntry* FindSkinEntry(int id);

// Every entry, sorted by id.
std::span<const SkinEntry> AllSkinEntries();

// The wave sounds, by the names the client plays them with.
std::span<const std::string_view> AllSkinSounds();

// How many device pixels a length of the skin takes when it is drawn at a
// device pixel ratio: whole pixels, rounded up. The generator draws and cuts
// pictures by this rule and the client reads them back by it.
int SkinDevicePixels(double logical, double ratio);
