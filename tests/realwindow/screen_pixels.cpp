// Writes a region of the X screen, or of an xwd screenshot, as raw 8-bit pixels on standard output, row
// after row: "gray" one byte a pixel (Rec. 601 luma), "rgb" three (red, green, blue). The real-window tests
// read the screen this way many times while they wait; xwd piped into ImageMagick did the same at several
// times the processor time, which on a loaded machine stretched every wait.
//   qw_screen_pixels gray|rgb WIDTHxHEIGHT+LEFT+TOP [screenshot.xwd]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Both pixel sources feed one path: a region is parsed from the command line, the screen or the
// xwd file is read pixel by pixel in row order, and each raw value goes through a PixelLayout that
// splits it into 8-bit components. PixelWriter collects the converted bytes in memory and sends
// them out in one call at the end, so a region that fails its bounds check leaves standard output
// empty. Each source must check the region against its own size before reading, because the pixel
// reads themselves do not. The functions' results become the process's exit status.
struct ScreenRegion
{
    int width = 0, height = 0, left = 0, top = 0;
};

std::optional<ScreenRegion> parseRegion(const char *text)
{
    ScreenRegion region;
    char end = 0;
    // The trailing %c catches leftover text: "10x20+0+5" converts four values and passes, while
    // "10x20+0+5z" converts five and is refused.
    if (std::sscanf(text, "%dx%d+%d+%d%c", &region.width, &region.height, &region.left, &region.top, &end) != 4
        || region.width <= 0 || region.height <= 0 || region.left < 0 || region.top < 0)
        return std::nullopt;
    return region;
}

int shiftOf(unsigned long mask)
{
    int shift = 0;
    // A mask of zero has no set bit to stop at, so it is tested first and gives shift 0. For
    // 0xF800 the loop runs 11 times.
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// One colour component of a pixel's value, as its mask places it, scaled to 8 bits.
class Component
{
public:
    // Members are initialised in the order they are declared, so shift_ must stay declared before
    // largest_, which uses it.
    explicit Component(unsigned long mask) : mask_(mask), shift_(shiftOf(mask)), largest_(mask >> shift_) {}

    unsigned of(unsigned long pixel) const
    {
        // An empty mask yields 0 here, which also keeps the division below from dividing by zero.
        if (largest_ == 0)
            return 0;
        const unsigned long value = (pixel & mask_) >> shift_;
        // Adding half of largest_ rounds to the nearest value. With the 5-bit mask 0xF800,
        // largest_ is 31 and a value of 16 gives (4080 + 15) / 31 = 132; 31 gives 255.
        return largest_ == 255 ? unsigned(value) : unsigned((value * 255 + largest_ / 2) / largest_);
    }

private:
    unsigned long mask_;
    int shift_;
    unsigned long largest_;
};

// Where an image keeps each colour component in a pixel's value; worked out once per image.
struct PixelLayout
{
    PixelLayout(unsigned long redMask, unsigned long greenMask, unsigned long blueMask)
        : red(redMask), green(greenMask), blue(blueMask)
    {
    }
    Component red, green, blue;
};

class PixelWriter
{
public:
    PixelWriter(bool gray, std::size_t pixels) : gray_(gray) { bytes_.reserve(pixels * (gray ? 1 : 3)); }

    void add(unsigned long pixel, const PixelLayout &layout)
    {
        const unsigned red = layout.red.of(pixel);
        const unsigned green = layout.green.of(pixel);
        const unsigned blue = layout.blue.of(pixel);
        if (gray_) {
            // The weights add up to 1000 and the 500 rounds, so white stays at 255 and never
            // overflows the byte; pure red gives 76745 / 1000 = 76.
            bytes_.push_back(char((299 * red + 587 * green + 114 * blue + 500) / 1000));
        } else {
            bytes_.push_back(char(red));
            bytes_.push_back(char(green));
            bytes_.push_back(char(blue));
        }
    }

    bool write() const { return std::fwrite(bytes_.data(), 1, bytes_.size(), stdout) == bytes_.size(); }

private:
    bool gray_;
    std::vector<char> bytes_;
};

int fromScreen(const ScreenRegion &region, PixelWriter &writer)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "The X display could not be opened.\n");
        return 1;
    }
    // Declared before the image's owner, so it is destroyed after it and the display closes last
    // on every return.
    const std::unique_ptr<Display, int (*)(Display *)> closer(display, XCloseDisplay);
    const int screen = DefaultScreen(display);
    // XGetImage answers a region outside the screen with an X error, which by default ends the
    // program, so the bounds are tested first to give a readable message.
    if (region.left + region.width > DisplayWidth(display, screen)
        || region.top + region.height > DisplayHeight(display, screen)) {
        std::fprintf(stderr, "The region %dx%d+%d+%d is not inside the %dx%d screen.\n", region.width,
                     region.height, region.left, region.top, DisplayWidth(display, screen),
                     DisplayHeight(display, screen));
        return 1;
    }
    XImage *image = XGetImage(display, DefaultRootWindow(display), region.left, region.top, unsigned(region.width),
                              unsigned(region.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "The screen could not be read.\n");
        return 1;
    }
    // XDestroyImage is a macro, so the deleter calls it.
    const auto destroyImage = [](XImage *held) { XDestroyImage(held); };
    const std::unique_ptr<XImage, decltype(destroyImage)> destroyer(image, destroyImage);
    const PixelLayout layout(image->red_mask, image->green_mask, image->blue_mask);
    // XGetPixel counts from the image's own corner, so the loops start at 0 and not at region.left
    // and region.top.
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x)
            writer.add(XGetPixel(image, x, y), layout);
    return writer.write() ? 0 : 1;
}

