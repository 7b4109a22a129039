// What the player's browser tests share: headless Chromium with a profile of
// its own, playable pages written by tilewright-solve --play, and a visitor's
// gestures (a drag from a piece's cell to a board cell, keys).
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const runFolder = path.resolve(here, "../../run");
const solver = process.env.TILEWRIGHT_SOLVE && path.resolve(process.env.TILEWRIGHT_SOLVE);

// Chromium from TILEWRIGHT_CHROMIUM, else the first on the PATH.
export function chromium() {
    if (process.env.TILEWRIGHT_CHROMIUM) return process.env.TILEWRIGHT_CHROMIUM;
    for (const folder of (process.env.PATH || "").split(path.delimiter))
        for (const name of ["chromium", "chromium-browser"]) {
            const file = path.join(folder, name);
            if (fs.existsSync(file)) return file;
        }
    throw new Error("no chromium on the PATH; install Debian's chromium or set TILEWRIGHT_CHROMIUM");
}

export function scratch() {
    return fs.mkdtempSync(path.join(os.tmpdir(), "tilewright-web-"));
}

export function removeScratch(folder) {
    fs.rmSync(folder, { recursive: true, force: true });
}

export async function launch() {
    const profile = scratch();
    const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync"];
    // The sandbox cannot start as root, as in CI; anyone else keeps it.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    const browser = await puppeteer.launch({
        executablePath: chromium(), headless: true, userDataDir: profile, args,
        defaultViewport: { width: 1280, height: 1000 },
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        removeScratch(profile);
    };
    return browser;
}

// One browser and one scratch folder for a test file: launched before its
// first test, gone after its last.
export function session() {
    const kept = { browser: null, folder: null };
    before(async () => {
        kept.browser = await launch();
        kept.folder = scratch();
    });
    after(async () => {
        await kept.browser?.close();
        if (kept.folder) removeScratch(kept.folder);
    });
    return kept;
}

// The classic solver page of a puzzle: a board, holes as [x, y] 1-based,
// pieces as { rr, copies, cells: [[x, y], ...] }.
export function classicPage({ width, height, holes = [], pieces }) {
    const lines = ["<HTML>", "<BODY>", "<APPLET CODE=\"Tessarin.class\" WIDTH=400 HEIGHT=300>", "",
        `<PARAM NAME=PuzzleWidth VALUE=${width}>`, `<PARAM NAME=PuzzleHeight VALUE=${height}>`,
        `<PARAM NAME=Holes VALUE="${holes.flat().join(",")}">`, `<PARAM NAME=NumPieces VALUE=${pieces.length}>`];
    pieces.forEach((p, k) => lines.push(`<PARAM NAME="Piece${k + 1}" VALUE="${[p.rr, p.copies, p.cells.length, ...p.cells.flat()].join(",")}">`));
    lines.push("", "</BODY>", "</HTML>", "");
    return lines.join("\r\n");
}

// Writes the puzzle's classic page (a file of run/ or a puzzle as
// classicPage takes it) into folder, and its playable page beside it.
export function playablePage(folder, name, puzzle, { hints = false, colours = null } = {}) {
    const source = path.join(folder, `${name}.htm`);
    if (typeof puzzle === "string") {
        fs.copyFileSync(path.join(runFolder, puzzle), source);
        const tq = path.join(runFolder, puzzle.replace(/\.htm$/, ".TQ"));
        if (fs.existsSync(tq)) fs.copyFileSync(tq, path.join(folder, `${name}.TQ`));
    } else {
        fs.writeFileSync(source, classicPage(puzzle));
    }
    if (colours) fs.writeFileSync(path.join(folder, `${name}.TQ`), colours.map((c) => c.join(",") + "\r\n").join(""));
    const page = path.join(folder, `${name}.html`);
    execFileSync(solver, ["--play", page, ...(hints ? ["--hints"] : []), source], { cwd: folder });
    return pathToFileURL(page).href;
}

// Every tiling tilewright-solve prints for a page, each as a map from a
// piece's letter to the lists of its cells (0-based [x, y]), one list per
// copy.
export function tilings(page, how = "--all") {
    const run = spawnSync(solver, [how, page], { encoding: "utf8" });
    if (run.status !== 0) throw new Error(`tilewright-solve ${how} ${page}: ${run.stderr}`);
    const shapes = pieceShapes(fs.readFileSync(page, "latin1"));
    const grids = run.stdout.trim().split(/\r?\n\r?\n/).slice(0, -1);
    return grids.map((grid) => pieces(grid.split(/\r?\n/), shapes));
}

