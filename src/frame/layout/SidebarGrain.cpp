/*
 * Generates the sidebar's grain tile once from tileable fractal value noise and paints it repeated
 * across the item. tile sums four octaves of valueNoise, each built from hashed lattice values
 * that wrap at a whole-number period. Because of that wrapping, the tile's right and bottom edges
 * meet its left and top edges without a seam.
 */
#include "frame/layout/SidebarGrain.h"

#include <QPainter>

#include <cmath>
#include <cstdint>

namespace tw::frame {

namespace {

// A repeatable pseudo-random value in [0, 1) for a lattice point, wrapped to the tile's period.
double lattice(int x, int y, int period)
{
    // The wrap also handles negatives: x = -1 with period 4 becomes 3, and x = period becomes 0.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFFFF) / double(0x1000000);
}

double smooth(double t)
{
    return t * t * (3 - 2 * t);
}

// Value noise at (x, y) with lattice spacing 1 / frequency, tiling every `tile` pixels.
double valueNoise(double x, double y, double frequency, int tile)
{
    // Rounding to a whole number of cells per tile keeps the noise periodic: at base frequency
    // 0.75 a 180-pixel tile gets 135 cells, and the next octaves get 270, 540 and 1080.
    const int period = std::max(1, static_cast<int>(std::lround(tile * frequency)));
    const double fx = x * period / tile;
    const double fy = y * period / tile;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const double tx = smooth(fx - x0);
    const double ty = smooth(fy - y0);
    const double top = lattice(x0, y0, period) * (1 - tx) + lattice(x0 + 1, y0, period) * tx;
    const double bottom = lattice(x0, y0 + 1, period) * (1 - tx) + lattice(x0 + 1, y0 + 1, period) * tx;
    return top * (1 - ty) + bottom * ty;
}

} // namespace

SidebarGrain::SidebarGrain(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

const QImage &SidebarGrain::tile()
{
    static const QImage image = [] {
        QImage grain(tileSize, tileSize, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < tileSize; ++y) {
            auto *line = reinterpret_cast<QRgb *>(grain.scanLine(y));
            for (int x = 0; x < tileSize; ++x) {
                double sum = 0, amplitude = 1, total = 0, frequency = 0.75;
                for (int octave = 0; octave < 4; ++octave) {
                    sum += valueNoise(x, y, frequency, tileSize) * amplitude;
                    total += amplitude;
                    amplitude /= 2;
                    frequency *= 2;
                }
                // The amplitudes 1, 0.5, 0.25 and 0.125 sum to 1.875, and dividing by that total
                // keeps grey below 255.
                const int grey = static_cast<int>(255 * sum / total);
                // int(255 * 0.06) truncates 15.3 to 15.
                const int alpha = static_cast<int>(255 * 0.06);
                line[x] = qPremultiply(qRgba(grey, grey, grey, alpha));
            }
        }
        return grain;
    }();
    return image;
}

void SidebarGrain::paint(QPainter *painter)
{
    painter->setOpacity(0.4);
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->drawTiledPixmap(boundingRect(), QPixmap::fromImage(tile()));
}

} // namespace tw::frame
