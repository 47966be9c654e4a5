# Script run by ctest: install, build the consumer project, run it, compare its output. The
# consumer is compiled by the compiler and with the flags of the build (sanitizers, fuzzing
# instrumentation), which the installed library needs.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run_step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "step failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

run_step(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run_step(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
run_step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run_step(${WORK_DIR}/build/consumer)
file(READ ${SOURCE_DIR}/expected.txt expected)
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "find_package consumer printed:\n${step_output}\nexpected:\n${expected}")
endif()

# The same program through pkg-config.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
execute_process(COMMAND pkg-config --cflags --libs maskfmt fmt OUTPUT_VARIABLE pc RESULT_VARIABLE rc
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not find maskfmt and fmt")
endif()
separate_arguments(pc_args UNIX_COMMAND "${pc}")
separate_arguments(extra UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
run_step(${CXX_COMPILER} ${extra} ${SOURCE_DIR}/main.cpp -o ${WORK_DIR}/consumer_pc ${pc_args})
run_step(${WORK_DIR}/consumer_pc)
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "pkg-config consumer printed:\n${step_output}\nexpected:\n${expected}")
endif()

# docs/library.md shows this program and what it prints as the library's example: keep them the
# same.
file(READ ${SOURCE_DIR}/main.cpp program)
file(READ ${SOURCE_DIR}/../../../docs/library.md page)
string(FIND "${page}" "${program}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "docs/library.md does not show tests/consumer/project/main.cpp as it is")
endif()
string(FIND "${page}" "It prints:\n\n```\n${expected}```" at)
if(at EQUAL -1)
  message(FATAL_ERROR "docs/library.md does not show what the program prints as it is")
endif()
