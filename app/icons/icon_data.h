// The program's pictures as built into the program: the twelve compose toolbar
// images and the program's icon.
//
// Each span holds the complete bytes of one ICO file from app/icons, compiled
// in by embed_icons.cmake; the data lives for the whole run and is never
// changed. Every file holds exactly one image in 24-bit colour with a 1-bit
// transparency mask (a set bit marks a transparent pixel).
#pragma once

#include <span>

namespace morvane {

// Number of toolbar images; they are numbered 0 to kToolbarImageCount - 1.
inline constexpr int kToolbarImageCount = 12;

// ICO data of toolbar image `image`: one 16 x 16 image, 894 bytes. Empty for a
// number outside 0 to 11.
std::span<const unsigned char> ToolbarIconData(int image);

// ICO data of the program's icon: one 32 x 32 image, 3262 bytes.
std::span<const unsigned char> ProgramIconData();

} // namespace morvane
