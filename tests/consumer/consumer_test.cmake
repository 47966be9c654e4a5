# Script run by ctest: installs the library into a scratch prefix, builds the programs of
# project/ against it through find_package(maskfmt COMPONENTS fmt) and through pkg-config
# (maskfmt-fmt), runs them and compares their output. The programs are compiled by the compiler
# and with the flags of the build (sanitizers, fuzzing instrumentation), which the installed
# library needs.
#
# LIBRARY_BUILD: the build tree to install from. When it is not the project's own build tree
# (BUILD_DIR), it is configured first, from TREE, with BUILD_SHARED_LIBS=SHARED, and only the
# library is built: the other linkage of the same sources.
file(REMOVE_RECURSE ${WORK_DIR}/prefix ${WORK_DIR}/build ${WORK_DIR}/pc)
set(prefix ${WORK_DIR}/prefix)

function(run_step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "step failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

if(NOT LIBRARY_BUILD STREQUAL BUILD_DIR)
  run_step(${CMAKE_COMMAND} -S ${TREE} -B ${LIBRARY_BUILD} -DBUILD_SHARED_LIBS=${SHARED}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}"
    -DMASKFMT_BUILD_TESTS=OFF -DMASKFMT_BUILD_GUI=OFF -DMASKFMT_BUILD_BENCH=OFF
    -DMASKFMT_BUILD_FUZZ=OFF -DMASKFMT_WERROR=ON)
  run_step(${CMAKE_COMMAND} --build ${LIBRARY_BUILD} --target maskfmt_lib)
endif()
run_step(${CMAKE_COMMAND} --install ${LIBRARY_BUILD} --prefix ${prefix} --component library)

# The shared library is the one installed, not a copy the linker found elsewhere.
file(GLOB shared_libs ${prefix}/lib/libmaskfmt.so*)
file(GLOB static_libs ${prefix}/lib/libmaskfmt.a)
if(SHARED AND (NOT shared_libs OR static_libs))
  message(FATAL_ERROR "expected only the shared library in ${prefix}/lib")
elseif(NOT SHARED AND (shared_libs OR NOT static_libs))
  message(FATAL_ERROR "expected only the static library in ${prefix}/lib")
endif()

function(check_output program what)
  run_step(${program})
  file(READ ${SOURCE_DIR}/${what}_expected.txt expected)
  if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "${program} printed:\n${step_output}\nexpected:\n${expected}")
  endif()
endfunction()

# Through CMake. The installed package brings {fmt} in itself (COMPONENTS fmt).
run_step(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
run_step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
check_output(${WORK_DIR}/build/consumer consumer)
check_output(${WORK_DIR}/build/table table)

# Through pkg-config: maskfmt-fmt requires maskfmt and fmt.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
execute_process(COMMAND pkg-config --cflags --libs maskfmt-fmt OUTPUT_VARIABLE pc
  RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not find maskfmt-fmt")
endif()
separate_arguments(pc_args UNIX_COMMAND "${pc}")
separate_arguments(extra UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
if(SHARED)
  list(APPEND extra -Wl,-rpath,${prefix}/lib)
endif()
file(MAKE_DIRECTORY ${WORK_DIR}/pc)
foreach(program consumer table)
  run_step(${CXX_COMPILER} ${extra} ${SOURCE_DIR}/${program}.cpp -o ${WORK_DIR}/pc/${program}
    ${pc_args})
  check_output(${WORK_DIR}/pc/${program} ${program})
endforeach()

# docs/library.md shows the first program and what it prints as the library's example: keep
# them the same.
file(READ ${SOURCE_DIR}/consumer.cpp program)
file(READ ${SOURCE_DIR}/consumer_expected.txt expected)
file(READ ${TREE}/docs/library.md page)
string(FIND "${page}" "${program}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "docs/library.md does not show tests/consumer/project/consumer.cpp as it is")
endif()
string(FIND "${page}" "It prints:\n\n```\n${expected}```" at)
if(at EQUAL -1)
  message(FATAL_ERROR "docs/library.md does not show what the program prints as it is")
endif()
