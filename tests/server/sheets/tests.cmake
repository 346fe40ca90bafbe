# The spreadsheet stand-in (trabbet-sheets-server) over HTTP, and scripts/sheets that runs it.
trabbet_add_test(tst_sheets_server SOURCES tst_sheets_server.cpp SHEETS)
