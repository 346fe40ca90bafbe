# The spreadsheet sender: against the local spreadsheet stand-in, and against a scripted server
# for the answers the stand-in never gives (errors, hangs).
trabbet_add_test(tst_sheet_db_sender SOURCES tst_sheet_db_sender.cpp SHEETS)
trabbet_add_test(tst_sheet_db_failures SOURCES tst_sheet_db_failures.cpp)
