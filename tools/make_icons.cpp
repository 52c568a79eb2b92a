// Draws the program's icons as pixel art and writes them as ICO files.
//
// Usage: make_icons <output folder>
//
// Writes image00.ico ... image11.ico (the twelve compose toolbar pictures,
// 16 x 16) and program.ico (the program's icon, 32 x 32) into the output
// folder. Each file holds exactly one image: 24-bit colour (bottom-up BGR rows)
// followed by a 1-bit transparency mask in which a set bit marks a
// transparent pixel; transparent pixels carry black in the colour part. A
// 16 x 16 file is 894 bytes, a 32 x 32 file 3262 bytes.
//
// Every file is checked before it is written: its size, its mask bit by bit,
// and its colours as Qt's ICO reader decodes them.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// --- Palette -----------------------------------------------------------------

struct PaletteEntry {
    char key;
    QRgb colour;
};

// One letter per colour; '.' is the transparent background.
constexpr std::array kPalette{
    PaletteEntry{'K', qRgb(0, 0, 0)},       // outlines, features, letters
    PaletteEntry{'Y', qRgb(255, 242, 140)}, // face
    PaletteEntry{'h', qRgb(255, 251, 214)}, // highlight on a face
    PaletteEntry{'s', qRgb(232, 206, 92)},  // shade on a face
    PaletteEntry{'r', qRgb(120, 16, 16)},   // inside of an open mouth
    PaletteEntry{'R', qRgb(222, 64, 64)},   // tongue
    PaletteEntry{'W', qRgb(255, 255, 255)}, // teeth, speech bubble
    PaletteEntry{'g', qRgb(72, 72, 72)},    // lines of text
    PaletteEntry{'E', qRgb(64, 64, 64)},    // envelope outline
    PaletteEntry{'P', qRgb(255, 250, 235)}, // envelope paper
    PaletteEntry{'F', qRgb(124, 112, 94)},  // envelope flap folds
    PaletteEntry{'A', qRgb(40, 36, 32)},    // hand axe outline
    PaletteEntry{'H', qRgb(222, 216, 202)}, // hand axe, lit flake scars
    PaletteEntry{'L', qRgb(178, 170, 154)}, // hand axe, light
    PaletteEntry{'M', qRgb(136, 128, 114)}, // hand axe, middle
    PaletteEntry{'D', qRgb(98, 92, 82)},    // hand axe, shadowed flake scars
};

// --- Pictures ----------------------------------------------------------------

struct Picture {
    const char* fileName;
    std::vector<std::string_view> rows;
};

