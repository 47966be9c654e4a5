import os
import sys

# The tests import the package of the build tree (ctest sets PYTHONPATH); run by hand, point
# PYTHONPATH at build/<preset>/python.
collect_ignore = []
