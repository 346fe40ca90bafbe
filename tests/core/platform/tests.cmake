# A second process for the preference store's cross-process tests.
add_executable(prefs_writer ${CMAKE_CURRENT_LIST_DIR}/prefs_writer.cpp)
target_link_libraries(prefs_writer PRIVATE trabbet_core)
trabbet_compile_options(prefs_writer)

trabbet_add_test(tst_preference_store SOURCES tst_preference_store.cpp)
add_dependencies(tst_preference_store prefs_writer)
set_property(TEST tst_preference_store APPEND PROPERTY ENVIRONMENT
    "TRABBET_PREFS_WRITER=$<TARGET_FILE:prefs_writer>")

trabbet_add_test(tst_platform SOURCES tst_platform.cpp)
trabbet_add_test(tst_http SOURCES tst_http.cpp)
trabbet_add_test(tst_launched_task SOURCES tst_launched_task.cpp)
trabbet_add_test(tst_map_tiles TILES SOURCES tst_map_tiles.cpp)
trabbet_add_test(tst_guarded SOURCES tst_guarded.cpp)
