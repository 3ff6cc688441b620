#!/usr/bin/env python3
"""Turns the office's pixel art, kept as text grids, into the PNGs the application ships.

    tools/sprites/make_sprites.py [output folder]     (default: src/office/sprites)

Furniture: one grid per piece in `furniture/<Name>.txt`, 16 or 32 rows, each character a colour
of `palette.txt` ("." is transparent; a row shorter than the piece is transparent to its end). A line `outline <char>` before the grid
rings every drawn shape with that colour, so a grid holds only fills and shading.

Teammates: each walk sheet is put together from the body parts of `figures/parts.txt` in the
colours of one person of `figures/people.txt`: legs, torso, arms and head per facing and step,
then a dark outline around the whole figure. Art is drawn at half size and doubled, so a figure's
pixels are as large as the furniture's (which the scene draws at twice its size).

Floors: the repeating tiles of the floors, corridors and scan lines, made from their colours.

The output depends on the text files alone: running it twice writes the same bytes.
"""
import os
import pathlib
import sys

import png

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent

FURNITURE_16 = ["Bin", "Board", "Books", "Bookshelf", "Chair-2", "Chair", "Coffee-Machine", "Folders-2",
                "Folders", "Papers", "Small-Plant", "Small-Table", "Wall-Clock", "Wall-Graph"]
FURNITURE_32 = ["Big-Filing-Cabinet", "Big-Office-Printer", "Big-Plant", "Big-Round-Table", "Big-Sofa",
                "Boss-Chair", "Boss-Desk", "Desk-2", "Desk", "Filing-Cabinet-Open", "Filing-Cabinet-Tall",
                "Small-Sofa", "Tall-Bookshelf", "Vending-Machine", "Wide-Filing-Cabinet"]
PEOPLE = ["lex", "nora", "pip", "theo"]

# Walk sheets: 6 steps by 4 facings of 68 x 68, drawn at half size.
CELL = 34
SCALE = 2
FACINGS = ["down", "left", "right", "up"]
# Per step of the walk: which leg frame, how far the body rises, and each arm's lift (front and
# back views) or swing (side view). Step 1 is the resting pose seated figures use.
LEGS = ["stepL", "neutral", "passL", "stepR", "neutral", "passR"]
BOB = [0, 0, -1, 0, 0, -1]
ARM_LEFT = [1, 0, -1, -1, -2, 0]
ARM_RIGHT = [-1, 0, 0, 1, -2, 0]
SIDE_ARM = ["fwd", "mid", "mid", "back", "mid", "mid"]
# Where each part's top-left corner goes in a cell.
PLACE = {
    "front": {"legs": (14, 24), "torso": (12, 16), "armL": (10, 17), "armR": (23, 17), "head": (11, 4)},
    "side": {"legs": (12, 24), "torso": (14, 16), "arm": (15, 17), "head": (11, 4)},
}


def parse_colour(text):
    text = text.lstrip("#")
    if len(text) == 6:
        text += "ff"
    return tuple(int(text[i:i + 2], 16) for i in range(0, 8, 2))


def read_palette(path):
    palette = {".": None}
    for line in path.read_text(encoding="utf-8").splitlines():
        fields = line.split()
        if len(fields) < 2 or fields[0].startswith(";"):
            continue
        palette[fields[0]] = parse_colour(fields[1])
    return palette


def read_sections(path):
    """`[name]` headers each followed by grid rows; `;` starts a comment line."""
    sections, current = {}, None
    for line in path.read_text(encoding="utf-8").splitlines():
        stripped = line.strip()
        if not stripped or stripped.startswith(";"):
            continue
        if stripped.startswith("[") and stripped.endswith("]"):
            current = stripped[1:-1]
            sections[current] = []
        elif current is not None:
            sections[current].append(stripped)
    for name, rows in sections.items():
        if len({len(r) for r in rows}) > 1:
            raise SystemExit(f"{path.name} [{name}]: rows of different lengths")
    return sections


def read_grid(path):
    outline, rows = None, []
    for line in path.read_text(encoding="utf-8").splitlines():
        stripped = line.strip()
        if not stripped or stripped.startswith(";"):
            continue
        if stripped.startswith("outline "):
            outline = stripped.split()[1]
            continue
        rows.append(stripped)
    return outline, rows


def add_outline(grid, mark):
    """Marks every empty cell that touches a drawn one (up, down, left, right)."""
    h, w = len(grid), len(grid[0])
    out = [row[:] for row in grid]
    for y in range(h):
        for x in range(w):
            if grid[y][x] != ".":
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h and grid[ny][nx] not in (".", mark):
                    out[y][x] = mark
                    break
    return out


def to_pixels(grid, colours, scale=1):
    pixels = []
    for row in grid:
        line = []
        for ch in row:
            colour = colours.get(ch)
            if ch != "." and ch not in colours:
                raise SystemExit(f"no colour for '{ch}'")
            line.extend([colour or (0, 0, 0, 0)] * scale)
        for _ in range(scale):
            pixels.append(line)
    return pixels


def furniture(out_dir, palette):
    target = out_dir / "furniture"
    target.mkdir(parents=True, exist_ok=True)
    for name, size in [(n, 16) for n in FURNITURE_16] + [(n, 32) for n in FURNITURE_32]:
        outline, rows = read_grid(HERE / "furniture" / f"{name}.txt")
        if len(rows) != size or any(len(r) > size for r in rows):
            raise SystemExit(f"{name}: expected {size} x {size}, got {len(rows)} rows "
                             f"of {sorted({len(r) for r in rows})}")
        grid = [list(r.ljust(size, ".")) for r in rows]
        if outline:
            grid = add_outline(grid, outline)
        png.write_rgba(target / f"{name}.png", size, size, to_pixels(grid, palette))


