// Draws the program's icons: the ICO files built into the program and the
// program's icon for the desktop's icon theme.
//
// Usage: make_icons <ICO folder> <theme icon folder>
//
// Writes image00.ico ... image11.ico (the twelve compose toolbar pictures,
// 16 x 16) and program.ico (the program's icon, 32 x 32) into the ICO
// folder, drawn as pixel art. Each file holds exactly one image: 24-bit colour (bottom-up BGR rows)
// followed by a 1-bit transparency mask in which a set bit marks a
// transparent pixel; transparent pixels carry black in the colour part. A
// 16 x 16 file is 894 bytes, a 32 x 32 file 3262 bytes.
//
// Every ICO file is checked before it is written: its size, its mask bit by
// bit, and its colours as Qt's ICO reader decodes them.
//
// Writes the program's icon for the hicolor theme into the theme icon folder:
// morvane-messenger-<size>.png at 16, 32, 48, 64, 128 and 256 pixels and
// morvane-messenger.svg. The 32-pixel PNG is the pixel art of program.ico, so
// menu and window show the same picture; the other sizes are rendered from a
// vector drawing of the same motif, and the SVG is that drawing written out.
// Each PNG is read back and checked for its size before it counts as written.

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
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

// --- The program's icon as a vector drawing -----------------------------------

// One filled and/or outlined path of the vector icon, in the coordinates of
// the 32 x 32 pixel art (one unit is one pixel of program.ico). The path is
// written in SVG path data, absolute M, L, C and Z only, so the same text
// drives both the SVG file and the PNG renderer.
struct VectorShape {
    std::string_view path;
    char fill;        // palette letter, or '.' for none
    char stroke;      // palette letter, or '.' for none
    double lineWidth; // in pixel-art units
};

// The envelope with its flap folds, and in front of it the hand axe: a
// teardrop of flint with its point up and to the right, lit from the upper
// left, its flake scars lighter on the left and darker on the right. The
// facets lie inside the axe's outline, which is drawn last to frame them.
// clang-format off
constexpr std::array kVectorIcon{
    VectorShape{"M 0.5 2.5 L 26.5 2.5 L 26.5 20.5 L 0.5 20.5 Z", 'P', 'E', 1.0},
    VectorShape{"M 1.5 3.5 L 13.5 10.5 L 25.5 3.5", '.', 'F', 1.0},
    VectorShape{"M 29.5 8 C 30.8 12 31.2 18 30.8 25 C 30.4 29 27.5 31.6 23 31.6 "
                "C 19 31.6 15.8 29 15.5 25 C 15.2 21.5 17 19.5 20.5 16.5 C 24 13.5 27.5 11 29.5 8 Z",
                'L', '.', 0.0},
    VectorShape{"M 16.6 24.5 C 17 21.5 18.5 20 21 18 L 23.5 20.5 L 21.5 26 L 18 29 C 17 27.8 16.6 26.5 16.6 24.5 Z",
                'H', '.', 0.0},
    VectorShape{"M 22 17.2 L 27.5 12.2 L 26.2 17.5 L 23.8 20 Z", 'H', '.', 0.0},
    VectorShape{"M 23.8 20.5 L 26.8 18 L 27.8 24.5 L 25 28.5 L 22 26.5 Z", 'M', '.', 0.0},
    VectorShape{"M 27.6 16.5 L 29.8 11.5 C 30.3 15 30.4 19 30.2 23 L 28.4 24.2 Z", 'D', '.', 0.0},
    VectorShape{"M 19.5 29.8 L 22.5 27.5 L 25.5 29.5 L 29.2 26 C 28.5 29.2 26.2 30.8 23 30.8 "
                "C 21.6 30.8 20.4 30.4 19.5 29.8 Z",
                'D', '.', 0.0},
    VectorShape{"M 29.5 8 C 30.8 12 31.2 18 30.8 25 C 30.4 29 27.5 31.6 23 31.6 "
                "C 19 31.6 15.8 29 15.5 25 C 15.2 21.5 17 19.5 20.5 16.5 C 24 13.5 27.5 11 29.5 8 Z",
                '.', 'A', 1.0},
};
// clang-format on

constexpr double kVectorUnits = 32.0;
constexpr std::array kThemeSizes{16, 32, 48, 64, 128, 256};
constexpr int kPixelArtSize = 32;
constexpr const char* kThemeIconName = "morvane-messenger";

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

// The path data of one vector shape as a Qt path; false on anything outside
// the M, L, C, Z subset or a command short of numbers.
bool ParsePath(std::string_view data, QPainterPath& path) {
    const QStringList tokens =
        QString::fromLatin1(data.data(), static_cast<qsizetype>(data.size())).split(' ', Qt::SkipEmptyParts);
    path = QPainterPath();
    qsizetype i = 0;
    const auto numbers = [&](int count, std::array<double, 6>& out) {
        for (int n = 0; n < count; ++n) {
            bool ok = false;
            out[static_cast<size_t>(n)] = i < tokens.size() ? tokens[i++].toDouble(&ok) : 0.0;
            if (!ok)
                return false;
        }
        return true;
    };
    while (i < tokens.size()) {
        const QString command = tokens[i++];
        std::array<double, 6> v{};
        if (command == "M" && numbers(2, v))
            path.moveTo(v[0], v[1]);
        else if (command == "L" && numbers(2, v))
            path.lineTo(v[0], v[1]);
        else if (command == "C" && numbers(6, v))
            path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        else if (command == "Z")
            path.closeSubpath();
        else
            return false;
    }
    return !path.isEmpty();
}

