# The tester window (Qt 6 Widgets). Included from this folder's CMakeLists.txt when
# MASKFMT_BUILD_GUI is on.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

# The parts of the window that need no toolkit: the layout, the result rule and the language
# list entries. Tested without a display.
add_library(maskfmt_tester_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_rule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tester_languages.cpp)
target_include_directories(maskfmt_tester_logic PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(maskfmt_tester_logic PUBLIC maskfmt_script)

# The widgets and the start-up of the window program.
add_library(maskfmt_tester_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tester_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/companion_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tester_startup.cpp)
set_target_properties(maskfmt_tester_window PROPERTIES AUTOMOC ON)
target_link_libraries(maskfmt_tester_window PUBLIC maskfmt_tester_logic maskfmt_startup Qt6::Widgets)
# The script runtime's headers use "slots" and "signals" as plain names.
target_compile_definitions(maskfmt_tester_window PUBLIC QT_NO_KEYWORDS)

add_executable(maskfmt-tester ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp)
target_link_libraries(maskfmt-tester PRIVATE maskfmt_tester_window)
include(GNUInstallDirs)
install(TARGETS maskfmt-tester RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
