// The playable page at the largest puzzle the editor holds, in headless
// Chromium: 1000 piece rows of 198 cells with 100 copies each on a 200 x 200
// board. Two boards: every cell a hole, coloured 1..8 in turn (the editor's
// largest puzzle), and every cell open, where pieces can be dragged and laid.
// Prints the page's size, the time until the loaded page has painted, and
// for drags over the open board the time each pointer move takes: in the
// player's handler, and from its handling to the end of the frame that
// paints it (a message posted from that frame's animation callback arrives
// once the frame's style, layout and paint are done).
//
// Run by `make bench` (build/bench/player_bench), or as node
// bench/player_bench.mjs with TILEWRIGHT_SOLVE naming tilewright-solve;
// BENCH_KEEP=FOLDER keeps the pages written there.
import fs from "node:fs";
import * as h from "../tests/web/harness.mjs";

const pieceRows = 1000, copiesEach = 100, pieceCells = 198, pieceGrid = 100, boardSide = 200;
const moveCount = 300;

function largestPuzzle(holes) {
    const pieces = [];
    for (let row = 1; row <= pieceRows; ++row) {
        const shift = row % 50, cells = [];
        for (let k = 0; k < pieceCells; ++k) {
            const at = Math.floor((k * pieceGrid * pieceGrid) / pieceCells) + shift;
            cells.push([Math.floor(at / pieceGrid), at % pieceGrid]);
        }
        pieces.push({ rr: 8, copies: copiesEach, cells });
    }
    const all = [];
    if (holes) for (let x = 1; x <= boardSide; ++x) for (let y = 1; y <= boardSide; ++y) all.push([x, y]);
    return { width: boardSide, height: boardSide, holes: all, pieces };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (v) => `${v.toFixed(1)} ms`;

async function load(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 1000 });
    await page.goto(url, { timeout: 120000 });
    // The first frame after the player has built the page.
    const painted = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(() => done(performance.now())))));
    return { page, painted };
}

async function dragTimes(page) {
    await page.evaluate(() => {
        window.benchMoves = [];
        window.benchFrames = [];
        // Before the player's handler (capture) and after it (added once the
        // drag has begun, so after the player's own listener).
        window.addEventListener("pointermove", () => {
            const start = (window.benchStart = performance.now());
            requestAnimationFrame(() => {
                const after = new MessageChannel();
                after.port1.onmessage = () => window.benchFrames.push(performance.now() - start);
                after.port2.postMessage(0);
            });
        }, true);
    });
    const selector = h.trayPiece("A");
    const [cell] = await h.shownCells(page, selector);
    const [sx, sy] = await h.pieceCellCentre(page, selector, cell);
    await page.mouse.move(sx, sy);
    await page.mouse.down();
    await page.evaluate(() => window.addEventListener("pointermove", () => window.benchMoves.push(performance.now() - window.benchStart)));
    const board = await page.$eval("svg.board", (b) => { const r = b.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    const started = Date.now();
    for (let k = 0; k < moveCount; ++k) {
        // Across the board and back, over holes, open cells and laid pieces.
        const t = k / moveCount;
        await page.mouse.move(board[0] + board[2] * (0.05 + 0.9 * t), board[1] + board[3] * (0.5 + 0.4 * Math.sin(t * 12)));
    }
    const wall = (Date.now() - started) / moveCount;
    await page.mouse.move(board[0] + board[2] * 0.3, board[1] + board[3] * 0.3);
    // The last move's frame ends before the drop, which is timed alone.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 20))));
    const dropped = Date.now();
    await page.mouse.up();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    const drop = Date.now() - dropped;
    await new Promise((done) => setTimeout(done, 300));
    const { moves, frames } = await page.evaluate(() => ({ moves: window.benchMoves, frames: window.benchFrames }));
    return { moves, frames, wall, drop };
}

const folder = process.env.BENCH_KEEP || h.scratch();
const browser = await h.launch();
try {
    for (const [name, holes] of [["every cell a hole", true], ["every cell open", false]]) {
        const puzzle = largestPuzzle(holes);
        const colours = holes ? puzzle.holes.map(([x, y], k) => [(k % 8) + 1, x - 1, y - 1]) : null;
        const url = h.playablePage(folder, holes ? "holes" : "open", puzzle, { colours });
        const bytes = fs.statSync(new URL(url)).size;
        const { page, painted } = await load(browser, url);
        console.log(`== 200 x 200, ${name}: page ${(bytes / 1e6).toFixed(2)} MB; loaded and painted in ${ms(painted)}`);
        if (!holes) {
            // A busy board first: copies of A dropped on a spread of cells,
            // where they fit.
            const selector = h.trayPiece("A");
            const [cell] = await h.shownCells(page, selector);
            for (let k = 0; k < 40; ++k)
                await h.drag(page, await h.pieceCellCentre(page, selector, cell), await h.boardCellCentre(page, [(k * 37) % 190, (k * 53) % 190]));
            const laid = await page.$$eval("svg.board .piece", (all) => all.length);
            console.log(`   ${laid} copies of A laid by dragging`);
            const { moves, frames, wall, drop } = await dragTimes(page);
            const slow = frames.filter((f) => f >= 16).length;
            console.log(`   drag: ${moves.length} pointer moves; handler median ${ms(median(moves))}, max ${ms(Math.max(...moves))}; ` +
                `to the end of its frame median ${ms(median(frames))}, max ${ms(Math.max(...frames))}, ${slow} of 16 ms or more; ` +
                `${ms(wall)} a move as the driver sends them; drop and repaint ${drop} ms`);
        }
        await page.browserContext().close();
    }
} finally {
    await browser.close();
    if (!process.env.BENCH_KEEP) h.removeScratch(folder);
}
