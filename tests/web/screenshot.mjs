// Takes docs/player.png, the README's picture of the player: the 6 x 10
// pentominoes, a few pieces laid and one in hand over the board. Run by hand: TILEWRIGHT_SOLVE=build/tilewright-solve node tests/web/screenshot.mjs
import path from "node:path";
import * as h from "./harness.mjs";

const folder = h.scratch();
const browser = await h.launch();
try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1100, height: 720 });
    await page.goto(h.playablePage(folder, "pentominoes-6x10", "pentominoes-6x10.htm", { hints: true }));
    const [tiling] = h.tilings(path.join(folder, "pentominoes-6x10.htm"), "--first");
    const pieces = [...tiling];
    for (const [letter, copies] of pieces.slice(0, 5)) await h.layFromTray(page, letter, copies[0]);
    const [letter, copies] = pieces[5];
    await h.turnTo(page, h.trayPiece(letter), copies[0]);
    const [cell] = await h.shownCells(page, h.trayPiece(letter));
    await page.mouse.move(...(await h.pieceCellCentre(page, h.trayPiece(letter), cell)));
    await page.mouse.down();
    // Over its place in the tiling, a cell to the right of it: there it fits.
    const mx = Math.min(...copies[0].map((c) => c[0])), my = Math.min(...copies[0].map((c) => c[1]));
    const [x, y] = await h.boardCellCentre(page, [mx + cell[0], my + cell[1]]);
    await page.mouse.move(x + 10, y + 6, { steps: 5 });
    const box = await page.$eval(".tilewright", (e) => {
        const r = e.getBoundingClientRect();
        return { x: r.left - 8, y: r.top - 8, width: r.width + 16, height: r.height + 16 };
    });
    await page.screenshot({ path: path.join(h.runFolder, "../docs/player.png"), clip: box });
} finally {
    await browser.close();
    h.removeScratch(folder);
}
