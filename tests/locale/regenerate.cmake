# Runs tools/gen_locale_tables.py into a fresh folder and fails unless every generated file is
# byte-identical to the committed one and no file is missing or extra.
# Inputs: PYTHON, GENERATOR, CLDR_DIR, EXPECTED_DIR, OUTPUT_DIR.
if(NOT IS_DIRECTORY "${CLDR_DIR}")
  message(FATAL_ERROR "CLDR folder not found: ${CLDR_DIR}")
endif()
file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
execute_process(COMMAND "${PYTHON}" "${GENERATOR}" "${CLDR_DIR}" "${OUTPUT_DIR}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gen_locale_tables.py failed (${status})")
endif()

file(GLOB expected RELATIVE "${EXPECTED_DIR}" "${EXPECTED_DIR}/*.inc")
file(GLOB generated RELATIVE "${OUTPUT_DIR}" "${OUTPUT_DIR}/*.inc")
list(SORT expected)
list(SORT generated)
if(NOT expected STREQUAL generated)
  message(FATAL_ERROR "file sets differ: committed [${expected}], generated [${generated}]")
endif()
set(stale "")
foreach(name IN LISTS generated)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    "${EXPECTED_DIR}/${name}" "${OUTPUT_DIR}/${name}" RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    list(APPEND stale "${name}")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "src/locale/data is out of date: ${stale} (regenerate with "
    "python3 tools/gen_locale_tables.py <cldr>/common src/locale/data)")
endif()
message(STATUS "locale tables match (${generated})")
