/*
 * Lays out a card and a run of tilings as pages that are built when asked for. Both functions
 * return a page count with a function from page number to Scene. In a booklet page 0 is the card
 * and the tilings follow in a grid; captions are fetched when a page is built, panels only when
 * its scene asks for them.
 */
#include "render/booklet.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace render {
namespace {

constexpr double page_margin = 36, Gap = 24, caption_gap = 4;

}  // namespace

// The page function shares one Scene among its copies and returns a copy of it on each call.
Pages card_pages(Scene card, Paper paper) {
    auto shared = std::make_shared<Scene>(std::move(card));
    return {1, [shared](std::size_t) { return *shared; }, paper, shared->title};
}

Pages booklet_pages(Scene card, std::size_t count, const Holes& holes, std::function<Panel(std::size_t)> tiling,
                    std::function<std::string(std::size_t)> caption, Paper paper, int cell) {
    // At least 1 each way, since both are divided by below.
    const int w = std::max(holes.width, 1), h = std::max(holes.height, 1);
    const double room_w = paper.width - 2 * page_margin, room_h = paper.height - 2 * page_margin;
    // Two across at the least where the board allows, no larger than on a
    // sheet.
    const int side = cell > 0 ? cell
                              : std::max(2, std::min(board_side(w, h), static_cast<int>((room_w - Gap) / 2 / w)));
    const int tile_w = w * side + 1, tile_h = h * side + 1 + static_cast<int>(caption_gap) + label_height;
    // n tiles need only n - 1 gaps, so one gap is added to the room: 528 wide with tiles of 251
    // and gaps of 24 gives 552 / 275, two columns.
    const int columns = std::max(1, static_cast<int>((room_w + Gap) / (tile_w + Gap)));
    const int rows = std::max(1, static_cast<int>((room_h + Gap) / (tile_h + Gap)));
    const std::size_t per_page = static_cast<std::size_t>(columns) * rows;
    // Rounds up: 10 tilings at 4 a page take 3 pages, and none take 0.
    const std::size_t tiling_pages = (count + per_page - 1) / per_page;

    auto shared_card = std::make_shared<Scene>(std::move(card));
    const std::string title = shared_card->title;
    auto page = [=](std::size_t p) -> Scene {
        if (p == 0) return *shared_card;
        // The last page may be part full: with 10 tilings at 4 a page, page 3 starts at 8 and
        // shows 2. A page number past the end would make count - first wrap round.
        const std::size_t first = (p - 1) * per_page, shown = std::min(per_page, count - first);
        Scene scene;
        scene.title = title;
        scene.names = shared_card->names;
        // The size is that of a full grid even on a part-filled page, so all tiling pages have the
        // same size.
        scene.width = columns * (tile_w + static_cast<int>(Gap)) - static_cast<int>(Gap);
        scene.height = rows * (tile_h + static_cast<int>(Gap)) - static_cast<int>(Gap);
        for (std::size_t i = 0; i < shown; ++i) {
            const int left = static_cast<int>(i % columns) * (tile_w + static_cast<int>(Gap));
            const int top = static_cast<int>(i / columns) * (tile_h + static_cast<int>(Gap));
            scene.frames.push_back({left, top, double(side), w, h, FrameKind::tiling, 0});
            scene.labels.push_back({left, top + h * side + 1 + static_cast<int>(caption_gap), caption(first + i)});
        }
        scene.panel = [tiling, first](std::size_t i) { return tiling(first + i); };
        return scene;
    };
    return {1 + tiling_pages, page, paper, title};
}

}  // namespace render
