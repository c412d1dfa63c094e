/*
 * Turns the catalogue into files on disk or into a single overview page. For the folder, generate
 * lists the names it is about to make, lets a group of threads draw, encode and write them, then
 * adds the scale file and deletes leftovers. For the page, writeContactSheet first places the
 * tiles, renders the pictures in parallel and then paints the sheet on one thread. Both go through
 * render, which gives each picture its own canvas, so the draw functions run at the same time on
 * different threads and must not share state that changes.
 */
#include "Generate.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "Sound.h"
#include "gfx/Canvas.h"

namespace resgen {
namespace fs = std::filesystem;

namespace {

bool isJpeg(const std::string& file) {
    return file.size() > 4 && file.compare(file.size() - 4, 4, ".jpg") == 0;
}

// Empty bytes count as a failure, so an encoder that produced nothing does not replace an existing
// file. The temporary name is in the same directory, which keeps the rename within one file
// system.
bool writeBytes(const fs::path& file, const std::string& bytes) {
    if (bytes.empty()) return false;
    fs::path aside = file;
    aside += ".part";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    // The inner scope has closed the stream by now, so the buffered bytes are written out before
    // the file takes its final name.
    std::error_code ec;
    fs::rename(aside, file, ec);
    return !ec;
}

std::string encode(const Picture& picture) {
    gfx::Image image = render(picture);
    return isJpeg(picture.file) ? image.jpegData(kJpegQuality) : image.pngData();
}

// Paths are compared as written, so the names in made must be built as folder / name, the form the
// iterator yields. A leftover ".part" file from an interrupted write goes too.
void removeStrays(const fs::path& folder, const std::set<fs::path>& made) {
    std::error_code ec;
    std::vector<fs::path> strays;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = it->path().extension().string();
        if (ext != ".png" && ext != ".jpg" && ext != ".wav" && ext != ".part") continue;
        if (!made.count(it->path())) strays.push_back(it->path());
    }
    // Deletion waits until the walk is over, so the directories do not change under the iterator.
    for (const fs::path& p : strays) fs::remove(p, ec);
}

}  // namespace

gfx::Image render(const Picture& picture) {
    gfx::Canvas canvas(picture.size, kScale);
    Ctx ctx{canvas.painter(), picture.size};
    cairo_save(ctx.cr());
    picture.draw(ctx);
    cairo_restore(ctx.cr());
    // The picture keeps the canvas's pixels (no copy): nothing draws on them any more.
    cairo_surface_flush(canvas.cairoSurface());
    return gfx::Image::fromSurface(canvas.cairoSurface(), kScale);
}

std::vector<std::string> generate(const fs::path& folder, unsigned threads) {
    const auto& pictures = catalogue();
    std::vector<std::string> errors;
    std::mutex errorsMutex;
    auto fail = [&](std::string message) {
        std::lock_guard lock(errorsMutex);
        errors.push_back(std::move(message));
    };

    std::error_code ec;
    fs::create_directories(folder, ec);
    // Filled from the catalogue before anything is drawn, so a picture that fails to write still
    // counts as made and its older copy is not removed as a stray.
    std::set<fs::path> made;
    for (const Picture& p : pictures) {
        fs::create_directories((folder / p.file).parent_path(), ec);
        made.insert(folder / p.file);
    }
    made.insert(folder / kSoundFile);

    // The largest pictures first, so no thread is left with a big one at the end.
    std::vector<const Picture*> order;
    order.reserve(pictures.size());
    for (const Picture& p : pictures) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const Picture* a, const Picture* b) {
        return a->size.width * a->size.height > b->size.width * b->size.height;
    });

    std::atomic<size_t> next{0};
    auto work = [&] {
        // The shared counter hands each index to one thread. The index just past the pictures
        // stands for the sound: with 40 pictures, 0 to 39 are drawn, 40 writes the sound, and 41
        // or more ends the thread.
        for (size_t i = next++; i <= order.size(); i = next++) {
            if (i == order.size()) {
                if (!writeWav(folder / kSoundFile, glassSamples(), kSampleRate)) fail(kSoundFile);
                continue;
            }
            const Picture& p = *order[i];
            if (!writeBytes(folder / p.file, encode(p))) fail(p.file);
        }
    };
    threads = std::clamp(threads, 1u, 16u);
    std::vector<std::thread> pool;
    // The calling thread works as well, so the pool holds one thread fewer than asked for: 4
    // starts 3, and 0, raised to 1, starts none.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    // Tell the picture loader that plain names in this folder are drawn at kScale pixels per point.
    if (!writeBytes(folder / gfx::Image::kFolderScaleFile, std::to_string(static_cast<int>(kScale)) + "\n"))
        fail(gfx::Image::kFolderScaleFile);

    removeStrays(folder, made);
    return errors;
}

