trabbet_add_test(tst_cmr_boxes SOURCES tst_cmr_boxes.cpp cmr_test_notes.h)
