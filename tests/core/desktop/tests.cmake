# The other window of the two-process test: publishes its argument on the drag bus and ends.
qt_add_executable(drag_bus_publisher ${CMAKE_CURRENT_LIST_DIR}/drag_bus_publisher.cpp)
target_link_libraries(drag_bus_publisher PRIVATE trabbet_core)
trabbet_compile_options(drag_bus_publisher)

trabbet_add_test(tst_desktop_drag_bus SOURCES tst_desktop_drag_bus.cpp)
add_dependencies(tst_desktop_drag_bus drag_bus_publisher)
set_property(TEST tst_desktop_drag_bus APPEND PROPERTY ENVIRONMENT
    "TRABBET_DRAG_BUS_PUBLISHER=$<TARGET_FILE:drag_bus_publisher>")

# The built program started as a module window over a session kept in a keyring of the test's own.
trabbet_add_test(tst_module_window_program SOURCES tst_module_window_program.cpp POSTGRES PROGRAM)

# The other window of the capture screen's drag: takes what was published and prints it.
qt_add_executable(drag_bus_taker ${CMAKE_CURRENT_LIST_DIR}/drag_bus_taker.cpp)
target_link_libraries(drag_bus_taker PRIVATE trabbet_core)
trabbet_compile_options(drag_bus_taker)
