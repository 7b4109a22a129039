// Playing with the pointer: a known tiling dragged piece by piece to
// "Solved", the drops the board refuses, and the motions each R&R allows.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import * as h from "./harness.mjs";

const session = h.session();

async function open(url) {
    const page = await session.browser.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(url);
    page.errors = errors;
    return page;
}

describe("the 6 x 10 pentominoes", () => {
    test("dragging every piece of a tiling tilewright-solve prints solves the puzzle", async () => {
        const url = h.playablePage(session.folder, "pentominoes", "pentominoes-6x10.htm");
        const [tiling] = h.tilings(path.join(session.folder, "pentominoes.htm"), "--first");
        const page = await open(url);
        assert.equal(await page.$eval("svg.board", (b) => `${b.dataset.columns}x${b.dataset.rows}`), "10x6");
        assert.equal(await page.$$eval("svg.board rect.cell", (c) => c.length), 60);
        const letters = [...tiling.keys()];
        for (const [k, letter] of letters.entries()) {
            assert.equal(await h.state(page), "playing");
            await h.layFromTray(page, letter, tiling.get(letter)[0]);
            assert.equal(await h.left(page, letter), 0, `${letter} left the tray`);
            assert.equal((await h.onBoard(page)).length, k + 1);
        }
        assert.equal(await h.state(page), "solved");
        assert.match(await h.status(page), /^Solved in \d+ s\.$/);
        assert.deepEqual(page.errors, []);
        await page.close();
    });
});

// A board 4 x 3 with a hole at (4, 1), a domino laid across (1, 1) and (2, 1),
// and a domino of R&R 1 to drop.
const small = {
    width: 4, height: 3, holes: [[4, 1]],
    pieces: [{ rr: 1, copies: 2, cells: [[0, 0], [1, 0]] }, { rr: 1, copies: 1, cells: [[0, 0]] }],
};

describe("a drop the board refuses sends the piece back to the tray", () => {
    let page;
    before(async () => {
        page = await open(h.playablePage(session.folder, "small", small));
        await h.drag(page, await h.pieceCellCentre(page, h.trayPiece("A"), [0, 0]), await h.boardCellCentre(page, [0, 0]));
        assert.equal(await h.onBoard(page), "A");
    });
    after(() => page.close());
    for (const [what, cell] of [["a covered cell", [1, 0]], ["a hole", [2, 0]], ["the edge", [3, 2]]])
        test(`over ${what}`, async () => {
            // The domino's left cell is held, so its right cell lands one further on.
            await h.drag(page, await h.pieceCellCentre(page, h.trayPiece("A"), [0, 0]), await h.boardCellCentre(page, cell));
            assert.equal(await h.onBoard(page), "A");
            assert.equal(await h.left(page, "A"), 1);
            assert.match(await h.status(page), /A does not fit there/);
        });
    test("a piece dragged off the board goes back to the tray, and undo lays it again", async () => {
        const [x, y] = await h.pieceCellCentre(page, "svg.board .piece", [1, 0]);
        await h.drag(page, [x, y], [x, y + 400]);
        assert.equal(await h.onBoard(page), "");
        assert.equal(await h.left(page, "A"), 2);
        await page.keyboard.down("Control");
        await page.keyboard.press("z");
        assert.equal(await h.onBoard(page), "A");
        await page.keyboard.down("Shift");
        await page.keyboard.press("z");
        await page.keyboard.up("Shift");
        await page.keyboard.up("Control");
        assert.equal(await h.onBoard(page), "");
    });
    test("a piece picked up on the board moves where it is dropped", async () => {
        await page.click('button[aria-label="Undo"]');
        await h.drag(page, await h.pieceCellCentre(page, "svg.board .piece", [0, 0]), await h.boardCellCentre(page, [1, 2]));
        assert.deepEqual(await page.$eval("svg.board .piece", (p) => [p.getAttribute("x"), p.getAttribute("y")]), ["1", "2"]);
        await page.click('button[aria-label^="Reset"]');
        assert.equal(await h.onBoard(page), "");
        assert.equal(await h.left(page, "A"), 2);
    });
});

