// The page as a visitor's browser keeps and loads it: the position kept
// across a reload and apart from other puzzles, hints only where the
// designer put a solution, no request to any address, and an old solver
// page brought back to life by the script pasted in.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { describe, test } from "node:test";
import * as h from "./harness.mjs";

const session = h.session();

// A page in a browser context of its own, whose storage holds nothing yet.
async function fresh(url, listen = () => {}) {
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    listen(page);
    await page.goto(url);
    return page;
}

const pentominoes = () => h.tilings(path.join(session.folder, "pentominoes.htm"), "--first")[0];

describe("the position", () => {
    test("survives a reload, tray turns and undo history aside", async () => {
        const url = h.playablePage(session.folder, "pentominoes", "pentominoes-6x10.htm");
        const tiling = pentominoes();
        const page = await session.browser.newPage();
        await page.goto(url);
        const [first, second] = [...tiling.keys()];
        await h.layFromTray(page, first, tiling.get(first)[0]);
        await h.layFromTray(page, second, tiling.get(second)[0]);
        const boxes = () => page.$$eval("svg.board .piece", (all) => all.map((p) => [p.dataset.piece, p.getAttribute("x"), p.getAttribute("y"), p.getAttribute("width")].join(" ")).sort());
        const laid = await boxes();
        const [third] = [...tiling.keys()].slice(2);
        await h.pressPiece(page, h.trayPiece(third));
        await page.keyboard.press("r");
        const turned = await h.shownCells(page, h.trayPiece(third));
        await h.kept(page);
        await page.reload();
        assert.deepEqual(await boxes(), laid);
        assert.equal(await h.left(page, first), 0);
        assert.deepEqual(await h.shownCells(page, h.trayPiece(third)), turned);
        assert.equal(await h.state(page), "playing");
        await page.close();
    });

    test("of one puzzle never shows in another, even from a file of the same name", async () => {
        const other = h.playablePage(session.folder, "other", { width: 5, height: 1, pieces: [{ rr: 8, copies: 1, cells: [[0, 0], [1, 0], [2, 0], [3, 0], [4, 0]] }] });
        const page = await session.browser.newPage();
        await page.goto(other);
        assert.equal(await h.onBoard(page), "");
        await h.layFromTray(page, "A", [[0, 0], [1, 0], [2, 0], [3, 0], [4, 0]]);
        assert.equal(await h.state(page), "solved");
        // The pentominoes' file rewritten with this puzzle: the same address,
        // another puzzle's position.
        fs.copyFileSync(fileURLToPath(other), path.join(session.folder, "pentominoes.html"));
        await page.goto(pathToFileURL(path.join(session.folder, "pentominoes.html")).href);
        assert.equal(await h.onBoard(page), "A");
        assert.match(await h.status(page), /^Solved in/);
        await page.close();
    });
});

