"""The examples in the package's docstrings are right."""

import doctest

import maskfmt
import maskfmt._types


def test_docstring_examples():
    for module in (maskfmt, maskfmt._types):
        result = doctest.testmod(module, extraglobs={"maskfmt": maskfmt}, optionflags=doctest.ELLIPSIS)
        assert result.failed == 0
        assert result.attempted > 0
