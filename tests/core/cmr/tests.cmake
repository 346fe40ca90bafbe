trabbet_add_test(tst_cmr_boxes SOURCES tst_cmr_boxes.cpp cmr_test_notes.h)
trabbet_add_test(tst_cmr_drafts SOURCES tst_cmr_drafts.cpp cmr_test_notes.h)
