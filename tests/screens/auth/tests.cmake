# The sign-in form, the password screens and the migration prompt against the local backend.
trabbet_add_test(tst_sign_in_screens SCREENS POSTGRES SOURCES tst_sign_in_screens.cpp)
# What the form and the password screen check before any request, over a scripted sender.
trabbet_add_test(tst_sign_in_form SCREENS SOURCES tst_sign_in_form.cpp)
