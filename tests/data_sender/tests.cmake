trabbet_add_test(tst_pending_post_queue SOURCES tst_pending_post_queue.cpp)
trabbet_add_test(tst_queued_data_sender SOURCES tst_queued_data_sender.cpp fake_data_sender.cpp
    fake_data_sender_fleet.cpp fake_data_sender_accounts.cpp fake_data_sender_places.cpp)
trabbet_add_test(tst_backend_end_to_end SOURCES tst_backend_end_to_end.cpp POSTGRES)
if(TARGET trabbet-server)
    add_dependencies(tst_backend_end_to_end trabbet-server)
endif()