describe("hints", () => {
    const solutionOf = (page) => page.$eval("#tilewright-puzzle", (s) => JSON.parse(s.textContent).solution);
    const key = (cells) => cells.map(([x, y]) => `${x},${y}`).sort().join(" ");

    test("a page written with --hints lays a piece of its tiling, or says the board has left it", async () => {
        const page = await fresh(h.playablePage(session.folder, "hinted", "pentominoes-6x10.htm", { hints: true }));
        const solution = await solutionOf(page);
        assert.equal(solution.length, 12);
        await page.click('button[aria-label^="Hint"]');
        assert.match(await h.status(page), /^Hint: . laid\.$/);
        const hinted = await page.$eval("svg.board .piece", (p) => [p.dataset.piece, p.getAttribute("x"), p.getAttribute("y")]);
        const first = solution[0].cells;
        assert.deepEqual(hinted, ["ABCDEFGHIJKL"[solution[0].piece - 1], String(Math.min(...first.map((c) => c[0])) - 1), String(Math.min(...first.map((c) => c[1])) - 1)]);
        // With a piece of the tiling on the board, the next hint is another.
        await page.click('button[aria-label^="Hint"]');
        assert.equal(await h.onBoard(page), [solution[0].piece, solution[1].piece].map((r) => "ABCDEFGHIJKL"[r - 1]).sort().join(""));

        // The straight piece along a row where the page's tiling has it not.
        await page.click('button[aria-label^="Reset"]');
        const straight = h.straightPiece(path.join(session.folder, "hinted.htm"));
        const laid = key(solution.find((p) => p.piece === straight.row).cells);
        const row = [0, 1, 2, 3, 4, 5].find((y) => key([1, 2, 3, 4, 5].map((x) => [x, y + 1])) !== laid);
        await h.layFromTray(page, straight.letter, [0, 1, 2, 3, 4].map((x) => [x, row]));
        await page.click('button[aria-label^="Hint"]');
        assert.match(await h.status(page), /cannot be completed/);
        assert.equal(await h.onBoard(page), straight.letter);

        await page.click('button[aria-label="Show a solution"]');
        assert.equal(await h.state(page), "solved");
        assert.match(await h.status(page), /^Solved: this is the solution the page holds\.$/);
        await page.click('button[aria-label="Undo"]');
        assert.equal(await h.onBoard(page), straight.letter);
        await page.browserContext().close();
    });

    test("a page without --hints holds no solution and offers none", async () => {
        const url = h.playablePage(session.folder, "plain", "pentominoes-6x10.htm");
        const page = await fresh(url);
        const data = await page.$eval("#tilewright-puzzle", (s) => JSON.parse(s.textContent));
        assert.equal("solution" in data, false);
        const buttons = await page.$$eval(".tw-controls button", (all) => all.map((b) => b.textContent));
        assert.deepEqual(buttons, ["Turn", "Mirror", "Undo", "Redo", "Reset"]);
        await page.browserContext().close();
    });
});

test("the page asks for nothing but itself, and keeps to its own policy", async () => {
    const url = h.playablePage(session.folder, "quiet", "pentominoes-8x8.htm", { hints: true });
    const asked = [], refused = [];
    const page = await fresh(url, (p) => {
        p.on("request", (r) => asked.push(r.url()));
        p.on("console", (m) => /Content Security Policy/i.test(m.text()) && refused.push(m.text()));
    });
    // The colour file beside the page painted the centre holes 1, 2, 2, 1,
    // each hatched in a darker shade of its colour.
    const lilac = ["#c0c0ff", "#565672"], red = ["#ff0000", "#720000"];
    for (const [cell, [colour, hatch]] of [[[3, 3], lilac], [[4, 3], red], [[3, 4], red], [[4, 4], lilac]]) {
        const painted = await h.paintedIn(page, cell);
        assert.equal(painted[0], colour, `hole ${cell}`);
        assert.ok(painted.includes(hatch), `hole ${cell} hatched`);
    }
    const tiling = h.tilings(path.join(session.folder, "quiet.htm"), "--first")[0];
    for (const [letter, copies] of [...tiling].slice(0, 3)) await h.layFromTray(page, letter, copies[0]);
    await page.click('button[aria-label^="Hint"]');
    await page.click('button[aria-label="Show a solution"]');
    await h.kept(page);
    await page.reload();
    assert.equal(await h.state(page), "solved");
    assert.deepEqual([...new Set(asked)], [url]);
    assert.deepEqual(refused, []);
    await page.browserContext().close();
});

test("an old solver page with the player's script and style pasted in plays, its holes in palette colour 1", async () => {
    const script = fs.readFileSync(path.join(h.runFolder, "../web/player.js"), "utf8");
    const style = fs.readFileSync(path.join(h.runFolder, "../web/player.css"), "utf8");
    const classic = fs.readFileSync(path.join(h.runFolder, "pentominoes-8x8.htm"), "latin1");
    const file = path.join(session.folder, "pasted.htm");
    fs.writeFileSync(file, classic.replace("</BODY>", `<style>${style}</style><script>${script}</script></BODY>`));
    const page = await fresh(pathToFileURL(file).href);
    for (const cell of [[3, 3], [4, 3], [3, 4], [4, 4]]) {
        const painted = await h.paintedIn(page, cell);
        assert.deepEqual([painted[0], painted.includes("#565672")], ["#c0c0ff", true], `hole ${cell}`);
    }
    assert.equal(await page.$$eval(".tray .piece", (all) => all.length), 12);
    const tiling = h.tilings(file, "--first")[0];
    for (const [letter, copies] of tiling) await h.layFromTray(page, letter, copies[0]);
    assert.equal(await h.state(page), "solved");
    await page.browserContext().close();
});
