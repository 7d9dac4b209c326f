#!/usr/bin/env python3
"""Turns the product's icon definition into icon files.

Reads the keys of the "SKYLICONS" section of the definition (each key is an icon file name), looks each up
in the sources table (icon file, theme icon name or "@own.svg", optional tint) and writes the icon file and
its "Pressed", "Hover" and "Disabled" variants into the output folder: Windows icon files holding the three
toolbar sizes 16x16, 24x24 and 32x32. The status-bar logo is one 32x16 picture without variants.

Pictures are rendered from the theme's SVG files with rsvg-convert and composed with ImageMagick's convert.
A key without a source, a theme icon that does not exist or a failed tool ends the run with an error, so the
build never ships a definition whose files are missing.

With --embed it draws the program's own icons instead (a table of resource ids and theme icons) and writes a
C++ source that registers them as the program's "ICON" resources.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

SIZES = (16, 24, 32)
LOGO_SIZE = (32, 16)
PROGRAM_ICON_SIZE = 32  # the default icon size, at which the program loads its own icons
VARIANTS = ("Pressed", "Hover", "Disabled")
# The colour of the theme's monochrome icons, replaced by a tint where the table gives one.
THEME_TEXT_COLOUR = "#232629"
HIGHLIGHT = "61,174,233"  # the theme's selection blue


def fail(text):
    sys.stderr.write("make-icons: %s\n" % text)
    sys.exit(1)


def definition_keys(path):
    """The keys of the SKYLICONS section, in file order."""
    keys, inside = [], False
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = raw.strip()
            if line.startswith("["):
                inside = line[1:].split("]")[0].strip().lower() == "skylicons"
                continue
            if inside and "=" in line and not line.startswith(";"):
                keys.append(line.split("=", 1)[0].strip())
    return keys


def table_rows(path):
    """The line numbers and blank-separated fields of a table's lines, comments and empty lines left out."""
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if line and not line.startswith("#"):
                yield number, line.split()


def read_sources(path):
    sources = {}
    for number, fields in table_rows(path):
        if len(fields) not in (2, 3):
            fail("%s:%d: expected <icon file> <theme icon> [tint]" % (path, number))
        tint = fields[2] if len(fields) == 3 else None
        if tint and not re.fullmatch(r"#[0-9a-fA-F]{6}", tint):
            fail("%s:%d: tint must read #RRGGBB" % (path, number))
        sources[fields[0].lower()] = (fields[1], tint)
    return sources


def theme_svg(theme, name, size):
    """The theme's drawing of `name` best suited to `size`: its own size, else the nearest design."""
    designs = []
    for context in sorted(os.listdir(theme)):
        folder = os.path.join(theme, context)
        if not os.path.isdir(folder):
            continue
        for design in os.listdir(folder):
            if design.isdigit():
                candidate = os.path.join(folder, design, name + ".svg")
                if os.path.exists(candidate):
                    designs.append((int(design), candidate))
    if not designs:
        return None, 0
    # The same size first, then the closest one (larger wins a tie: it has the finer detail).
    designs.sort(key=lambda d: (abs(d[0] - size), -d[0]))
    return designs[0][1], designs[0][0]


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        fail("%s failed: %s" % (command[0], result.stderr.strip()))


def render(svg, tint, width, height, out, work):
    if tint:
        with open(svg, encoding="utf-8") as f:
            text = f.read().replace(THEME_TEXT_COLOUR, tint)
        svg = os.path.join(work, os.path.basename(out) + ".svg")
        with open(svg, "w", encoding="utf-8") as f:
            f.write(text)
    run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", out, svg])


def picture(theme, name, tint, size, out, work):
    """One square picture: a design within 2 pixels of the size is drawn at its own size and centred, so
    its lines stay on whole pixels; any other design is scaled."""
    svg, design = theme_svg(theme, name, size)
    if not svg:
        fail('theme icon "%s" not found in %s' % (name, theme))
    if abs(design - size) <= 2:
        drawn = out + ".design.png"
        render(svg, tint, design, design, drawn, work)
        run(["convert", "-background", "none", drawn, "-gravity", "center", "-extent", "%dx%d" % (size, size), out])
    else:
        render(svg, tint, size, size, out, work)


def variant(kind, normal, width, height):
    """The convert operations that draw the `kind` variant of the picture `normal`, as one parenthesised image."""
    frame = "roundrectangle 0,0,%d,%d,3,3" % (width - 1, height - 1)
    if kind == "Disabled":
        operations = [normal, "-colorspace", "Gray", "-channel", "A", "-evaluate", "multiply", "0.4", "+channel",
                      "-colorspace", "sRGB", "-type", "TrueColorAlpha"]
    elif kind == "Hover":
        operations = ["-size", "%dx%d" % (width, height), "xc:none", "-fill", "rgba(%s,0.25)" % HIGHLIGHT,
                      "-draw", frame, normal, "-composite"]
    else:  # Pressed: a deeper frame, the picture one pixel down and right
        operations = ["-size", "%dx%d" % (width, height), "xc:none", "-fill", "rgba(%s,0.5)" % HIGHLIGHT,
                      "-draw", frame, normal, "-geometry", "+1+1", "-composite"]
    return ["("] + operations + [")"]


