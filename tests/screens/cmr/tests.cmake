trabbet_add_test(tst_cmr_capture_screen SCREENS SOURCES tst_cmr_capture_screen.cpp cmr_screen_steps.h)
# The other window of the drag: a second process takes what this one published.
add_dependencies(tst_cmr_capture_screen drag_bus_taker)
set_property(TEST tst_cmr_capture_screen APPEND PROPERTY ENVIRONMENT
    "TRABBET_DRAG_BUS_TAKER=$<TARGET_FILE:drag_bus_taker>")
trabbet_add_test(tst_cmr_capture_backend SCREENS POSTGRES SOURCES tst_cmr_capture_backend.cpp cmr_screen_steps.h)