// The row and letter of the page's straight piece, its cells in one line.
export function straightPiece(page) {
    const text = fs.readFileSync(page, "latin1");
    for (const [, row, value] of text.matchAll(/NAME="Piece(\d+)" VALUE="([^"]*)"/g)) {
        const [, , n, ...xy] = value.split(",").map(Number);
        const xs = new Set(xy.filter((_, k) => k % 2 === 0)), ys = new Set(xy.filter((_, k) => k % 2 === 1));
        if (n > 1 && (xs.size === 1 || ys.size === 1)) return { row: Number(row), letter: "ABCDEFGHIJKLMNOPQRSTUVWXYZ"[row - 1] };
    }
    throw new Error(`${page} has no straight piece`);
}

// Each piece row's shapes under the motions its R&R allows, by letter.
function pieceShapes(text) {
    const shapes = new Map();
    for (const [, row, value] of text.matchAll(/NAME="Piece(\d+)" VALUE="([^"]*)"/g)) {
        const [rr, , n, ...xy] = value.split(",").map(Number);
        const cells = Array.from({ length: n }, (_, k) => [xy[2 * k], xy[2 * k + 1]]);
        const motions = { 1: [0], 2: [0, 2], 4: [0, 1, 2, 3] }[rr] ?? [0, 1, 2, 3, 4, 5, 6, 7];
        const letter = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"[row - 1];
        shapes.set(letter, motions.map((t) => cells.map(([x, y]) => {
            for (let k = 0; k < (t & 3); ++k) [x, y] = [-y, x];
            return [t >= 4 ? -x : x, y];
        })));
    }
    return shapes;
}

// The pieces of a grid of letters. Copies of a row that touch make one
// region of their letter, which is cut into copies of the row's shapes.
function pieces(lines, shapes) {
    const seen = new Set(), found = new Map();
    lines.forEach((line, y) => [...line].forEach((letter, x) => {
        if (letter === "." || seen.has(`${x},${y}`)) return;
        const region = new Set(), todo = [[x, y]];
        seen.add(`${x},${y}`);
        while (todo.length) {
            const [cx, cy] = todo.pop();
            region.add(`${cx},${cy}`);
            for (const [nx, ny] of [[cx + 1, cy], [cx - 1, cy], [cx, cy + 1], [cx, cy - 1]])
                if (lines[ny]?.[nx] === letter && !seen.has(`${nx},${ny}`)) seen.add(`${nx},${ny}`), todo.push([nx, ny]);
        }
        if (!found.has(letter)) found.set(letter, []);
        found.get(letter).push(...cut(region, shapes.get(letter)));
    }));
    return found;
}

function cut(region, shapes) {
    if (region.size === 0) return [];
    const cells = [...region].map((c) => c.split(",").map(Number));
    const [fx, fy] = cells.reduce((a, c) => (c[1] < a[1] || (c[1] === a[1] && c[0] < a[0]) ? c : a));
    for (const shape of shapes) {
        const [lx, ly] = shape.reduce((a, c) => (c[1] < a[1] || (c[1] === a[1] && c[0] < a[0]) ? c : a));
        const piece = shape.map(([x, y]) => [x - lx + fx, y - ly + fy]);
        if (!piece.every(([x, y]) => region.has(`${x},${y}`))) continue;
        const rest = new Set(region);
        piece.forEach(([x, y]) => rest.delete(`${x},${y}`));
        const others = cut(rest, shapes);
        if (others) return [piece, ...others];
    }
    return null;
}

// Cells shifted to start at 0, as one comparable text.
export function shapeKey(cells) {
    const mx = Math.min(...cells.map((c) => c[0])), my = Math.min(...cells.map((c) => c[1]));
    return cells.map(([x, y]) => `${x - mx},${y - my}`).sort().join(" ");
}

export const trayPiece = (letter) => `.tray .piece[data-piece="${letter}"]`;

// The cells a piece element shows, found as a visitor finds them: the points
// of its box where the piece itself is under the pointer, in its own cells.
export async function shownCells(page, selector) {
    return page.$eval(selector, (element) => {
        const box = element.getBoundingClientRect();
        const board = document.querySelector("svg.board");
        const side = board.getBoundingClientRect().width / Number(board.dataset.columns);
        const cells = [];
        for (let y = 0; y < Math.round(box.height / side); ++y)
            for (let x = 0; x < Math.round(box.width / side); ++x) {
                const hit = document.elementFromPoint(box.left + (x + 0.5) * side, box.top + (y + 0.5) * side);
                if (hit && hit !== element && element.contains(hit)) cells.push([x, y]);
            }
        return cells;
    });
}

// The middle of a piece element's cell, or of a board cell (0-based).
export async function pieceCellCentre(page, selector, [x, y]) {
    return page.$eval(selector, (element, x, y) => {
        const box = element.getBoundingClientRect();
        const board = document.querySelector("svg.board");
        const side = board.getBoundingClientRect().width / Number(board.dataset.columns);
        return [box.left + (x + 0.5) * side, box.top + (y + 0.5) * side];
    }, x, y);
}

