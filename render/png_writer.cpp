// The PNG writer: rows rasterised, compressed and written as they come.

#include <zlib.h>

#include <vector>

#include "files/file_io.h"
#include "render/picture_file.h"
#include "render/raster.h"

namespace render {
namespace {

// Far beyond any sheet worth looking at (a sheet of 400 tilings of the
// largest board takes about 260 million), and the rows stay small.
constexpr std::uint64_t most_pixels = std::uint64_t{1} << 30;
constexpr std::size_t Chunk = 64 * 1024;

// Most significant byte first, as PNG wants its numbers: 258 goes out as 00 00 01 02.
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// The length counts the data alone, while the CRC covers the type and the data, so the sum starts
// four bytes in, past the length. `type` must hold four characters.
void write_chunk(FileWriter& out, const char* type, const std::string& data) {
    std::string chunk;
    put32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.append(type, 4);
    chunk += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(chunk.data() + 4);
    put32(chunk, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(chunk.size() - 4))));
    out.write(chunk);
}

// A zlib stream whose output goes out as IDAT chunks.
class Compressor {
public:
    // The file is kept by reference and must outlive the compressor.
    explicit Compressor(FileWriter& file) : file_(file), out_(Chunk) {
        if (deflateInit(&z_, 6) != Z_OK) throw std::bad_alloc();
    }
    ~Compressor() { deflateEnd(&z_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // Feeds one row to the stream and writes out what output is ready, which may be none, as zlib
    // holds data back. `last` must be true for the final row alone, since it finishes the stream.
    void add(const std::vector<unsigned char>& bytes, bool last) {
        z_.next_in = const_cast<Bytef*>(bytes.data());
        z_.avail_in = static_cast<uInt>(bytes.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            z_.next_out = out_.data();
            z_.avail_out = static_cast<uInt>(out_.size());
            const int result = deflate(&z_, flush);
            if (result == Z_STREAM_ERROR) throw std::bad_alloc();
            const std::size_t made = out_.size() - z_.avail_out;
            if (made > 0) write_chunk(file_, "IDAT", std::string(out_.begin(), out_.begin() + made));
            // A full output buffer may mean that zlib has more to give, so the loop goes on even
            // when the input is used up. The last call goes on until zlib reports the end of the
            // stream.
            if (last ? result == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out != 0) return;
        }
    }

private:
    FileWriter& file_;
    z_stream z_{};
    std::vector<Bytef> out_;
};

}  // namespace

std::string write_png(const std::string& path, const Scene& scene) {
    return write_through(path, [&](FileWriter& file) {
        // Both sides are known to be positive before the casts, and the product is taken in 64
        // bits, which two ints cannot overflow.
        if (scene.width <= 0 || scene.height <= 0 ||
            std::uint64_t(scene.width) * std::uint64_t(scene.height) > most_pixels)
            throw Failure("cannot write " + path + ": the picture would be too large");
        file.write(std::string("\x89PNG\r\n\x1a\n", 8));
        std::string header;
        put32(header, static_cast<std::uint32_t>(scene.width));
        put32(header, static_cast<std::uint32_t>(scene.height));
        // The length is given because the text holds zero bytes: without it the string would end
        // after two of the five.
        header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace
        write_chunk(file, "IHDR", header);
        Raster raster(scene);
        Compressor compressor(file);
        std::vector<std::uint32_t> pixels(scene.width);
        // One filter byte, then three bytes a pixel: a width of 2 makes 7.
        std::vector<unsigned char> row(1 + 3 * std::size_t(scene.width));
        for (int y = 0; y < scene.height; ++y) {
            raster.next_row(pixels.data());
            row[0] = 0;  // no filter: flat colours compress well as they are
            for (int x = 0; x < scene.width; ++x) {
                row[1 + 3 * x] = static_cast<unsigned char>(pixels[x] >> 16);
                row[2 + 3 * x] = static_cast<unsigned char>(pixels[x] >> 8);
                row[3 + 3 * x] = static_cast<unsigned char>(pixels[x]);
            }
            compressor.add(row, y + 1 == scene.height);
        }
        write_chunk(file, "IEND", "");
    });
}

}  // namespace render
