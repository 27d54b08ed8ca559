/*
 * Keeps every skin picture in one compile-time table sorted by id, with a compile-time check of
 * that order, and answers lookups by binary search over it. The sound names sit in a second fixed
 * array. Both lists are handed out as spans over static arrays, so callers get views without
 * copies that stay valid for the whole run. SkinDevicePixels turns a logical length into whole
 * device pixels by rounding up, with a small tolerance against floating-point error, so the
 * generator and the client compute the same sizes.
 */
#include "SkinTable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One-letter aliases of the two kinds keep each row of the table short enough to read as a single
// line.
constexpr SkinKind B = SkinKind::Bitmap;
// Icons in the table are the tray and application icons; every other row is a bitmap.
constexpr SkinKind I = SkinKind::Icon;

// Sorted by id. Sizes follow the places the windows draw them at; a button
// picture is as big as the rectangle it is pressed in.
constexpr SkinEntry kEntries[] = {
    {128, I, 64, 64, "application icon"},
    {130, I, 64, 64, "agent tray icon, enabled"},
    {137, I, 64, 64, "agent tray icon, disabled"},
    {140, I, 64, 64, "new-message tray icon, blink phase 1"},
    {141, I, 64, 64, "new-message tray icon, blink phase 2; messenger window icon"},

    {191, B, 29, 30, "main window: Help button, disabled"},
    {192, B, 29, 30, "main window: Help button, down"},
    {193, B, 29, 30, "main window: Help button, up"},
    {194, B, 29, 30, "main window: Back to lobby button, disabled"},
    {195, B, 29, 30, "main window: Back to lobby button, down"},
    {196, B, 29, 30, "main window: Back to lobby button, up"},
    {197, B, 29, 30, "main window: Sound button, disabled"},
    {198, B, 29, 30, "main window: Sound button, down"},
    {199, B, 29, 30, "main window: Sound button, up"},

    {208, B, 70, 13, "room chat: close tab at (25,89)"},
    {209, B, 50, 18, "sound panel: microphone switch lit, at (6,124)"},
    {212, B, 29, 30, "main window: Parloers button, down"},
    {213, B, 29, 30, "main window: Parloers button, up"},
    {215, B, 18, 18, "sound panel: slider-mode switch lit, at (31,29)"},
    {218, B, 22, 16, "sound panel: muted speaker, at (10,10)"},
    {223, B, 36, 17, "room chat: Send tab, up, at (338,86)"},
    {224, B, 36, 17, "room chat: Send tab, down"},
    {226, B, 10, 9, "room chat: scroll down arrow, at (365,53)"},
    {227, B, 10, 9, "room chat: scroll down arrow, pressed"},
    {228, B, 10, 9, "room chat: scroll up arrow, at (365,0)"},
    {229, B, 10, 9, "room chat: scroll up arrow, pressed"},
    {230, B, 29, 30, "main window: Parloers button, disabled"},
    {234, B, 214, 92, "file transfer progress: background"},
    {235, B, 16, 12, "file transfer progress: one progress block"},
    {236, B, 56, 15, "file transfer progress: Cancel, down"},
    {237, B, 56, 15, "file transfer progress: Cancel, up, at (151,4)"},

    {250, B, 45, 58, "avatar choice: seat 1 male, free"},
    {251, B, 45, 58, "avatar choice: seat 1 male, taken"},
    {252, B, 45, 58, "avatar choice: seat 1 male, picked"},
    {255, B, 45, 58, "avatar choice: seat 2 male, free"},
    {256, B, 45, 58, "avatar choice: seat 2 male, taken"},
    {257, B, 45, 58, "avatar choice: seat 2 male, picked"},
    {261, B, 45, 58, "avatar choice: seat 3 male, free"},
    {262, B, 45, 58, "avatar choice: seat 3 male, taken"},
    {263, B, 45, 58, "avatar choice: seat 3 male, picked"},
    {265, B, 45, 58, "avatar choice: seat 4 male, free"},
    {266, B, 45, 58, "avatar choice: seat 4 male, taken"},
    {267, B, 45, 58, "avatar choice: seat 4 male, picked"},
    {270, B, 45, 58, "avatar choice: seat 1 female, free"},
    {271, B, 45, 58, "avatar choice: seat 1 female, taken"},
    {272, B, 45, 58, "avatar choice: seat 1 female, picked"},
    {275, B, 45, 58, "avatar choice: seat 2 female, free"},
    {276, B, 45, 58, "avatar choice: seat 2 female, taken"},
    {277, B, 45, 58, "avatar choice: seat 2 female, picked"},
    {281, B, 45, 58, "avatar choice: seat 3 female, free"},
    {282, B, 45, 58, "avatar choice: seat 3 female, taken"},
    {283, B, 45, 58, "avatar choice: seat 3 female, picked"},
    {285, B, 45, 58, "avatar choice: seat 4 female, free"},
    {286, B, 45, 58, "avatar choice: seat 4 female, taken"},
    {287, B, 45, 58, "avatar choice: seat 4 female, picked"},
    {288, B, 400, 400, "registration form: background, input mode"},
    {289, B, 397, 104, "room chat: background"},
    {290, B, 36, 40, "avatar choice: confirm button, pressed"},
    {291, B, 36, 40, "avatar choice: confirm button, at (38,53)"},
    {292, B, 197, 109, "invitation popup: background"},
    {294, B, 54, 16, "invitation popup: button, pressed"},
    {295, B, 54, 16, "invitation popup: button"},
    {296, B, 108, 47, "room: talk light, idle"},
    {297, B, 108, 47, "room: talk light, pressed while waiting"},
    {298, B, 108, 47, "room: talk light, waiting (red)"},
    {299, B, 108, 47, "room: talk light, your turn (green)"},

    {300, B, 120, 172, "room: seat 1 male, neutral"},
    {301, B, 28, 20, "room: seat 1 male, speaking 1"},
    {302, B, 28, 20, "room: seat 1 male, speaking 2"},
    {303, B, 120, 172, "room: seat 1 male, facing right"},
    {304, B, 120, 172, "room: seat 1 male, facing left"},
    {305, B, 120, 170, "room: seat 1 female, neutral"},
    {306, B, 28, 20, "room: seat 1 female, speaking 1"},
    {307, B, 28, 20, "room: seat 1 female, speaking 2"},
    {308, B, 120, 170, "room: seat 1 female, facing right"},
    {309, B, 120, 170, "room: seat 1 female, facing left"},
    {310, B, 86, 128, "room: seat 2 male, neutral"},
    {311, B, 28, 20, "room: seat 2 male, speaking 1"},
    {312, B, 28, 20, "room: seat 2 male, speaking 2"},
    {313, B, 86, 128, "room: seat 2 male, facing right"},
    {314, B, 86, 128, "room: seat 2 male, facing left"},
    {315, B, 83, 130, "room: seat 2 female, neutral"},
    {316, B, 28, 20, "room: seat 2 female, speaking 1"},
    {317, B, 28, 20, "room: seat 2 female, speaking 2"},
    {318, B, 83, 130, "room: seat 2 female, facing right"},
    {319, B, 83, 130, "room: seat 2 female, facing left"},
    {320, B, 88, 118, "room: seat 3 male, neutral"},
    {321, B, 28, 20, "room: seat 3 male, speaking 1"},
    {322, B, 28, 20, "room: seat 3 male, speaking 2"},
    {323, B, 88, 118, "room: seat 3 male, facing right"},
    {324, B, 88, 118, "room: seat 3 male, facing left"},
    {325, B, 88, 116, "room: seat 3 female, neutral"},
    {326, B, 28, 20, "room: seat 3 female, speaking 1"},
    {327, B, 28, 20, "room: seat 3 female, speaking 2"},
    {328, B, 88, 116, "room: seat 3 female, facing right"},
    {329, B, 88, 116, "room: seat 3 female, facing left"},
    {330, B, 110, 166, "room: seat 4 male, neutral"},
    {331, B, 28, 20, "room: seat 4 male, speaking 1"},
    {332, B, 28, 20, "room: seat 4 male, speaking 2"},
    {333, B, 110, 166, "room: seat 4 male, facing right"},
    {334, B, 110, 166, "room: seat 4 male, facing left"},
    {335, B, 103, 164, "room: seat 4 female, neutral"},
    {336, B, 28, 20, "room: seat 4 female, speaking 1"},
    {337, B, 28, 47, "room: seat 4 female, speaking 2"},
    {338, B, 103, 164, "room: seat 4 female, facing right"},
    {339, B, 103, 164, "room: seat 4 female, facing left"},

    {340, B, 13, 65, "sound panel: level meter cover"},
    {341, B, 13, 65, "sound panel: level meter, fully lit"},
    {342, B, 400, 383, "splash picture and About picture"},
    {351, B, 64, 73, "message box: Yes, down"},
    {354, B, 62, 68, "message box: No, down"},
    {355, B, 408, 155, "message box: background"},
    {356, B, 64, 73, "message box: Yes, up, at (20,50)"},
    {357, B, 62, 68, "message box: No, up, at (83,55)"},
    {358, B, 500, 294, "private messenger: background"},
    {359, B, 40, 26, "private messenger: Clear, down"},
    {360, B, 40, 26, "private messenger: Clear, up, at (449,255)"},
    {361, B, 64, 73, "message box and registration form: OK, down"},
    {362, B, 64, 73, "message box and registration form: OK, up, at (20,50)"},
    {363, B, 400, 400, "registration form: background, profile view"},
    {364, B, 40, 20, "private messenger: Close, down"},
    {365, B, 400, 268, "thank-you dialog: welcome form"},
    {366, B, 40, 20, "private messenger: Close, up, at (448,9)"},
    {367, B, 58, 30, "private messenger: New message, none waiting"},
    {368, B, 400, 268, "thank-you dialog: waiting form"},
    {369, B, 58, 30, "private messenger: New message, down"},
    {370, B, 120, 20, "online users: header, All shown"},
    {371, B, 120, 20, "online users: header, My Friends shown"},
    {372, B, 40, 19, "online users: Invite, down"},
    {373, B, 40, 19, "online users: Invite, up, at (40,206)"},
    {374, B, 58, 30, "private messenger: New message, up, at (436,197)"},
    {375, B, 42, 18, "online users: Join, down"},
    {376, B, 42, 18, "online users: Join, up, at (113,207)"},
    {377, B, 58, 31, "private messenger: Remove partner, down"},
    {378, B, 125, 7, "online users: scroll up, at (35,43)"},
    {379, B, 125, 7, "online users: scroll up, pressed"},
    {380, B, 125, 8, "online users: scroll down, at (35,197)"},
    {381, B, 125, 8, "online users: scroll down, pressed"},
    {382, B, 4, 3, "main window: talk button, at (50,361)"},
    {383, B, 58, 31, "private messenger: Remove partner, up, at (436,142)"},
    {384, B, 66, 21, "private messenger: Save, down"},
    {385, B, 66, 21, "private messenger: Save, up, at (379,9)"},
    {386, B, 58, 17, "private messenger: Send File, down"},
    {387, B, 65, 25, "private messenger: Send, down"},
    {388, B, 65, 25, "private messenger: Send, up, at (381,256)"},
    {389, B, 58, 17, "private messenger: Send File, up, at (436,176)"},
    {390, I, 64, 64, "main tray icon"},

    {400, B, 574, 450, "main window: background in a room"},
    {401, B, 118, 150, "sound panel: background"},
    {402, B, 112, 148, "avatar choice: background"},
    {403, B, 172, 236, "online users: background"},
    {406, B, 338, 55, "room chat: line display background"},
    {426, B, 574, 450, "main window: background in the lobby"},
};