// The vector icon rendered into a square image of the given size; false when
// a shape's path or colour is malformed.
bool RenderVector(int size, QImage& image) {
    image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kVectorUnits, size / kVectorUnits);
    for (const VectorShape& shape : kVectorIcon) {
        QPainterPath path;
        if (!ParsePath(shape.path, path))
            return false;
        QRgb colour = 0;
        if (shape.fill != '.') {
            if (!ColourOf(shape.fill, colour))
                return false;
            painter.fillPath(path, QColor(colour));
        }
        if (shape.stroke != '.') {
            if (!ColourOf(shape.stroke, colour))
                return false;
            painter.strokePath(
                path, QPen(QColor(colour), shape.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
    return true;
}

// The vector icon as an SVG document; the palette letters become colours.
QByteArray SvgBytes() {
    const auto colourText = [](char key) {
        QRgb colour = 0;
        if (key == '.' || !ColourOf(key, colour))
            return QStringLiteral("none");
        return QColor(colour).name();
    };
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                                 "viewBox=\"0 0 32 32\">\n"
                                 "  <title>Morvane Messenger</title>\n");
    for (const VectorShape& shape : kVectorIcon) {
        svg += QStringLiteral("  <path d=\"%1\" fill=\"%2\"")
                   .arg(QString::fromLatin1(shape.path.data(), static_cast<qsizetype>(shape.path.size())),
                        colourText(shape.fill));
        if (shape.stroke != '.')
            svg += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\" "
                                  "stroke-linejoin=\"round\"")
                       .arg(colourText(shape.stroke))
                       .arg(shape.lineWidth);
        svg += QStringLiteral("/>\n");
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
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

// True when the PNG bytes decode to an image of the given size whose pixels
// equal the rendered ones.
bool PngReadsBack(const QByteArray& bytes, const QImage& rendered) {
    const QImage decoded = QImage::fromData(bytes, "PNG");
    return !decoded.isNull() &&
           decoded.convertToFormat(QImage::Format_ARGB32) == rendered.convertToFormat(QImage::Format_ARGB32);
}

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes every ICO file into the folder; hands back the program icon's pixel
// art for the theme's 32-pixel size.
bool WriteIcoFiles(const QDir& folder, QImage& programIcon) {
    for (const Picture& picture : Pictures()) {
        QImage image;
        if (!Draw(picture, image)) {
            std::fprintf(stderr, "make_icons: bad grid for %s\n", picture.fileName);
            return false;
        }
        const QByteArray bytes = IcoBytes(image);
        const qsizetype expected = image.width() == 16 ? 894 : 3262;
        if (bytes.size() != expected || !MaskReadsBack(bytes, image) || !ColoursReadBack(bytes, image)) {
            std::fprintf(stderr, "make_icons: %s does not read back as drawn\n", picture.fileName);
            return false;
        }
        const QString path = folder.filePath(QString::fromLatin1(picture.fileName));
        if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s: %d x %d, %lld bytes\n", picture.fileName, image.width(), image.height(),
                    static_cast<long long>(bytes.size()));
        if (std::string_view(picture.fileName) == "program.ico")
            programIcon = image;
    }
    return programIcon.width() == kPixelArtSize;
}

bool WriteThemeIcons(const QDir& folder, const QImage& programIcon) {
    for (const int size : kThemeSizes) {
        QImage image = programIcon;
        if (size != kPixelArtSize && !RenderVector(size, image)) {
            std::fprintf(stderr, "make_icons: the vector icon does not draw\n");
            return false;
        }
        const QByteArray bytes = PngBytes(image);
        const QString path = folder.filePath(QStringLiteral("%1-%2.png").arg(kThemeIconName).arg(size));
        if (!PngReadsBack(bytes, image) || !WriteFile(path, bytes)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s: %d x %d, %lld bytes\n", qPrintable(QFileInfo(path).fileName()), size, size,
                    static_cast<long long>(bytes.size()));
    }
    const QString path = folder.filePath(QStringLiteral("%1.svg").arg(kThemeIconName));
    if (!WriteFile(path, SvgBytes())) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(QFileInfo(path).fileName()));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // lets QImage find its ICO and PNG codecs
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons <ICO folder> <theme icon folder>\n");
        return 2;
    }
    const QDir icoFolder(QString::fromLocal8Bit(argv[1]));
    const QDir themeFolder(QString::fromLocal8Bit(argv[2]));
    for (const QDir& folder : {icoFolder, themeFolder}) {
        if (!folder.exists()) {
            std::fprintf(stderr, "make_icons: no folder %s\n", qPrintable(folder.path()));
            return 1;
        }
    }
    QImage programIcon;
    if (!WriteIcoFiles(icoFolder, programIcon) || !WriteThemeIcons(themeFolder, programIcon))
        return 1;
    return 0;
}
