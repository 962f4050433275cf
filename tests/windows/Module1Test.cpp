/*
 * Checks Module1's path helpers and its starting globals against tables of inputs and expected
 * outputs. Each case reports its input when it fails.
 */
#include "windows/Module1.h"

#include <gtest/gtest.h>

using namespace vorlet;

TEST(Module1, StripExtension) {
    // Per the table, "my.fire.spr" keeps only "my", and "Fire.SPR" loses its upper-case extension
    // too.
    const std::pair<const char*, const char*> cases[] = {
        {"fire.spr", "fire"}, {"my.fire.spr", "my"}, {".fire.spr", ".fire"}, {".spr", ""},
        {"a.", "a"},          {"Untitled", "Untitled"}, {"", ""},            {"..", "."},
        {"Fire.SPR", "Fire"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StripExtension(in), out) << in;
}

TEST(Module1, FileNameOfPath) {
    // Backslash and slash both count as separators, and a trailing one is kept, so "C:\\sprites\\"
    // gives "sprites\\".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\sprites\\fire.spr", "fire.spr"},
        {"C:\\sprites\\", "sprites\\"},
        {"\\", ""},
        {"fire.spr", "fire.spr"},
        {"", ""},
        // Forward slashes separate folders here as well.
        {"/home/user/sprites/fire.spr", "fire.spr"},
        {"/home/user/sprites/", "sprites/"},
        {"/", ""},
        {"//", "/"},
        {"C:/mixed\\dir/fire.spr", "fire.spr"},
        {"C:\\mixed/fire.spr", "fire.spr"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FileNameOfPath(in), out) << in;
}

TEST(Module1, ExtractionBaseNames) {
    // Only the file name is stripped, so a dot in a folder such as "my.sprites" never shortens the
    // result.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\sprites\\fire.spr", "fire"},
        {"C:\\my.sprites\\fire", "fire"},
        {"/home/me/my.sprites/fire.spr", "fire"},
        {"Untitled", "Untitled"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StripExtension(FileNameOfPath(in)), out) << in;
}

// Expects an empty folder and both flags false.
TEST(Module1, GlobalsStartCleared) {
    EXPECT_EQ(ExtractFolder, "");
    EXPECT_FALSE(IsNewSprite);
    EXPECT_FALSE(IsModified);
}