def stamp(grid, part, x0, y0, mirror=False):
    for y, row in enumerate(part):
        cells = row[::-1] if mirror else row
        for x, ch in enumerate(cells):
            if ch != "." and 0 <= y0 + y < CELL and 0 <= x0 + x < CELL:
                grid[y0 + y][x0 + x] = ch


def figure(parts, hair, facing, step):
    grid = [["."] * CELL for _ in range(CELL)]
    bob = BOB[step]
    view = "side" if facing in ("left", "right") else "front"
    place = PLACE[view]
    if view == "front":
        back = facing == "up"
        lx, ly = place["legs"]
        stamp(grid, parts[f"legs.front.{LEGS[step]}"], lx, ly)
        torso = parts["torso.back" if back else "torso.front"]
        stamp(grid, torso, place["torso"][0], place["torso"][1] + bob)
        # Seen from behind, the figure's left arm is on the picture's left as well.
        stamp(grid, parts["arm.front"], place["armL"][0], place["armL"][1] + bob + ARM_LEFT[step])
        stamp(grid, parts["arm.front"], place["armR"][0], place["armR"][1] + bob + ARM_RIGHT[step],
              mirror=True)
        stamp(grid, parts[f"head.{'back' if back else 'front'}.{hair}"], place["head"][0],
              place["head"][1] + bob)
    else:
        stamp(grid, parts[f"legs.side.{LEGS[step]}"], *place["legs"])
        stamp(grid, parts["torso.side"], place["torso"][0], place["torso"][1] + bob)
        stamp(grid, parts[f"head.side.{hair}"], place["head"][0], place["head"][1] + bob)
        stamp(grid, parts[f"arm.side.{SIDE_ARM[step]}"], place["arm"][0], place["arm"][1] + bob)
        if facing == "right":
            grid = [row[::-1] for row in grid]
    return add_outline(grid, "O")


def read_people(path):
    people, current = {}, None
    for line in path.read_text(encoding="utf-8").splitlines():
        fields = line.split()
        if not fields or fields[0].startswith(";"):
            continue
        if fields[0].startswith("[") and fields[0].endswith("]"):
            current = fields[0][1:-1]
            people[current] = {"colours": {".": None}}
        elif fields[0] == "hair":
            people[current]["hair"] = fields[1]
        else:
            people[current]["colours"][fields[0]] = parse_colour(fields[1])
    return people


def teammates(out_dir):
    target = out_dir / "teammates"
    target.mkdir(parents=True, exist_ok=True)
    parts = read_sections(HERE / "figures" / "parts.txt")
    people = read_people(HERE / "figures" / "people.txt")
    for name in PEOPLE:
        person = people[name]
        sheet = [[(0, 0, 0, 0)] * (6 * CELL * SCALE) for _ in range(4 * CELL * SCALE)]
        for row, facing in enumerate(FACINGS):
            for col in range(6):
                cell = to_pixels(figure(parts, person["hair"], facing, col), person["colours"], SCALE)
                for y, line in enumerate(cell):
                    sheet[row * CELL * SCALE + y][col * CELL * SCALE:(col + 1) * CELL * SCALE] = line
        png.write_rgba(target / f"{name}-walk-sheet.png", 6 * CELL * SCALE, 4 * CELL * SCALE, sheet)


def blend(base, over, alpha):
    """`over` laid on `base` at `alpha` (0..1), as an opaque colour."""
    b, o = parse_colour(base), parse_colour(over)
    return tuple(round(b[i] * (1 - alpha) + o[i] * alpha) for i in range(3)) + (255,)


def floors(out_dir):
    """The repeating tiles of the floors, the corridors and the scan lines: patterns, not art, so
    they are made from their colours here rather than drawn."""
    target = out_dir / "floors"
    target.mkdir(parents=True, exist_ok=True)
    # Wooden planks: vertical stripes 4, 4, 6 and 4 pixels wide.
    planks = []
    for width, colour in ((4, "2a1f14"), (4, "281d12"), (6, "2d2116"), (4, "2a1f14")):
        planks += [parse_colour(colour)] * width
    png.write_rgba(target / "planks.png", len(planks), 1, [planks])
    # A checkerboard of 18-pixel squares.
    a, b = parse_colour("1f2a3d"), parse_colour("243248")
    checker = [[a if (x // 18 + y // 18) % 2 == 0 else b for x in range(36)] for y in range(36)]
    png.write_rgba(target / "checker.png", 36, 36, checker)
    # The vault: 2-pixel lines every 16 pixels, faintly lighter than its floor.
    floor, line = parse_colour("0e1a2e"), blend("0e1a2e", "34d399", 0.07)
    vault = [[line if (x < 2 or y < 2) else floor for x in range(16)] for y in range(16)]
    png.write_rgba(target / "vault.png", 16, 16, vault)
    # Corridors: a faint 18-pixel grid in the accent glow at 4 %.
    corridor, grid = parse_colour("14202f"), blend("14202f", "34d399", 0.04)
    tile = [[grid if (x == 0 or y == 0) else corridor for x in range(18)] for y in range(18)]
    png.write_rgba(target / "corridor.png", 18, 18, tile)
    # Scan lines: one pixel in four of the accent glow at 2.5 %.
    glow = parse_colour("34d399")[:3] + (round(255 * 0.025),)
    png.write_rgba(target / "scanlines.png", 1, 4, [[glow], [(0, 0, 0, 0)], [(0, 0, 0, 0)], [(0, 0, 0, 0)]])


def main():
    out_dir = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "src" / "office" / "sprites"
    palette = read_palette(HERE / "palette.txt")
    furniture(out_dir, palette)
    teammates(out_dir)
    floors(out_dir)


if __name__ == "__main__":
    sys.path.insert(0, os.fspath(HERE))
    main()