def icon_file(pictures, out):
    """`pictures`: file names, or parenthesised operations (variant) whose settings stay inside them; one
    convert draws them all, since starting it costs more than the drawing."""
    # Written beside the target and renamed, so a reader never sees a half-written file.
    temporary = out + ".part"
    run(["convert", "-respect-parentheses"] + pictures + ["-type", "TrueColorAlpha", "ico:" + temporary])
    os.replace(temporary, out)


def make_icon(key, source, theme, own_folder, out_folder, work):
    name, tint = source
    base, extension = os.path.splitext(key)
    stem = os.path.join(work, base)
    if name.startswith("@"):
        width, height = LOGO_SIZE
        png = stem + ".png"
        render(os.path.join(own_folder, name[1:]), tint, width, height, png, work)
        icon_file([png], os.path.join(out_folder, key))
        return
    normals = []
    for size in SIZES:
        png = "%s-%d.png" % (stem, size)
        picture(theme, name, tint, size, png, work)
        normals.append(png)
    icon_file(normals, os.path.join(out_folder, key))
    for kind in VARIANTS:
        pictures = []
        for size, normal in zip(SIZES, normals):
            pictures += variant(kind, normal, size, size)
        icon_file(pictures, os.path.join(out_folder, base + kind + extension))


def read_program_icons(path):
    """The program's own icons: resource id, theme icon."""
    icons = []
    for number, fields in table_rows(path):
        if len(fields) != 2 or not fields[0].isdigit():
            fail("%s:%d: expected <resource id> <theme icon>" % (path, number))
        icons.append((int(fields[0]), fields[1]))
    return icons


def embed_program_icons(table, theme, source):
    """Draws each of the program's icons at the default icon size and writes a C++ source that registers
    them as the program's "ICON" resources."""
    parts = ["// Generated by make-icons.py from %s; do not edit.\n" % os.path.basename(table),
             '#include "platform/res/RawResource.h"\n\nnamespace {\n']
    registrations = []
    with tempfile.TemporaryDirectory() as work:
        for resource, name in read_program_icons(table):
            png = os.path.join(work, "%d.png" % resource)
            picture(theme, name, None, PROGRAM_ICON_SIZE, png, work)
            # Without time stamps: the same drawings give the same source.
            run(["convert", png, "-strip", "-define", "png:exclude-chunks=date,time", png])
            with open(png, "rb") as f:
                data = f.read()
            rows = [", ".join("0x%02x" % b for b in data[i:i + 16]) for i in range(0, len(data), 16)]
            parts.append("const unsigned char kIcon%d[] = {\n%s};\n" % (resource, ",\n".join(rows)))
            registrations.append('    platform::res::RegisterRawResource("ICON", %d, QByteArray(reinterpret_cast'
                                 '<const char*>(kIcon%d), %d));\n' % (resource, resource, len(data)))
    parts.append("struct Registrar {\n  Registrar() {\n%s  }\n};\nconst Registrar registrar;\n}  // namespace\n"
                 % "".join(registrations))
    temporary = source + ".part"
    os.makedirs(os.path.dirname(source), exist_ok=True)
    with open(temporary, "w", encoding="utf-8") as f:
        f.write("".join(parts))
    os.replace(temporary, source)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--definition", help="settings file with the SKYLICONS section")
    parser.add_argument("--sources", help="table: icon file, theme icon or @own.svg, tint")
    parser.add_argument("--theme", required=True, help="the icon theme's folder")
    parser.add_argument("--out", help="folder the icon files go to")
    parser.add_argument("--stamp", help="file touched when everything is written")
    parser.add_argument("--embed", help="instead: table of the program's own icons (resource id, theme icon)")
    parser.add_argument("--source", help="with --embed: the C++ source to write")
    args = parser.parse_args()

    for tool in ("rsvg-convert", "convert"):
        if not shutil.which(tool):
            fail("%s is missing (scripts/setup installs it)" % tool)
    if not os.path.isdir(args.theme):
        fail("the icon theme %s is missing (scripts/setup installs it)" % args.theme)
    if args.embed:
        if not args.source:
            fail("--embed needs --source")
        embed_program_icons(args.embed, args.theme, args.source)
        return
    if not (args.definition and args.sources and args.out):
        fail("--definition, --sources and --out are needed")
    keys = definition_keys(args.definition)
    if not keys:
        fail("%s has no SKYLICONS keys" % args.definition)
    sources = read_sources(args.sources)
    missing = [k for k in keys if k.lower() not in sources]
    if missing:
        fail("no source for %s in %s" % (", ".join(missing), args.sources))

    os.makedirs(args.out, exist_ok=True)
    # The folder holds only what this run makes: a file whose key left the definition goes too.
    for name in os.listdir(args.out):
        if name.lower().endswith((".ico", ".part")):
            os.remove(os.path.join(args.out, name))
    own_folder = os.path.dirname(os.path.abspath(args.sources))
    with tempfile.TemporaryDirectory() as work:
        workers = min(4, os.cpu_count() or 1)
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            jobs = [pool.submit(make_icon, k, sources[k.lower()], args.theme, own_folder, args.out, work) for k in keys]
            for job in jobs:
                job.result()
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("%d icons\n" % len(keys))


if __name__ == "__main__":
    main()