// Compile-time check that each id is strictly greater than the one before it, which
// FindSkinEntry's binary search depends on.
constexpr bool SortedUnique()
{
    // Starts at 1 so each entry is compared with its predecessor; a table of zero or one entries
    // passes without any comparison.
    for (std::size_t i = 1; i < std::size(kEntries); ++i)
        if (kEntries[i - 1].id >= kEntries[i].id)
            return false;
    // Reached only when no neighbouring pair was out of order or equal, so the ids are both
    // ascending and free of duplicates.
    return true;
}
// A row inserted out of order or an id entered twice stops the build here, instead of making
// lookups miss entries at run time.
static_assert(SortedUnique(), "skin ids must be sorted and unique");

// The six sound names, in a fixed order; AllSkinSounds exposes this array directly, so its order
// is the order callers see.
constexpr std::array<std::string_view, 6> kSounds = {
    "inviteSound", "joinSound", "declineSound", "popupSound", "redLightSound", "turnSound",
};

}  // namespace

// Binary search over the sorted table, so a lookup takes a handful of comparisons rather than a
// scan of all rows.
const SkinEntry* FindSkinEntry(int id)
{
    // Kept in a local because it is needed both as the search bound and for the not-found test
    // below.
    const auto* end = std::end(kEntries);
    // The comparator takes an entry and a bare int, so the search needs no SkinEntry built for the
    // key; it yields the first entry whose id is not less than the one asked for.
    const auto* it = std::lower_bound(std::begin(kEntries), end, id,
                                      [](const SkinEntry& e, int v) { return e.id < v; });
    // Both tests are needed: lower_bound returns end for an id above 426, and an entry with a
    // larger id for a gap. For example, 200 lands on 208, which does not match, so the result is
    // nullptr.
    return (it != end && it->id == id) ? it : nullptr;
}

// Returns the whole table in id order, the same order SortedUnique enforces.
std::span<const SkinEntry> AllSkinEntries()
{
    // The span points into the static array itself, so it costs no copy and stays valid for as
    // long as the program runs.
    return kEntries;
}

// Returns the names in the order they are listed in kSounds.
std::span<const std::string_view> AllSkinSounds()
{
    // Like the table span, this views static storage, so holding on to it needs no ownership or
    // lifetime care.
    return kSounds;
}

// Rounds up so a picture is never cut a pixel short: 29 at ratio 1.5 is 43.5, which becomes 44.
// The 1e-6 keeps exact products exact; 10 at 1.5 should give 15, and if the floating-point product
// comes out a hair above 15, ceil alone would give 16. Products within a millionth above a whole
// number round down to it, and a zero length gives 0.
int SkinDevicePixels(double logical, double ratio) { return static_cast<int>(std::ceil(logical * ratio - 1e-6)); }