export async function boardCellCentre(page, [x, y]) {
    return page.$eval(`svg.board [data-x="${x + 1}"][data-y="${y + 1}"]`, (cell) => {
        const box = cell.getBoundingClientRect();
        return [box.left + box.width / 2, box.top + box.height / 2];
    });
}

// A click on one of the piece's cells: the piece R and F then act on.
export async function pressPiece(page, selector) {
    const [cell] = await shownCells(page, selector);
    const [x, y] = await pieceCellCentre(page, selector, cell);
    await page.mouse.click(x, y);
}

export async function drag(page, [fx, fy], [tx, ty]) {
    await page.mouse.move(fx, fy);
    await page.mouse.down();
    await page.mouse.move((fx + tx) / 2, (fy + ty) / 2, { steps: 3 });
    await page.mouse.move(tx, ty, { steps: 3 });
    await page.mouse.up();
}

// Presses R and F on the piece until it shows the shape wanted; false when
// none of its motions gives it.
export async function turnTo(page, selector, want, press = () => pressPiece(page, selector)) {
    const key = shapeKey(want);
    for (const step of ["", "r", "r", "r", "f", "r", "r", "r"]) {
        if (step) await page.keyboard.press(step);
        else await press();
        if (shapeKey(await shownCells(page, selector)) === key) return true;
    }
    return false;
}

// Drags a copy of the letter's piece from the tray so that it covers cells.
export async function layFromTray(page, letter, cells) {
    const selector = trayPiece(letter);
    if (!(await turnTo(page, selector, cells))) throw new Error(`${letter} takes no motion to ${shapeKey(cells)}`);
    const mx = Math.min(...cells.map((c) => c[0])), my = Math.min(...cells.map((c) => c[1]));
    const [x, y] = cells[0];
    await drag(page, await pieceCellCentre(page, selector, [x - mx, y - my]), await boardCellCentre(page, [x, y]));
}

export const state = (page) => page.evaluate(() => document.body.dataset.state);
export const status = (page) => page.$eval(".tw-status", (s) => s.textContent);
export const left = (page, letter) => page.$eval(trayPiece(letter), (p) => Number(p.dataset.left));
export const onBoard = (page) => page.$$eval("svg.board .piece", (all) => all.map((p) => p.dataset.piece).sort().join(""));

// The colours painted inside a board cell (its edges left out), as "#rrggbb"
// texts from a screenshot of it, the most painted first.
// Waits until the page has kept its position. The player writes it a moment
// after the last change, and on leaving; a reload on a busy machine can come
// before the browser has carried a write made on leaving over to the page
// that replaces it, so a test that reloads waits for the timed write, which
// fires before any timer set after it.
export async function kept(page) {
    await page.evaluate(() => new Promise((done) => setTimeout(done, 200)));
}

export async function paintedIn(page, cell) {
    const box = await page.$eval(`svg.board [data-x="${cell[0] + 1}"][data-y="${cell[1] + 1}"]`, (r) => {
        const b = r.getBoundingClientRect();
        return { x: b.left + 2, y: b.top + 2, width: b.width - 4, height: b.height - 4 };
    });
    const { width, height, pixel } = png(Buffer.from(await page.screenshot({ clip: box })));
    const seen = new Map();
    for (let y = 0; y < height; ++y) for (let x = 0; x < width; ++x) seen.set(pixel(x, y), (seen.get(pixel(x, y)) || 0) + 1);
    return [...seen.keys()].sort((a, b) => seen.get(b) - seen.get(a));
}

// Reads the 8-bit RGB or RGBA PNG Chromium's screenshots are.
function png(data) {
    let at = 8, width = 0, height = 0, channels = 0;
    const parts = [];
    while (at < data.length) {
        const length = data.readUInt32BE(at), type = data.toString("latin1", at + 4, at + 8);
        const body = data.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            channels = { 2: 3, 6: 4 }[body[9]];
            if (body[8] !== 8 || !channels) throw new Error("not an 8-bit RGB or RGBA PNG");
        } else if (type === "IDAT") parts.push(body);
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(parts)), line = width * channels;
    const image = Buffer.alloc(height * line);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (line + 1)];
        for (let i = 0; i < line; ++i) {
            const v = raw[y * (line + 1) + 1 + i];
            const a = i >= channels ? image[y * line + i - channels] : 0;
            const b = y > 0 ? image[(y - 1) * line + i] : 0;
            const c = i >= channels && y > 0 ? image[(y - 1) * line + i - channels] : 0;
            const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
            const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
            image[y * line + i] = (v + predicted) & 255;
        }
    }
    const pixel = (x, y) => "#" + [0, 1, 2].map((k) => image[y * line + x * channels + k].toString(16).padStart(2, "0")).join("");
    return { width, height, pixel };
}