bool writeContactSheet(const fs::path& file, double scale) {
    const auto& pictures = catalogue();
    constexpr double kWidth = 1080, kPad = 12, kLabel = 26, kMinTile = 100, kTop = 44;

    // Flow layout: tiles left to right, a new row when the next one does not fit.
    struct Tile {
        const Picture* picture;
        Rect frame;  // the picture's place
    };
    std::vector<Tile> tiles;
    double x = kPad, y = kTop, rowHeight = 0;
    for (const Picture& p : pictures) {
        const double w = std::max(p.size.width, kMinTile);
        // The second condition keeps a picture wider than the sheet from opening a new row when it
        // is already first in one. Pictures 320 wide start at 12, 344 and 676; a fourth at 1008
        // would pass 1080, so it wraps.
        if (x + w + kPad > kWidth && x > kPad) {
            x = kPad;
            y += rowHeight + kLabel + kPad;
            rowHeight = 0;
        }
        tiles.push_back({&p, {x + (w - p.size.width) / 2, y, p.size.width, p.size.height}});
        x += w + kPad;
        rowHeight = std::max(rowHeight, p.size.height);
    }
    const double height = y + rowHeight + kLabel + kPad;

    gfx::Canvas sheet({kWidth, height}, scale);
    gfx::Painter& painter = sheet.painter();
    painter.fillRect({0, 0, kWidth, height}, Color::rgb(250, 250, 250));
    Ctx ctx{painter, {kWidth, height}};
    text(ctx, "Kelvaro 资源图片 · " + std::to_string(pictures.size()) + " 张 · 每张放在它所在的底色上", 15,
         true, palette::darkGrey, {kPad, 8, kWidth - 2 * kPad, 28}, gfx::TextAlign::Left);

    std::vector<gfx::Image> images(pictures.size());
    {
        std::atomic<size_t> next{0};
        auto work = [&] {
            // The vector has its full size beforehand and each thread writes only the elements it
            // claimed, so no lock is needed. The index also ties an image to its tile, since both
            // follow catalogue order.
            for (size_t i = next++; i < pictures.size(); i = next++) images[i] = render(pictures[i]);
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
            pool.emplace_back(work);
        work();
        for (auto& t : pool) t.join();
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        const Rect backdrop{t.frame.x() - 3, t.frame.y() - 3, t.frame.width() + 6, t.frame.height() + 6};
        painter.fillRect(backdrop, t.picture->surface);
        painter.strokeRect(backdrop, 0.5, palette::borderGrey);
        painter.drawImage(images[i], t.frame);
        gfx::TextLayout label;
        label.text = t.picture->file;
        label.font = gfx::Font::system(8.5);
        label.color = palette::grey;
        // Tiles are 12 points apart, so 8 points of extra width leave 4 between neighbouring
        // labels.
        label.width = std::max(t.frame.width(), kMinTile) + 8;
        label.maxLines = 2;
        label.lineBreak = gfx::LineBreak::CharWrap;
        label.align = gfx::TextAlign::Center;
        label.draw(painter, {t.frame.midX() - label.width / 2, t.frame.maxY() + 4});
    }
    return sheet.writePng(file);
}

}  // namespace resgen