// An xwd file: a header of big-endian 32-bit fields, the window's name, its colour map, then the pixels.
class XwdFile
{
public:
    static std::optional<XwdFile> read(const char *path)
    {
        // Opening at the end makes tellg() give the file's size; the position must go back to 0
        // before reading.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in)
            return std::nullopt;
        XwdFile file;
        file.bytes_.resize(std::size_t(in.tellg()));
        in.seekg(0);
        if (!in.read(file.bytes_.data(), std::streamsize(file.bytes_.size())))
            return std::nullopt;
        // Only a file that parse() accepted is handed out, which is what lets layout() dereference
        // layout_ without a test.
        return file.parse() ? std::optional<XwdFile>(std::move(file)) : std::nullopt;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const PixelLayout &layout() const { return *layout_; }

    unsigned long pixel(int x, int y) const
    {
        // Widening y and x first keeps the products out of int arithmetic. The coordinates must
        // lie inside the image; nothing is checked here.
        const unsigned char *at = reinterpret_cast<const unsigned char *>(bytes_.data()) + dataOffset_
                                  + std::size_t(y) * bytesPerLine_ + std::size_t(x) * bytesPerPixel_;
        unsigned long value = 0;
        for (int index = 0; index < bytesPerPixel_; ++index) {
            // The most significant byte is taken first in either order. Four LSB-first bytes 33 22
            // 11 00 (hex) are read from the last to the first and give 0x00112233.
            const int byte = lsbFirst_ ? bytesPerPixel_ - 1 - index : index;
            value = (value << 8) | at[byte];
        }
        return value;
    }

private:
    // The order is the header's layout: a name's value times 4 is its byte offset, so
    // BitsPerPixel, the 11th, starts at byte 44. Inserting or removing a name shifts all that
    // follow.
    enum Field { HeaderSize, Version, Format, Depth, Width, Height, XOffset, ByteOrder, BitmapUnit, BitOrder,
                 BitmapPad, BitsPerPixel, BytesPerLine, VisualClass, RedMask, GreenMask, BlueMask, BitsPerRgb,
                 ColormapEntries, ColourCount, FieldCount = 25 };

    std::uint32_t field(int index) const
    {
        const auto *at = reinterpret_cast<const unsigned char *>(bytes_.data()) + 4 * index;
        // Unsigned bytes avoid sign extension, and widening before the shift keeps a high first
        // byte from overflowing int.
        return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
    }

    bool parse()
    {
        // The size test must come first, since field() reads without checking bounds.
        if (bytes_.size() < 4 * FieldCount || field(Version) != 7 || field(Format) != ZPixmap)
            return false;
        const std::uint32_t bitsPerPixel = field(BitsPerPixel);
        // pixel() assembles whole bytes, so only 8, 16, 24 and 32 bits are accepted.
        if (bitsPerPixel % 8 != 0 || bitsPerPixel == 0 || bitsPerPixel > 32)
            return false;
        width_ = int(field(Width));
        height_ = int(field(Height));
        bytesPerPixel_ = int(bitsPerPixel / 8);
        bytesPerLine_ = field(BytesPerLine);
        lsbFirst_ = field(ByteOrder) == LSBFirst;
        layout_.emplace(field(RedMask), field(GreenMask), field(BlueMask));
        // Each colour map entry is 12 bytes; 64-bit sums keep a hostile header from wrapping around.
        dataOffset_ = std::uint64_t(field(HeaderSize)) + std::uint64_t(field(ColourCount)) * 12;
        const std::uint64_t needed = dataOffset_ + std::uint64_t(bytesPerLine_) * std::uint64_t(height_);
        // A line may be longer than its pixels, as with 5 pixels of 3 bytes in a 16-byte line, but
        // not shorter. A width or height too large for int turns negative in the casts above and
        // is refused here.
        return width_ > 0 && height_ > 0 && std::uint64_t(bytesPerLine_) >= std::uint64_t(width_) * bytesPerPixel_
               && needed <= bytes_.size();
    }

    std::string bytes_;
    int width_ = 0, height_ = 0, bytesPerPixel_ = 0;
    std::uint32_t bytesPerLine_ = 0;
    bool lsbFirst_ = true;
    // An offset and not a pointer, so it still holds after the object is moved out of read().
    std::uint64_t dataOffset_ = 0;
    std::optional<PixelLayout> layout_;
};

int fromScreenshot(const char *path, const ScreenRegion &region, PixelWriter &writer)
{
    const std::optional<XwdFile> file = XwdFile::read(path);
    if (!file) {
        std::fprintf(stderr, "%s is not an xwd screenshot this program reads.\n", path);
        return 1;
    }
    if (region.left + region.width > file->width() || region.top + region.height > file->height()) {
        std::fprintf(stderr, "The region %dx%d+%d+%d is not inside the %dx%d screenshot %s.\n", region.width,
                     region.height, region.left, region.top, file->width(), file->height(), path);
        return 1;
    }
    const PixelLayout &layout = file->layout();
    // The file's pixels are addressed from the screenshot's corner, so these loops carry the
    // region's offset, unlike those over the image fetched from the screen.
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x)
            writer.add(file->pixel(x, y), layout);
    return writer.write() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool knownFormat = argc >= 3 && (std::strcmp(argv[1], "gray") == 0 || std::strcmp(argv[1], "rgb") == 0);
    const std::optional<ScreenRegion> region = argc >= 3 ? parseRegion(argv[2]) : std::nullopt;
    // Usage errors exit with 2, failures to read or write with 1. This test must precede the uses
    // of *region below.
    if (argc < 3 || argc > 4 || !knownFormat || !region) {
        std::fprintf(stderr, "Usage: qw_screen_pixels gray|rgb WIDTHxHEIGHT+LEFT+TOP [screenshot.xwd]\n");
        return 2;
    }
    PixelWriter writer(std::strcmp(argv[1], "gray") == 0, std::size_t(region->width) * std::size_t(region->height));
    return argc == 4 ? fromScreenshot(argv[3], *region, writer) : fromScreen(*region, writer);
}
