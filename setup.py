"""Builds the extension module maskfmt._maskfmt with CMake (the same build as the C++ library)
and puts the locale pack next to it; the pure-Python files come from python/maskfmt."""

import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        out = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        os.makedirs(build, exist_ok=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2")
        subprocess.check_call([
            "cmake", "-S", ROOT, "-B", build,
            "-DCMAKE_BUILD_TYPE=Release",
            "-DMASKFMT_BUILD_TESTS=OFF", "-DMASKFMT_BUILD_GUI=OFF",
            f"-DPython3_EXECUTABLE={sys.executable}",
            f"-DMASKFMT_PYTHON_OUTPUT_DIR={out}",
        ])
        subprocess.check_call(["cmake", "--build", build, "--target", "_maskfmt", "-j", jobs])
        pack = os.path.join(build, "share", "maskfmt", "locales.pack")
        if os.path.exists(pack):
            shutil.copy(pack, os.path.join(out, "locales.pack"))


setup(
    packages=["maskfmt"],
    package_dir={"maskfmt": "python/maskfmt"},
    package_data={"maskfmt": ["*.pyi", "py.typed"]},
    ext_modules=[CMakeExtension("maskfmt._maskfmt")],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
