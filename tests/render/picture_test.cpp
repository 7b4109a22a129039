// Pictures of tilings written as SVG and PNG and read back: every cell in
// the colour the tiling gives it, without a running application.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <memory>

#include "render/tiling_picture.h"
#include "solver/solve.h"
#include "support/temp_dir.h"

namespace {

// 3 x 3 with the middle a hole in palette colour 3, four dominoes.
solver::Problem ring() {
    solver::Problem p;
    p.board = solver::Board::rectangle(3, 3);
    p.board.set_hole(1, 1);
    p.pieces = {{1, 8, 4, {{0, 0}, {1, 0}}}};
    return p;
}

class Pictures : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const solver::SolveResult r = solver::solve(ring());
        ASSERT_EQ(r.solutions.size(), 2u);
        grid->operator()(1, 1) = 3;
        for (const solver::Solution& s : r.solutions) {
            sheet.push_back(render::tiling_picture(s, 3, 3));
            render::add_holes(sheet.back(), *grid);
        }
    }

    // Every cell of every picture of the sheet, at its middle in the image.
    void expect_cells(const QImage& image) {
        const render::SheetLayout layout = render::sheet_layout(sheet);
        ASSERT_EQ(image.size(), QSize(layout.width, layout.height));
        for (int i = 0; i < static_cast<int>(sheet.size()); ++i)
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) {
                    const QPoint middle(layout.left(i) + layout.side * x + layout.side / 2,
                                        layout.top(i) + layout.side * y + layout.side / 2);
                    EXPECT_EQ(image.pixelColor(middle), sheet[i].fill[y * 3 + x])
                        << "picture " << i << " cell " << x << "," << y;
                }
    }

    std::unique_ptr<BoardGrid> grid = std::make_unique<BoardGrid>();
    std::vector<render::Picture> sheet;
};

TEST_F(Pictures, PiecesDifferFromTheirNeighboursAndHolesTakeTheirPaletteColour) {
    for (const render::Picture& p : sheet) {
        EXPECT_EQ(p.fill[4], QColor(255, 128, 0)) << "palette colour 3";
        EXPECT_EQ(p.placement[4], -1);
        for (int at = 0; at < 9; ++at)
            for (int next : {at + 1, at + 3})
                if (next < 9 && (next != at + 1 || at % 3 != 2) && p.placement[at] >= 0 &&
                    p.placement[next] >= 0 && p.placement[at] != p.placement[next]) {
                    EXPECT_NE(p.fill[at], p.fill[next]) << at << " and " << next;
                }
    }
}

TEST_F(Pictures, AnSvgSheetRendersBackCellByCell) {
    ASSERT_TRUE(render::write_svg("sheet.svg", sheet));
    QSvgRenderer svg(QString("sheet.svg"));
    ASSERT_TRUE(svg.isValid());
    // At one pixel per unit of the picture, as a browser shows it.
    QImage image(svg.viewBox().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    expect_cells(image);
}

TEST_F(Pictures, APngSheetHoldsTheSameColours) {
    ASSERT_TRUE(render::write_png("sheet.png", sheet));
    QImage image("sheet.png");
    ASSERT_FALSE(image.isNull());
    expect_cells(image);
}

TEST_F(Pictures, AFileThatCannotBeWrittenIsReported) {
    EXPECT_FALSE(render::write_svg("no-such-folder/sheet.svg", sheet));
    EXPECT_FALSE(render::write_png("no-such-folder/sheet.png", sheet));
}

}  // namespace
