// Playing with the keyboard alone: Tab to a piece in the tray, R and F to
// turn it, Enter to pick it up, arrows to move it, Enter to lay it, Escape
// to put it back; and a name for every control.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import * as h from "./harness.mjs";

const session = h.session();

const focused = (page, selector) => page.$eval(selector, (e) => e === document.activeElement);

async function tabTo(page, selector) {
    for (let k = 0; k < 40; ++k) {
        if (await focused(page, selector)) return;
        await page.keyboard.press("Tab");
    }
    throw new Error(`Tab never reached ${selector}`);
}

// The board cell under the top left corner of the piece in hand.
const heldAt = (page) => page.$eval("svg.held", (held) => {
    const board = document.querySelector("svg.board");
    const side = board.getBoundingClientRect().width / Number(board.dataset.columns);
    const box = held.getBoundingClientRect(), origin = board.getBoundingClientRect();
    return [Math.round((box.left - origin.left) / side), Math.round((box.top - origin.top) / side)];
});

test("the keyboard alone solves the 5 x 8 tetrominoes", async () => {
    const url = h.playablePage(session.folder, "tetrominoes", "tetrominoes-5x8.htm");
    const [tiling] = h.tilings(path.join(session.folder, "tetrominoes.htm"), "--first");
    const page = await session.browser.newPage();
    await page.goto(url);
    for (const [letter, copies] of tiling)
        for (const cells of copies) {
            const selector = h.trayPiece(letter);
            await tabTo(page, selector);
            assert.ok(await h.turnTo(page, selector, cells, async () => {}), `${letter} turns to its place`);
            await page.keyboard.press("Enter");
            const [x, y] = await heldAt(page);
            const mx = Math.min(...cells.map((c) => c[0])), my = Math.min(...cells.map((c) => c[1]));
            for (let k = 0; k < Math.abs(mx - x); ++k) await page.keyboard.press(mx > x ? "ArrowRight" : "ArrowLeft");
            for (let k = 0; k < Math.abs(my - y); ++k) await page.keyboard.press(my > y ? "ArrowDown" : "ArrowUp");
            await page.keyboard.press("Enter");
            assert.equal(await page.$("svg.held"), null, `${letter} was laid at ${mx}, ${my}`);
        }
    assert.equal(await h.state(page), "solved");
    assert.match(await h.status(page), /^Solved in/);
    await page.close();
});

test("Enter where the piece does not fit keeps it in hand; Escape puts it back", async () => {
    const puzzle = { width: 3, height: 1, pieces: [{ rr: 1, copies: 1, cells: [[0, 0], [1, 0]] }, { rr: 1, copies: 1, cells: [[0, 0]] }] };
    const page = await session.browser.newPage();
    await page.goto(h.playablePage(session.folder, "line", puzzle));
    await tabTo(page, h.trayPiece("A"));
    await page.keyboard.press("Enter");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    assert.match(await h.status(page), /A does not fit there/);
    assert.notEqual(await page.$("svg.held"), null);
    await page.keyboard.press("Escape");
    assert.equal(await page.$("svg.held"), null);
    assert.equal(await h.onBoard(page), "");
    assert.ok(await focused(page, h.trayPiece("A")));
    // Laid, picked up from the board with Enter and sent back with Delete.
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    assert.equal(await h.onBoard(page), "A");
    await tabTo(page, "svg.board .piece");
    await page.keyboard.press("Delete");
    assert.equal(await h.onBoard(page), "");
    assert.equal(await h.left(page, "A"), 1);
    await page.close();
});

test("every control and piece has an accessible name", async () => {
    const page = await session.browser.newPage();
    await page.goto(h.playablePage(session.folder, "named", "pentominoes-6x10.htm", { hints: true }));
    const { letter } = h.straightPiece(path.join(session.folder, "named.htm"));
    await h.layFromTray(page, letter, [[0, 0], [1, 0], [2, 0], [3, 0], [4, 0]]);
    // Every button, toolbar and group the accessibility tree shows, by role
    // and name; and every button of the page is among them.
    const named = [];
    (function walk(node) {
        if (["button", "group", "toolbar"].includes(node.role)) named.push([node.role, node.name]);
        (node.children || []).forEach(walk);
    })(await page.accessibility.snapshot());
    assert.deepEqual(named.filter(([, name]) => !name), []);
    const names = named.filter(([role]) => role === "button").map(([, name]) => name);
    assert.equal(names.length, await page.$$eval("button, [role=button]", (all) => all.length));
    assert.ok(names.includes(`Piece ${letter} on the board at column 1, row 1`), names.join(" | "));
    assert.ok(names.includes(`Piece ${letter}, 0 of 1 left, turns and mirrors`), names.join(" | "));
    await page.close();
});
