trabbet_add_test(tst_planner_route_panel SCREENS SOURCES tst_planner_route_panel.cpp)
# The other window of the drag: a second process publishes the place.
add_dependencies(tst_planner_route_panel drag_bus_publisher)
set_property(TEST tst_planner_route_panel APPEND PROPERTY ENVIRONMENT
    "TRABBET_DRAG_BUS_PUBLISHER=$<TARGET_FILE:drag_bus_publisher>")
trabbet_add_test(tst_route_progress_board SCREENS SOURCES tst_route_progress_board.cpp)
trabbet_add_test(tst_planner_board_view SCREENS SOURCES tst_planner_board_view.cpp)
trabbet_add_test(tst_planner_board_backend SCREENS POSTGRES SOURCES tst_planner_board_backend.cpp)
trabbet_add_test(tst_planner_panels SCREENS SOURCES tst_planner_panels.cpp)
trabbet_add_test(tst_map_admin_backend SCREENS POSTGRES SOURCES tst_map_admin_backend.cpp)
trabbet_add_test(tst_map_admin_screen SCREENS SOURCES tst_map_admin_screen.cpp)
