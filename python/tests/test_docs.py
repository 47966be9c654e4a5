"""The examples in the package's docstrings are right."""

import doctest

import maskfmt
import maskfmt._types


def test_docstring_examples():
    for module in (maskfmt, maskfmt._types):
        result = doctest.testmod(module, extraglobs={"maskfmt": maskfmt}, optionflags=doctest.ELLIPSIS)
        assert result.failed == 0
        assert result.attempted > 0


def test_examples_of_the_python_guide():
    """Every ```python block of docs/python.md with >>> lines runs as a doctest."""
    import os
    import re

    path = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "python.md")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    blocks = [b for b in re.findall(r"```python\n(.*?)```", text, re.S) if ">>>" in b]
    assert len(blocks) >= 5
    parser, runner = doctest.DocTestParser(), doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    globs = {"maskfmt": maskfmt}
    for i, block in enumerate(blocks):
        runner.run(parser.get_doctest(block, dict(globs), f"python.md block {i}", path, 0))
    assert runner.summarize(verbose=False).failed == 0