test("a finger lays a piece as the mouse does", async () => {
    const context = await session.browser.createBrowserContext();
    const touch = await context.newPage();
    await touch.goto(h.playablePage(session.folder, "touch", small));
    const [fx, fy] = await h.pieceCellCentre(touch, h.trayPiece("A"), [1, 0]);
    const [tx, ty] = await h.boardCellCentre(touch, [1, 2]);
    await touch.touchscreen.touchStart(fx, fy);
    await touch.touchscreen.touchMove((fx + tx) / 2, (fy + ty) / 2);
    await touch.touchscreen.touchMove(tx, ty);
    await touch.touchscreen.touchEnd();
    assert.deepEqual(await touch.$eval("svg.board .piece", (p) => [p.getAttribute("x"), p.getAttribute("y")]), ["0", "2"]);
    await context.close();
});

test("the wheel turns the piece in hand, and the Turn button the piece last pressed", async () => {
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(h.playablePage(session.folder, "wheel", { width: 3, height: 3, pieces: [{ rr: 4, copies: 2, cells: [[0, 0], [1, 0]] }] }));
    await page.mouse.move(...(await h.pieceCellCentre(page, h.trayPiece("A"), [0, 0])));
    await page.mouse.down();
    await page.mouse.move(...(await h.boardCellCentre(page, [1, 0])), { steps: 3 });
    await page.mouse.wheel({ deltaY: 100 });
    await page.mouse.up();
    // A quarter clockwise about the cell held: the domino hangs down from it.
    const box = () => page.$eval("svg.board .piece", (p) => ["x", "y", "width", "height"].map((a) => Number(p.getAttribute(a))));
    assert.deepEqual(await box(), [1, 0, 1, 2]);
    await page.click('button[aria-label^="Turn"]');
    assert.deepEqual(await box(), [0, 0, 2, 1]);
    await context.close();
});

// The motions reached with R and F from the tray, against the shapes a piece
// takes in the tilings tilewright-solve finds of a 3 x 3 board with it and
// monominoes: each motion the solver uses fits there.
describe("R&R allows exactly the orientations the solver uses", () => {
    const f = [[1, 0], [2, 0], [0, 1], [1, 1], [1, 2]];
    const s = [[1, 0], [2, 0], [0, 1], [1, 1]];
    const cases = [
        ["F with R&R 1", 1, f, 1], ["F with R&R 2", 2, f, 2], ["F with R&R 4", 4, f, 4], ["F with R&R 8", 8, f, 8],
        ["S tetromino with R&R 8", 8, s, 4], ["S tetromino with R&R 2", 2, s, 1],
    ];
    for (const [name, rr, cells, count] of cases)
        test(name, async () => {
            const puzzle = { width: 3, height: 3, pieces: [{ rr, copies: 1, cells }, { rr: 1, copies: 9 - cells.length, cells: [[0, 0]] }] };
            const file = `rr-${rr}-${cells.length}`;
            const page = await open(h.playablePage(session.folder, file, puzzle));
            const solver = new Set(h.tilings(path.join(session.folder, `${file}.htm`)).map((t) => h.shapeKey(t.get("A")[0])));
            const player = new Set();
            await h.pressPiece(page, h.trayPiece("A"));
            for (const key of ["r", "r", "r", "r", "f", "r", "r", "r", "r", "f"]) {
                player.add(h.shapeKey(await h.shownCells(page, h.trayPiece("A"))));
                await page.keyboard.press(key);
            }
            assert.deepEqual([...player].sort(), [...solver].sort());
            assert.equal(player.size, count);
            const disabled = await page.$$eval(".tw-controls button:disabled", (all) => all.map((b) => b.textContent));
            assert.equal(disabled.includes("Mirror"), rr !== 8);
            assert.equal(disabled.includes("Turn"), rr === 1);
            await page.close();
        });
});
