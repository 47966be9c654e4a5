#!/usr/bin/env python3
"""Writes the manual page maskfmt(1) from the program's own help texts.

Usage: gen_manpage.py MASKFMT OUTPUT

Runs "MASKFMT --help", "MASKFMT COMMAND --help" for every command that lists, and
"MASKFMT --version" when the program has it, so that the page says what the program says.
"""

import re
import subprocess
import sys


def help_of(program, *args):
    result = subprocess.run([program, *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            check=False)
    return result.stdout.decode("utf-8"), result.returncode


def roff(text):
    """Plain text as lines of a no-fill block: backslashes escaped, no line read as a request."""
    lines = []
    for line in text.rstrip("\n").split("\n"):
        line = line.replace("\\", "\\e").replace("-", "\\-")
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return "\n".join(lines)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    program, output = argv[1], argv[2]
    overview, status = help_of(program, "--help")
    if status != 0:
        print(f"{program} --help failed", file=sys.stderr)
        return 1
    commands = re.findall(r"^  ([a-z][a-z-]*) +(.*)$", overview, re.M)
    version, status = help_of(program, "--version")
    version = version.strip().splitlines()[0] if status == 0 and version.strip() else "maskfmt"

    page = [
        f'.TH MASKFMT 1 "" "{roff(version)}" "User Commands"',
        ".SH NAME",
        "maskfmt \\- format numbers and money through masks, and read them back",
        ".SH SYNOPSIS",
        ".B maskfmt",
        "\\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIARGS\\fR...]",
        ".br",
        ".B maskfmt",
        "\\fICOMMAND\\fR \\fB\\-\\-help\\fR",
        ".SH DESCRIPTION",
        "maskfmt formats numbers and exact money amounts through format masks such as",
        "\\(lq# ##0.00\\(rq, \\(lq0.0E0\\(rq or \\(lq$$# ##0.00\\(rq in the locales of CLDR, reads",
        "formatted text back, and runs the test lists of its embedded script language.",
        "Options come before the other arguments; the first \\fB\\-\\-\\fR ends them wherever it",
        "stands, and an argument that starts with \\(lq\\-\\(rq and a digit is a value.",
        ".PP",
        ".nf",
        roff(overview),
        ".fi",
        ".SH COMMANDS",
    ]
    for name, summary in commands:
        text, _ = help_of(program, name, "--help")
        page += [f".SS {roff(name)}", roff(summary) + ".", ".PP", ".nf", roff(text), ".fi"]
    page += [
        ".SH OUTPUT",
        "Results are written as the mask makes them: the mask's literal text is written as",
        "given, control characters included, and the locale's characters (no-break spaces,",
        "other digits, bidirectional marks) as UTF\\-8. Messages on standard error and the",
        "\\(lqerror:\\(rq lines show control characters and bytes that are not UTF\\-8 as",
        "\\(rs\\fIxHH\\fR, so that no input can drive the terminal through them.",
        ".SH EXIT STATUS",
        "0 success; 1 a value, an expression or a test failed, or the output could not be",
        "written; 2 bad usage (unknown option, missing argument, unknown locale, unreadable",
        "test list); 254 an error ended the loading of the modules (\\fBcheck\\fR, \\fBeval\\fR).",
        ".SH SEE ALSO",
        "The documents in the source tree: docs/cli.md, docs/masks.md, docs/locales.md,",
        "docs/parsing.md, docs/script.md.",
    ]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