// clang-format off
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures{
        // 0: smiling face
        {"image00.ico",
         {
             ".....KKKKKK.....",
             "...KKYYYYYYKK...",
             "..KYYhhYYYYYYK..",
             ".KYhhYYYYYYYYsK.",
             ".KYhYKYYYYKYYsK.",
             "KYYYYKYYYYKYYYsK",
             "KYYYYKYYYYKYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYKYYYYYYYYKYsK",
             "KYYYKYYYYYYKYYsK",
             ".KYYYKKKKKKYYsK.",
             ".KYYYYYYYYYYYsK.",
             "..KsYYYYYYYYssK.",
             "...KKssssssKK...",
             ".....KKKKKK.....",
         }},
        // 1: sad face, corners of the mouth down
        {"image01.ico",
         {
             ".....KKKKKK.....",
             "...KKYYYYYYKK...",
             "..KYYhhYYYYYYK..",
             ".KYhhYYYYYYYYsK.",
             ".KYhYKYYYYKYYsK.",
             "KYYYYKYYYYKYYYsK",
             "KYYYYKYYYYKYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYKKKKKKYYYsK",
             ".KYYKYYYYYYKYsK.",
             ".KYKYYYYYYYYKsK.",
             "..KsYYYYYYYYssK.",
             "...KKssssssKK...",
             ".....KKKKKK.....",
         }},
        // 2: angry face, slanted eyes, crooked mouth
        {"image02.ico",
         {
             ".....KKKKKK.....",
             "...KKYYYYYYKK...",
             "..KYYhhYYYYYYK..",
             ".KYhhYYYYYYYYsK.",
             ".KYhKYYYYYYKYsK.",
             "KYYYKKYYYYKKYYsK",
             "KYYYKKKYYKKKYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYKKKKYYsK",
             ".KYYKKKKYYYYKsK.",
             ".KYKYYYYYYYYYsK.",
             "..KsYYYYYYYYssK.",
             "...KKssssssKK...",
             ".....KKKKKK.....",
         }},
        // 3: face with a straight mouth
        {"image03.ico",
         {
             ".....KKKKKK.....",
             "...KKYYYYYYKK...",
             "..KYYhhYYYYYYK..",
             ".KYhhYYYYYYYYsK.",
             ".KYhYKYYYYKYYsK.",
             "KYYYYKYYYYKYYYsK",
             "KYYYYKYYYYKYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYKKKKKKKKYYsK",
             ".KYYYYYYYYYYYsK.",
             ".KYYYYYYYYYYYsK.",
             "..KsYYYYYYYYssK.",
             "...KKssssssKK...",
             ".....KKKKKK.....",
         }},
        // 4: face with a small O-shaped open mouth
        {"image04.ico",
         {
             ".....KKKKKK.....",
             "...KKYYYYYYKK...",
             "..KYYhhYYYYYYK..",
             ".KYhhYYYYYYYYsK.",
             ".KYhYKYYYYKYYsK.",
             "KYYYYKYYYYKYYYsK",
             "KYYYYKYYYYKYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYKKYYYYYsK",
             "KYYYYYKrrKYYYYsK",
             ".KYYYYKrrKYYYsK.",
             ".KYYYYYKKYYYYsK.",
             "..KsYYYYYYYYssK.",
             "...KKssssssKK...",
             ".....KKKKKK.....",
         }},
        // 5: laughing face, cross-shaped eyes, wide open mouth
        {"image05.ico",
         {
             ".....KKKKKK.....",
             "...KKYYYYYYKK...",
             "..KYYhhYYYYYYK..",
             ".KYKYKYYYYKYKsK.",
             ".KYhKYYYYYYKYsK.",
             "KYYKYKYYYYKYKYsK",
             "KYYYYYYYYYYYYYsK",
             "KYKKKKKKKKKKKKsK",
             "KYKWWWWWWWWWWKsK",
             "KYKrrrrrrrrrrKsK",
             "KYYKrrrrrrrrKYsK",
             ".KYYKrrRRrrKYsK.",
             ".KYYYKKKKKKYYsK.",
             "..KsYYYYYYYYssK.",
             "...KKssssssKK...",
             ".....KKKKKK.....",
         }},
        // 6: winking face
        {"image06.ico",
         {
             ".....KKKKKK.....",
             "...KKYYYYYYKK...",
             "..KYYhhYYYYYYK..",
             ".KYhhYYYYYYYYsK.",
             ".KYhYKYYYYYYYsK.",
             "KYYYYKYYYKKKYYsK",
             "KYYYYKYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYKYYYYYYYYKYsK",
             "KYYYKYYYYYYKYYsK",
             ".KYYYKKKKKKYYsK.",
             ".KYYYYYYYYYYYsK.",
             "..KsYYYYYYYYssK.",
             "...KKssssssKK...",
             ".....KKKKKK.....",
         }},
        // 7: face with a wavy mouth
        {"image07.ico",
         {
             ".....KKKKKK.....",
             "...KKYYYYYYKK...",
             "..KYYhhYYYYYYK..",
             ".KYhhYYYYYYYYsK.",
             ".KYhYKYYYYKYYsK.",
             "KYYYYKYYYYKYYYsK",
             "KYYYYKYYYYKYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYYYYYYYYYYYsK",
             "KYYYKKYYYYKKYYsK",
             ".KYKYYKYYKYYKsK.",
             ".KYYYYYKKYYYYsK.",
             "..KsYYYYYYYYssK.",
             "...KKssssssKK...",
             ".....KKKKKK.....",
         }},
        // 8: heavy black letter B
        {"image08.ico",
         {
             "................",
             "................",
             "..KKKKKKKKK.....",
             "..KKKKKKKKKK....",
             "...KKK...KKKK...",
             "...KKK....KKK...",
             "...KKK...KKKK...",
             "...KKKKKKKKK....",
             "...KKKKKKKKKK...",
             "...KKK....KKKK..",
             "...KKK.....KKK..",
             "...KKK....KKKK..",
             "..KKKKKKKKKKKK..",
             "..KKKKKKKKKKK...",
             "................",
             "................",
         }},
        // 9: slanted black letter K
        {"image09.ico",
         {
             "................",
             "................",
             ".....KKKK.KKKK..",
             "......KK...KK...",
             "......KK..KK....",
             ".....KK..KK.....",
             ".....KK.KK......",
             ".....KKKK.......",
             "....KKKKK.......",
             "....KK.KK.......",
             "....KK..KK......",
             "...KK...KK......",
             "..KKKK.KKKK.....",
             "................",
             "................",
             "................",
         }},
        // 10: black letter U above an underline
        {"image10.ico",
         {
             "................",
             "..KKKK....KKKK..",
             "...KK......KK...",
             "...KK......KK...",
             "...KK......KK...",
             "...KK......KK...",
             "...KK......KK...",
             "...KK......KK...",
             "...KK......KK...",
             "...KKK....KKK...",
             "....KKKKKKKK....",
             ".....KKKKKK.....",
             "................",
             "..KKKKKKKKKKKK..",
             "..KKKKKKKKKKKK..",
             "................",
         }},
        // 11: speech bubble with lines of text
        {"image11.ico",
         {
             "................",
             "..KKKKKKKKKKKK..",
             ".KWWWWWWWWWWWWK.",
             "KWWWWWWWWWWWWWWK",
             "KWWggggggggggWWK",
             "KWWWWWWWWWWWWWWK",
             "KWWggggggggggWWK",
             "KWWWWWWWWWWWWWWK",
             "KWWggggggWWWWWWK",
             "KWWWWWWWWWWWWWWK",
             ".KWWWWWWWWWWWWK.",
             "..KKKWWKKKKKKK..",
             "....KWK.........",
             "...KWK..........",
             "...KK...........",
             "................",
         }},
        // The program's icon: a letter envelope with a hand axe in front of it.
        {"program.ico",
         {
             "................................",
             "................................",
             "EEEEEEEEEEEEEEEEEEEEEEEEEEE.....",
             "EFFPPPPPPPPPPPPPPPPPPPPPFFE.....",
             "EPPFFPPPPPPPPPPPPPPPPPFFPPE.....",
             "EPPPPFFPPPPPPPPPPPPPFFPPPPE.....",
             "EPPPPPPFFPPPPPPPPPFFPPPPPPE.....",
             "EPPPPPPPPFFPPPPPFFPPPPPPPPE.....",
             "EPPPPPPPPPPFFPFFPPPPPPPPPPE..A..",
             "EPPPPPPPPPPPPFPPPPPPPPPPPPE.AA..",
             "EPPPPPPPPPPPPPPPPPPPPPPPPPEALA..",
             "EPPPPPPPPPPPPPPPPPPPPPPPPPAHMA..",
             "EPPPPPPPPPPPPPPPPPPPPPPPPAHLDA..",
             "EPPPPPPPPPPPPPPPPPPPPPPPAHHMDA..",
             "EPPPPPPPPPPPPPPPPPPPPPPAHHLMDA..",
             "EPPPPPPPPPPPPPPPPPPPPPAHLLHMDDA.",
             "EPPPPPPPPPPPPPPPPPPPAAHHLHLMDDA.",
             "EPPPPPPPPPPPPPPPPPPAHHLLHHLMMDA.",
             "EPPPPPPPPPPPPPPPPPAHHHHLHHMDMDA.",
             "EPPPPPPPPPPPPPPPPAHLHHHLLLMDDMA.",
             "EEEEEEEEEEEEEEEEAHLLLHHHHLMMDMA.",
             "...............AHHHHLHHHLMDDDMA.",
             "...............AHHHHLLLLMMMDDMA.",
             "...............ALHLLHHHLMDDMMDA.",
             "...............AHLHHHHLMMDDMDDA.",
             "...............AHLHHHLLMMMDDDA..",
             "...............ALLLLLMMDDMMDDA..",
             "................ALHHLMMDDMMDA...",
             "................AALLMMDDMMDA....",
             ".................ALMMDDMMDA.....",
             "..................AAMMDDDAA.....",
             "....................AAAAA.......",
         }},
    };
    return pictures;
}
// clang-format on

