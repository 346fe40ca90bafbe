# The driver's offline help and the feedback to the makers.
trabbet_add_test(tst_help_faq SOURCES tst_help_faq.cpp)
trabbet_add_test(tst_user_feedback SOURCES tst_user_feedback.cpp)
