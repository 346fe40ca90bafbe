trabbet_add_test(tst_maintenance_queue SOURCES tst_maintenance_queue.cpp)
trabbet_add_test(tst_mechanic_report_form SOURCES tst_mechanic_report_form.cpp)
trabbet_add_test(tst_board_journal SOURCES tst_board_journal.cpp)
# Local times are written in a zone a day's hour apart from UTC.
set_property(TEST tst_maintenance_queue tst_board_journal APPEND PROPERTY ENVIRONMENT
    "TZ=Europe/Kyiv")
