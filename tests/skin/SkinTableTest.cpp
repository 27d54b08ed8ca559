/*
 * Checks the skin from three sides: a scanner that pulls IDB_ and IDI_ constants out of source
 * text and headers, the table of skin entries with its lookup, and the generated PNG pictures,
 * both as files under QUILLO_SKIN_DIR and as :/skin resources. The central test feeds every id the
 * scanner finds in the real source tree into FindSkinEntry and compares kind and size against the
 * file on disk. The other tests check the table by itself (unique ids, exact lookup, fixed sizes),
 * then check the pictures for content, transparency and library registration.
 */
#include "SkinIdScanner.h"
#include "SkinResourceUser.h"
#include "SkinTable.h"
#include "SkinTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

namespace {

TEST(SkinIdScanner, FindsBitmapAndIconConstants)
{
    // Each matched constant becomes one use, in source order. The name must start with IDB_ or
    // IDI_, so WM_ and MY_IDB_ names are skipped. Spacing around = and ; does not matter.
    const auto uses = ScanSkinIds(R"(
        constexpr int IDB_MSGBOX_BACKGROUND = 355;
        constexpr int IDI_APP=128;   // compact spelling
        constexpr int IDB_ROOM  =  400 ;
        constexpr int WM_CLIENT_AVATAR_CHOSEN = 600;  // not a picture
        constexpr int MY_IDB_THING = 7;               // not an id of ours
    )");
    ASSERT_EQ(uses.size(), 3u);
    EXPECT_EQ(uses[0].name, "IDB_MSGBOX_BACKGROUND");
    EXPECT_EQ(uses[0].id, 355);
    EXPECT_FALSE(uses[0].icon);
    EXPECT_EQ(uses[1].name, "IDI_APP");
    EXPECT_EQ(uses[1].id, 128);
    // IDI_ marks an icon; IDB_ leaves icon false.
    EXPECT_TRUE(uses[1].icon);
    EXPECT_EQ(uses[2].id, 400);
}

TEST(SkinIdScanner, WalksHeadersButNotBuildTreesOrTheSkinItself)
{
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart. remove_all first clears any tree left by an
    // earlier run with the same pid.
    const fs::path root = fs::temp_directory_path() / ("quillo-skin-scan-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&](const fs::path& rel, const char* text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("ui/UiIds.h", "constexpr int IDB_OK_UP = 362;\n");
    write("ui/Window.cpp", "constexpr int IDB_NOT_A_HEADER = 1;\n");
    write("res/SkinTable.h", "constexpr int IDB_SKIN = 2;\n");
    write("tools/skin/X.h", "constexpr int IDB_TOOL = 3;\n");
    write("build-x/gen.h", "constexpr int IDB_BUILD = 4;\n");
    write("out/CMakeCache.txt", "");
    write("out/gen.h", "constexpr int IDB_OUT = 5;\n");
    write("shell/ShellIds.h", "constexpr int IDI_TRAY = 390;\n");
    // Only the two headers ui/UiIds.h and shell/ShellIds.h count. The .cpp file, res/SkinTable.h,
    // tools/skin, build-x and out (which holds a CMakeCache.txt) are all expected to be left out.
    auto uses = ScanSourceTree(root);
    // Removed before the checks, so a failing expectation still leaves no temporary tree behind.
    fs::remove_all(root);
    std::set<int> ids;
    for (const auto& u : uses)
        ids.insert(u.id);
    EXPECT_EQ(ids, (std::set<int>{362, 390}));
}

// Every picture the client's code names must exist, with the kind its name
// says, generated at the table's size.
TEST(SkinTable, EveryIdTheClientUsesIsGeneratedAtItsSize)
{
    // Scans the project's real sources, so each new IDB_/IDI_ constant added to the client is
    // checked against the table and the generated files.
    for (const SkinIdUse& use : ScanSourceTree(QUILLO_SOURCE_DIR)) {
        SCOPED_TRACE(use.where + ": " + use.name + " = " + std::to_string(use.id));
        const SkinEntry* e = FindSkinEntry(use.id);
        ASSERT_NE(e, nullptr) << "the skin table has no picture with this id";
        EXPECT_EQ(e->kind, use.icon ? SkinKind::Icon : SkinKind::Bitmap);
        // Reads the file on disk, not the resource, so this checks the generator's output
        // directly.
        const QImage img(SkinFile(use.id));
        ASSERT_FALSE(img.isNull()) << "not generated";
        EXPECT_EQ(img.width(), e->width);
        EXPECT_EQ(img.height(), e->height);
    }
}

TEST(SkinTable, LookupFindsEveryEntryAndNothingElse)
{
    std::set<int> ids;
    for (const SkinEntry& e : AllSkinEntries()) {
        // insert(...).second is false for an id already seen, which flags a duplicate.
        EXPECT_TRUE(ids.insert(e.id).second) << e.id;
        // Pointer equality: the lookup must return the table's own entry for that id.
        EXPECT_EQ(FindSkinEntry(e.id), &e);
        EXPECT_GT(e.width, 0);
        EXPECT_GT(e.height, 0);
    }
    // Ids expected to have no entry; each lookup must give nullptr.
    for (int id : {0, -1, 129, 421, 424, 1000})
        EXPECT_EQ(FindSkinEntry(id), nullptr) << id;
}

// The sizes the windows are laid out for.
TEST(SkinTable, SizesMatchTheWindowLayouts)
{
    struct Size {
        int id, w, h;
    };
    const Size sizes[] = {
        {400, 574, 450}, {426, 574, 450}, {296, 108, 47}, {297, 108, 47}, {298, 108, 47}, {299, 108, 47},
        {342, 400, 383}, {365, 400, 268}, {368, 400, 268}, {355, 408, 155}, {362, 64, 73},  {361, 64, 73},
        {356, 64, 73},   {351, 64, 73},   {357, 62, 68},   {354, 62, 68},   {194, 29, 30},  {196, 29, 30},
        {212, 29, 30},   {193, 29, 30},   {382, 4, 3},     {406, 338, 55},  {288, 400, 400}, {363, 400, 400},
    };
    for (const Size& s : sizes) {
        const SkinEntry* e = FindSkinEntry(s.id);
        ASSERT_NE(e, nullptr) << s.id;
        EXPECT_EQ(e->width, s.w) << s.id;
        EXPECT_EQ(e->height, s.h) << s.id;
    }
}

// Each picture of the table reaches the program as a resource, at its size,
// and shows something: not blank, not one flat colour.
TEST(SkinPictures, EveryEntryIsAResourceWithContent)
{
    for (const SkinEntry& e : AllSkinEntries()) {
        SCOPED_TRACE(std::to_string(e.id) + " " + e.role);
        ASSERT_TRUE(QFile::exists(SkinFile(e.id)));
        // SkinPicture reads from the :/skin resources and converts to ARGB32, so qAlpha is
        // meaningful for every source format.
        const QImage img = SkinPicture(e.id);
        ASSERT_FALSE(img.isNull()) << "missing from :/skin";
        EXPECT_EQ(img.size(), QSize(e.width, e.height));
        std::set<QRgb> colours;
        bool anyVisible = false;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                anyVisible = anyVisible || qAlpha(c) > 0;
                // Stops collecting after two distinct colours, which is all the flat-colour check
                // needs.
                if (colours.size() < 2)
                    colours.insert(c);
            }
        EXPECT_TRUE(anyVisible) << "fully transparent";
        EXPECT_GE(colours.size(), 2u) << "a single flat colour";
    }
}

// Icons have see-through corners (they are shown on any panel); bitmaps
// are copied as they are and so are opaque, except the round confirm
// button of the avatar choice, which sits over the seat tiles.
TEST(SkinPictures, OnlyIconsAndRoundButtonsAreTransparent)
{
    for (const SkinEntry& e : AllSkinEntries()) {
        const QImage img = SkinPicture(e.id);
        const QImage file(SkinFile(e.id));
        // Only the top-left pixel is tested, after the ARGB32 conversion.
        const bool cornerClear = qAlpha(img.pixel(0, 0)) == 0;
        if (e.kind == SkinKind::Icon || e.id == 290 || e.id == 291)
            EXPECT_TRUE(cornerClear) << e.id;
        else
            EXPECT_FALSE(file.hasAlphaChannel()) << e.id;
    }
}

// A program that links a library using the skin finds the resources
// without initialising them itself.
TEST(SkinPictures, ResourcesRegisterThemselvesThroughALibrary)
{
    // Loads id 128 through a linked library, with no resource initialisation in this test; it must
    // come back as a 64 by 64 picture.
    const QImage icon = LoadSkinThroughLibrary(128);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(64, 64));
    // The sound resources must be registered along the same path.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/sounds/popupSound.wav")));
}

TEST(SkinPictures, ContactSheetIsWritten)
{
    const QImage sheet(QStringLiteral(QUILLO_SKIN_DIR "/contact-sheet.png"));
    ASSERT_FALSE(sheet.isNull());
    // 574 is the widest size listed in SizesMatchTheWindowLayouts.
    EXPECT_GE(sheet.width(), 574);
}

}  // namespace
