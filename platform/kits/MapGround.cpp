#include "kits/MapGround.h"

#include <cmath>
#include <cstdint>

#include "gfx/Geometry.h"
#include "gfx/Painter.h"
#include "kits/Geo.h"

namespace kits::ground {

namespace {

// Streets run along the edges of cells of this many points, each line moved a little by its index.
constexpr double kCell = 64;
// The zoom whose grid the nearer zooms share, and the farthest zoom that shares it.
constexpr int kGridZoom = 16;
constexpr int kSharedGridZoom = 14;
constexpr double kJitter = 10;
constexpr long long kMainRoadEvery = 5;
// The water and parks of a neighbourhood of this many cells change smoothly.
constexpr double kNoiseCells = 5;
constexpr double kWaterLevel = 0.68;
// Below this zoom only main roads, water and parks are drawn.
constexpr int kDetailZoom = 12;

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

uint64_t hash(long long a, long long b, long long c) {
    uint64_t h = mix(uint64_t(a) * 0x9e3779b97f4a7c15ULL);
    h = mix(h ^ (uint64_t(b) * 0xbf58476d1ce4e5b9ULL));
    return mix(h ^ (uint64_t(c) * 0x94d049bb133111ebULL));
}

double unit(uint64_t h) {
    return double(h >> 11) / double(1ULL << 53);
}

// Where street line `i` (counted in cells from the world's edge) runs.
double linePosition(long long i, int z, int axis) {
    return double(i) * kCell + (unit(hash(i, z, 17 + axis)) - 0.5) * 2 * kJitter;
}

bool isMainRoad(long long i) {
    return i % kMainRoadEvery == 0;
}

// Smooth noise 0..1 over cells.
double noise(double cx, double cy, int z, int salt) {
    const double gx = cx / kNoiseCells, gy = cy / kNoiseCells;
    const double fx = std::floor(gx), fy = std::floor(gy);
    const double tx = gx - fx, ty = gy - fy;
    const auto corner = [&](double ix, double iy) {
        return unit(hash((long long)ix, (long long)iy, z * 31 + salt));
    };
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double top = corner(fx, fy) + (corner(fx + 1, fy) - corner(fx, fy)) * sx;
    const double bottom = corner(fx, fy + 1) + (corner(fx + 1, fy + 1) - corner(fx, fy + 1)) * sx;
    return top + (bottom - top) * sy;
}

enum class Block { Plain, Park, Water };

Block blockKind(long long i, long long j, int z) {
    if (noise(double(i), double(j), z, 1) > kWaterLevel) return Block::Water;
    if (hash(i, j, z * 7 + 3) % 9 == 0) return Block::Park;
    return Block::Plain;
}

}  // namespace

gfx::Color landColor() {
    return gfx::Color::rgb(253, 252, 249);
}
gfx::Color blockColor() {
    return gfx::Color::rgb(238, 233, 224);
}
gfx::Color buildingColor() {
    return gfx::Color::rgb(222, 215, 204);
}
gfx::Color parkColor() {
    return gfx::Color::rgb(200, 228, 178);
}
gfx::Color waterColor() {
    return gfx::Color::rgb(166, 202, 234);
}
gfx::Color mainRoadColor() {
    return gfx::Color::rgb(252, 224, 150);
}

void drawTile(gfx::Painter& painter, long long x, long long y, int z) {
    const double tileSize = mercator::kTileSize;
    painter.save();
    // A point of overlap with each neighbour hides seams; the overlap draws the same picture as the
    // neighbour does, since everything comes from world positions.
    const gfx::Rect area = gfx::Rect(0, 0, tileSize, tileSize).inset(-1, -1);
    painter.clip(area);
    painter.fillRect(area, landColor());

    // From kSharedGridZoom up, every zoom draws the one town of that level's grid, scaled, so that
    // zooming in shows the same streets larger; further out each zoom has a grid of its own.
    const int grid = z >= kSharedGridZoom ? kGridZoom : z;
    const double scale = std::exp2(double(z - grid));  // points at z per grid point
    const double widthScale = std::sqrt(scale);
    const bool detail = z >= kDetailZoom;
    const double originX = double(x) * tileSize, originY = double(y) * tileSize;
    // Lines that can reach into this tile (their jitter may cross its edge).
    const long long firstX = (long long)std::floor(originX / scale / kCell) - 1;
    const long long lastX = (long long)std::ceil((originX + tileSize) / scale / kCell) + 1;
    const long long firstY = (long long)std::floor(originY / scale / kCell) - 1;
    const long long lastY = (long long)std::ceil((originY + tileSize) / scale / kCell) + 1;
    const auto lx = [&](long long i) { return linePosition(i, grid, 0) * scale - originX; };
    const auto ly = [&](long long j) { return linePosition(j, grid, 1) * scale - originY; };
    const double inset = 3 * widthScale;

    // Blocks: plain ones with a few buildings, parks; water goes on afterwards.
    for (long long i = firstX; i < lastX; ++i) {
        for (long long j = firstY; j < lastY; ++j) {
            const gfx::Rect cell(lx(i), ly(j), lx(i + 1) - lx(i), ly(j + 1) - ly(j));
            const Block kind = blockKind(i, j, grid);
            if (kind == Block::Water) continue;
            const gfx::Rect block = cell.inset(inset, inset);
            if (kind == Block::Park) {
                painter.fillRoundedRect(block, inset, parkColor());
                continue;
            }
            painter.fillRect(block, blockColor());
            if (!detail || block.width() < 24) continue;
            const uint64_t h = hash(i, j, grid * 13 + 5);
            const int buildings = 2 + int(h % 3);
            const double margin = block.width() / 18;
            for (int b = 0; b < buildings; ++b) {
                const uint64_t hb = hash(i * 8 + b, j, grid * 19 + 7);
                const double w = block.width() * (0.22 + 0.2 * unit(hb));
                const double hgt = block.height() * (0.22 + 0.2 * unit(mix(hb)));
                const double bx = block.x() + margin + (block.width() - w - 2 * margin) * unit(mix(hb + 1));
                const double by =
                    block.y() + margin + (block.height() - hgt - 2 * margin) * unit(mix(hb + 2));
                painter.fillRect(gfx::Rect(bx, by, w, hgt), buildingColor());
            }
        }
    }
    // Water covers whole cells, streets included, so neighbouring water cells join into one lake.
    for (long long i = firstX; i < lastX; ++i) {
        for (long long j = firstY; j < lastY; ++j) {
            if (blockKind(i, j, grid) != Block::Water) continue;
            const gfx::Rect cell = gfx::Rect(lx(i), ly(j), lx(i + 1) - lx(i), ly(j + 1) - ly(j))
                                       .inset(-2 * widthScale, -2 * widthScale);
            painter.fillRoundedRect(cell, 6 * widthScale, waterColor());
        }
    }
    // Main roads over everything (bridges over the water): all casings first, then the roads, so
    // crossings join.
    const gfx::Color casing = gfx::Color::rgb(226, 196, 110);
    for (int pass = 0; pass < 2; ++pass) {
        const double width = (pass == 0 ? 8 : 6) * widthScale;
        const gfx::Color color = pass == 0 ? casing : mainRoadColor();
        for (long long i = firstX; i <= lastX; ++i) {
            if (isMainRoad(i)) painter.strokeLine({lx(i), -2}, {lx(i), tileSize + 2}, width, color);
        }
        for (long long j = firstY; j <= lastY; ++j) {
            if (isMainRoad(j)) painter.strokeLine({-2, ly(j)}, {tileSize + 2, ly(j)}, width, color);
        }
    }
    painter.restore();
}

}  // namespace kits::ground
