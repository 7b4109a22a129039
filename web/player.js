// Tilewright player: brings the puzzle of the solver page it stands in to
// life. The puzzle comes from the page's PARAM elements, as the old applet
// read it; the optional JSON block beside them adds the hole colours, the
// piece letters and, when the designer asked for hints, one tiling. The
// player asks the network for nothing, so the page works from a disk, from
// any server and under a policy that allows inline code alone.
(() => {
    "use strict";

    const SVG = "http://www.w3.org/2000/svg";
    const defaultPalette = ["#c0c0ff", "#ff0000", "#ff8000", "#ffff00", "#00ff00", "#00ffff", "#0000ff", "#ff00ff"];
    const largestCell = 40;
    const smallestCell = 4;
    const drawnAtOnce = 4000;
    const here = document.currentScript;

    // ---- The puzzle, as the page carries it ----------------------------------------------

    class PageError extends Error {}

    function params() {
        const values = new Map();
        for (const p of document.querySelectorAll("param")) {
            const name = (p.getAttribute("name") || "").toLowerCase();
            if (!values.has(name)) values.set(name, p.getAttribute("value") || "");
        }
        return values;
    }

    function numbers(text, what) {
        if (text.trim() === "") return [];
        return text.split(",").map((field) => {
            const n = Number(field.trim());
            if (field.trim() === "" || !Number.isFinite(n)) throw new PageError(`${what} holds "${field}", which is not a number`);
            return n;
        });
    }

    // A size setting covers floor(setting) cells, none below 1, at most what
    // the editor's grid holds.
    function covered(text, most) {
        const n = Number(text);
        return n >= 1 ? Math.min(Math.floor(n), most) : 0;
    }

    // Rows 1-26 are A-Z, 27-52 a-z, 53-62 0-9, then the row number: the names
    // tilewright-solve prints.
    function letterOf(row) {
        if (row <= 26) return String.fromCharCode(64 + row);
        if (row <= 52) return String.fromCharCode(96 + row - 26);
        if (row <= 62) return String.fromCharCode(47 + row - 52);
        return String(row);
    }

    function embedded() {
        const block = document.getElementById("tilewright-puzzle");
        if (!block) return {};
        try {
            const data = JSON.parse(block.textContent);
            return data && typeof data === "object" ? data : {};
        } catch {
            return {};
        }
    }

    // The motions an R&R value allows, as the solver reads it: 1 as drawn, 2
    // also the half turn, 4 the quarter turns, 8 with their mirror images; 0
    // reads as 8. Motion t is t & 3 quarter turns clockwise, then for t >= 4
    // the mirror left to right.
    function motions(rr) {
        switch (rr) {
            case 1: return [0];
            case 2: return [0, 2];
            case 4: return [0, 1, 2, 3];
            case 0:
            case 8: return [0, 1, 2, 3, 4, 5, 6, 7];
            default: return [];
        }
    }

    function moved(t, [x, y]) {
        for (let turn = 0; turn < (t & 3); ++turn) [x, y] = [-y, x];
        return [t >= 4 ? -x : x, y];
    }

    // Turning after motion t: a turn after a mirror is the mirror after the
    // opposite turn.
    const turned = (t) => (t < 4 ? (t + 1) & 3 : 4 + ((t + 3) & 3));
    const mirrored = (t) => t ^ 4;

    function readPuzzle() {
        const values = params();
        const data = embedded();
        if (!values.has("puzzlewidth") || !values.has("puzzleheight"))
            throw new PageError("the page has no PuzzleWidth and PuzzleHeight parameters");
        const width = covered(values.get("puzzlewidth"), 201);
        const height = covered(values.get("puzzleheight"), 201);
        if (width === 0 || height === 0) throw new PageError("the board has no cells");

        const board = new Uint8Array(width * height);
        const holes = numbers(values.get("holes") || "", "Holes");
        for (let k = 0; k + 1 < holes.length; k += 2) {
            const x = Math.round(holes[k]) - 1, y = Math.round(holes[k + 1]) - 1;
            if (x >= 0 && y >= 0 && x < width && y < height) board[y * width + x] = 1;
        }
        for (const hole of Array.isArray(data.holes) ? data.holes : []) {
            const [x, y, colour] = Array.isArray(hole) ? hole : [];
            const at = (y - 1) * width + (x - 1);
            if (x >= 1 && y >= 1 && x <= width && y <= height && board[at] !== 0 && colour >= 1 && colour <= 8)
                board[at] = colour;
        }

        const palette = defaultPalette.map((fallback, k) => (isColour(data.palette?.[k]) ? data.palette[k] : fallback));
        const hatch = palette.map((colour, k) => (isColour(data.hatch?.[k]) ? data.hatch[k] : hatchOf(colour)));
        const letters = Array.isArray(data.letters) ? data.letters : [];
        const colours = Array.isArray(data.colours) ? data.colours : [];
        const hatches = Array.isArray(data.hatch) ? data.hatch : [];

        const rows = [];
        const count = covered(values.get("numpieces") || "0", 1000);
        for (let row = 1; row <= count; ++row) {
            const text = values.get(`piece${row}`);
            if (text === undefined) continue;
            const fields = numbers(text, `Piece${row}`);
            const rr = Math.round(fields[0] ?? 0), copies = Math.round(fields[1] ?? 0);
            const n = Math.min(Math.max(Math.round(fields[2] ?? 0), 0), Math.floor((fields.length - 3) / 2));
            const seen = new Set(), cells = [];
            for (let k = 0; k < n; ++k) {
                const x = Math.round(fields[3 + 2 * k]), y = Math.round(fields[4 + 2 * k]);
                if (!seen.has(`${x},${y}`)) seen.add(`${x},${y}`), cells.push([x, y]);
            }
            if (copies < 1 || cells.length === 0) continue;
            const allowed = motions(rr);
            if (allowed.length === 0)
                throw new PageError(`piece ${row} has R&R ${rr}; it must be 1, 2, 4 or 8`);
            const letter = typeof letters[row - 1] === "string" && letters[row - 1] !== "" ? letters[row - 1] : letterOf(row);
            const colour = isColour(colours[row - 1]) ? colours[row - 1] : pieceColour(row, palette);
            rows.push({ row, letter, rr, allowed, copies, cells, left: copies, turn: 0, colour });
        }
        if (rows.length === 0) throw new PageError("the page has no piece with copies");

        const solution = Array.isArray(data.solution) ? data.solution : null;
        const key = `tilewright:${width}x${height}:${hash([...board].map((c) => (c ? 1 : 0)).join("") + "|" +
            rows.map((r) => `${r.row},${r.rr},${r.copies},${r.cells.join(";")}`).join("|"))}`;
        return { width, height, board, palette, hatch, rows, solution, key };
    }

    // Two FNV-1a lanes: a key for the puzzle in local storage, short and
    // practically never shared by two puzzles.
    function hash(text) {
        let a = 0x811c9dc5, b = 0x01000193 ^ 0x5bd1e995;
        for (let k = 0; k < text.length; ++k) {
            const c = text.charCodeAt(k);
            a = Math.imul(a ^ c, 0x01000193);
            b = Math.imul(b ^ c, 0x01000193 + 2);
        }
        return (a >>> 0).toString(16).padStart(8, "0") + (b >>> 0).toString(16).padStart(8, "0");
    }

    // ---- Colours, as the editor's pictures paint them ------------------------------------

    const isColour = (c) => typeof c === "string" && /^#[0-9a-f]{6}$/i.test(c);
    const rgb = (hex) => [1, 3, 5].map((k) => parseInt(hex.slice(k, k + 2), 16));
    const hex = (c) => "#" + c.map((v) => v.toString(16).padStart(2, "0")).join("");

    function fromHsl(hue, saturation, lightness) {
        const c = (1 - Math.abs(2 * lightness - 1)) * saturation;
        const h = hue / 60;
        const x = c * (1 - Math.abs((h % 2) - 1));
        const [r, g, b] = h < 1 ? [c, x, 0] : h < 2 ? [x, c, 0] : h < 3 ? [0, c, x] : h < 4 ? [0, x, c] : h < 5 ? [x, 0, c] : [c, 0, x];
        const m = lightness - c / 2;
        return [r, g, b].map((v) => Math.round((v + m) * 255));
    }

    // Twelve hues taken 150 degrees apart so that neighbouring rows differ,
    // two lightnesses by turns, and none near a hole's colour: each row has
    // the colour it has in every tiling picture.
    function pieceColour(row, palette) {
        const lightness = [0.72, 0.52];
        const holes = palette.map(rgb);
        const k = Math.max(row, 1) - 1, round = Math.floor(k / 12), i = k % 12;
        const hue = ((i * 5) % 12) * 30 + ((10 + round * 17.5) % 30);
        const light = (i + round) % 2;
        let colour;
        for (let turn = 0; turn < 16; ++turn) {
            colour = fromHsl((hue + Math.floor(turn / 2) * 7) % 360, 0.6, lightness[(light + turn) % 2]);
            const near = holes.some((h) => (colour[0] - h[0]) ** 2 + (colour[1] - h[1]) ** 2 + (colour[2] - h[2]) ** 2 < 70 * 70);
            if (!near) break;
        }
        return hex(colour);
    }

    const hatchOf = (colour) => hex(rgb(colour).map((v) => Math.floor((v * 45) / 100)));

    // ---- Shapes ---------------------------------------------------------------------------

    // A row's cells under motion t, in the order of the row, shifted so that
    // the box starts at 0: the same cell keeps its index whatever the motion.
    function shapeOf(row, t) {
        row.shapes ??= [];
        if (row.shapes[t]) return row.shapes[t];
        const cells = row.cells.map((c) => moved(t, c));
        const minX = Math.min(...cells.map((c) => c[0])), minY = Math.min(...cells.map((c) => c[1]));
        for (const c of cells) (c[0] -= minX), (c[1] -= minY);
        const w = Math.max(...cells.map((c) => c[0])) + 1, h = Math.max(...cells.map((c) => c[1])) + 1;
        // The cell a piece held from the keyboard is led by: its first in
        // reading order.
        let lead = 0;
        cells.forEach((c, k) => {
            if (c[1] < cells[lead][1] || (c[1] === cells[lead][1] && c[0] < cells[lead][0])) lead = k;
        });
        return (row.shapes[t] = { cells, w, h, lead });
    }

    const cellsKey = (cells) => cells.map(([x, y]) => `${x},${y}`).sort().join(";");

    // The cell of the piece nearest its middle carries its letter.
    function letterCell(shape) {
        const mx = shape.cells.reduce((s, c) => s + c[0], 0) / shape.cells.length;
        const my = shape.cells.reduce((s, c) => s + c[1], 0) / shape.cells.length;
        let best = shape.cells[0], far = Infinity;
        for (const c of shape.cells) {
            const d = (c[0] - mx) ** 2 + (c[1] - my) ** 2;
            if (d < far) (far = d), (best = c);
        }
        return best;
    }

    // The inside of a piece element: its cells, the outline round them and
    // its letter, in cell units.
    function pieceMarkup(row, shape) {
        const filled = new Set(shape.cells.map(([x, y]) => `${x},${y}`));
        let cells = "", edges = "";
        for (const [x, y] of shape.cells) {
            cells += `M${x} ${y}h1v1h-1z`;
            if (!filled.has(`${x},${y - 1}`)) edges += `M${x} ${y}h1`;
            if (!filled.has(`${x},${y + 1}`)) edges += `M${x} ${y + 1}h1`;
            if (!filled.has(`${x - 1},${y}`)) edges += `M${x} ${y}v1`;
            if (!filled.has(`${x + 1},${y}`)) edges += `M${x + 1} ${y}v1`;
        }
        const [lx, ly] = letterCell(shape);
        return `<path class="cells" d="${cells}" fill="${row.colour}"/>` +
            `<path class="outline" d="${edges}"/>` +
            `<text x="${lx + 0.5}" y="${ly + 0.5}">${escaped(row.letter)}</text>`;
    }

    const escaped = (text) => String(text).replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);

    function svgElement(name, attributes = {}) {
        const element = document.createElementNS(SVG, name);
        for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
        return element;
    }

    function html(name, attributes = {}, text = "") {
        const element = document.createElement(name);
        for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
        if (text) element.textContent = text;
        return element;
    }

    function duration(ms) {
        const s = Math.max(0, Math.round(ms / 1000));
        if (s < 60) return `${s} s`;
        if (s < 3600) return `${Math.floor(s / 60)} min ${s % 60} s`;
        return `${Math.floor(s / 3600)} h ${Math.floor((s % 3600) / 60)} min`;
    }

    // ---- The player -----------------------------------------------------------------------

    class Player {
        constructor(puzzle, root) {
            this.p = puzzle;
            this.root = root;
            const { width, height, board } = puzzle;
            // What covers each cell: -1 a hole, 0 nothing, else a placement's id.
            this.cover = new Int32Array(width * height);
            this.open = 0;
            board.forEach((c, k) => (c ? (this.cover[k] = -1) : ++this.open));
            this.covered = 0;
            this.placed = new Map();
            this.nextId = 1;
            this.undos = [];
            this.redos = [];
            this.last = null; // the piece last pressed: { row } in the tray, { id } on the board
            this.moving = null; // a piece in hand, by pointer or keyboard
            this.played = 0;
            this.since = null;
            this.shown = false;
            this.byRow = new Map(puzzle.rows.map((r) => [r.row, r]));
            this.solution = this.readSolution();
            this.side = this.cellSide();
            this.build();
            this.restore();
            this.refresh(false);
        }

        cellSide() {
            const { width, height } = this.p;
            const across = Math.max(window.innerWidth - 40, 200);
            const share = across > 700 ? 0.6 : 1;
            const fit = Math.min((across * share) / width, (Math.max(window.innerHeight, 400) * 0.75) / height);
            return Math.max(smallestCell, Math.min(largestCell, Math.floor(fit)));
        }

        // The embedded tiling as placements of rows and motions; entries that
        // name no row or take a shape the row cannot are left out.
        readSolution() {
            if (!this.p.solution) return null;
            const pieces = [];
            for (const entry of this.p.solution) {
                const row = this.byRow.get(entry?.piece);
                if (!row || !Array.isArray(entry.cells) || entry.cells.length !== row.cells.length) continue;
                const cells = entry.cells.map(([x, y]) => [x - 1, y - 1]);
                const x = Math.min(...cells.map((c) => c[0])), y = Math.min(...cells.map((c) => c[1]));
                const want = cellsKey(cells.map(([cx, cy]) => [cx - x, cy - y]));
                const t = row.allowed.find((m) => cellsKey(shapeOf(row, m).cells) === want);
                if (t !== undefined) pieces.push({ row: row.row, t, x, y, key: `${row.row}:${cellsKey(cells)}` });
            }
            return pieces;
        }

        // ---- Building the page ------------------------------------------------------------

        build() {
            const { width, height } = this.p;
            const s = this.side;
            const bar = html("div", { class: "tw-controls", role: "toolbar", "aria-label": "Puzzle controls" });
            const button = (text, label, action, keys) => {
                const b = html("button", { type: "button", "aria-label": label }, text);
                if (keys) b.setAttribute("aria-keyshortcuts", keys);
                b.addEventListener("click", action);
                bar.append(b);
                return b;
            };
            this.turnButton = button("Turn", "Turn the piece a quarter clockwise", () => this.turn(1), "R");
            this.mirrorButton = button("Mirror", "Mirror the piece left to right", () => this.mirror(), "F");
            this.undoButton = button("Undo", "Undo", () => this.undo(), "Control+Z");
            this.redoButton = button("Redo", "Redo", () => this.redo(), "Control+Shift+Z");
            button("Reset", "Reset: every piece back to the tray", () => this.reset());
            if (this.solution) {
                button("Hint", "Hint: lay one piece of a solution", () => this.hint());
                button("Show a solution", "Show a solution", () => this.showSolution());
            }
            this.status = html("p", { class: "tw-status", role: "status", "aria-live": "polite" });

            const board = svgElement("svg", {
                class: "board", "data-columns": width, "data-rows": height, viewBox: `0 0 ${width} ${height}`,
                width: width * s, height: height * s, role: "group", tabindex: "-1",
                "aria-label": `Board of ${width} by ${height} cells`,
            });
            board.innerHTML = this.boardMarkup();
            this.board = board;
            this.layer = svgElement("g", { class: "pieces" });
            this.heldLayer = svgElement("g", { class: "hand" });
            board.append(this.layer, this.heldLayer);

            this.tray = html("div", { class: "tray", role: "group", "aria-label": "Pieces to lay" });
            this.rowOf = new Map();
            // The first rows are drawn at once; the others, which a large
            // puzzle has hundreds of thousands of cells of, a few at a time
            // while the browser is idle, so that the page shows at once.
            let budget = drawnAtOnce;
            const undrawn = [];
            for (const row of this.p.rows) {
                const item = html("div", { class: "tray-item" });
                row.element = svgElement("svg", { class: "piece", "data-piece": row.letter, role: "button" });
                row.count = html("span", { class: "tw-left", "aria-hidden": "true" });
                this.rowOf.set(row.element, row);
                if (budget > 0) (budget -= row.cells.length), this.drawTrayPiece(row);
                else this.sizeTrayPiece(row), this.countTray(row), undrawn.push(row);
                item.append(row.element, row.count);
                this.tray.append(item);
                row.element.addEventListener("pointerdown", (e) => this.press(e, { row }));
                row.element.addEventListener("focus", () => this.last?.row !== row && this.choose({ row }));
            }

            this.drawLater(undrawn);

            const area = html("div", { class: "tw-area" });
            const boardBox = html("div", { class: "tw-board" });
            boardBox.append(board);
            area.append(boardBox, this.tray);
            this.root.append(bar, this.status, area);

            // Listeners on the board rather than its layer of pieces: Chromium
            // lets an SVG group with focus listeners take the focus.
            board.addEventListener("pointerdown", (e) => {
                const element = e.target.closest("svg.board .pieces .piece");
                if (element) this.press(e, { id: Number(element.dataset.id) });
            });
            board.addEventListener("focusin", (e) => {
                const element = e.target.closest("svg.board .pieces .piece");
                const id = Number(element?.dataset.id);
                if (element && this.last?.id !== id) this.choose({ id });
            });
            document.addEventListener("keydown", (e) => this.key(e));
            document.addEventListener("visibilitychange", () => this.clock());
            window.addEventListener("pagehide", () => this.save());
        }

        boardMarkup() {
            const { width, height, board, palette, hatch } = this.p;
            const s = this.side;
            // The hatch of the pictures: stripes where (x + y) mod the period is
            // below a third of it, in cell units.
            const period = Math.max(4, Math.round(s / 3)), stripe = Math.max(1, Math.floor(period / 3));
            const p = period / s, w = stripe / s;
            let defs = "<defs>";
            palette.forEach((colour, k) => {
                defs += `<pattern id="tw-hole-${k + 1}" width="${p}" height="${p}" patternUnits="userSpaceOnUse">` +
                    `<rect width="${p}" height="${p}" fill="${colour}"/>` +
                    `<path d="M0 0H${w}L0 ${w}ZM${p} 0V${w}L${w} ${p}H0Z" fill="${hatch[k]}"/></pattern>`;
            });
            defs += "</defs>";
            // Every cell is a rect of its own, to find it by; what shows is
            // drawn over them in a few paths, since forty thousand rects each
            // filled with a pattern or stroked take seconds to paint.
            const cells = [], holeCells = [], holes = palette.map(() => []);
            for (let y = 0; y < height; ++y)
                for (let x = 0; x < width; ++x) {
                    const c = board[y * width + x];
                    const at = `data-x="${x + 1}" data-y="${y + 1}" x="${x}" y="${y}" width="1" height="1"`;
                    if (c === 0) cells.push(`<rect class="cell" ${at}/>`);
                    else holeCells.push(`<rect class="hole" data-colour="${c}" ${at}/>`), holes[c - 1].push(`M${x} ${y}h1v1h-1z`);
                }
            let grid = "";
            for (let x = 0; x <= width; ++x) grid += `M${x} 0V${height}`;
            for (let y = 0; y <= height; ++y) grid += `M0 ${y}H${width}`;
            return `${defs}<g class="cells" fill="#fbfbfd">${cells.join("")}</g><g class="cells" fill="transparent">${holeCells.join("")}</g>` +
                `<path class="grid" d="${grid}"/>` +
                holes.map((d, k) => (d.length ? `<path class="holes" d="${d.join("")}" fill="url(#tw-hole-${k + 1})"/>` : "")).join("");
        }

        drawLater(rows) {
            const idle = window.requestIdleCallback ?? ((work) => setTimeout(() => work({ timeRemaining: () => 8 }), 0));
            let next = 0;
            const work = (deadline) => {
                while (next < rows.length && deadline.timeRemaining() > 1) {
                    const row = rows[next++];
                    if (!row.drawn) this.drawTrayPiece(row);
                }
                if (next < rows.length) idle(work);
            };
            if (rows.length) idle(work);
        }

        sizeTrayPiece(row) {
            const shape = shapeOf(row, row.turn);
            const element = row.element;
            element.setAttribute("viewBox", `0 0 ${shape.w} ${shape.h}`);
            element.setAttribute("width", shape.w * this.side);
            element.setAttribute("height", shape.h * this.side);
            return shape;
        }

        drawTrayPiece(row) {
            row.element.innerHTML = pieceMarkup(row, this.sizeTrayPiece(row));
            row.drawn = true;
            this.countTray(row);
        }

        countTray(row) {
            const element = row.element;
            element.dataset.left = row.left;
            element.setAttribute("tabindex", row.left > 0 ? "0" : "-1");
            element.setAttribute("aria-disabled", row.left > 0 ? "false" : "true");
            element.setAttribute("aria-label", `Piece ${row.letter}, ${row.left} of ${row.copies} left${this.motionsText(row)}`);
            row.count.textContent = `${row.letter} \u00d7 ${row.left}`;
        }

        motionsText(row) {
            return [", as drawn", ", half turns", ", quarter turns", ", turns and mirrors"][[1, 2, 4, 8].indexOf(row.allowed.length)];
        }

        placedElement(place) {
            const row = this.byRow.get(place.row);
            const shape = shapeOf(row, place.t);
            const element = svgElement("svg", {
                class: "piece", "data-piece": row.letter, "data-id": place.id, x: place.x, y: place.y,
                width: shape.w, height: shape.h, viewBox: `0 0 ${shape.w} ${shape.h}`, tabindex: "0", role: "button",
                "aria-label": `Piece ${row.letter} on the board at column ${place.x + 1}, row ${place.y + 1}`,
            });
            element.innerHTML = pieceMarkup(row, shape);
            return element;
        }

        // ---- The board's bookkeeping ------------------------------------------------------

        cellsAt(place) {
            const shape = shapeOf(this.byRow.get(place.row), place.t);
            return shape.cells.map(([x, y]) => [x + place.x, y + place.y]);
        }

        fits(place, ignore = 0) {
            const { width, height } = this.p;
            return this.cellsAt(place).every(([x, y]) => {
                if (x < 0 || y < 0 || x >= width || y >= height) return false;
                const c = this.cover[y * width + x];
                return c === 0 || c === ignore;
            });
        }

        lay(place) {
            const row = this.byRow.get(place.row);
            for (const [x, y] of this.cellsAt(place)) this.cover[y * this.p.width + x] = place.id;
            this.covered += row.cells.length;
            place.element = this.placedElement(place);
            this.layer.append(place.element);
            this.placed.set(place.id, place);
            --row.left;
            this.countTray(row);
        }

        lift(id) {
            const place = this.placed.get(id);
            const row = this.byRow.get(place.row);
            for (const [x, y] of this.cellsAt(place)) this.cover[y * this.p.width + x] = 0;
            this.covered -= row.cells.length;
            place.element.remove();
            this.placed.delete(id);
            ++row.left;
            this.countTray(row);
        }

        newPlace(row, t, x, y) {
            return { id: this.nextId++, row, t, x, y };
        }

        // One step of the undo history: placements taken off, then laid.
        commit(removed, added, note = "") {
            this.endMove();
            const step = { removed: removed.map((id) => this.placed.get(id)), added };
            if (step.removed.length === 0 && added.length === 0) return;
            this.apply(step, false);
            this.undos.push(step);
            this.redos = [];
            this.refresh(true, note);
        }

        apply(step, backwards) {
            const [off, on] = backwards ? [step.added, step.removed] : [step.removed, step.added];
            for (const place of off) this.lift(place.id);
            for (const place of on) this.lay(place);
        }

        undo() {
            this.travel(this.undos, this.redos, true);
        }

        redo() {
            this.travel(this.redos, this.undos, false);
        }

        // Takes the last step of one list, undone or done again, onto the other.
        travel(from, to, backwards) {
            this.endMove();
            const step = from.pop();
            if (!step) return;
            this.apply(step, backwards);
            to.push(step);
            this.refresh(true);
        }

        reset() {
            this.shown = false;
            this.commit([...this.placed.keys()], []);
            this.played = 0;
            this.since = null;
            this.refresh(true, "Every piece is back in the tray.");
        }

        solved() {
            return this.open > 0 && this.covered === this.open;
        }

        // Time runs from the first piece laid while the page is in view, and
        // stops when the puzzle is solved.
        clock() {
            const running = this.since !== null;
            if (running && (document.hidden || this.solved())) {
                this.played += performance.now() - this.since;
                this.since = null;
            } else if (!running && !document.hidden && !this.solved() && this.covered > 0) {
                this.since = performance.now();
            }
        }

        elapsed() {
            return this.played + (this.since === null ? 0 : performance.now() - this.since);
        }

        refresh(changed, note = "") {
            this.clock();
            const solved = this.solved();
            if (!solved) this.shown = false;
            document.body.dataset.state = solved ? "solved" : "playing";
            this.root.classList.toggle("tw-solved", solved);
            this.undoButton.disabled = this.undos.length === 0;
            this.redoButton.disabled = this.redos.length === 0;
            this.motionButtons();
            if (solved) this.say(this.shown ? "Solved: this is the solution the page holds." : `Solved in ${duration(this.played)}.`);
            else if (note) this.say(note);
            else if (changed) this.say(`${this.covered} of ${this.open} cells covered.`);
            else this.say("Drag a piece onto the board, or Tab to a piece and press Enter.");
            if (changed) this.saveSoon();
        }

        say(text) {
            this.status.textContent = text;
        }

        // ---- Choosing, turning, mirroring -------------------------------------------------

        choose(what) {
            this.last = what;
            this.motionButtons();
        }

        // The row and motion R and F act on: the piece in hand, else the one
        // last pressed.
        target() {
            if (this.moving) return { row: this.byRow.get(this.moving.row), t: this.moving.t };
            if (this.last?.row) return { row: this.last.row, t: this.last.row.turn };
            const place = this.last && this.placed.get(this.last.id);
            return place ? { row: this.byRow.get(place.row), t: place.t, place } : null;
        }

        motionButtons() {
            const row = this.target()?.row;
            this.turnButton.disabled = !row || row.allowed.length === 1;
            this.mirrorButton.disabled = !row || row.allowed.length !== 8;
        }

        turn(times) {
            const aim = this.target();
            if (!aim || aim.row.allowed.length === 1) return;
            let t = aim.t;
            // R&R 2 has only the half turn: each turn is one.
            for (let k = 0; k < (aim.row.rr === 2 ? 1 : times); ++k) t = aim.row.rr === 2 ? t ^ 2 : turned(t);
            this.take(aim, t);
        }

        mirror() {
            const aim = this.target();
            if (aim && aim.row.allowed.length === 8) this.take(aim, mirrored(aim.t));
        }

        // A piece takes motion t: in hand it turns about the cell it is held
        // by, in the tray the row shows it so, and on the board it turns in
        // place about the cell last pressed when there is room there.
        take(aim, t) {
            const row = aim.row;
            if (this.moving) {
                const m = this.moving;
                if (m.from === null) this.setTurn(row, t);
                m.t = t;
                this.drawMoving();
                return;
            }
            if (!aim.place) {
                this.setTurn(row, t);
                return;
            }
            const place = aim.place, grip = this.last.grip ?? shapeOf(row, place.t).lead;
            const [gx, gy] = shapeOf(row, place.t).cells[grip], [nx, ny] = shapeOf(row, t).cells[grip];
            const next = this.newPlace(row.row, t, place.x + gx - nx, place.y + gy - ny);
            if (!this.fits(next, place.id)) {
                this.say(`No room to turn ${row.letter} there.`);
                return;
            }
            this.commit([place.id], [next]);
            this.last = { id: next.id, grip };
            next.element.focus({ preventScroll: true });
        }

        setTurn(row, t) {
            row.turn = t;
            const focused = document.activeElement === row.element;
            this.drawTrayPiece(row);
            if (focused) row.element.focus({ preventScroll: true });
            this.saveSoon();
        }

        // ---- A piece in hand: by pointer ---------------------------------------------------

        press(e, what) {
            if (e.button !== 0 || this.moving) return;
            const element = what.row ? what.row.element : this.placed.get(what.id)?.element;
            // Only a press on a cell picks a piece up, not one between its cells.
            if (!element || e.target === element) return;
            const row = what.row ?? this.byRow.get(this.placed.get(what.id).row);
            const place = what.id ? this.placed.get(what.id) : null;
            const t = place ? place.t : row.turn;
            const box = element.getBoundingClientRect();
            const side = box.width / shapeOf(row, t).w;
            const fx = (e.clientX - box.left) / side, fy = (e.clientY - box.top) / side;
            const grip = shapeOf(row, t).cells.findIndex(([x, y]) => x === Math.floor(fx) && y === Math.floor(fy));
            this.choose({ ...what, grip: grip < 0 ? 0 : grip });
            if (grip < 0 || (!place && row.left === 0)) return;
            e.preventDefault();
            element.focus({ preventScroll: true });
            // Held so that a release outside the window still ends the drag.
            element.setPointerCapture?.(e.pointerId);
            this.moving = {
                row: row.row, t, from: place ? place.id : null, grip,
                within: [fx - Math.floor(fx), fy - Math.floor(fy)], at: [e.clientX, e.clientY], wheel: 0,
            };
            this.lifted(true);
            this.ghost = svgElement("svg", { class: "ghost", "aria-hidden": "true" });
            document.body.append(this.ghost);
            this.drawMoving();
            this.onMove = (ev) => ev.pointerId === e.pointerId && this.drag(ev);
            this.onUp = (ev) => ev.pointerId === e.pointerId && this.drop(ev);
            this.onCancel = (ev) => ev.pointerId === e.pointerId && this.endMove();
            this.onWheel = (ev) => this.wheel(ev);
            window.addEventListener("pointermove", this.onMove);
            window.addEventListener("pointerup", this.onUp);
            window.addEventListener("pointercancel", this.onCancel);
            window.addEventListener("wheel", this.onWheel, { passive: false });
        }

        // The board cell under a point of the window, or null off the board.
        cellUnder(clientX, clientY) {
            const box = this.board.getBoundingClientRect();
            const x = Math.floor(((clientX - box.left) / box.width) * this.p.width);
            const y = Math.floor(((clientY - box.top) / box.height) * this.p.height);
            return x >= 0 && y >= 0 && x < this.p.width && y < this.p.height ? [x, y] : null;
        }

        // Where the piece in hand would lie: the cell it is held by on the
        // board cell under the pointer.
        spot() {
            const m = this.moving;
            const cell = this.cellUnder(...m.at);
            if (!cell) return null;
            const [gx, gy] = shapeOf(this.byRow.get(m.row), m.t).cells[m.grip];
            return { row: m.row, t: m.t, x: cell[0] - gx, y: cell[1] - gy };
        }

        drag(e) {
            e.preventDefault();
            this.moving.at = [e.clientX, e.clientY];
            this.drawMoving();
        }

        wheel(e) {
            e.preventDefault();
            // A wheel's notch is about 100 pixels; a touchpad's scroll comes in
            // small deltas that add up to one turn.
            const m = this.moving;
            m.wheel += e.deltaMode === 0 ? e.deltaY : e.deltaY * 100;
            if (Math.abs(m.wheel) < 50) return;
            const back = m.wheel < 0;
            m.wheel = 0;
            this.turn(back ? 3 : 1);
        }

        drawMoving() {
            const m = this.moving;
            const row = this.byRow.get(m.row), shape = shapeOf(row, m.t);
            const s = this.side;
            if (m.keys) {
                const place = { row: m.row, t: m.t, x: m.x, y: m.y };
                this.held.setAttribute("x", m.x);
                this.held.setAttribute("y", m.y);
                this.held.setAttribute("width", shape.w);
                this.held.setAttribute("height", shape.h);
                this.held.setAttribute("viewBox", `0 0 ${shape.w} ${shape.h}`);
                if (this.heldT !== m.t) (this.held.innerHTML = pieceMarkup(row, shape)), (this.heldT = m.t);
                this.held.classList.toggle("tw-misfit", !this.fits(place, m.from ?? 0));
                return;
            }
            const ghost = this.ghost;
            if (this.ghostT !== m.t) {
                ghost.setAttribute("viewBox", `0 0 ${shape.w} ${shape.h}`);
                ghost.setAttribute("width", shape.w * s);
                ghost.setAttribute("height", shape.h * s);
                ghost.innerHTML = pieceMarkup(row, shape);
                this.ghostT = m.t;
            }
            const spot = this.spot();
            const [gx, gy] = shape.cells[m.grip];
            let left, top;
            if (spot) {
                // Over the board it snaps to the cells it would cover.
                const box = this.board.getBoundingClientRect();
                left = box.left + spot.x * s;
                top = box.top + spot.y * s;
            } else {
                left = m.at[0] - (gx + m.within[0]) * s;
                top = m.at[1] - (gy + m.within[1]) * s;
            }
            ghost.style.transform = `translate(${left}px, ${top}px)`;
            ghost.classList.toggle("tw-misfit", !!spot && !this.fits(spot, m.from ?? 0));
        }

        drop(e) {
            const m = this.moving;
            m.at = [e.clientX, e.clientY];
            const spot = this.spot();
            const row = this.byRow.get(m.row);
            if (spot && this.fits(spot, m.from ?? 0)) {
                const old = m.from !== null ? this.placed.get(m.from) : null;
                if (old && old.t === spot.t && old.x === spot.x && old.y === spot.y) {
                    this.endMove();
                    return;
                }
                const place = this.newPlace(m.row, spot.t, spot.x, spot.y);
                this.commit(old ? [old.id] : [], [place]);
                this.last = { id: place.id, grip: m.grip };
                place.element.focus({ preventScroll: true });
            } else if (m.from !== null) {
                this.last = { row };
                this.commit([m.from], [], `${row.letter} is back in the tray.`);
            } else {
                this.endMove();
                if (spot) this.say(`${row.letter} does not fit there.`);
            }
        }

        // Puts away whatever is in hand, changing nothing on the board.
        endMove() {
            const m = this.moving;
            if (!m) return;
            this.moving = null;
            if (m.keys) {
                this.held.remove();
                this.held = null;
                this.heldT = undefined;
            } else {
                this.ghost.remove();
                this.ghost = null;
                this.ghostT = undefined;
                window.removeEventListener("pointermove", this.onMove);
                window.removeEventListener("pointerup", this.onUp);
                window.removeEventListener("pointercancel", this.onCancel);
                window.removeEventListener("wheel", this.onWheel, { passive: false });
            }
            this.lifted(false, m);
            this.motionButtons();
        }

        // The piece in hand fades where it came from: its place on the board,
        // or the tray when it is the row's last copy.
        lifted(on, m = this.moving) {
            const element = m.from !== null ? this.placed.get(m.from)?.element : this.byRow.get(m.row).left === 1 ? this.byRow.get(m.row).element : null;
            element?.classList.toggle("tw-lifted", on);
        }

        // ---- A piece in hand: by keyboard --------------------------------------------------

        // Picks up the chosen piece; a piece from the tray starts with its
        // first cell on the first cell nothing covers.
        pickUp(what) {
            const place = what.id ? this.placed.get(what.id) : null;
            const row = place ? this.byRow.get(place.row) : what.row;
            if (!place && row.left === 0) return;
            const t = place ? place.t : row.turn;
            let x, y;
            if (place) [x, y] = [place.x, place.y];
            else {
                const free = Math.max(this.cover.indexOf(0), 0);
                const [lx, ly] = shapeOf(row, t).cells[shapeOf(row, t).lead];
                [x, y] = [(free % this.p.width) - lx, Math.floor(free / this.p.width) - ly];
            }
            this.moving = { row: row.row, t, x, y, from: place ? place.id : null, keys: true, back: what };
            this.lifted(true);
            this.held = svgElement("svg", { class: "held", "aria-hidden": "true" });
            this.heldLayer.append(this.held);
            this.drawMoving();
            this.motionButtons();
            this.say(`${row.letter} in hand: arrows move it, R turns it${row.allowed.length === 8 ? ", F mirrors it" : ""}, Enter lays it, Escape puts it back.`);
        }

        // Moving by keys keeps the piece's first cell on the board.
        shift(dx, dy) {
            const m = this.moving;
            const shape = shapeOf(this.byRow.get(m.row), m.t);
            const [lx, ly] = shape.cells[shape.lead];
            m.x = Math.min(Math.max(m.x + dx + lx, 0), this.p.width - 1) - lx;
            m.y = Math.min(Math.max(m.y + dy + ly, 0), this.p.height - 1) - ly;
            this.drawMoving();
        }

        keyTurn(times, flip) {
            // The first cell stays where it was while the piece turns.
            const m = this.moving, row = this.byRow.get(m.row);
            const before = shapeOf(row, m.t);
            const [bx, by] = before.cells[before.lead];
            if (flip) this.mirror();
            else this.turn(times);
            const after = shapeOf(row, m.t);
            const [ax, ay] = after.cells[after.lead];
            m.x += bx - ax;
            m.y += by - ay;
            this.drawMoving();
        }

        layHeld() {
            const m = this.moving;
            const row = this.byRow.get(m.row);
            const spot = { row: m.row, t: m.t, x: m.x, y: m.y };
            if (!this.fits(spot, m.from ?? 0)) {
                this.say(`${row.letter} does not fit there.`);
                return;
            }
            const old = m.from !== null ? this.placed.get(m.from) : null;
            const place = this.newPlace(m.row, m.t, m.x, m.y);
            this.commit(old ? [old.id] : [], [place]);
            this.last = old ? { id: place.id } : { row };
            this.focusNext(old ? place.element : null, row);
        }

        // After a piece is laid from the tray the keyboard goes on with the
        // same row while it has copies left, else with the next that has.
        focusNext(element, row) {
            if (element) return element.focus();
            const rows = this.p.rows, from = rows.indexOf(row);
            for (let k = 0; k < rows.length; ++k) {
                const next = rows[(from + k) % rows.length];
                if (next.left > 0) return next.element.focus();
            }
            this.board.focus();
        }

        key(e) {
            const k = e.key;
            // Keys typed into a field of the page around the player are the field's.
            if (e.target instanceof Element && e.target.closest("input, textarea, select, [contenteditable]")) return;
            if ((e.ctrlKey || e.metaKey) && !e.altKey && (k === "z" || k === "Z" || k === "y" || k === "Y")) {
                e.preventDefault();
                if (k.toLowerCase() === "y" || e.shiftKey) this.redo();
                else this.undo();
                return;
            }
            if (e.ctrlKey || e.metaKey || e.altKey) return;
            const m = this.moving;
            const consume = () => e.preventDefault();
            if (k === "r" || k === "R") {
                consume();
                if (m?.keys) this.keyTurn(1, false);
                else this.turn(1);
            } else if (k === "f" || k === "F") {
                consume();
                if (m?.keys) this.keyTurn(0, true);
                else this.mirror();
            } else if (k === "Escape" && m) {
                consume();
                const back = m.keys ? m.back : null;
                this.endMove();
                this.say("Put back.");
                if (back?.row) back.row.element.focus();
                else if (back?.id) this.placed.get(back.id)?.element.focus();
            } else if (m?.keys) {
                const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
                if (steps[k]) consume(), this.shift(...steps[k]);
                else if (k === "Enter" || k === " ") consume(), this.layHeld();
                else if ((k === "Delete" || k === "Backspace") && m.from !== null) consume(), this.toTray(m.from);
            } else if (!m && (k === "Enter" || k === " ")) {
                const chosen = this.focusedPiece(e.target);
                if (chosen) consume(), this.pickUp(chosen);
            } else if (!m && (k === "Delete" || k === "Backspace")) {
                const chosen = this.focusedPiece(e.target);
                if (chosen?.id) consume(), this.toTray(chosen.id);
            }
        }

        focusedPiece(target) {
            const element = target instanceof Element ? target.closest(".piece") : null;
            if (!element) return null;
            if (element.dataset.id) return { id: Number(element.dataset.id) };
            const row = this.rowOf.get(element);
            return row ? { row } : null;
        }

        toTray(id) {
            const row = this.byRow.get(this.placed.get(id).row);
            this.last = { row };
            this.commit([id], [], `${row.letter} is back in the tray.`);
            this.focusNext(null, row);
        }

        // ---- Hints ------------------------------------------------------------------------

        // Lays the first piece of the embedded tiling that is not on the
        // board, when every piece on the board is one of that tiling.
        hint() {
            this.endMove();
            const wanted = new Set(this.solution.map((s) => s.key));
            const laid = new Set();
            for (const place of this.placed.values()) {
                const key = `${place.row}:${cellsKey(this.cellsAt(place))}`;
                if (!wanted.has(key)) {
                    const row = this.byRow.get(place.row);
                    this.say(`No hint: ${row.letter} where it lies is not in the solution this page holds, so the pieces laid so far cannot be completed to it.`);
                    return;
                }
                laid.add(key);
            }
            const next = this.solution.find((s) => !laid.has(s.key));
            if (!next || this.solved()) return this.refresh(false);
            const place = this.newPlace(next.row, next.t, next.x, next.y);
            this.commit([], [place], `Hint: ${this.byRow.get(next.row).letter} laid.`);
        }

        showSolution() {
            const laid = this.solution.map((s) => this.newPlace(s.row, s.t, s.x, s.y));
            this.commit([...this.placed.keys()], laid);
            if (this.solved()) {
                this.shown = true;
                this.refresh(false);
            }
        }

        // ---- Keeping the position ------------------------------------------------------------

        saveSoon() {
            clearTimeout(this.saving);
            this.saving = setTimeout(() => this.save(), 150);
        }

        save() {
            clearTimeout(this.saving);
            const state = {
                placed: [...this.placed.values()].map((p) => [p.row, p.t, p.x, p.y]),
                turns: this.p.rows.filter((r) => r.turn !== 0).map((r) => [r.row, r.turn]),
                played: Math.round(this.elapsed()),
                shown: this.shown,
            };
            try {
                localStorage.setItem(this.p.key, JSON.stringify(state));
            } catch {
                // Storage off or full: the game goes on, only unkept.
            }
        }

        restore() {
            let state;
            try {
                state = JSON.parse(localStorage.getItem(this.p.key) || "null");
            } catch {
                state = null;
            }
            if (!state || typeof state !== "object") return;
            for (const [r, t] of Array.isArray(state.turns) ? state.turns : []) {
                const row = this.byRow.get(r);
                if (row && row.allowed.includes(t)) row.turn = t, this.drawTrayPiece(row);
            }
            for (const entry of Array.isArray(state.placed) ? state.placed : []) {
                const [r, t, x, y] = Array.isArray(entry) ? entry : [];
                const row = this.byRow.get(r);
                if (!row || !row.allowed.includes(t) || row.left === 0 || !Number.isInteger(x) || !Number.isInteger(y)) continue;
                const place = this.newPlace(r, t, x, y);
                if (this.fits(place)) this.lay(place);
            }
            this.played = Number(state.played) || 0;
            this.shown = state.shown === true;
        }
    }

    function start() {
        const root = html("div", { class: "tilewright" });
        const applet = document.querySelector("applet");
        if (applet) {
            applet.before(root);
            applet.hidden = true;
        } else if (here?.parentNode) {
            here.before(root);
        } else {
            document.body.append(root);
        }
        try {
            new Player(readPuzzle(), root);
        } catch (e) {
            if (!(e instanceof PageError)) throw e;
            root.append(html("p", { class: "tw-status", role: "alert" }, `This page holds no puzzle to play: ${e.message}.`));
        }
    }

    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
    else start();
})();
