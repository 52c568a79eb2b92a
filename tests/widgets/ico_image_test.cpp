// ICO data read without Qt's image plugins: the exact pixels and mask of
// true-colour icons of several sizes (rows padded to whole words, stored
// bottom-up), the program's own icons read exactly as Qt's reader reads them,
// and data that is cut short or lies about its size never read past its end.
#include "widgets/ico_image.h"

#include "app/icons/icon_data.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace morvane {
namespace {

// Each channel depends on the position in its own way, so swapped channels, rows or columns show
// up as wrong colours. Pixel (0, 0) is (1, 2, 3), not black, and qRgb makes every colour opaque.
QRgb Colour(int x, int y) {
    return qRgb((10 * x + 1) & 0xFF, (20 * y + 2) & 0xFF, (x * y + 3) & 0xFF);
}

// The pattern shifts from row to row, so a mask read upside down does not go unnoticed. (0, 0) is
// masked, which gives even the 1 x 1 icon a masked pixel; (1, 0) is not, (1, 1) is.
bool Masked(int x, int y) {
    return (x + 2 * y) % 3 == 0;
}

// Low byte first, as ICO files store their numbers.
void Put16(std::vector<unsigned char>& out, uint32_t value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void Put32(std::vector<unsigned char>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One 24-bit image with its mask, laid out as an ICO file: directory, entry,
// info header, colour rows and mask rows bottom-up, each padded to 4 bytes.
std::vector<unsigned char> MakeIco(int width, int height) {
    // Rounds the row's bits up to whole 32-bit words. For a width of 17, 408 bits need 13 words,
    // so 52 bytes hold 51 bytes of colour.
    const size_t colourRow = (static_cast<size_t>(width) * 24 + 31) / 32 * 4;
    // One bit a pixel, rounded the same way: 17 pixels take 4 bytes, 33 take 8.
    const size_t maskRow = (static_cast<size_t>(width) + 31) / 32 * 4;
    // The info header's 40 bytes and all rows. For 16 x 16 that is 40 + (48 + 4) * 16 = 872, and
    // 894 for the whole file.
    const auto bitmapSize = static_cast<uint32_t>(40 + (colourRow + maskRow) * static_cast<size_t>(height));
    std::vector<unsigned char> ico;
    Put16(ico, 0);
    Put16(ico, 1);
    Put16(ico, 1);
    // The entry has one byte for each side, enough for the sizes used here.
    ico.push_back(static_cast<unsigned char>(width));
    ico.push_back(static_cast<unsigned char>(height));
    ico.push_back(0);
    ico.push_back(0);
    Put16(ico, 1);
    Put16(ico, 24);
    Put32(ico, bitmapSize);
    // Where the info header starts: after 6 bytes of directory and 16 of entry.
    Put32(ico, 22);
    Put32(ico, 40);
    Put32(ico, static_cast<uint32_t>(width));
    // The height is doubled because it counts the colour rows and the mask rows together.
    Put32(ico, static_cast<uint32_t>(2 * height));
    Put16(ico, 1);
    Put16(ico, 24);
    // The fields so far take 16 bytes; six zero words fill the header up to its 40.
    for (int i = 0; i < 6; ++i)
        Put32(ico, 0);
    for (int y = height - 1; y >= 0; --y) {
        const size_t start = ico.size();
        for (int x = 0; x < width; ++x) {
            ico.push_back(static_cast<unsigned char>(qBlue(Colour(x, y))));
            ico.push_back(static_cast<unsigned char>(qGreen(Colour(x, y))));
            ico.push_back(static_cast<unsigned char>(qRed(Colour(x, y))));
        }
        // Measured from the row's start, so this adds just the padding the row lacks.
        ico.resize(start + colourRow, 0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<unsigned char> row(maskRow, 0);
        for (int x = 0; x < width; ++x)
            if (Masked(x, y))
                row[static_cast<size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
        ico.insert(ico.end(), row.begin(), row.end());
    }
    return ico;
}

// Bytes that end right before an inaccessible page, so reading one byte past
// them ends the test run.
class GuardedBytes {
  public:
    explicit GuardedBytes(std::span<const unsigned char> bytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Whole pages for the data and one more as the guard. With pages of 4096 bytes, 894 bytes
        // take 8192, and the data starts at 3202. Empty data gets the guard page alone.
        length_ = (bytes.size() + page - 1) / page * page + page;
        memory_ = static_cast<unsigned char*>(
            mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(memory_ + length_ - page, page, PROT_NONE);
        unsigned char* start = memory_ + length_ - page - bytes.size();
        // Empty data may come with a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!bytes.empty())
            std::memcpy(start, bytes.data(), bytes.size());
        bytes_ = {start, bytes.size()};
    }
    ~GuardedBytes() { munmap(memory_, length_); }
    // A copy would unmap the same memory a second time.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    std::span<const unsigned char> Span() const { return bytes_; }

  private:
    unsigned char* memory_ = nullptr;
    size_t length_ = 0;
    std::span<const unsigned char> bytes_;
};

TEST(IcoImage, ReadsEveryPixelAndItsMask) {
    // The widths cover rows with and without padding: 16 needs none for its colours but does for
    // its mask, 32 needs none at all, and 33 runs into a second mask word.
    const QSize sizes[] = {{1, 1}, {3, 2}, {16, 16}, {17, 5}, {32, 32}, {33, 1}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const GuardedBytes ico(MakeIco(size.width(), size.height()));
        const QImage image = ImageFromIco(ico.Span());
        // Stops here on a wrong size, since the loops below would ask for pixels outside the
        // image.
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        // A masked pixel must be zero in all four channels, not merely transparent.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), Masked(x, y) ? qRgba(0, 0, 0, 0) : Colour(x, y))
                    << "at " << x << ", " << y;
    }
}

// What the program showed before it read icons itself: Qt's reader, with the
// mask rows at the end of the data applied.
QImage ReadByQt(std::span<const unsigned char> ico) {
    QImage image = QImage::fromData(ico.data(), static_cast<int>(ico.size()), "ICO");
    image = image.convertToFormat(QImage::Format_ARGB32);
    const size_t maskRow = (static_cast<size_t>(image.width()) + 31) / 32 * 4;
    // Counts back from the end, so it holds only for data whose last bytes are the mask rows.
    const size_t maskStart = ico.size() - maskRow * static_cast<size_t>(image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Rows are stored bottom-up: in an image 16 high, row 0 is the last one stored.
            const unsigned char bits = ico[maskStart + maskRow * static_cast<size_t>(image.height() - 1 - y) +
                                           static_cast<size_t>(x / 8)];
            if ((bits >> (7 - x % 8)) & 1)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    return image;
}

TEST(IcoImage, TheProgramsIconsLookAsQtReadsThem) {
    std::vector<std::span<const unsigned char>> icons{ProgramIconData()};
    for (int image = 0; image < kToolbarImageCount; ++image)
        icons.push_back(ToolbarIconData(image));
    for (size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "icon " << i);
        const GuardedBytes ico(icons[i]);
        const QImage image = ImageFromIco(ico.Span());
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image, ReadByQt(icons[i]));
        EXPECT_TRUE(image.hasAlphaChannel());
    }
}

TEST(IcoImage, DataCutShortIsNeverReadPastItsEnd) {
    const std::vector<unsigned char> whole = MakeIco(16, 16);
    // Tries each length from nothing to one byte short. Either outcome below is accepted; the real
    // check is that the guard page is not touched.
    for (size_t length = 0; length < whole.size(); ++length) {
        const GuardedBytes ico(std::span<const unsigned char>(whole).first(length));
        const QImage image = ImageFromIco(ico.Span());
        EXPECT_TRUE(image.isNull() || image.size() == QSize(16, 16)) << "cut at " << length;
    }
}

TEST(IcoImage, SizesThatDoNotFitTheDataAreNeverReadPastItsEnd) {
    struct Case {
        size_t at; // byte offset of a 32-bit field in the file
        uint32_t value;
        const char* what;
    };
    // In MakeIco's layout, 18 is the entry's image offset, 22 the info header's size, 26 its width
    // and 30 its doubled height. The file has 894 bytes, so offset 900 is just outside, and 510
    // stands for 255 rows.
    const Case cases[] = {
        {18, 0xFFFFFFF0u, "image offset past the end"},
        {18, 900, "image offset just past the end"},
        {22, 0x7FFFFFFFu, "info header larger than the file"},
        {26, 0x7FFFFFFFu, "width"},
        {26, 255, "width wider than the rows"},
        {30, 0x7FFFFFFEu, "height"},
        {30, 0x80000000u, "negative height"},
        {30, 510, "height taller than the rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = MakeIco(16, 16);
        // Overwrites the field low byte first: 900 becomes 84 03 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[c.at + static_cast<size_t>(i)] = static_cast<unsigned char>(c.value >> (8 * i));
        const GuardedBytes ico(bytes);
        const QImage image = ImageFromIco(ico.Span());
        EXPECT_TRUE(image.isNull() || (image.width() <= 256 && image.height() <= 256));
    }
}

} // namespace
} // namespace morvane