// --- Drawing -----------------------------------------------------------------

bool ColourOf(char key, QRgb& colour) {
    for (const PaletteEntry& entry : kPalette) {
        if (entry.key == key) {
            colour = entry.colour;
            return true;
        }
    }
    return false;
}

// The picture as a square ARGB image; false when a row has the wrong length
// or a letter outside the palette.
bool Draw(const Picture& picture, QImage& image) {
    const int size = static_cast<int>(picture.rows.size());
    image = QImage(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < size; ++y) {
        const std::string_view row = picture.rows[static_cast<size_t>(y)];
        if (static_cast<int>(row.size()) != size)
            return false;
        for (int x = 0; x < size; ++x) {
            const char key = row[static_cast<size_t>(x)];
            if (key == '.')
                continue;
            QRgb colour = 0;
            if (!ColourOf(key, colour))
                return false;
            image.setPixel(x, y, colour);
        }
    }
    return true;
}

// --- ICO encoding ------------------------------------------------------------

void PutU16(QByteArray& out, std::uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void PutU32(QByteArray& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((v >> shift) & 0xFF));
}

bool IsTransparent(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) < 128;
}

// One-image ICO file: ICONDIR, one ICONDIRENTRY, BITMAPINFOHEADER (height
// doubled for colour plus mask), 24-bit colour rows and 1-bit mask rows, both
// bottom-up and padded to whole 32-bit words.
QByteArray IcoBytes(const QImage& image) {
    const int size = image.width();
    const int colourStride = (size * 3 + 3) / 4 * 4;
    const int maskStride = (size + 31) / 32 * 4;
    const auto imageBytes = static_cast<std::uint32_t>((colourStride + maskStride) * size);
    constexpr std::uint32_t kHeaderBytes = 40;
    constexpr std::uint32_t kDataOffset = 6 + 16;

    QByteArray out;
    // ICONDIR: reserved, type 1 (icon), one image.
    PutU16(out, 0);
    PutU16(out, 1);
    PutU16(out, 1);
    // ICONDIRENTRY
    out.append(static_cast<char>(size));
    out.append(static_cast<char>(size));
    out.append(static_cast<char>(0)); // no palette
    out.append(static_cast<char>(0)); // reserved
    PutU16(out, 1);                   // planes
    PutU16(out, 24);                  // bits per pixel
    PutU32(out, kHeaderBytes + imageBytes);
    PutU32(out, kDataOffset);
    // BITMAPINFOHEADER
    PutU32(out, kHeaderBytes);
    PutU32(out, static_cast<std::uint32_t>(size));
    PutU32(out, static_cast<std::uint32_t>(size * 2));
    PutU16(out, 1);  // planes
    PutU16(out, 24); // bits per pixel
    PutU32(out, 0);  // no compression
    PutU32(out, imageBytes);
    PutU32(out, 0); // horizontal resolution
    PutU32(out, 0); // vertical resolution
    PutU32(out, 0); // colours used
    PutU32(out, 0); // important colours

    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(colourStride, '\0');
        for (int x = 0; x < size; ++x) {
            if (IsTransparent(image, x, y))
                continue;
            const QRgb p = image.pixel(x, y);
            row[x * 3] = static_cast<char>(qBlue(p));
            row[x * 3 + 1] = static_cast<char>(qGreen(p));
            row[x * 3 + 2] = static_cast<char>(qRed(p));
        }
        out.append(row);
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < size; ++x) {
            if (IsTransparent(image, x, y))
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

// --- Checks ------------------------------------------------------------------

// True when the transparency mask in the file, read back bit by bit, marks
// exactly the transparent pixels of the drawing.
bool MaskReadsBack(const QByteArray& bytes, const QImage& drawn) {
    const int size = drawn.width();
    const int maskStride = (size + 31) / 32 * 4;
    const qsizetype maskStart = bytes.size() - qsizetype{maskStride} * size;
    for (int y = 0; y < size; ++y) {
        const qsizetype rowStart = maskStart + qsizetype{maskStride} * (size - 1 - y);
        for (int x = 0; x < size; ++x) {
            const bool bit = (static_cast<unsigned char>(bytes[rowStart + x / 8]) >> (7 - x % 8)) & 1;
            if (bit != IsTransparent(drawn, x, y))
                return false;
        }
    }
    return true;
}

// True when Qt's ICO reader sees an image of the drawn size whose opaque
// pixels have the drawn colours. Qt's reader drops the mask of 24-bit icons
// (every pixel comes back opaque), so the mask is checked on its own above.
bool ColoursReadBack(const QByteArray& bytes, const QImage& drawn) {
    QImage decoded = QImage::fromData(bytes, "ICO");
    if (decoded.isNull() || decoded.size() != drawn.size())
        return false;
    decoded = decoded.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb want = drawn.pixel(x, y);
            const QRgb got = decoded.pixel(x, y);
            const QRgb wantRgb = IsTransparent(drawn, x, y) ? qRgb(0, 0, 0) : want;
            if (qRgb(qRed(got), qGreen(got), qBlue(got)) !=
                qRgb(qRed(wantRgb), qGreen(wantRgb), qBlue(wantRgb)))
                return false;
        }
    }
    return true;
}

// --- Output ------------------------------------------------------------------

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // lets QImage find its ICO reader
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        std::fprintf(stderr, "make_icons: no folder %s\n", argv[1]);
        return 1;
    }

    for (const Picture& picture : Pictures()) {
        QImage image;
        if (!Draw(picture, image)) {
            std::fprintf(stderr, "make_icons: bad grid for %s\n", picture.fileName);
            return 1;
        }
        const QByteArray bytes = IcoBytes(image);
        const qsizetype expected = image.width() == 16 ? 894 : 3262;
        if (bytes.size() != expected || !MaskReadsBack(bytes, image) || !ColoursReadBack(bytes, image)) {
            std::fprintf(stderr, "make_icons: %s does not read back as drawn\n", picture.fileName);
            return 1;
        }
        const QString path = folder.filePath(QString::fromLatin1(picture.fileName));
        if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s: %d x %d, %lld bytes\n", picture.fileName, image.width(), image.height(),
                    static_cast<long long>(bytes.size()));
    }

    return 0;
}
