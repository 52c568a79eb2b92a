/*
 * Turns the bytes of an ICO file into an ARGB32 image. ImageFromIco checks the directory and the
 * first entry's bitmap header, then decodes a 24-bit uncompressed picture itself; when one of
 * these checks fails, it hands the whole data to ReadWithQt. Read16 and Read32 index without
 * testing the length, so each size check has to stay ahead of the reads that rely on it. Both
 * paths share RowBytes for the row stride and IsMasked for transparency.
 */
#include "widgets/ico_image.h"

#include <cstdint>

namespace morvane {
namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;
constexpr int kLargestSide = 256; // the largest icon an ICO directory can name

// Little-endian, low byte first: the bytes 18 00 (hex) give 24. The caller makes sure that at + 1
// lies inside the data.
uint32_t Read16(std::span<const unsigned char> data, size_t at) {
    return data[at] | uint32_t{data[at + 1]} << 8;
}

uint32_t Read32(std::span<const unsigned char> data, size_t at) {
    return Read16(data, at) | Read16(data, at + 2) << 16;
}

// Every row of a device-independent bitmap is padded to whole 32-bit words.
size_t RowBytes(size_t width, size_t bitsPerPixel) {
    // A width of 17 at 24 bits is 408 bits, which takes 13 words or 52 bytes; its mask row of 17
    // bits takes 4 bytes.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

bool IsMasked(std::span<const unsigned char> maskRow, int x) {
    // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted right by 5.
    return (maskRow[static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1;
}

// Qt's reader, for every ICO the direct path does not take. It leaves a
// 24-bit icon opaque, so the mask (the last rows of the data, bottom-up) is
// applied afterwards.
QImage ReadWithQt(std::span<const unsigned char> ico) {
    QImage image = QImage::fromData(ico.data(), static_cast<int>(ico.size()), "ICO");
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const size_t maskRow = RowBytes(static_cast<size_t>(width), 1);
    // Data shorter than a whole mask keeps Qt's picture as it is; the test also keeps the
    // subtraction below from wrapping around.
    if (ico.size() < maskRow * static_cast<size_t>(height))
        return image;
    const size_t maskStart = ico.size() - maskRow * static_cast<size_t>(height);
    for (int y = 0; y < height; ++y) {
        const auto mask = ico.subspan(maskStart + maskRow * static_cast<size_t>(height - 1 - y), maskRow);
        for (int x = 0; x < width; ++x)
            if (IsMasked(mask, x))
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    return image;
}

} // namespace

QImage ImageFromIco(std::span<const unsigned char> ico) {
    if (ico.size() < kDirectorySize + kEntrySize || Read16(ico, 0) != 0 || Read16(ico, 2) != 1 ||
        Read16(ico, 4) == 0)
        return ReadWithQt(ico);
    const size_t info = Read32(ico, kDirectorySize + 12);
    // Comparing the first way round before subtracting means the unsigned difference cannot wrap,
    // whatever offset the file claims.
    if (info > ico.size() || ico.size() - info < kInfoHeaderSize)
        return ReadWithQt(ico);
    const size_t infoSize = Read32(ico, info);
    const auto width = static_cast<int32_t>(Read32(ico, info + 4));
    // The bitmap's height counts the colour rows and the mask rows.
    const auto doubleHeight = static_cast<int32_t>(Read32(ico, info + 8));
    const uint32_t bitsPerPixel = Read16(ico, info + 14);
    const uint32_t compression = Read32(ico, info + 16);
    const uint32_t paletteColours = Read32(ico, info + 32);
    // The limits on both sides also keep the size products below small. The pixels are looked for
    // right after infoSize bytes, so a header that announces palette entries cannot be taken here.
    if (infoSize < kInfoHeaderSize || infoSize > ico.size() - info || width <= 0 || width > kLargestSide ||
        doubleHeight <= 0 || doubleHeight % 2 != 0 || doubleHeight / 2 > kLargestSide || bitsPerPixel != 24 ||
        compression != 0 || paletteColours != 0)
        return ReadWithQt(ico);
    const int height = doubleHeight / 2;

    const size_t colourRow = RowBytes(static_cast<size_t>(width), 24);
    const size_t maskRow = RowBytes(static_cast<size_t>(width), 1);
    const auto bitmap = ico.subspan(info + infoSize);
    // A 32 by 32 icon needs (96 + 4) * 32 = 3200 bytes; bytes beyond that are ignored.
    if (bitmap.size() < (colourRow + maskRow) * static_cast<size_t>(height))
        return ReadWithQt(ico);
    const auto colours = bitmap.first(colourRow * static_cast<size_t>(height));
    const auto masks = bitmap.subspan(colours.size(), maskRow * static_cast<size_t>(height));

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, each pixel as blue, green, red.
        const size_t row = static_cast<size_t>(height - 1 - y);
        const auto colour = colours.subspan(colourRow * row, colourRow);
        const auto mask = masks.subspan(maskRow * row, maskRow);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(x) * 3;
            // qRgb sets alpha to 255, so an unmasked pixel is fully opaque.
            line[x] =
                IsMasked(mask, x) ? qRgba(0, 0, 0, 0) : qRgb(colour[at + 2], colour[at + 1], colour[at]);
        }
    }
    return image;
}

} // namespace morvane
