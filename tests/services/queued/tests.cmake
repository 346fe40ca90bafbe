# A second process that dies in the middle of a replay, for the cross-process replay tests.
add_executable(queue_replayer ${CMAKE_CURRENT_LIST_DIR}/queue_replayer.cpp)
target_link_libraries(queue_replayer PRIVATE trabbet_core trabbet_backend)
trabbet_compile_options(queue_replayer)

trabbet_add_test(tst_queued_data_sender SOURCES tst_queued_data_sender.cpp fake_data_sender.cpp)
add_dependencies(tst_queued_data_sender queue_replayer)
set_property(TEST tst_queued_data_sender APPEND PROPERTY ENVIRONMENT
    "TRABBET_QUEUE_REPLAYER=$<TARGET_FILE:queue_replayer>")
trabbet_add_test(tst_backend_end_to_end SOURCES tst_backend_end_to_end.cpp POSTGRES)
