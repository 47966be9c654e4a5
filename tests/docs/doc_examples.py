#!/usr/bin/env python3
"""Runs the shell examples of the Markdown documents and compares their output.

An example is a line "$ COMMAND" inside a code block (indented by four spaces or fenced),
followed by the lines the command prints, up to the next "$ " line or the end of the block.
A command is run when it calls maskfmt ("$ maskfmt ...", "$ printf ... | maskfmt ...");
"$ cat FILE" followed by lines writes FILE with those lines for the examples after it in the
same document; other commands are only shown, not run. Standard output and standard error are
compared together, in the order the program writes them, byte for byte.

In the expected lines "⍽" stands for U+00A0 (no-break space) and "⎵" for U+202F (narrow
no-break space), which the documents mark that way because they look like plain spaces.
A last expected line "..." stands for further output that the document leaves out. Spaces at
the ends of lines, which Markdown does not show, are left out of the comparison.

Usage: doc_examples.py BIN_DIR DOC...   (exit status 0 when every example prints what it shows)
"""

import os
import re
import subprocess
import sys
import tempfile

MARKS = {"⍽": "\u00a0", "⎵": "\u202f"}
RUNS_MASKFMT = re.compile(r"(^|\|\s*)maskfmt(\s|$)")


def code_blocks(text):
    """Yields (first line number, lines) of each code block of a Markdown text."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            start = i + 1
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                i += 1
            yield start + 1, lines[start:i]
            i += 1
        elif line.startswith("    ") and (i == 0 or lines[i - 1].strip() == ""):
            start = i
            while i < len(lines) and (lines[i].startswith("    ") or lines[i].strip() == ""):
                i += 1
            block = [l[4:] for l in lines[start:i]]
            while block and block[-1].strip() == "":
                block.pop()
            yield start + 1, block
        else:
            i += 1


def examples(text):
    """Yields (line number, command, expected output lines) of each example of a text."""
    for first, block in code_blocks(text):
        i = 0
        while i < len(block):
            if not block[i].startswith("$ "):
                i += 1
                continue
            command, line_no = block[i][2:], first + i
            i += 1
            output = []
            while i < len(block) and not block[i].startswith("$ "):
                output.append(block[i])
                i += 1
            yield line_no, command, output


def unmark(line):
    for mark, char in MARKS.items():
        line = line.replace(mark, char)
    return line


def run_document(path, bin_dir):
    """Runs the examples of one document; returns (run, failures)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""), LC_ALL="C.UTF-8")
    run, failures = 0, []
    with tempfile.TemporaryDirectory() as work:
        for line_no, command, output in examples(text):
            where = f"{path}:{line_no}"
            cat = re.fullmatch(r"cat ([\w.-]+)", command)
            if cat:
                with open(os.path.join(work, cat.group(1)), "w", encoding="utf-8") as f:
                    f.write("".join(unmark(l) + "\n" for l in output))
                continue
            if not RUNS_MASKFMT.search(command):
                continue
            run += 1
            result = subprocess.run(["sh", "-c", command], cwd=work, env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
            actual = result.stdout.decode("utf-8", errors="backslashreplace").split("\n")
            if actual and actual[-1] == "":
                actual.pop()
            actual = [l.rstrip(" ") for l in actual]
            expected = [unmark(l).rstrip(" ") for l in output]
            if expected and expected[-1] == "...":
                expected.pop()
                actual = actual[: len(expected)]
            if actual != expected:
                failures.append((where, command, expected, actual))
    return run, failures


def show(line):
    """A line with its invisible spaces marked, as the documents write them."""
    for mark, char in MARKS.items():
        line = line.replace(char, mark)
    return "    " + line


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    bin_dir, docs = argv[1], argv[2:]
    total, failed = 0, 0
    for doc in docs:
        run, failures = run_document(doc, bin_dir)
        total += run
        failed += len(failures)
        for where, command, expected, actual in failures:
            print(f"{where}: $ {command}")
            print("  the document shows:")
            print("\n".join(show(l) for l in expected) or "    (nothing)")
            print("  the program prints:")
            print("\n".join(show(l) for l in actual) or "    (nothing)")
    print(f"{total - failed} of {total} examples print what the documents show")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
