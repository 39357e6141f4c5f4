#!/usr/bin/env python3
"""Writes a program's manual page from its own --help and --version, so the page says exactly
what the program says.

    make-man.py PROGRAM-BINARY EXTRA-SECTIONS OUTPUT

Every sub-command listed under "Subcommands:" gets its own part (from `PROGRAM SUB --help`,
recursively). EXTRA-SECTIONS is roff appended as it is: what --help does not hold (exit statuses,
environment, files, see also). The page is written gzipped when OUTPUT ends in .gz.
"""
import gzip
import os
import re
import subprocess
import sys

ITEM = re.compile(r"^( {2,})(\S.*?)(?: {2,}(\S.*))?$")
DESC_COLUMN = 28  # where CLI11 starts an item's description


def run(binary, args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C")
    result = subprocess.run([binary, *args], capture_output=True, text=True, env=env, timeout=60)
    if result.returncode != 0:
        sys.exit(f"make-man: {binary} {' '.join(args)}: exit status {result.returncode}\n"
                 f"{result.stderr}")
    return result.stdout


def esc(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return text


def line(text):
    """One roff text line: a leading dot or quote would be taken for a request."""
    text = esc(text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def parse(help_text):
    """(description lines, usage, [(heading, [(name, desc)] or text lines)], footer lines)."""
    lines = help_text.rstrip("\n").split("\n")
    description, usage, blocks, footer = [], "", [], []
    i = 0
    while i < len(lines) and not lines[i].startswith("Usage:"):
        description.append(lines[i])
        i += 1
    if i < len(lines):
        usage = lines[i][len("Usage:"):].strip()
        i += 1
    current = None
    for text in lines[i:]:
        stripped = text.strip()
        if not stripped:
            if current is None:
                footer.append("")
            elif current[1]:
                current = None
            continue
        indent = len(text) - len(text.lstrip(" "))
        if indent == 0 and (stripped.endswith(":") or stripped.startswith("[Option Group:")):
            heading = stripped.rstrip(":")
            if heading.startswith("[Option Group:"):
                heading = heading[len("[Option Group:"):].rstrip("]").strip()
            current = (heading, [])
            blocks.append(current)
            continue
        if indent == 0:
            footer.append(text.rstrip())
            current = None
            continue
        if current is None:
            footer.append(text.rstrip())
            continue
        if indent >= DESC_COLUMN and current[1]:
            name, desc = current[1][-1]
            current[1][-1] = (name, (desc + " " + stripped).strip())
            continue
        match = ITEM.match(text)
        if stripped.endswith(":") and " " not in stripped:
            continue  # the "Options:" line inside an option group
        if match and (match.group(3) or re.match(r"^-|^[A-Z]|^[a-z]", match.group(2))):
            name, desc = match.group(2), match.group(3) or ""
            if not current[1] and not desc and not name.startswith("-") and " " in name:
                current[1].append(("", name))  # a group's own line of description
            else:
                current[1].append((name, desc))
    return description, usage, blocks, footer


def paragraphs(lines):
    """Plain lines become filled paragraphs; indented lines (tables, examples) stay as they are."""
    out, para, literal = [], [], []

    def flush():
        if para:
            out.extend([".PP", line(" ".join(para))])
            para.clear()
        if literal:
            out.extend([".PP", ".nf", ".RS 2"] + [line(t) for t in literal] + [".RE", ".fi"])
            literal.clear()

    for text in lines + [""]:
        if not text.strip():
            flush()
        elif text.startswith(" "):
            if para:
                flush()
            literal.append(text.rstrip())
        else:
            if literal:
                flush()
            para.append(text.strip())
    return out


def items(entries):
    out = []
    for name, desc in entries:
        if not name:
            out += [".PP", line(desc)]
            continue
        out += [".TP", "\\fB" + esc(name) + "\\fR", line(desc) if desc else ""]
    return [x for x in out if x != ""]


def sub_commands(blocks):
    return [name.split()[0] for heading, entries in blocks if heading == "Subcommands"
            for name, _ in entries if name]


def command_part(binary, path, out):
    description, usage, blocks, footer = parse(run(binary, [*path, "--help"]))
    out.append(".SS " + '"' + esc(" ".join([os.path.basename(binary), *path])) + '"')
    out.append(".B Usage:")
    out.append(line(usage))
    out += paragraphs(description)
    for heading, entries in blocks:
        if heading == "Options":
            entries = [e for e in entries if not e[0].startswith("-h,--help")]
        if not entries:
            continue
        out += [".PP", "\\fI" + esc(heading) + ":\\fR", ".RS"] + items(entries) + [".RE"]
    out += paragraphs(footer)
    for sub in sub_commands(blocks):
        command_part(binary, [*path, sub], out)


def page(binary, extra):
    program = os.path.basename(binary)
    version = run(binary, ["--version"]).strip()
    description, usage, blocks, footer = parse(run(binary, ["--help"]))
    summary = description[0] if description else program
    if summary.startswith(program + " - "):
        summary = summary[len(program) + 3:]
        description = description[1:]
    summary = summary.rstrip(".")
    out = [
        '.TH "' + program.upper() + '" "1" "" "' + esc(version) + '" "User Commands"',
        ".ad l",
        ".SH NAME",
        esc(program) + " \\- " + esc(summary),
        ".SH SYNOPSIS",
        "\\fB" + esc(program) + "\\fR " + esc(usage.split(" ", 1)[1] if " " in usage else ""),
        ".SH DESCRIPTION",
    ]
    out += paragraphs(description)
    commands = sub_commands(blocks)
    for heading, entries in blocks:
        if heading == "Subcommands":
            continue
        title = "OPTIONS" if heading in ("Options", "Positionals") else heading.upper()
        out += [".SH " + esc(title)] + items(entries)
    out += paragraphs(footer)
    if commands:
        out.append(".SH COMMANDS")
        for sub in commands:
            command_part(binary, [sub], out)
    with open(extra, encoding="utf-8") as f:
        out.append(f.read().rstrip("\n"))
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make-man.py PROGRAM-BINARY EXTRA-SECTIONS OUTPUT")
    binary, extra, output = sys.argv[1:]
    text = page(binary, extra).encode("utf-8")
    tmp = output + ".tmp"
    if output.endswith(".gz"):
        with open(tmp, "wb") as raw:
            with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as f:
                f.write(text)
    else:
        with open(tmp, "wb") as f:
            f.write(text)
    os.replace(tmp, output)


if __name__ == "__main__":
    main()
