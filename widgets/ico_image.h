// Images from ICO file data, as the compose toolbar and the program's icon
// bring them.
//
// The usual icon, one true-colour image (24 bits a pixel, uncompressed) with
// its 1-bit AND mask, is read here directly. Qt's image reader would first
// load every image format plugin installed (GIF, JPEG, ICO, ...) to find one
// that reads the data, which costs start-up time and memory for pictures of
// a few hundred bytes, and it drops the mask of such an icon. Any other ICO
// (a palette, 32-bit colour, PNG inside) goes to Qt's reader, with the mask
// taken from the end of the data.
#pragma once

#include <QImage>

#include <span>

namespace morvane {

// The first image of `ico` as ARGB32: a pixel whose mask bit is set is fully
// transparent (all four channels 0), every other pixel fully opaque. A null
// image when the data is no ICO file Qt or this reader can read; data cut
// short never makes it read past the end.
QImage ImageFromIco(std::span<const unsigned char> ico);

} // namespace morvane
