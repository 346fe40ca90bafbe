# The day analytics over a driver's journal rows, and the texts of the reports. Local times are
# read and shown in one zone for every run.
trabbet_add_test(tst_day_trip_counters SOURCES tst_day_trip_counters.cpp)
set_property(TEST tst_day_trip_counters APPEND PROPERTY ENVIRONMENT "TZ=Europe/Amsterdam")
trabbet_add_test(tst_fleet_day_timers SOURCES tst_fleet_day_timers.cpp)
trabbet_add_test(tst_owner_daily_hops SOURCES tst_owner_daily_hops.cpp)
trabbet_add_test(tst_report_texts SOURCES tst_report_texts.cpp)
set_property(TEST tst_report_texts APPEND PROPERTY ENVIRONMENT "TZ=Europe/Amsterdam")
trabbet_add_test(tst_report_test_config SOURCES tst_report_test_config.cpp)
trabbet_add_test(tst_report_files SOURCES tst_report_files.cpp)
trabbet_add_test(tst_owner_daily_report SOURCES tst_owner_daily_report.cpp day_log_rows.h)
trabbet_add_test(tst_daily_report_compiler SOURCES tst_daily_report_compiler.cpp day_log_rows.h)
set_property(TEST tst_daily_report_compiler APPEND PROPERTY ENVIRONMENT "TZ=Europe/Amsterdam")
